package res is
  function resolve (v : bit_vector) return bit;
  subtype rbit is resolve bit;
end res;
package body res is
  function resolve (v : bit_vector) return bit is
  begin
    return v(v'low);
  end resolve;
end res;
use work.res.all;
entity e is end e;
architecture a of e is
  signal g1, g2 : rbit bus;
  signal g3 : rbit register;
  disconnect g1 : rbit after 5 ns;
  disconnect others : rbit after 2 ns;
begin
end a;
