-- Vendor-style arithmetic on the nine-valued logic: package
-- std_logic_arith with its own unsigned and signed types and conversions,
-- and std_logic_unsigned and std_logic_signed, which read every
-- std_logic_vector as a number. Analysed into library synopsys, or into
-- ieee when an -l alias lists this file after ieee.vhd. Bodies hold no if
-- or case statement (the structural front end refuses them).

library ieee, vennick;
use ieee.std_logic_1164.all;
use vennick.attributes.all;

package std_logic_arith is

  type unsigned is array (natural range <>) of std_logic;
  type signed is array (natural range <>) of std_logic;
  subtype small_int is integer range 0 to 1;

  -- "+" and "-" give the length of the longer operand (an unsigned beside a
  -- signed one bit more); "*" the two lengths together.
  function "+" (l, r : unsigned) return unsigned;
  function "+" (l, r : signed) return signed;
  function "+" (l : unsigned; r : signed) return signed;
  function "+" (l : signed; r : unsigned) return signed;
  function "+" (l : unsigned; r : integer) return unsigned;
  function "+" (l : integer; r : unsigned) return unsigned;
  function "+" (l : signed; r : integer) return signed;
  function "+" (l : integer; r : signed) return signed;
  function "+" (l : unsigned; r : std_ulogic) return unsigned;
  function "+" (l : std_ulogic; r : unsigned) return unsigned;
  function "+" (l : signed; r : std_ulogic) return signed;
  function "+" (l : std_ulogic; r : signed) return signed;
  function "-" (l, r : unsigned) return unsigned;
  function "-" (l, r : signed) return signed;
  function "-" (l : unsigned; r : signed) return signed;
  function "-" (l : signed; r : unsigned) return signed;
  function "-" (l : unsigned; r : integer) return unsigned;
  function "-" (l : integer; r : unsigned) return unsigned;
  function "-" (l : signed; r : integer) return signed;
  function "-" (l : integer; r : signed) return signed;
  function "-" (l : unsigned; r : std_ulogic) return unsigned;
  function "-" (l : std_ulogic; r : unsigned) return unsigned;
  function "-" (l : signed; r : std_ulogic) return signed;
  function "-" (l : std_ulogic; r : signed) return signed;
  function "<" (l, r : unsigned) return boolean;
  function "<" (l, r : signed) return boolean;
  function "<" (l : unsigned; r : signed) return boolean;
  function "<" (l : signed; r : unsigned) return boolean;
  function "<" (l : unsigned; r : integer) return boolean;
  function "<" (l : integer; r : unsigned) return boolean;
  function "<" (l : signed; r : integer) return boolean;
  function "<" (l : integer; r : signed) return boolean;
  function "<=" (l, r : unsigned) return boolean;
  function "<=" (l, r : signed) return boolean;
  function "<=" (l : unsigned; r : signed) return boolean;
  function "<=" (l : signed; r : unsigned) return boolean;
  function "<=" (l : unsigned; r : integer) return boolean;
  function "<=" (l : integer; r : unsigned) return boolean;
  function "<=" (l : signed; r : integer) return boolean;
  function "<=" (l : integer; r : signed) return boolean;
  function ">" (l, r : unsigned) return boolean;
  function ">" (l, r : signed) return boolean;
  function ">" (l : unsigned; r : signed) return boolean;
  function ">" (l : signed; r : unsigned) return boolean;
  function ">" (l : unsigned; r : integer) return boolean;
  function ">" (l : integer; r : unsigned) return boolean;
  function ">" (l : signed; r : integer) return boolean;
  function ">" (l : integer; r : signed) return boolean;
  function ">=" (l, r : unsigned) return boolean;
  function ">=" (l, r : signed) return boolean;
  function ">=" (l : unsigned; r : signed) return boolean;
  function ">=" (l : signed; r : unsigned) return boolean;
  function ">=" (l : unsigned; r : integer) return boolean;
  function ">=" (l : integer; r : unsigned) return boolean;
  function ">=" (l : signed; r : integer) return boolean;
  function ">=" (l : integer; r : signed) return boolean;
  function "=" (l, r : unsigned) return boolean;
  function "=" (l, r : signed) return boolean;
  function "=" (l : unsigned; r : signed) return boolean;
  function "=" (l : signed; r : unsigned) return boolean;
  function "=" (l : unsigned; r : integer) return boolean;
  function "=" (l : integer; r : unsigned) return boolean;
  function "=" (l : signed; r : integer) return boolean;
  function "=" (l : integer; r : signed) return boolean;
  function "/=" (l, r : unsigned) return boolean;
  function "/=" (l, r : signed) return boolean;
  function "/=" (l : unsigned; r : signed) return boolean;
  function "/=" (l : signed; r : unsigned) return boolean;
  function "/=" (l : unsigned; r : integer) return boolean;
  function "/=" (l : integer; r : unsigned) return boolean;
  function "/=" (l : signed; r : integer) return boolean;
  function "/=" (l : integer; r : signed) return boolean;

  function "*" (l, r : unsigned) return unsigned;
  function "*" (l, r : signed) return signed;
  function "*" (l : unsigned; r : signed) return signed;
  function "*" (l : signed; r : unsigned) return signed;

  function "-" (l : signed) return signed;
  function "abs" (l : signed) return signed;

  function shl (arg : unsigned; count : unsigned) return unsigned;
  function shl (arg : signed; count : unsigned) return signed;
  function shr (arg : unsigned; count : unsigned) return unsigned;
  function shr (arg : signed; count : unsigned) return signed;

  function conv_integer (arg : integer) return integer;
  function conv_integer (arg : unsigned) return integer;
  function conv_integer (arg : signed) return integer;
  function conv_integer (arg : std_ulogic) return small_int;
  attribute array_to_numeric of conv_integer [signed return integer] : function is true;

  function conv_unsigned (arg : integer; size : integer) return unsigned;
  function conv_unsigned (arg : unsigned; size : integer) return unsigned;
  function conv_unsigned (arg : signed; size : integer) return unsigned;
  function conv_unsigned (arg : std_ulogic; size : integer) return unsigned;

  function conv_signed (arg : integer; size : integer) return signed;
  function conv_signed (arg : unsigned; size : integer) return signed;
  function conv_signed (arg : signed; size : integer) return signed;
  function conv_signed (arg : std_ulogic; size : integer) return signed;

  function conv_std_logic_vector (arg : integer; size : integer) return std_logic_vector;
  function conv_std_logic_vector (arg : unsigned; size : integer) return std_logic_vector;
  function conv_std_logic_vector (arg : signed; size : integer) return std_logic_vector;
  function conv_std_logic_vector (arg : std_ulogic; size : integer) return std_logic_vector;
  attribute numeric_to_array of conv_unsigned [integer, integer return unsigned] : function is true;
  attribute numeric_to_array of conv_signed [integer, integer return signed] : function is true;
  attribute numeric_to_array of conv_std_logic_vector [integer, integer return std_logic_vector] : function is true;

  -- Zero and sign extension of a vector to size bits.
  function ext (arg : std_logic_vector; size : integer) return std_logic_vector;
  function sxt (arg : std_logic_vector; size : integer) return std_logic_vector;

