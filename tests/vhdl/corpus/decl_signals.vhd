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
  signal s1 : bit;
  signal s2, s3 : bit_vector(3 downto 0) := "0000";
  signal g1 : rbit bus;
  signal g2 : rbit register := '0';
  signal i : integer range 0 to 9 := 0;
begin
end a;
