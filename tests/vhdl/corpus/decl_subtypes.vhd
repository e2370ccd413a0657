package p is
  function resolve (v : bit_vector) return bit;
  subtype small is integer range 0 to 15;
  subtype tiny is small range 0 to 3;
  subtype byte is bit_vector(7 downto 0);
  subtype resolved_bit is resolve bit;
  subtype unit_real is real range 0.0 to 1.0;
  subtype nat is natural;
  type vec is array (natural range <>) of resolved_bit;
  subtype rvec is vec(0 to 7);
end p;
package body p is
  function resolve (v : bit_vector) return bit is
  begin
    return v(v'low);
  end resolve;
end p;
