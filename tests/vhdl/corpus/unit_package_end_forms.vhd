package p1 is end;
package p2 is end package;
package p3 is end p3;
package body p1 is end;
package body p2 is end package body;
package body p3 is end p3;
