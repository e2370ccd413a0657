-- Package bit_arith: bit and bit_vector as numbers (unsigned, the leftmost
-- bit the most significant), with conversions to and from integer and
-- boolean. Analysed into library vlbit. Bodies hold no if or case
-- statement (the structural front end refuses them).

package bit_arith is

  function to_integer (arg : bit_vector) return natural;
  function to_integer (arg : bit) return natural;
  function to_bit_vector (arg, size : natural) return bit_vector;
  function to_boolean (arg : bit) return boolean;
  function to_bit (arg : boolean) return bit;

  function "+" (l : bit_vector; r : natural) return bit_vector;
  function "-" (l : bit_vector; r : natural) return bit_vector;

  function "<" (l, r : bit_vector) return boolean;
  function "<=" (l, r : bit_vector) return boolean;
  function ">" (l, r : bit_vector) return boolean;
  function ">=" (l, r : bit_vector) return boolean;

end bit_arith;

package body bit_arith is

  type bit_of_flag is array (boolean) of bit;

  constant bit_of : bit_of_flag := ('0', '1');
  constant digit : bit_vector(0 to 1) := "01";

  function to_integer (arg : bit_vector) return natural is
    variable result : natural := 0;
  begin
    for i in arg'range loop
      result := result * 2 + bit'pos(arg(i));
    end loop;
    return result;
  end to_integer;

  function to_integer (arg : bit) return natural is
  begin
    return bit'pos(arg);
  end to_integer;

  function to_bit_vector (arg, size : natural) return bit_vector is
    variable result : bit_vector(size - 1 downto 0);
    variable rest : natural := arg;
  begin
    for i in result'reverse_range loop
      result(i) := digit(rest mod 2);
      rest := rest / 2;
    end loop;
    return result;
  end to_bit_vector;

  function to_boolean (arg : bit) return boolean is
  begin
    return arg = '1';
  end to_boolean;

  function to_bit (arg : boolean) return bit is
  begin
    return bit_of(arg);
  end to_bit;

  -- l plus the low bits of r (as long as l) plus the carry in.
  function add (l : bit_vector; r : bit_vector; cin : bit) return bit_vector is
    variable x : bit_vector(l'length - 1 downto 0) := l;
    variable y : bit_vector(r'length - 1 downto 0) := r;
    variable sum : bit_vector(l'length - 1 downto 0);
    variable c : bit := cin;
  begin
    for i in sum'reverse_range loop
      sum(i) := x(i) xor y(i) xor c;
      c := (x(i) and y(i)) or (c and (x(i) xor y(i)));
    end loop;
    return sum;
  end add;

  -- Results wrap around at the length of l.
  function "+" (l : bit_vector; r : natural) return bit_vector is
  begin
    return add(l, to_bit_vector(r, l'length), '0');
  end "+";

  function "-" (l : bit_vector; r : natural) return bit_vector is
  begin
    return add(l, not to_bit_vector(r, l'length), '1');
  end "-";

  -- a < b for vectors of any lengths, both read as unsigned.
  function less (a, b : bit_vector) return boolean is
    constant n : natural := (a'length + b'length + abs (a'length - b'length)) / 2;
    variable x : bit_vector(n - 1 downto 0) := (others => '0');
    variable y : bit_vector(n - 1 downto 0) := (others => '0');
    variable lt : boolean := false;
  begin
    x(a'length - 1 downto 0) := a;
    y(b'length - 1 downto 0) := b;
    for i in x'reverse_range loop
      lt := (x(i) = '0' and y(i) = '1') or (x(i) = y(i) and lt);
    end loop;
    return lt;
  end less;

  function "<" (l, r : bit_vector) return boolean is
  begin
    return less(l, r);
  end "<";

  function "<=" (l, r : bit_vector) return boolean is
  begin
    return not less(r, l);
  end "<=";

  function ">" (l, r : bit_vector) return boolean is
  begin
    return less(r, l);
  end ">";

  function ">=" (l, r : bit_vector) return boolean is
  begin
    return not less(l, r);
  end ">=";

end bit_arith;