end std_logic_arith;

package body std_logic_arith is

  type logic_flags is array (std_ulogic) of std_ulogic;

  constant one_of : logic_flags := ('0', '0', '0', '1', '0', '0', '0', '1', '0');
  constant digit : std_logic_vector(0 to 1) := "01";

  function max (a, b : integer) return integer is
  begin
    return (a + b + abs (a - b)) / 2;
  end max;

  -- v cut or extended to n bits, by zeros or by its top bit.
  function extended (v : std_logic_vector; n : natural; signed_fill : boolean) return std_logic_vector is
    variable x : std_logic_vector(v'length - 1 downto 0) := v;
    variable fill : std_ulogic := '0';
    variable result : std_logic_vector(n - 1 downto 0);
  begin
    for i in x'range loop  -- the top bit only
      exit when not signed_fill;
      fill := one_of(x(i));
      exit;
    end loop;
    result := (others => fill);
    for i in result'reverse_range loop
      exit when i >= x'length;
      result(i) := one_of(x(i));
    end loop;
    return result;
  end extended;

  function zext (v : std_logic_vector; n : natural) return std_logic_vector is
  begin
    return extended(v, n, false);
  end zext;

  function sext (v : std_logic_vector; n : natural) return std_logic_vector is
  begin
    return extended(v, n, true);
  end sext;

  -- Two's complement of arg in n bits; rest - rest mod 2 is even, so
  -- halving it is exact for negative values too.
  function from_integer (arg : integer; n : natural) return std_logic_vector is
    variable result : std_logic_vector(n - 1 downto 0);
    variable rest : integer := arg;
  begin
    for i in result'reverse_range loop
      result(i) := digit(rest mod 2);
      rest := (rest - rest mod 2) / 2;
    end loop;
    return result;
  end from_integer;

  function add_core (a, b : std_logic_vector; cin : std_ulogic) return std_logic_vector is
    variable x : std_logic_vector(a'length - 1 downto 0) := a;
    variable y : std_logic_vector(b'length - 1 downto 0) := b;
    variable sum : std_logic_vector(a'length - 1 downto 0);
    variable c : std_ulogic := cin;
  begin
    for i in sum'reverse_range loop
      sum(i) := one_of(x(i)) xor one_of(y(i)) xor c;
      c := (one_of(x(i)) and one_of(y(i))) or (c and (one_of(x(i)) xor one_of(y(i))));
    end loop;
    return sum;
  end add_core;

  -- a < b for two's-complement patterns of one length.
  function less (a, b : std_logic_vector) return boolean is
    variable x : std_logic_vector(a'length - 1 downto 0) := a;
    variable y : std_logic_vector(b'length - 1 downto 0) := b;
    variable lt : boolean := false;
  begin
    x(x'left) := not one_of(x(x'left));
    y(y'left) := not one_of(y(y'left));
    for i in x'reverse_range loop
      lt := (one_of(x(i)) = '0' and one_of(y(i)) = '1') or (one_of(x(i)) = one_of(y(i)) and lt);
    end loop;
    return lt;
  end less;

  function equal (a, b : std_logic_vector) return boolean is
    variable x : std_logic_vector(a'length - 1 downto 0) := a;
    variable y : std_logic_vector(b'length - 1 downto 0) := b;
    variable eq : boolean := true;
  begin
    for i in x'range loop
      eq := eq and one_of(x(i)) = one_of(y(i));
    end loop;
    return eq;
  end equal;

  -- Product of two's-complement patterns of n bits each, 2n bits long.
  function multiply (a, b : std_logic_vector) return std_logic_vector is
    constant n : natural := a'length;
    variable x : std_logic_vector(2 * n - 1 downto 0) := sext(a, 2 * n);
    variable y : std_logic_vector(2 * n - 1 downto 0) := sext(b, 2 * n);
    variable partial : std_logic_vector(2 * n - 1 downto 0);
    variable product : std_logic_vector(2 * n - 1 downto 0) := (others => '0');
  begin
    for i in y'reverse_range loop
      for k in partial'range loop
        partial(k) := x(k) and y(i);
      end loop;
      product := add_core(product, partial, '0');
      x := x(2 * n - 2 downto 0) & '0';
    end loop;
    return product;
  end multiply;

  function "*" (l, r : unsigned) return unsigned is
    constant n : natural := l'length + r'length;
    variable p : std_logic_vector(2 * n - 1 downto 0);
  begin
    p := multiply(zext(std_logic_vector(l), n), zext(std_logic_vector(r), n));
    return unsigned(p(n - 1 downto 0));
  end "*";

  function "*" (l, r : signed) return signed is
    constant n : natural := l'length + r'length;
    variable p : std_logic_vector(2 * n - 1 downto 0);
  begin
    p := multiply(sext(std_logic_vector(l), n), sext(std_logic_vector(r), n));
    return signed(p(n - 1 downto 0));
  end "*";

  function "*" (l : unsigned; r : signed) return signed is
    constant n : natural := l'length + r'length + 1;
    variable p : std_logic_vector(2 * n - 1 downto 0);
  begin
    p := multiply(zext(std_logic_vector(l), n), sext(std_logic_vector(r), n));
    return signed(p(n - 2 downto 0));
  end "*";

  function "*" (l : signed; r : unsigned) return signed is
  begin
    return r * l;
  end "*";

  function "-" (l : signed) return signed is
    constant n : natural := l'length;
  begin
    return signed(add_core(not sext(std_logic_vector(l), n), zext("0", n), '1'));
  end "-";

  function "abs" (l : signed) return signed is
    constant n : natural := l'length;
    variable x : std_logic_vector(n - 1 downto 0) := sext(std_logic_vector(l), n);
    variable negative : std_ulogic := x(n - 1);
  begin
    for i in x'range loop
      x(i) := x(i) xor negative;
    end loop;
    return signed(add_core(x, zext("0", n), negative));
  end "abs";

  -- Moves by the value of count: left with zeros, right with zeros or
  -- with the sign bit. A barrel shifter, a stage per bit of count; a stage
  -- of the length or more moves every bit out.
  function moved (arg : std_logic_vector; count : unsigned; left, arithmetic : boolean) return std_logic_vector is
    constant n : natural := arg'length;
    variable c : unsigned(count'length - 1 downto 0) := count;
    variable result : std_logic_vector(n - 1 downto 0) := arg;
    variable stage : std_logic_vector(n - 1 downto 0);
    variable fill : std_ulogic := '0';
    variable step : natural := 1;
  begin
    for i in result'range loop  -- the top bit only
      exit when not (arithmetic and not left);
      fill := one_of(result(i));
      exit;
    end loop;
    for k in c'reverse_range loop
      stage := (others => fill);
      for i in result'range loop
        exit when not left;
        exit when i < step;
        stage(i) := result(i - step);
      end loop;
      for i in result'reverse_range loop
        exit when left;
        exit when i + step >= n;
        stage(i) := result(i + step);
      end loop;
      for once in 0 to 0 loop
        exit when one_of(c(k)) = '0';
        result := stage;
      end loop;
      for once in 0 to 0 loop
        exit when step >= n;
        step := step * 2;
      end loop;
    end loop;
    return result;
  end moved;

  function shl (arg : unsigned; count : unsigned) return unsigned is
  begin
    return unsigned(moved(std_logic_vector(arg), count, true, false));
  end shl;

  function shl (arg : signed; count : unsigned) return signed is
  begin
    return signed(moved(std_logic_vector(arg), count, true, true));
  end shl;

  function shr (arg : unsigned; count : unsigned) return unsigned is
  begin
    return unsigned(moved(std_logic_vector(arg), count, false, false));
  end shr;

  function shr (arg : signed; count : unsigned) return signed is
  begin
    return signed(moved(std_logic_vector(arg), count, false, true));
  end shr;

  function conv_integer (arg : integer) return integer is
  begin
    return arg;
  end conv_integer;

  -- The value of an unsigned is never negative: read as a natural, it is
  -- zero-extended where it meets other integers.
  function natural_of (arg : unsigned) return natural;
  attribute array_to_numeric of natural_of [unsigned return natural] : function is true;

  function natural_of (arg : unsigned) return natural is
    variable result : natural := 0;
  begin
    for i in arg'range loop
      result := result * 2 + std_ulogic'pos(one_of(arg(i))) - 2;
    end loop;
    return result;
  end natural_of;

  function conv_integer (arg : unsigned) return integer is
  begin
    return natural_of(arg);
  end conv_integer;

  function conv_integer (arg : signed) return integer is
    variable x : std_logic_vector(arg'length - 1 downto 0) := std_logic_vector(arg);
    constant top : natural := arg'length - 1;
    variable result : integer;
  begin
    result := -(std_ulogic'pos(one_of(x(top))) - 2);
    for i in top - 1 downto 0 loop
      result := result * 2 + std_ulogic'pos(one_of(x(i))) - 2;
    end loop;
    return result;
  end conv_integer;

  function conv_integer (arg : std_ulogic) return small_int is
  begin
    return std_ulogic'pos(one_of(arg)) - 2;
  end conv_integer;

  function conv_unsigned (arg : integer; size : integer) return unsigned is
  begin
    return unsigned(from_integer(arg, size));
  end conv_unsigned;

  function conv_unsigned (arg : unsigned; size : integer) return unsigned is
  begin
    return unsigned(zext(std_logic_vector(arg), size));
  end conv_unsigned;

  function conv_unsigned (arg : signed; size : integer) return unsigned is
  begin
    return unsigned(sext(std_logic_vector(arg), size));
  end conv_unsigned;

  function conv_unsigned (arg : std_ulogic; size : integer) return unsigned is
  begin
    return unsigned(zext((0 => arg), size));
  end conv_unsigned;

  function conv_signed (arg : integer; size : integer) return signed is
  begin
    return signed(from_integer(arg, size));
  end conv_signed;

  function conv_signed (arg : unsigned; size : integer) return signed is
  begin
    return signed(zext(std_logic_vector(arg), size));
  end conv_signed;

  function conv_signed (arg : signed; size : integer) return signed is
  begin
    return signed(sext(std_logic_vector(arg), size));
  end conv_signed;

  function conv_signed (arg : std_ulogic; size : integer) return signed is
  begin
    return signed(zext((0 => arg), size));
  end conv_signed;

  function conv_std_logic_vector (arg : integer; size : integer) return std_logic_vector is
  begin
    return from_integer(arg, size);
  end conv_std_logic_vector;

  function conv_std_logic_vector (arg : unsigned; size : integer) return std_logic_vector is
  begin
    return zext(std_logic_vector(arg), size);
  end conv_std_logic_vector;

  function conv_std_logic_vector (arg : signed; size : integer) return std_logic_vector is
  begin
    return sext(std_logic_vector(arg), size);
  end conv_std_logic_vector;

  function conv_std_logic_vector (arg : std_ulogic; size : integer) return std_logic_vector is
  begin
    return zext((0 => arg), size);
  end conv_std_logic_vector;

  function ext (arg : std_logic_vector; size : integer) return std_logic_vector is
  begin
    return zext(arg, size);
  end ext;

  function sxt (arg : std_logic_vector; size : integer) return std_logic_vector is
  begin
    return sext(arg, size);
  end sxt;

  function "+" (l, r : unsigned) return unsigned is
    constant n : natural := max(l'length, r'length);
  begin
    return unsigned(add_core(zext(std_logic_vector(l), n), zext(std_logic_vector(r), n), '0'));
  end "+";

  function "+" (l, r : signed) return signed is
    constant n : natural := max(l'length, r'length);
  begin
    return signed(add_core(sext(std_logic_vector(l), n), sext(std_logic_vector(r), n), '0'));
  end "+";

  function "+" (l : unsigned; r : signed) return signed is
    constant n : natural := max(l'length + 1, r'length);
  begin
    return signed(add_core(zext(std_logic_vector(l), n), sext(std_logic_vector(r), n), '0'));
  end "+";

  function "+" (l : signed; r : unsigned) return signed is
    constant n : natural := max(l'length, r'length + 1);
  begin
    return signed(add_core(sext(std_logic_vector(l), n), zext(std_logic_vector(r), n), '0'));
  end "+";

  function "+" (l : unsigned; r : integer) return unsigned is
    constant n : natural := l'length;
  begin
    return unsigned(add_core(zext(std_logic_vector(l), n), from_integer(r, n), '0'));
  end "+";

  function "+" (l : integer; r : unsigned) return unsigned is
    constant n : natural := r'length;
  begin
    return unsigned(add_core(from_integer(l, n), zext(std_logic_vector(r), n), '0'));
  end "+";

  function "+" (l : signed; r : integer) return signed is
    constant n : natural := l'length;
  begin
    return signed(add_core(sext(std_logic_vector(l), n), from_integer(r, n), '0'));
  end "+";

  function "+" (l : integer; r : signed) return signed is
    constant n : natural := r'length;
  begin
    return signed(add_core(from_integer(l, n), sext(std_logic_vector(r), n), '0'));
  end "+";

  function "+" (l : unsigned; r : std_ulogic) return unsigned is
    constant n : natural := l'length;
  begin
    return unsigned(add_core(zext(std_logic_vector(l), n), zext((0 => r), n), '0'));
  end "+";

  function "+" (l : std_ulogic; r : unsigned) return unsigned is
    constant n : natural := r'length;
  begin
    return unsigned(add_core(zext((0 => l), n), zext(std_logic_vector(r), n), '0'));
  end "+";

  function "+" (l : signed; r : std_ulogic) return signed is
    constant n : natural := l'length;
  begin
    return signed(add_core(sext(std_logic_vector(l), n), zext((0 => r), n), '0'));
  end "+";

  function "+" (l : std_ulogic; r : signed) return signed is
    constant n : natural := r'length;
  begin
    return signed(add_core(zext((0 => l), n), sext(std_logic_vector(r), n), '0'));
  end "+";

  function "-" (l, r : unsigned) return unsigned is
    constant n : natural := max(l'length, r'length);
  begin
    return unsigned(add_core(zext(std_logic_vector(l), n), not zext(std_logic_vector(r), n), '1'));
  end "-";

  function "-" (l, r : signed) return signed is
    constant n : natural := max(l'length, r'length);
  begin
    return signed(add_core(sext(std_logic_vector(l), n), not sext(std_logic_vector(r), n), '1'));
  end "-";

  function "-" (l : unsigned; r : signed) return signed is
    constant n : natural := max(l'length + 1, r'length);
  begin
    return signed(add_core(zext(std_logic_vector(l), n), not sext(std_logic_vector(r), n), '1'));
  end "-";

  function "-" (l : signed; r : unsigned) return signed is
    constant n : natural := max(l'length, r'length + 1);
  begin
    return signed(add_core(sext(std_logic_vector(l), n), not zext(std_logic_vector(r), n), '1'));
  end "-";

  function "-" (l : unsigned; r : integer) return unsigned is
    constant n : natural := l'length;
  begin
    return unsigned(add_core(zext(std_logic_vector(l), n), not from_integer(r, n), '1'));
  end "-";

  function "-" (l : integer; r : unsigned) return unsigned is
    constant n : natural := r'length;
  begin
    return unsigned(add_core(from_integer(l, n), not zext(std_logic_vector(r), n), '1'));
  end "-";

  function "-" (l : signed; r : integer) return signed is
    constant n : natural := l'length;
  begin
    return signed(add_core(sext(std_logic_vector(l), n), not from_integer(r, n), '1'));
  end "-";

  function "-" (l : integer; r : signed) return signed is
    constant n : natural := r'length;
  begin
    return signed(add_core(from_integer(l, n), not sext(std_logic_vector(r), n), '1'));
  end "-";

  function "-" (l : unsigned; r : std_ulogic) return unsigned is
    constant n : natural := l'length;
  begin
    return unsigned(add_core(zext(std_logic_vector(l), n), not zext((0 => r), n), '1'));
  end "-";

  function "-" (l : std_ulogic; r : unsigned) return unsigned is
    constant n : natural := r'length;
  begin
    return unsigned(add_core(zext((0 => l), n), not zext(std_logic_vector(r), n), '1'));
  end "-";

  function "-" (l : signed; r : std_ulogic) return signed is
    constant n : natural := l'length;
  begin
    return signed(add_core(sext(std_logic_vector(l), n), not zext((0 => r), n), '1'));
  end "-";

  function "-" (l : std_ulogic; r : signed) return signed is
    constant n : natural := r'length;
  begin
    return signed(add_core(zext((0 => l), n), not sext(std_logic_vector(r), n), '1'));
  end "-";

  function "<" (l, r : unsigned) return boolean is
    constant n : natural := max(l'length, r'length) + 1;
  begin
    return less(zext(std_logic_vector(l), n), zext(std_logic_vector(r), n));
  end "<";

  function "<" (l, r : signed) return boolean is
    constant n : natural := max(l'length, r'length) + 1;
  begin
    return less(sext(std_logic_vector(l), n), sext(std_logic_vector(r), n));
  end "<";

  function "<" (l : unsigned; r : signed) return boolean is
    constant n : natural := max(l'length, r'length) + 1;
  begin
    return less(zext(std_logic_vector(l), n), sext(std_logic_vector(r), n));
  end "<";

  function "<" (l : signed; r : unsigned) return boolean is
    constant n : natural := max(l'length, r'length) + 1;
  begin
    return less(sext(std_logic_vector(l), n), zext(std_logic_vector(r), n));
  end "<";

  function "<" (l : unsigned; r : integer) return boolean is
    constant n : natural := max(l'length, 32) + 1;
  begin
    return less(zext(std_logic_vector(l), n), from_integer(r, n));
  end "<";

  function "<" (l : integer; r : unsigned) return boolean is
    constant n : natural := max(32, r'length) + 1;
  begin
    return less(from_integer(l, n), zext(std_logic_vector(r), n));
  end "<";

  function "<" (l : signed; r : integer) return boolean is
    constant n : natural := max(l'length, 32) + 1;
  begin
    return less(sext(std_logic_vector(l), n), from_integer(r, n));
  end "<";

  function "<" (l : integer; r : signed) return boolean is
    constant n : natural := max(32, r'length) + 1;
  begin
    return less(from_integer(l, n), sext(std_logic_vector(r), n));
  end "<";

  function "<=" (l, r : unsigned) return boolean is
    constant n : natural := max(l'length, r'length) + 1;
  begin
    return not less(zext(std_logic_vector(r), n), zext(std_logic_vector(l), n));
  end "<=";

  function "<=" (l, r : signed) return boolean is
    constant n : natural := max(l'length, r'length) + 1;
  begin
    return not less(sext(std_logic_vector(r), n), sext(std_logic_vector(l), n));
  end "<=";

  function "<=" (l : unsigned; r : signed) return boolean is
    constant n : natural := max(l'length, r'length) + 1;
  begin
    return not less(sext(std_logic_vector(r), n), zext(std_logic_vector(l), n));
  end "<=";

  function "<=" (l : signed; r : unsigned) return boolean is
    constant n : natural := max(l'length, r'length) + 1;
  begin
    return not less(zext(std_logic_vector(r), n), sext(std_logic_vector(l), n));
  end "<=";

  function "<=" (l : unsigned; r : integer) return boolean is
    constant n : natural := max(l'length, 32) + 1;
  begin
    return not less(from_integer(r, n), zext(std_logic_vector(l), n));
  end "<=";

  function "<=" (l : integer; r : unsigned) return boolean is
    constant n : natural := max(32, r'length) + 1;
  begin
    return not less(zext(std_logic_vector(r), n), from_integer(l, n));
  end "<=";

  function "<=" (l : signed; r : integer) return boolean is
    constant n : natural := max(l'length, 32) + 1;
  begin
    return not less(from_integer(r, n), sext(std_logic_vector(l), n));
  end "<=";

  function "<=" (l : integer; r : signed) return boolean is
    constant n : natural := max(32, r'length) + 1;
  begin
    return not less(sext(std_logic_vector(r), n), from_integer(l, n));
  end "<=";

  function ">" (l, r : unsigned) return boolean is
    constant n : natural := max(l'length, r'length) + 1;
  begin
    return less(zext(std_logic_vector(r), n), zext(std_logic_vector(l), n));
  end ">";

  function ">" (l, r : signed) return boolean is
    constant n : natural := max(l'length, r'length) + 1;
  begin
    return less(sext(std_logic_vector(r), n), sext(std_logic_vector(l), n));
  end ">";

  function ">" (l : unsigned; r : signed) return boolean is
    constant n : natural := max(l'length, r'length) + 1;
  begin
    return less(sext(std_logic_vector(r), n), zext(std_logic_vector(l), n));
  end ">";

  function ">" (l : signed; r : unsigned) return boolean is
    constant n : natural := max(l'length, r'length) + 1;
  begin
    return less(zext(std_logic_vector(r), n), sext(std_logic_vector(l), n));
  end ">";

  function ">" (l : unsigned; r : integer) return boolean is
    constant n : natural := max(l'length, 32) + 1;
  begin
    return less(from_integer(r, n), zext(std_logic_vector(l), n));
  end ">";

  function ">" (l : integer; r : unsigned) return boolean is
    constant n : natural := max(32, r'length) + 1;
  begin
    return less(zext(std_logic_vector(r), n), from_integer(l, n));
  end ">";

  function ">" (l : signed; r : integer) return boolean is
    constant n : natural := max(l'length, 32) + 1;
  begin
    return less(from_integer(r, n), sext(std_logic_vector(l), n));
  end ">";

  function ">" (l : integer; r : signed) return boolean is
    constant n : natural := max(32, r'length) + 1;
  begin
    return less(sext(std_logic_vector(r), n), from_integer(l, n));
  end ">";

  function ">=" (l, r : unsigned) return boolean is
    constant n : natural := max(l'length, r'length) + 1;
  begin
    return not less(zext(std_logic_vector(l), n), zext(std_logic_vector(r), n));
  end ">=";

  function ">=" (l, r : signed) return boolean is
    constant n : natural := max(l'length, r'length) + 1;
  begin
    return not less(sext(std_logic_vector(l), n), sext(std_logic_vector(r), n));
  end ">=";

  function ">=" (l : unsigned; r : signed) return boolean is
    constant n : natural := max(l'length, r'length) + 1;
  begin
    return not less(zext(std_logic_vector(l), n), sext(std_logic_vector(r), n));
  end ">=";

  function ">=" (l : signed; r : unsigned) return boolean is
    constant n : natural := max(l'length, r'length) + 1;
  begin
    return not less(sext(std_logic_vector(l), n), zext(std_logic_vector(r), n));
  end ">=";

  function ">=" (l : unsigned; r : integer) return boolean is
    constant n : natural := max(l'length, 32) + 1;
  begin
    return not less(zext(std_logic_vector(l), n), from_integer(r, n));
  end ">=";

  function ">=" (l : integer; r : unsigned) return boolean is
    constant n : natural := max(32, r'length) + 1;
  begin
    return not less(from_integer(l, n), zext(std_logic_vector(r), n));
  end ">=";

  function ">=" (l : signed; r : integer) return boolean is
    constant n : natural := max(l'length, 32) + 1;
  begin
    return not less(sext(std_logic_vector(l), n), from_integer(r, n));
  end ">=";

  function ">=" (l : integer; r : signed) return boolean is
    constant n : natural := max(32, r'length) + 1;
  begin
    return not less(from_integer(l, n), sext(std_logic_vector(r), n));
  end ">=";

  function "=" (l, r : unsigned) return boolean is
    constant n : natural := max(l'length, r'length) + 1;
  begin
    return equal(zext(std_logic_vector(l), n), zext(std_logic_vector(r), n));
  end "=";

  function "=" (l, r : signed) return boolean is
    constant n : natural := max(l'length, r'length) + 1;
  begin
    return equal(sext(std_logic_vector(l), n), sext(std_logic_vector(r), n));
  end "=";

  function "=" (l : unsigned; r : signed) return boolean is
    constant n : natural := max(l'length, r'length) + 1;
  begin
    return equal(zext(std_logic_vector(l), n), sext(std_logic_vector(r), n));
  end "=";

  function "=" (l : signed; r : unsigned) return boolean is
    constant n : natural := max(l'length, r'length) + 1;
  begin
    return equal(sext(std_logic_vector(l), n), zext(std_logic_vector(r), n));
  end "=";

  function "=" (l : unsigned; r : integer) return boolean is
    constant n : natural := max(l'length, 32) + 1;
  begin
    return equal(zext(std_logic_vector(l), n), from_integer(r, n));
  end "=";

  function "=" (l : integer; r : unsigned) return boolean is
    constant n : natural := max(32, r'length) + 1;
  begin
    return equal(from_integer(l, n), zext(std_logic_vector(r), n));
  end "=";

  function "=" (l : signed; r : integer) return boolean is
    constant n : natural := max(l'length, 32) + 1;
  begin
    return equal(sext(std_logic_vector(l), n), from_integer(r, n));
  end "=";

  function "=" (l : integer; r : signed) return boolean is
    constant n : natural := max(32, r'length) + 1;
  begin
    return equal(from_integer(l, n), sext(std_logic_vector(r), n));
  end "=";

  function "/=" (l, r : unsigned) return boolean is
    constant n : natural := max(l'length, r'length) + 1;
  begin
    return not equal(zext(std_logic_vector(l), n), zext(std_logic_vector(r), n));
  end "/=";

  function "/=" (l, r : signed) return boolean is
    constant n : natural := max(l'length, r'length) + 1;
  begin
    return not equal(sext(std_logic_vector(l), n), sext(std_logic_vector(r), n));
  end "/=";

  function "/=" (l : unsigned; r : signed) return boolean is
    constant n : natural := max(l'length, r'length) + 1;
  begin
    return not equal(zext(std_logic_vector(l), n), sext(std_logic_vector(r), n));
  end "/=";

  function "/=" (l : signed; r : unsigned) return boolean is
    constant n : natural := max(l'length, r'length) + 1;
  begin
    return not equal(sext(std_logic_vector(l), n), zext(std_logic_vector(r), n));
  end "/=";

  function "/=" (l : unsigned; r : integer) return boolean is
    constant n : natural := max(l'length, 32) + 1;
  begin
    return not equal(zext(std_logic_vector(l), n), from_integer(r, n));
  end "/=";

  function "/=" (l : integer; r : unsigned) return boolean is
    constant n : natural := max(32, r'length) + 1;
  begin
    return not equal(from_integer(l, n), zext(std_logic_vector(r), n));
  end "/=";

  function "/=" (l : signed; r : integer) return boolean is
    constant n : natural := max(l'length, 32) + 1;
  begin
    return not equal(sext(std_logic_vector(l), n), from_integer(r, n));
  end "/=";

  function "/=" (l : integer; r : signed) return boolean is
    constant n : natural := max(32, r'length) + 1;
  begin
    return not equal(from_integer(l, n), sext(std_logic_vector(r), n));
  end "/=";

end std_logic_arith;

library ieee;
use ieee.std_logic_1164.all;
use work.std_logic_arith.all;

-- Every std_logic_vector read as an unsigned number.
package std_logic_unsigned is

  function "+" (l, r : std_logic_vector) return std_logic_vector;
  function "+" (l : std_logic_vector; r : integer) return std_logic_vector;
  function "+" (l : integer; r : std_logic_vector) return std_logic_vector;
  function "+" (l : std_logic_vector; r : std_ulogic) return std_logic_vector;
  function "+" (l : std_ulogic; r : std_logic_vector) return std_logic_vector;
  function "-" (l, r : std_logic_vector) return std_logic_vector;
  function "-" (l : std_logic_vector; r : integer) return std_logic_vector;
  function "-" (l : integer; r : std_logic_vector) return std_logic_vector;
  function "-" (l : std_logic_vector; r : std_ulogic) return std_logic_vector;
  function "-" (l : std_ulogic; r : std_logic_vector) return std_logic_vector;
  function "*" (l, r : std_logic_vector) return std_logic_vector;
  function "<" (l, r : std_logic_vector) return boolean;
  function "<" (l : std_logic_vector; r : integer) return boolean;
  function "<" (l : integer; r : std_logic_vector) return boolean;
  function "<=" (l, r : std_logic_vector) return boolean;
  function "<=" (l : std_logic_vector; r : integer) return boolean;
  function "<=" (l : integer; r : std_logic_vector) return boolean;
  function ">" (l, r : std_logic_vector) return boolean;
  function ">" (l : std_logic_vector; r : integer) return boolean;
  function ">" (l : integer; r : std_logic_vector) return boolean;
  function ">=" (l, r : std_logic_vector) return boolean;
  function ">=" (l : std_logic_vector; r : integer) return boolean;
  function ">=" (l : integer; r : std_logic_vector) return boolean;
  function "=" (l, r : std_logic_vector) return boolean;
  function "=" (l : std_logic_vector; r : integer) return boolean;
  function "=" (l : integer; r : std_logic_vector) return boolean;
  function "/=" (l, r : std_logic_vector) return boolean;
  function "/=" (l : std_logic_vector; r : integer) return boolean;
  function "/=" (l : integer; r : std_logic_vector) return boolean;
  function shl (arg : std_logic_vector; count : std_logic_vector) return std_logic_vector;
  function shr (arg : std_logic_vector; count : std_logic_vector) return std_logic_vector;
  function conv_integer (arg : std_logic_vector) return integer;

end std_logic_unsigned;

package body std_logic_unsigned is

  function "+" (l, r : std_logic_vector) return std_logic_vector is
  begin
    return std_logic_vector(unsigned(l) + unsigned(r));
  end "+";

  function "+" (l : std_logic_vector; r : integer) return std_logic_vector is
  begin
    return std_logic_vector(unsigned(l) + r);
  end "+";

  function "+" (l : integer; r : std_logic_vector) return std_logic_vector is
  begin
    return std_logic_vector(l + unsigned(r));
  end "+";

  function "+" (l : std_logic_vector; r : std_ulogic) return std_logic_vector is
  begin
    return std_logic_vector(unsigned(l) + r);
  end "+";

  function "+" (l : std_ulogic; r : std_logic_vector) return std_logic_vector is
  begin
    return std_logic_vector(l + unsigned(r));
  end "+";

  function "-" (l, r : std_logic_vector) return std_logic_vector is
  begin
    return std_logic_vector(unsigned(l) - unsigned(r));
  end "-";

  function "-" (l : std_logic_vector; r : integer) return std_logic_vector is
  begin
    return std_logic_vector(unsigned(l) - r);
  end "-";

  function "-" (l : integer; r : std_logic_vector) return std_logic_vector is
  begin
    return std_logic_vector(l - unsigned(r));
  end "-";

  function "-" (l : std_logic_vector; r : std_ulogic) return std_logic_vector is
  begin
    return std_logic_vector(unsigned(l) - r);
  end "-";

  function "-" (l : std_ulogic; r : std_logic_vector) return std_logic_vector is
  begin
    return std_logic_vector(l - unsigned(r));
  end "-";

  function "*" (l, r : std_logic_vector) return std_logic_vector is
  begin
    return std_logic_vector(unsigned(l) * unsigned(r));
  end "*";

  function "<" (l, r : std_logic_vector) return boolean is
  begin
    return unsigned(l) < unsigned(r);
  end "<";

  function "<" (l : std_logic_vector; r : integer) return boolean is
  begin
    return unsigned(l) < r;
  end "<";

  function "<" (l : integer; r : std_logic_vector) return boolean is
  begin
    return l < unsigned(r);
  end "<";

  function "<=" (l, r : std_logic_vector) return boolean is
  begin
    return unsigned(l) <= unsigned(r);
  end "<=";

  function "<=" (l : std_logic_vector; r : integer) return boolean is
  begin
    return unsigned(l) <= r;
  end "<=";

  function "<=" (l : integer; r : std_logic_vector) return boolean is
  begin
    return l <= unsigned(r);
  end "<=";

  function ">" (l, r : std_logic_vector) return boolean is
  begin
    return unsigned(l) > unsigned(r);
  end ">";

  function ">" (l : std_logic_vector; r : integer) return boolean is
  begin
    return unsigned(l) > r;
  end ">";

  function ">" (l : integer; r : std_logic_vector) return boolean is
  begin
    return l > unsigned(r);
  end ">";

  function ">=" (l, r : std_logic_vector) return boolean is
  begin
    return unsigned(l) >= unsigned(r);
  end ">=";

  function ">=" (l : std_logic_vector; r : integer) return boolean is
  begin
    return unsigned(l) >= r;
  end ">=";

  function ">=" (l : integer; r : std_logic_vector) return boolean is
  begin
    return l >= unsigned(r);
  end ">=";

  function "=" (l, r : std_logic_vector) return boolean is
  begin
    return unsigned(l) = unsigned(r);
  end "=";

  function "=" (l : std_logic_vector; r : integer) return boolean is
  begin
    return unsigned(l) = r;
  end "=";

  function "=" (l : integer; r : std_logic_vector) return boolean is
  begin
    return l = unsigned(r);
  end "=";

  function "/=" (l, r : std_logic_vector) return boolean is
  begin
    return unsigned(l) /= unsigned(r);
  end "/=";

  function "/=" (l : std_logic_vector; r : integer) return boolean is
  begin
    return unsigned(l) /= r;
  end "/=";

  function "/=" (l : integer; r : std_logic_vector) return boolean is
  begin
    return l /= unsigned(r);
  end "/=";

  function shl (arg : std_logic_vector; count : std_logic_vector) return std_logic_vector is
  begin
    return std_logic_vector(shl(unsigned(arg), unsigned(count)));
  end shl;

  function shr (arg : std_logic_vector; count : std_logic_vector) return std_logic_vector is
  begin
    return std_logic_vector(shr(unsigned(arg), unsigned(count)));
  end shr;

  function conv_integer (arg : std_logic_vector) return integer is
  begin
    return conv_integer(unsigned(arg));
  end conv_integer;
end std_logic_unsigned;

library ieee;
use ieee.std_logic_1164.all;
use work.std_logic_arith.all;

-- Every std_logic_vector read as a two's-complement number.
package std_logic_signed is

  function "abs" (l : std_logic_vector) return std_logic_vector;
  function "-" (l : std_logic_vector) return std_logic_vector;
  function "+" (l, r : std_logic_vector) return std_logic_vector;
  function "+" (l : std_logic_vector; r : integer) return std_logic_vector;
  function "+" (l : integer; r : std_logic_vector) return std_logic_vector;
  function "+" (l : std_logic_vector; r : std_ulogic) return std_logic_vector;
  function "+" (l : std_ulogic; r : std_logic_vector) return std_logic_vector;
  function "-" (l, r : std_logic_vector) return std_logic_vector;
  function "-" (l : std_logic_vector; r : integer) return std_logic_vector;
  function "-" (l : integer; r : std_logic_vector) return std_logic_vector;
  function "-" (l : std_logic_vector; r : std_ulogic) return std_logic_vector;
  function "-" (l : std_ulogic; r : std_logic_vector) return std_logic_vector;
  function "*" (l, r : std_logic_vector) return std_logic_vector;
  function "<" (l, r : std_logic_vector) return boolean;
  function "<" (l : std_logic_vector; r : integer) return boolean;
  function "<" (l : integer; r : std_logic_vector) return boolean;
  function "<=" (l, r : std_logic_vector) return boolean;
  function "<=" (l : std_logic_vector; r : integer) return boolean;
  function "<=" (l : integer; r : std_logic_vector) return boolean;
  function ">" (l, r : std_logic_vector) return boolean;
  function ">" (l : std_logic_vector; r : integer) return boolean;
  function ">" (l : integer; r : std_logic_vector) return boolean;
  function ">=" (l, r : std_logic_vector) return boolean;
  function ">=" (l : std_logic_vector; r : integer) return boolean;
  function ">=" (l : integer; r : std_logic_vector) return boolean;
  function "=" (l, r : std_logic_vector) return boolean;
  function "=" (l : std_logic_vector; r : integer) return boolean;
  function "=" (l : integer; r : std_logic_vector) return boolean;
  function "/=" (l, r : std_logic_vector) return boolean;
  function "/=" (l : std_logic_vector; r : integer) return boolean;
  function "/=" (l : integer; r : std_logic_vector) return boolean;
  function shl (arg : std_logic_vector; count : std_logic_vector) return std_logic_vector;
  function shr (arg : std_logic_vector; count : std_logic_vector) return std_logic_vector;
  function conv_integer (arg : std_logic_vector) return integer;

end std_logic_signed;

package body std_logic_signed is

  function "abs" (l : std_logic_vector) return std_logic_vector is
  begin
    return std_logic_vector(abs signed(l));
  end "abs";

  function "-" (l : std_logic_vector) return std_logic_vector is
  begin
    return std_logic_vector(-signed(l));
  end "-";

  function "+" (l, r : std_logic_vector) return std_logic_vector is
  begin
    return std_logic_vector(signed(l) + signed(r));
  end "+";

  function "+" (l : std_logic_vector; r : integer) return std_logic_vector is
  begin
    return std_logic_vector(signed(l) + r);
  end "+";

  function "+" (l : integer; r : std_logic_vector) return std_logic_vector is
  begin
    return std_logic_vector(l + signed(r));
  end "+";

  function "+" (l : std_logic_vector; r : std_ulogic) return std_logic_vector is
  begin
    return std_logic_vector(signed(l) + r);
  end "+";

  function "+" (l : std_ulogic; r : std_logic_vector) return std_logic_vector is
  begin
    return std_logic_vector(l + signed(r));
  end "+";

  function "-" (l, r : std_logic_vector) return std_logic_vector is
  begin
    return std_logic_vector(signed(l) - signed(r));
  end "-";

  function "-" (l : std_logic_vector; r : integer) return std_logic_vector is
  begin
    return std_logic_vector(signed(l) - r);
  end "-";

  function "-" (l : integer; r : std_logic_vector) return std_logic_vector is
  begin
    return std_logic_vector(l - signed(r));
  end "-";

  function "-" (l : std_logic_vector; r : std_ulogic) return std_logic_vector is
  begin
    return std_logic_vector(signed(l) - r);
  end "-";

  function "-" (l : std_ulogic; r : std_logic_vector) return std_logic_vector is
  begin
    return std_logic_vector(l - signed(r));
  end "-";

  function "*" (l, r : std_logic_vector) return std_logic_vector is
  begin
    return std_logic_vector(signed(l) * signed(r));
  end "*";

  function "<" (l, r : std_logic_vector) return boolean is
  begin
    return signed(l) < signed(r);
  end "<";

  function "<" (l : std_logic_vector; r : integer) return boolean is
  begin
    return signed(l) < r;
  end "<";

  function "<" (l : integer; r : std_logic_vector) return boolean is
  begin
    return l < signed(r);
  end "<";

  function "<=" (l, r : std_logic_vector) return boolean is
  begin
    return signed(l) <= signed(r);
  end "<=";

  function "<=" (l : std_logic_vector; r : integer) return boolean is
  begin
    return signed(l) <= r;
  end "<=";

  function "<=" (l : integer; r : std_logic_vector) return boolean is
  begin
    return l <= signed(r);
  end "<=";

  function ">" (l, r : std_logic_vector) return boolean is
  begin
    return signed(l) > signed(r);
  end ">";

  function ">" (l : std_logic_vector; r : integer) return boolean is
  begin
    return signed(l) > r;
  end ">";

  function ">" (l : integer; r : std_logic_vector) return boolean is
  begin
    return l > signed(r);
  end ">";

  function ">=" (l, r : std_logic_vector) return boolean is
  begin
    return signed(l) >= signed(r);
  end ">=";

  function ">=" (l : std_logic_vector; r : integer) return boolean is
  begin
    return signed(l) >= r;
  end ">=";

  function ">=" (l : integer; r : std_logic_vector) return boolean is
  begin
    return l >= signed(r);
  end ">=";

  function "=" (l, r : std_logic_vector) return boolean is
  begin
    return signed(l) = signed(r);
  end "=";

  function "=" (l : std_logic_vector; r : integer) return boolean is
  begin
    return signed(l) = r;
  end "=";

  function "=" (l : integer; r : std_logic_vector) return boolean is
  begin
    return l = signed(r);
  end "=";

  function "/=" (l, r : std_logic_vector) return boolean is
  begin
    return signed(l) /= signed(r);
  end "/=";

  function "/=" (l : std_logic_vector; r : integer) return boolean is
  begin
    return signed(l) /= r;
  end "/=";

  function "/=" (l : integer; r : std_logic_vector) return boolean is
  begin
    return l /= signed(r);
  end "/=";

  function shl (arg : std_logic_vector; count : std_logic_vector) return std_logic_vector is
  begin
    return std_logic_vector(shl(signed(arg), unsigned(count)));
  end shl;

  function shr (arg : std_logic_vector; count : std_logic_vector) return std_logic_vector is
  begin
    return std_logic_vector(shr(signed(arg), unsigned(count)));
  end shr;

  function conv_integer (arg : std_logic_vector) return integer is
  begin
    return conv_integer(signed(arg));
  end conv_integer;
end std_logic_signed;
