entity a is end a;
architecture x of a is begin end x;
package q is end q;
package body q is end q;
entity b is end b;
architecture y of b is begin end y;
configuration c of b is for y end for; end c;
