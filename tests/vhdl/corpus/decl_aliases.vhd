package p is
  constant word : bit_vector(15 downto 0) := (others => '0');
  alias high_byte : bit_vector(7 downto 0) is word(15 downto 8);
  alias low_bit is word(0);
  function f (x : integer) return integer;
  alias g is f [integer return integer];
  alias bit_t is bit;
  alias plus is "+" [integer, integer return integer];
  alias nat is std.standard.natural;
end p;
package body p is
  function f (x : integer) return integer is
  begin
    return x;
  end f;
end p;
