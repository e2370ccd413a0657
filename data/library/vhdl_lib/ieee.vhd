-- Library ieee: the nine-valued logic type and the numeric types over it.
-- Bodies hold no if or case statement (the structural front end refuses
-- them): choices are tables, bit masks and loop exits.

library vennick;
use vennick.attributes.all;

package std_logic_1164 is

  type std_ulogic is ('U', 'X', '0', '1', 'Z', 'W', 'L', 'H', '-');

  -- One bit per value: 'L' and 'H' are the weak 0 and 1, 'Z' drives
  -- nothing, the unknown values are metalogic and '-' is a don't care.
  attribute enum_encoding of std_ulogic : type is "M M 0 1 Z M 0 1 -";

  type std_ulogic_vector is array (natural range <>) of std_ulogic;

  function resolved (s : std_ulogic_vector) return std_ulogic;

  subtype std_logic is resolved std_ulogic;

  type std_logic_vector is array (natural range <>) of std_logic;

  subtype X01 is resolved std_ulogic range 'X' to '1';
  subtype X01Z is resolved std_ulogic range 'X' to 'Z';
  subtype UX01 is resolved std_ulogic range 'U' to '1';
  subtype UX01Z is resolved std_ulogic range 'U' to 'Z';

  -- The synthesiser has the logical operators of std_ulogic and its
  -- arrays built in, one gate per bit; simulators get them from here.
  -- synthesis translate_off
  function "and" (l : std_ulogic; r : std_ulogic) return UX01;
  function "nand" (l : std_ulogic; r : std_ulogic) return UX01;
  function "or" (l : std_ulogic; r : std_ulogic) return UX01;
  function "nor" (l : std_ulogic; r : std_ulogic) return UX01;
  function "xor" (l : std_ulogic; r : std_ulogic) return UX01;
  function "xnor" (l : std_ulogic; r : std_ulogic) return UX01;
  function "not" (l : std_ulogic) return UX01;

  function "and" (l, r : std_logic_vector) return std_logic_vector;
  function "nand" (l, r : std_logic_vector) return std_logic_vector;
  function "or" (l, r : std_logic_vector) return std_logic_vector;
  function "nor" (l, r : std_logic_vector) return std_logic_vector;
  function "xor" (l, r : std_logic_vector) return std_logic_vector;
  function "xnor" (l, r : std_logic_vector) return std_logic_vector;
  function "not" (l : std_logic_vector) return std_logic_vector;

  function "and" (l, r : std_ulogic_vector) return std_ulogic_vector;
  function "nand" (l, r : std_ulogic_vector) return std_ulogic_vector;
  function "or" (l, r : std_ulogic_vector) return std_ulogic_vector;
  function "nor" (l, r : std_ulogic_vector) return std_ulogic_vector;
  function "xor" (l, r : std_ulogic_vector) return std_ulogic_vector;
  function "xnor" (l, r : std_ulogic_vector) return std_ulogic_vector;
  function "not" (l : std_ulogic_vector) return std_ulogic_vector;
  -- synthesis translate_on

  function To_bit (s : std_ulogic; xmap : bit := '0') return bit;
  function To_bitvector (s : std_logic_vector; xmap : bit := '0') return bit_vector;
  function To_bitvector (s : std_ulogic_vector; xmap : bit := '0') return bit_vector;

  function To_StdULogic (b : bit) return std_ulogic;
  function To_StdLogicVector (b : bit_vector) return std_logic_vector;
  function To_StdLogicVector (s : std_ulogic_vector) return std_logic_vector;
  function To_StdULogicVector (b : bit_vector) return std_ulogic_vector;
  function To_StdULogicVector (s : std_logic_vector) return std_ulogic_vector;

  function To_X01 (s : std_logic_vector) return std_logic_vector;
  function To_X01 (s : std_ulogic_vector) return std_ulogic_vector;
  function To_X01 (s : std_ulogic) return X01;
  function To_X01 (b : bit_vector) return std_logic_vector;
  function To_X01 (b : bit) return X01;
  function To_X01Z (s : std_logic_vector) return std_logic_vector;
  function To_X01Z (s : std_ulogic_vector) return std_ulogic_vector;
  function To_X01Z (s : std_ulogic) return X01Z;
  function To_UX01 (s : std_logic_vector) return std_logic_vector;
  function To_UX01 (s : std_ulogic_vector) return std_ulogic_vector;
  function To_UX01 (s : std_ulogic) return UX01;

  function rising_edge (signal s : std_ulogic) return boolean;
  function falling_edge (signal s : std_ulogic) return boolean;

  function Is_X (s : std_ulogic_vector) return boolean;
  function Is_X (s : std_logic_vector) return boolean;
  function Is_X (s : std_ulogic) return boolean;

end std_logic_1164;

package body std_logic_1164 is

  type logic_table is array (std_ulogic, std_ulogic) of std_ulogic;
  type logic_map is array (std_ulogic) of std_ulogic;
  type bit_map is array (std_ulogic) of bit;
  type flag_map is array (std_ulogic) of boolean;
  type logic_of_bit is array (bit) of std_ulogic;

  constant resolution_table : logic_table := (
    ('U', 'U', 'U', 'U', 'U', 'U', 'U', 'U', 'U'),
    ('U', 'X', 'X', 'X', 'X', 'X', 'X', 'X', 'X'),
    ('U', 'X', '0', 'X', '0', '0', '0', '0', 'X'),
    ('U', 'X', 'X', '1', '1', '1', '1', '1', 'X'),
    ('U', 'X', '0', '1', 'Z', 'W', 'L', 'H', 'X'),
    ('U', 'X', '0', '1', 'W', 'W', 'W', 'W', 'X'),
    ('U', 'X', '0', '1', 'L', 'W', 'L', 'W', 'X'),
    ('U', 'X', '0', '1', 'H', 'W', 'W', 'H', 'X'),
    ('U', 'X', 'X', 'X', 'X', 'X', 'X', 'X', 'X'));

  constant x01_map : logic_map := ('X', 'X', '0', '1', 'X', 'X', '0', '1', 'X');
  constant x01z_map : logic_map := ('X', 'X', '0', '1', 'Z', 'X', '0', '1', 'X');
  constant ux01_map : logic_map := ('U', 'X', '0', '1', 'X', 'X', '0', '1', 'X');
  constant value_bit : bit_map := ('0', '0', '0', '1', '0', '0', '0', '1', '0');
  constant known_bit : bit_map := ('0', '0', '1', '1', '0', '0', '1', '1', '0');
  constant unknown : flag_map := (true, true, false, false, true, true, false, false, true);
  constant from_bit : logic_of_bit := ('0', '1');

  -- 'Z' resolves to the other value, so the leftmost driver starts (a 'Z'
  -- held in a variable would ask for a tristate); a lone driver keeps its
  -- own value.
  function resolved (s : std_ulogic_vector) return std_ulogic is
    variable x : std_ulogic_vector(s'length - 1 downto 0) := s;
    variable result : std_ulogic := x(x'left);
  begin
    for i in x'left - 1 downto 0 loop
      result := resolution_table(result, x(i));
    end loop;
    return result;
  end resolved;

  -- synthesis translate_off
  constant and_table : logic_table := (
    ('U', 'U', '0', 'U', 'U', 'U', '0', 'U', 'U'),
    ('U', 'X', '0', 'X', 'X', 'X', '0', 'X', 'X'),
    ('0', '0', '0', '0', '0', '0', '0', '0', '0'),
    ('U', 'X', '0', '1', 'X', 'X', '0', '1', 'X'),
    ('U', 'X', '0', 'X', 'X', 'X', '0', 'X', 'X'),
    ('U', 'X', '0', 'X', 'X', 'X', '0', 'X', 'X'),
    ('0', '0', '0', '0', '0', '0', '0', '0', '0'),
    ('U', 'X', '0', '1', 'X', 'X', '0', '1', 'X'),
    ('U', 'X', '0', 'X', 'X', 'X', '0', 'X', 'X'));

  constant or_table : logic_table := (
    ('U', 'U', 'U', '1', 'U', 'U', 'U', '1', 'U'),
    ('U', 'X', 'X', '1', 'X', 'X', 'X', '1', 'X'),
    ('U', 'X', '0', '1', 'X', 'X', '0', '1', 'X'),
    ('1', '1', '1', '1', '1', '1', '1', '1', '1'),
    ('U', 'X', 'X', '1', 'X', 'X', 'X', '1', 'X'),
    ('U', 'X', 'X', '1', 'X', 'X', 'X', '1', 'X'),
    ('U', 'X', '0', '1', 'X', 'X', '0', '1', 'X'),
    ('1', '1', '1', '1', '1', '1', '1', '1', '1'),
    ('U', 'X', 'X', '1', 'X', 'X', 'X', '1', 'X'));

  constant xor_table : logic_table := (
    ('U', 'U', 'U', 'U', 'U', 'U', 'U', 'U', 'U'),
    ('U', 'X', 'X', 'X', 'X', 'X', 'X', 'X', 'X'),
    ('U', 'X', '0', '1', 'X', 'X', '0', '1', 'X'),
    ('U', 'X', '1', '0', 'X', 'X', '1', '0', 'X'),
    ('U', 'X', 'X', 'X', 'X', 'X', 'X', 'X', 'X'),
    ('U', 'X', 'X', 'X', 'X', 'X', 'X', 'X', 'X'),
    ('U', 'X', '0', '1', 'X', 'X', '0', '1', 'X'),
    ('U', 'X', '1', '0', 'X', 'X', '1', '0', 'X'),
    ('U', 'X', 'X', 'X', 'X', 'X', 'X', 'X', 'X'));

  constant not_map : logic_map := ('U', 'X', '1', '0', 'X', 'X', '1', '0', 'X');

  function "and" (l : std_ulogic; r : std_ulogic) return UX01 is
  begin
    return and_table(l, r);
  end "and";

  function "nand" (l : std_ulogic; r : std_ulogic) return UX01 is
  begin
    return not_map(and_table(l, r));
  end "nand";

  function "or" (l : std_ulogic; r : std_ulogic) return UX01 is
  begin
    return or_table(l, r);
  end "or";

  function "nor" (l : std_ulogic; r : std_ulogic) return UX01 is
  begin
    return not_map(or_table(l, r));
  end "nor";

  function "xor" (l : std_ulogic; r : std_ulogic) return UX01 is
  begin
    return xor_table(l, r);
  end "xor";

  function "xnor" (l : std_ulogic; r : std_ulogic) return UX01 is
  begin
    return not_map(xor_table(l, r));
  end "xnor";

  function "not" (l : std_ulogic) return UX01 is
  begin
    return not_map(l);
  end "not";

  -- Bitwise through a table, optionally inverted; operands of different
  -- lengths are an error.
  function bitwise (t : logic_table; invert : boolean; l, r : std_ulogic_vector) return std_ulogic_vector is
    variable lv : std_ulogic_vector(l'length - 1 downto 0) := l;
    variable rv : std_ulogic_vector(r'length - 1 downto 0) := r;
    variable result : std_ulogic_vector(l'length - 1 downto 0);
  begin
    assert l'length = r'length
      report "operands of a logical operator differ in length"
      severity failure;
    for i in result'range loop
      result(i) := t(lv(i), rv(i));
    end loop;
    for i in result'range loop
      exit when not invert;
      result(i) := not_map(result(i));
    end loop;
    return result;
  end bitwise;

  function "and" (l, r : std_ulogic_vector) return std_ulogic_vector is
  begin
    return bitwise(and_table, false, l, r);
  end "and";

  function "nand" (l, r : std_ulogic_vector) return std_ulogic_vector is
  begin
    return bitwise(and_table, true, l, r);
  end "nand";

  function "or" (l, r : std_ulogic_vector) return std_ulogic_vector is
  begin
    return bitwise(or_table, false, l, r);
  end "or";

  function "nor" (l, r : std_ulogic_vector) return std_ulogic_vector is
  begin
    return bitwise(or_table, true, l, r);
  end "nor";

  function "xor" (l, r : std_ulogic_vector) return std_ulogic_vector is
  begin
    return bitwise(xor_table, false, l, r);
  end "xor";

  function "xnor" (l, r : std_ulogic_vector) return std_ulogic_vector is
  begin
    return bitwise(xor_table, true, l, r);
  end "xnor";

  function "not" (l : std_ulogic_vector) return std_ulogic_vector is
    variable result : std_ulogic_vector(l'length - 1 downto 0) := l;
  begin
    for i in result'range loop
      result(i) := not_map(result(i));
    end loop;
    return result;
  end "not";

  function "and" (l, r : std_logic_vector) return std_logic_vector is
  begin
    return std_logic_vector(bitwise(and_table, false, std_ulogic_vector(l), std_ulogic_vector(r)));
  end "and";

  function "nand" (l, r : std_logic_vector) return std_logic_vector is
  begin
    return std_logic_vector(bitwise(and_table, true, std_ulogic_vector(l), std_ulogic_vector(r)));
  end "nand";

  function "or" (l, r : std_logic_vector) return std_logic_vector is
  begin
    return std_logic_vector(bitwise(or_table, false, std_ulogic_vector(l), std_ulogic_vector(r)));
  end "or";

  function "nor" (l, r : std_logic_vector) return std_logic_vector is
  begin
    return std_logic_vector(bitwise(or_table, true, std_ulogic_vector(l), std_ulogic_vector(r)));
  end "nor";

  function "xor" (l, r : std_logic_vector) return std_logic_vector is
  begin
    return std_logic_vector(bitwise(xor_table, false, std_ulogic_vector(l), std_ulogic_vector(r)));
  end "xor";

  function "xnor" (l, r : std_logic_vector) return std_logic_vector is
  begin
    return std_logic_vector(bitwise(xor_table, true, std_ulogic_vector(l), std_ulogic_vector(r)));
  end "xnor";

  function "not" (l : std_logic_vector) return std_logic_vector is
  begin
    return std_logic_vector(not std_ulogic_vector(l));
  end "not";
  -- synthesis translate_on

  -- Known values keep their bit, the others become xmap.
  function To_bit (s : std_ulogic; xmap : bit := '0') return bit is
  begin
    return (value_bit(s) and known_bit(s)) or (xmap and not known_bit(s));
  end To_bit;

  function To_bitvector (s : std_ulogic_vector; xmap : bit := '0') return bit_vector is
    variable sv : std_ulogic_vector(s'length - 1 downto 0) := s;
    variable result : bit_vector(s'length - 1 downto 0);
  begin
    for i in result'range loop
      result(i) := To_bit(sv(i), xmap);
    end loop;
    return result;
  end To_bitvector;

  function To_bitvector (s : std_logic_vector; xmap : bit := '0') return bit_vector is
  begin
    return To_bitvector(std_ulogic_vector(s), xmap);
  end To_bitvector;

  function To_StdULogic (b : bit) return std_ulogic is
  begin
    return from_bit(b);
  end To_StdULogic;

  function To_StdULogicVector (b : bit_vector) return std_ulogic_vector is
    variable bv : bit_vector(b'length - 1 downto 0) := b;
    variable result : std_ulogic_vector(b'length - 1 downto 0);
  begin
    for i in result'range loop
      result(i) := To_StdULogic(bv(i));
    end loop;
    return result;
  end To_StdULogicVector;

  function To_StdULogicVector (s : std_logic_vector) return std_ulogic_vector is
  begin
    return std_ulogic_vector(s);
  end To_StdULogicVector;

  function To_StdLogicVector (b : bit_vector) return std_logic_vector is
  begin
    return std_logic_vector(To_StdULogicVector(b));
  end To_StdLogicVector;

  function To_StdLogicVector (s : std_ulogic_vector) return std_logic_vector is
  begin
    return std_logic_vector(s);
  end To_StdLogicVector;

  function mapped (m : logic_map; s : std_ulogic_vector) return std_ulogic_vector is
    variable result : std_ulogic_vector(s'length - 1 downto 0) := s;
  begin
    for i in result'range loop
      result(i) := m(result(i));
    end loop;
    return result;
  end mapped;

  function To_X01 (s : std_ulogic_vector) return std_ulogic_vector is
  begin
    return mapped(x01_map, s);
  end To_X01;

  function To_X01 (s : std_logic_vector) return std_logic_vector is
  begin
    return std_logic_vector(mapped(x01_map, std_ulogic_vector(s)));
  end To_X01;

  function To_X01 (s : std_ulogic) return X01 is
  begin
    return x01_map(s);
  end To_X01;

  function To_X01 (b : bit_vector) return std_logic_vector is
  begin
    return To_StdLogicVector(b);
  end To_X01;

  function To_X01 (b : bit) return X01 is
  begin
    return To_StdULogic(b);
  end To_X01;

  function To_X01Z (s : std_ulogic_vector) return std_ulogic_vector is
  begin
    return mapped(x01z_map, s);
  end To_X01Z;

  function To_X01Z (s : std_logic_vector) return std_logic_vector is
  begin
    return std_logic_vector(mapped(x01z_map, std_ulogic_vector(s)));
  end To_X01Z;

  function To_X01Z (s : std_ulogic) return X01Z is
  begin
    return x01z_map(s);
  end To_X01Z;

  function To_UX01 (s : std_ulogic_vector) return std_ulogic_vector is
  begin
    return mapped(ux01_map, s);
  end To_UX01;

  function To_UX01 (s : std_logic_vector) return std_logic_vector is
  begin
    return std_logic_vector(mapped(ux01_map, std_ulogic_vector(s)));
  end To_UX01;

  function To_UX01 (s : std_ulogic) return UX01 is
  begin
    return ux01_map(s);
  end To_UX01;

  function rising_edge (signal s : std_ulogic) return boolean is
  begin
    return s'event and (s = '1' or s = 'H');
  end rising_edge;

  function falling_edge (signal s : std_ulogic) return boolean is
  begin
    return s'event and (s = '0' or s = 'L');
  end falling_edge;

  function Is_X (s : std_ulogic) return boolean is
  begin
    return unknown(s);
  end Is_X;

  function Is_X (s : std_ulogic_vector) return boolean is
    variable result : boolean := false;
  begin
    for i in s'range loop
      result := result or unknown(s(i));
    end loop;
    return result;
  end Is_X;

  function Is_X (s : std_logic_vector) return boolean is
  begin
    return Is_X(std_ulogic_vector(s));
  end Is_X;

end std_logic_1164;

-- Numeric types over the nine-valued logic: unsigned and signed (two's
-- complement) vectors, the leftmost element the most significant. Results
-- of "+" and "-" are as long as the longer operand, of "*" as long as both
-- together.
library vennick;
use vennick.attributes.all;
use work.std_logic_1164.all;

package numeric_std is

  type unsigned is array (natural range <>) of std_logic;
  type signed is array (natural range <>) of std_logic;

  function "abs" (arg : signed) return signed;
  function "-" (arg : signed) return signed;

  function "+" (l, r : unsigned) return unsigned;
  function "+" (l, r : signed) return signed;
  function "+" (l : unsigned; r : natural) return unsigned;
  function "+" (l : natural; r : unsigned) return unsigned;
  function "+" (l : signed; r : integer) return signed;
  function "+" (l : integer; r : signed) return signed;
  function "-" (l, r : unsigned) return unsigned;
  function "-" (l, r : signed) return signed;
  function "-" (l : unsigned; r : natural) return unsigned;
  function "-" (l : natural; r : unsigned) return unsigned;
  function "-" (l : signed; r : integer) return signed;
  function "-" (l : integer; r : signed) return signed;
  function "*" (l, r : unsigned) return unsigned;
  function "*" (l, r : signed) return signed;
  function "*" (l : unsigned; r : natural) return unsigned;
  function "*" (l : natural; r : unsigned) return unsigned;
  function "*" (l : signed; r : integer) return signed;
  function "*" (l : integer; r : signed) return signed;
  function "/" (l, r : unsigned) return unsigned;
  function "/" (l, r : signed) return signed;
  function "rem" (l, r : unsigned) return unsigned;
  function "rem" (l, r : signed) return signed;
  function "mod" (l, r : unsigned) return unsigned;
  function "mod" (l, r : signed) return signed;
  function "<" (l, r : unsigned) return boolean;
  function "<" (l, r : signed) return boolean;
  function "<" (l : unsigned; r : natural) return boolean;
  function "<" (l : natural; r : unsigned) return boolean;
  function "<" (l : signed; r : integer) return boolean;
  function "<" (l : integer; r : signed) return boolean;
  function ">" (l, r : unsigned) return boolean;
  function ">" (l, r : signed) return boolean;
  function ">" (l : unsigned; r : natural) return boolean;
  function ">" (l : natural; r : unsigned) return boolean;
  function ">" (l : signed; r : integer) return boolean;
  function ">" (l : integer; r : signed) return boolean;
  function "<=" (l, r : unsigned) return boolean;
  function "<=" (l, r : signed) return boolean;
  function "<=" (l : unsigned; r : natural) return boolean;
  function "<=" (l : natural; r : unsigned) return boolean;
  function "<=" (l : signed; r : integer) return boolean;
  function "<=" (l : integer; r : signed) return boolean;
  function ">=" (l, r : unsigned) return boolean;
  function ">=" (l, r : signed) return boolean;
  function ">=" (l : unsigned; r : natural) return boolean;
  function ">=" (l : natural; r : unsigned) return boolean;
  function ">=" (l : signed; r : integer) return boolean;
  function ">=" (l : integer; r : signed) return boolean;
  function "=" (l, r : unsigned) return boolean;
  function "=" (l, r : signed) return boolean;
  function "=" (l : unsigned; r : natural) return boolean;
  function "=" (l : natural; r : unsigned) return boolean;
  function "=" (l : signed; r : integer) return boolean;
  function "=" (l : integer; r : signed) return boolean;
  function "/=" (l, r : unsigned) return boolean;
  function "/=" (l, r : signed) return boolean;
  function "/=" (l : unsigned; r : natural) return boolean;
  function "/=" (l : natural; r : unsigned) return boolean;
  function "/=" (l : signed; r : integer) return boolean;
  function "/=" (l : integer; r : signed) return boolean;

  function shift_left (arg : unsigned; count : natural) return unsigned;
  function shift_right (arg : unsigned; count : natural) return unsigned;
  function shift_left (arg : signed; count : natural) return signed;
  function shift_right (arg : signed; count : natural) return signed;
  function rotate_left (arg : unsigned; count : natural) return unsigned;
  function rotate_right (arg : unsigned; count : natural) return unsigned;
  function rotate_left (arg : signed; count : natural) return signed;
  function rotate_right (arg : signed; count : natural) return signed;

  function "sll" (arg : unsigned; count : integer) return unsigned;
  function "srl" (arg : unsigned; count : integer) return unsigned;
  function "rol" (arg : unsigned; count : integer) return unsigned;
  function "ror" (arg : unsigned; count : integer) return unsigned;
  function "sll" (arg : signed; count : integer) return signed;
  function "srl" (arg : signed; count : integer) return signed;
  function "rol" (arg : signed; count : integer) return signed;
  function "ror" (arg : signed; count : integer) return signed;

  function resize (arg : unsigned; new_size : natural) return unsigned;
  function resize (arg : signed; new_size : natural) return signed;

  function to_integer (arg : unsigned) return natural;
  function to_integer (arg : signed) return integer;
  function to_unsigned (arg, size : natural) return unsigned;
  function to_signed (arg : integer; size : natural) return signed;

  -- Elaboration reads these conversions as plain changes of type.
  attribute array_to_numeric of to_integer [unsigned return natural] : function is true;
  attribute array_to_numeric of to_integer [signed return integer] : function is true;
  attribute numeric_to_array of to_unsigned [natural, natural return unsigned] : function is true;
  attribute numeric_to_array of to_signed [integer, natural return signed] : function is true;

  -- The synthesiser has the logical operators of these arrays built in.
  -- synthesis translate_off
  function "not" (l : unsigned) return unsigned;
  function "and" (l, r : unsigned) return unsigned;
  function "or" (l, r : unsigned) return unsigned;
  function "nand" (l, r : unsigned) return unsigned;
  function "nor" (l, r : unsigned) return unsigned;
  function "xor" (l, r : unsigned) return unsigned;
  function "xnor" (l, r : unsigned) return unsigned;
  function "not" (l : signed) return signed;
  function "and" (l, r : signed) return signed;
  function "or" (l, r : signed) return signed;
  function "nand" (l, r : signed) return signed;
  function "nor" (l, r : signed) return signed;
  function "xor" (l, r : signed) return signed;
  function "xnor" (l, r : signed) return signed;
  -- synthesis translate_on

  -- Equality where '-' matches anything; a metalogic value matches nothing.
  function std_match (l, r : std_ulogic) return boolean;
  function std_match (l, r : unsigned) return boolean;
  function std_match (l, r : signed) return boolean;
  function std_match (l, r : std_logic_vector) return boolean;
  function std_match (l, r : std_ulogic_vector) return boolean;
  attribute vennick_std_match of std_match [std_ulogic, std_ulogic return boolean] : function is true;
  attribute vennick_std_match of std_match [unsigned, unsigned return boolean] : function is true;
  attribute vennick_std_match of std_match [signed, signed return boolean] : function is true;
  attribute vennick_std_match of std_match [std_logic_vector, std_logic_vector return boolean] : function is true;
  attribute vennick_std_match of std_match [std_ulogic_vector, std_ulogic_vector return boolean] : function is true;

  function to_01 (s : unsigned; xmap : std_logic := '0') return unsigned;
  function to_01 (s : signed; xmap : std_logic := '0') return signed;

end numeric_std;

package body numeric_std is

  type logic_flags is array (std_ulogic) of std_ulogic;
  type match_table is array (std_ulogic, std_ulogic) of boolean;

  constant one_of : logic_flags := ('0', '0', '0', '1', '0', '0', '0', '1', '0');
  constant known : logic_flags := ('0', '0', '1', '1', '0', '0', '1', '1', '0');
  constant digit : std_ulogic_vector(0 to 1) := "01";

  --             U      X      0      1      Z      W      L      H      -
  constant match : match_table := (
    (false, false, false, false, false, false, false, false, true),
    (false, false, false, false, false, false, false, false, true),
    (false, false, true,  false, false, false, true,  false, true),
    (false, false, false, true,  false, false, false, true,  true),
    (false, false, false, false, false, false, false, false, true),
    (false, false, false, false, false, false, false, false, true),
    (false, false, true,  false, false, false, true,  false, true),
    (false, false, false, true,  false, false, false, true,  true),
    (true,  true,  true,  true,  true,  true,  true,  true,  true));

  function max (a, b : integer) return integer is
  begin
    return (a + b + abs (a - b)) / 2;
  end max;

  function sign (arg : signed) return std_ulogic is
    variable v : signed(arg'length - 1 downto 0) := arg;
  begin
    return one_of(v(arg'length - 1));
  end sign;

  function sign (arg : std_ulogic_vector) return std_ulogic is
    variable v : std_ulogic_vector(arg'length - 1 downto 0) := arg;
  begin
    return one_of(v(arg'length - 1));
  end sign;

  function nonzero (arg : std_ulogic_vector) return std_ulogic is
    variable any : std_ulogic := '0';
  begin
    for i in arg'range loop
      any := any or one_of(arg(i));
    end loop;
    return any;
  end nonzero;

  -- a plus b plus the carry in, as long as the operands (equal lengths).
  function add_core (a, b : std_ulogic_vector; cin : std_ulogic) return std_ulogic_vector is
    variable x : std_ulogic_vector(a'length - 1 downto 0) := a;
    variable y : std_ulogic_vector(b'length - 1 downto 0) := b;
    variable sum : std_ulogic_vector(a'length - 1 downto 0);
    variable c : std_ulogic := cin;
  begin
    for i in sum'reverse_range loop
      sum(i) := one_of(x(i)) xor one_of(y(i)) xor c;
      c := (one_of(x(i)) and one_of(y(i))) or (c and (one_of(x(i)) xor one_of(y(i))));
    end loop;
    return sum;
  end add_core;

  -- Two's complement of v when negative is '1', else v.
  function negate_when (v : std_ulogic_vector; negative : std_ulogic) return std_ulogic_vector is
    variable x : std_ulogic_vector(v'length - 1 downto 0) := v;
    variable zero : std_ulogic_vector(v'length - 1 downto 0) := (others => '0');
  begin
    for i in x'range loop
      x(i) := one_of(x(i)) xor negative;
    end loop;
    return add_core(x, zero, negative);
  end negate_when;

  -- Shift and add over the bits of b; the product is as long as both.
  function multiply (a, b : std_ulogic_vector) return std_ulogic_vector is
    constant n : natural := a'length + b'length;
    variable y : std_ulogic_vector(b'length - 1 downto 0) := b;
    variable shifted : std_ulogic_vector(n - 1 downto 0) := (others => '0');
    variable partial : std_ulogic_vector(n - 1 downto 0);
    variable product : std_ulogic_vector(n - 1 downto 0) := (others => '0');
  begin
    shifted(a'length - 1 downto 0) := a;
    for i in y'reverse_range loop
      for k in partial'range loop
        partial(k) := one_of(shifted(k)) and one_of(y(i));
      end loop;
      product := add_core(product, partial, '0');
      shifted := shifted(n - 2 downto 0) & '0';
    end loop;
    return product;
  end multiply;

  -- Restoring division of operands of one length n: the quotient in the
  -- upper n bits, the remainder in the lower n.
  function divide (a, b : std_ulogic_vector) return std_ulogic_vector is
    constant n : natural := a'length;
    variable x : std_ulogic_vector(n - 1 downto 0) := a;
    variable d : std_ulogic_vector(n downto 0) := '0' & b;
    variable partial : std_ulogic_vector(n downto 0) := (others => '0');
    variable trial : std_ulogic_vector(n downto 0);
    variable q : std_ulogic_vector(n - 1 downto 0);
    variable fits : std_ulogic;
  begin
    for i in x'range loop
      partial := partial(n - 1 downto 0) & one_of(x(i));
      trial := add_core(partial, not d, '1');
      fits := not one_of(trial(n));  -- no borrow: the divisor fits
      for k in partial'range loop
        partial(k) := (trial(k) and fits) or (partial(k) and not fits);
      end loop;
      q(i) := fits;
    end loop;
    return q & partial(n - 1 downto 0);
  end divide;

  -- Operands of an ordering as unsigned patterns of n bits: signed ones
  -- sign-extended with the sign bit inverted.
  function ordered (arg : unsigned; n : natural) return std_ulogic_vector is
  begin
    return std_ulogic_vector(resize(arg, n));
  end ordered;

  function ordered (arg : signed; n : natural) return std_ulogic_vector is
    variable v : std_ulogic_vector(n - 1 downto 0) := std_ulogic_vector(resize(arg, n));
  begin
    v(n - 1) := not one_of(v(n - 1));
    return v;
  end ordered;

  -- a < b for patterns of one length: the highest differing bit decides.
  function less (a, b : std_ulogic_vector) return boolean is
    variable x : std_ulogic_vector(a'length - 1 downto 0) := a;
    variable y : std_ulogic_vector(b'length - 1 downto 0) := b;
    variable lt : boolean := false;
  begin
    for i in x'reverse_range loop
      lt := (one_of(x(i)) = '0' and one_of(y(i)) = '1') or (one_of(x(i)) = one_of(y(i)) and lt);
    end loop;
    return lt;
  end less;

  function equal (a, b : std_ulogic_vector) return boolean is
    variable x : std_ulogic_vector(a'length - 1 downto 0) := a;
    variable y : std_ulogic_vector(b'length - 1 downto 0) := b;
    variable eq : boolean := true;
  begin
    for i in x'range loop
      eq := eq and one_of(x(i)) = one_of(y(i));
    end loop;
    return eq;
  end equal;

  function "abs" (arg : signed) return signed is
  begin
    return signed(negate_when(std_ulogic_vector(arg), sign(arg)));
  end "abs";

  function "-" (arg : signed) return signed is
  begin
    return signed(negate_when(std_ulogic_vector(arg), '1'));
  end "-";

  function "+" (l, r : unsigned) return unsigned is
    constant n : natural := max(l'length, r'length);
  begin
    return unsigned(add_core(std_ulogic_vector(resize(l, n)), std_ulogic_vector(resize(r, n)), '0'));
  end "+";

  function "+" (l, r : signed) return signed is
    constant n : natural := max(l'length, r'length);
  begin
    return signed(add_core(std_ulogic_vector(resize(l, n)), std_ulogic_vector(resize(r, n)), '0'));
  end "+";

  function "+" (l : unsigned; r : natural) return unsigned is
  begin
    return l + to_unsigned(r, l'length);
  end "+";

  function "+" (l : natural; r : unsigned) return unsigned is
  begin
    return to_unsigned(l, r'length) + r;
  end "+";

  function "+" (l : signed; r : integer) return signed is
  begin
    return l + to_signed(r, l'length);
  end "+";

  function "+" (l : integer; r : signed) return signed is
  begin
    return to_signed(l, r'length) + r;
  end "+";

  function "-" (l, r : unsigned) return unsigned is
    constant n : natural := max(l'length, r'length);
  begin
    return unsigned(add_core(std_ulogic_vector(resize(l, n)), not std_ulogic_vector(resize(r, n)), '1'));
  end "-";

  function "-" (l, r : signed) return signed is
    constant n : natural := max(l'length, r'length);
  begin
    return signed(add_core(std_ulogic_vector(resize(l, n)), not std_ulogic_vector(resize(r, n)), '1'));
  end "-";

  function "-" (l : unsigned; r : natural) return unsigned is
  begin
    return l - to_unsigned(r, l'length);
  end "-";

  function "-" (l : natural; r : unsigned) return unsigned is
  begin
    return to_unsigned(l, r'length) - r;
  end "-";

  function "-" (l : signed; r : integer) return signed is
  begin
    return l - to_signed(r, l'length);
  end "-";

  function "-" (l : integer; r : signed) return signed is
  begin
    return to_signed(l, r'length) - r;
  end "-";

  function "*" (l, r : unsigned) return unsigned is
  begin
    return unsigned(multiply(std_ulogic_vector(l), std_ulogic_vector(r)));
  end "*";

  function "*" (l, r : signed) return signed is
    constant n : natural := l'length + r'length;
    variable negative : std_ulogic := sign(l) xor sign(r);
    variable p : std_ulogic_vector(n - 1 downto 0);
    variable m : std_ulogic_vector(n + 1 downto 0);
  begin
    m := multiply(std_ulogic_vector(abs resize(l, l'length + 1)), std_ulogic_vector(abs resize(r, r'length + 1)));
    p := m(n - 1 downto 0);
    return signed(negate_when(p, negative));
  end "*";

  function "*" (l : unsigned; r : natural) return unsigned is
  begin
    return l * to_unsigned(r, l'length);
  end "*";

  function "*" (l : natural; r : unsigned) return unsigned is
  begin
    return to_unsigned(l, r'length) * r;
  end "*";

  function "*" (l : signed; r : integer) return signed is
  begin
    return l * to_signed(r, l'length);
  end "*";

  function "*" (l : integer; r : signed) return signed is
  begin
    return to_signed(l, r'length) * r;
  end "*";

  function "/" (l, r : unsigned) return unsigned is
    constant n : natural := max(l'length, r'length);
    variable qr : std_ulogic_vector(2 * n - 1 downto 0);
  begin
    qr := divide(std_ulogic_vector(resize(l, n)), std_ulogic_vector(resize(r, n)));
    return resize(unsigned(qr(2 * n - 1 downto n)), l'length);
  end "/";

  function "rem" (l, r : unsigned) return unsigned is
    constant n : natural := max(l'length, r'length);
    variable qr : std_ulogic_vector(2 * n - 1 downto 0);
  begin
    qr := divide(std_ulogic_vector(resize(l, n)), std_ulogic_vector(resize(r, n)));
    return resize(unsigned(qr(n - 1 downto 0)), r'length);
  end "rem";

  -- For unsigned operands the modulus is the remainder.
  function "mod" (l, r : unsigned) return unsigned is
  begin
    return l rem r;
  end "mod";

  -- Signed division rounds towards zero: the quotient of the magnitudes,
  -- negated when the signs differ. One bit more holds the magnitude of the
  -- most negative value.
  -- The quotient's low bits: the most negative value divided by -1 is
  -- itself, as it wraps.
  function "/" (l, r : signed) return signed is
    constant n : natural := max(l'length, r'length) + 1;
    variable qr : std_ulogic_vector(2 * n - 1 downto 0);
    variable q : std_ulogic_vector(n - 1 downto 0);
  begin
    qr := divide(std_ulogic_vector(abs resize(l, n)), std_ulogic_vector(abs resize(r, n)));
    q := negate_when(qr(2 * n - 1 downto n), sign(l) xor sign(r));
    return signed(q(l'length - 1 downto 0));
  end "/";

  -- The remainder takes the sign of the dividend.
  function "rem" (l, r : signed) return signed is
    constant n : natural := max(l'length, r'length) + 1;
    variable qr : std_ulogic_vector(2 * n - 1 downto 0);
  begin
    qr := divide(std_ulogic_vector(abs resize(l, n)), std_ulogic_vector(abs resize(r, n)));
    return resize(signed(negate_when(qr(n - 1 downto 0), sign(l))), r'length);
  end "rem";

  -- The modulus takes the sign of the divisor: a non-zero remainder whose
  -- sign differs from the divisor's gets the divisor added.
  function "mod" (l, r : signed) return signed is
    variable remainder : signed(r'length - 1 downto 0) := l rem r;
    variable addend : signed(r'length - 1 downto 0) := r;
    variable adjust : std_ulogic;
  begin
    adjust := nonzero(std_ulogic_vector(remainder)) and (sign(remainder) xor sign(r));
    for i in addend'range loop
      addend(i) := addend(i) and adjust;
    end loop;
    return remainder + addend;
  end "mod";

  function "<" (l, r : unsigned) return boolean is
    constant n : natural := max(l'length, r'length);
  begin
    return less(ordered(l, n), ordered(r, n));
  end "<";

  function "<" (l, r : signed) return boolean is
    constant n : natural := max(l'length, r'length);
  begin
    return less(ordered(l, n), ordered(r, n));
  end "<";

  function "<" (l : unsigned; r : natural) return boolean is
    constant n : natural := max(l'length, 32);
  begin
    return less(ordered(l, n), ordered(to_unsigned(r, n), n));
  end "<";

  function "<" (l : natural; r : unsigned) return boolean is
    constant n : natural := max(r'length, 32);
  begin
    return less(ordered(to_unsigned(l, n), n), ordered(r, n));
  end "<";

  function "<" (l : signed; r : integer) return boolean is
    constant n : natural := max(l'length, 32);
  begin
    return less(ordered(l, n), ordered(to_signed(r, n), n));
  end "<";

  function "<" (l : integer; r : signed) return boolean is
    constant n : natural := max(r'length, 32);
  begin
    return less(ordered(to_signed(l, n), n), ordered(r, n));
  end "<";

  function ">" (l, r : unsigned) return boolean is
    constant n : natural := max(l'length, r'length);
  begin
    return less(ordered(r, n), ordered(l, n));
  end ">";

  function ">" (l, r : signed) return boolean is
    constant n : natural := max(l'length, r'length);
  begin
    return less(ordered(r, n), ordered(l, n));
  end ">";

  function ">" (l : unsigned; r : natural) return boolean is
    constant n : natural := max(l'length, 32);
  begin
    return less(ordered(to_unsigned(r, n), n), ordered(l, n));
  end ">";

  function ">" (l : natural; r : unsigned) return boolean is
    constant n : natural := max(r'length, 32);
  begin
    return less(ordered(r, n), ordered(to_unsigned(l, n), n));
  end ">";

  function ">" (l : signed; r : integer) return boolean is
    constant n : natural := max(l'length, 32);
  begin
    return less(ordered(to_signed(r, n), n), ordered(l, n));
  end ">";

  function ">" (l : integer; r : signed) return boolean is
    constant n : natural := max(r'length, 32);
  begin
    return less(ordered(r, n), ordered(to_signed(l, n), n));
  end ">";

  function "<=" (l, r : unsigned) return boolean is
    constant n : natural := max(l'length, r'length);
  begin
    return not less(ordered(r, n), ordered(l, n));
  end "<=";

  function "<=" (l, r : signed) return boolean is
    constant n : natural := max(l'length, r'length);
  begin
    return not less(ordered(r, n), ordered(l, n));
  end "<=";

  function "<=" (l : unsigned; r : natural) return boolean is
    constant n : natural := max(l'length, 32);
  begin
    return not less(ordered(to_unsigned(r, n), n), ordered(l, n));
  end "<=";

  function "<=" (l : natural; r : unsigned) return boolean is
    constant n : natural := max(r'length, 32);
  begin
    return not less(ordered(r, n), ordered(to_unsigned(l, n), n));
  end "<=";

  function "<=" (l : signed; r : integer) return boolean is
    constant n : natural := max(l'length, 32);
  begin
    return not less(ordered(to_signed(r, n), n), ordered(l, n));
  end "<=";

  function "<=" (l : integer; r : signed) return boolean is
    constant n : natural := max(r'length, 32);
  begin
    return not less(ordered(r, n), ordered(to_signed(l, n), n));
  end "<=";

  function ">=" (l, r : unsigned) return boolean is
    constant n : natural := max(l'length, r'length);
  begin
    return not less(ordered(l, n), ordered(r, n));
  end ">=";

  function ">=" (l, r : signed) return boolean is
    constant n : natural := max(l'length, r'length);
  begin
    return not less(ordered(l, n), ordered(r, n));
  end ">=";

  function ">=" (l : unsigned; r : natural) return boolean is
    constant n : natural := max(l'length, 32);
  begin
    return not less(ordered(l, n), ordered(to_unsigned(r, n), n));
  end ">=";

  function ">=" (l : natural; r : unsigned) return boolean is
    constant n : natural := max(r'length, 32);
  begin
    return not less(ordered(to_unsigned(l, n), n), ordered(r, n));
  end ">=";

  function ">=" (l : signed; r : integer) return boolean is
    constant n : natural := max(l'length, 32);
  begin
    return not less(ordered(l, n), ordered(to_signed(r, n), n));
  end ">=";

  function ">=" (l : integer; r : signed) return boolean is
    constant n : natural := max(r'length, 32);
  begin
    return not less(ordered(to_signed(l, n), n), ordered(r, n));
  end ">=";

  function "=" (l, r : unsigned) return boolean is
    constant n : natural := max(l'length, r'length);
  begin
    return equal(ordered(l, n), ordered(r, n));
  end "=";

  function "=" (l, r : signed) return boolean is
    constant n : natural := max(l'length, r'length);
  begin
    return equal(ordered(l, n), ordered(r, n));
  end "=";

  function "=" (l : unsigned; r : natural) return boolean is
    constant n : natural := max(l'length, 32);
  begin
    return equal(ordered(l, n), ordered(to_unsigned(r, n), n));
  end "=";

  function "=" (l : natural; r : unsigned) return boolean is
    constant n : natural := max(r'length, 32);
  begin
    return equal(ordered(to_unsigned(l, n), n), ordered(r, n));
  end "=";

  function "=" (l : signed; r : integer) return boolean is
    constant n : natural := max(l'length, 32);
  begin
    return equal(ordered(l, n), ordered(to_signed(r, n), n));
  end "=";

  function "=" (l : integer; r : signed) return boolean is
    constant n : natural := max(r'length, 32);
  begin
    return equal(ordered(to_signed(l, n), n), ordered(r, n));
  end "=";

  function "/=" (l, r : unsigned) return boolean is
    constant n : natural := max(l'length, r'length);
  begin
    return not equal(ordered(l, n), ordered(r, n));
  end "/=";

  function "/=" (l, r : signed) return boolean is
    constant n : natural := max(l'length, r'length);
  begin
    return not equal(ordered(l, n), ordered(r, n));
  end "/=";

  function "/=" (l : unsigned; r : natural) return boolean is
    constant n : natural := max(l'length, 32);
  begin
    return not equal(ordered(l, n), ordered(to_unsigned(r, n), n));
  end "/=";

  function "/=" (l : natural; r : unsigned) return boolean is
    constant n : natural := max(r'length, 32);
  begin
    return not equal(ordered(to_unsigned(l, n), n), ordered(r, n));
  end "/=";

  function "/=" (l : signed; r : integer) return boolean is
    constant n : natural := max(l'length, 32);
  begin
    return not equal(ordered(l, n), ordered(to_signed(r, n), n));
  end "/=";

  function "/=" (l : integer; r : signed) return boolean is
    constant n : natural := max(r'length, 32);
  begin
    return not equal(ordered(to_signed(l, n), n), ordered(r, n));
  end "/=";

  function resize (arg : unsigned; new_size : natural) return unsigned is
    variable v : unsigned(arg'length - 1 downto 0) := arg;
    variable result : unsigned(new_size - 1 downto 0) := (others => '0');
  begin
    for i in result'reverse_range loop
      exit when i >= arg'length;
      result(i) := v(i);
    end loop;
    return result;
  end resize;

  -- Sign extension; a shorter result keeps the sign bit and the low bits.
  function resize (arg : signed; new_size : natural) return signed is
    variable v : signed(arg'length - 1 downto 0) := arg;
    variable result : signed(new_size - 1 downto 0) := (others => sign(arg));
  begin
    for i in result'reverse_range loop
      exit when i >= arg'length - 1;
      result(i) := v(i);
    end loop;
    for i in result'range loop  -- the top bit only
      result(i) := sign(arg);
      exit;
    end loop;
    return result;
  end resize;

  function to_integer (arg : unsigned) return natural is
    variable result : natural := 0;
  begin
    for i in arg'range loop
      result := result * 2 + std_ulogic'pos(one_of(arg(i))) - 2;
    end loop;
    return result;
  end to_integer;

  function to_integer (arg : signed) return integer is
    variable v : signed(arg'length - 1 downto 0) := arg;
    variable result : integer := 0;
    constant top : natural := arg'length - 1;
  begin
    result := -(std_ulogic'pos(sign(arg)) - 2);
    for i in top - 1 downto 0 loop
      result := result * 2 + std_ulogic'pos(one_of(v(i))) - 2;
    end loop;
    return result;
  end to_integer;

  function to_unsigned (arg, size : natural) return unsigned is
    variable result : unsigned(size - 1 downto 0);
    variable rest : natural := arg;
  begin
    for i in result'reverse_range loop
      result(i) := digit(rest mod 2);
      rest := rest / 2;
    end loop;
    return result;
  end to_unsigned;

  -- rest - rest mod 2 is even, so halving it is exact for negative values.
  function to_signed (arg : integer; size : natural) return signed is
    variable result : signed(size - 1 downto 0);
    variable rest : integer := arg;
  begin
    for i in result'reverse_range loop
      result(i) := digit(rest mod 2);
      rest := (rest - rest mod 2) / 2;
    end loop;
    return result;
  end to_signed;

  -- Moves of the bits of a vector by count places, left or right, with the
  -- fill bit in the vacated places or rotated. A barrel shifter: a stage
  -- per bit of the count, so a count read from signals selects among the
  -- stages and a constant one folds. A rotation by 2**k is one by 2**k mod
  -- the length, so no stage divides.
  function moved (v : std_ulogic_vector; count : natural; fill : std_ulogic; left, rotate : boolean) return std_ulogic_vector is
    constant n : natural := v'length;
    variable result : std_ulogic_vector(n - 1 downto 0) := v;
    variable stage : std_ulogic_vector(n - 1 downto 0);
    variable step : natural := 1;
    variable places : natural;
  begin
    for k in 0 to 30 loop
      exit when n = 0 or (step >= n and not rotate);
      places := step mod n;
      stage := (others => fill);
      for i in result'range loop
        exit when not left;
        exit when i < places and not rotate;
        stage(i) := result((i + n - places) mod n);
      end loop;
      for i in result'reverse_range loop
        exit when left;
        exit when i + places >= n and not rotate;
        stage(i) := result((i + places) mod n);
      end loop;
      for once in 0 to 0 loop
        exit when (count / step) mod 2 = 0;
        result := stage;
      end loop;
      exit when k = 30;
      step := step * 2;
    end loop;
    -- Counts of the length or more move every bit out.
    for once in 0 to 0 loop
      exit when rotate or count < n;
      result := (others => fill);
    end loop;
    return result;
  end moved;

  function shift_left (arg : unsigned; count : natural) return unsigned is
  begin
    return unsigned(moved(std_ulogic_vector(arg), count, '0', true, false));
  end shift_left;

  function shift_right (arg : unsigned; count : natural) return unsigned is
  begin
    return unsigned(moved(std_ulogic_vector(arg), count, '0', false, false));
  end shift_right;

  function shift_left (arg : signed; count : natural) return signed is
  begin
    return signed(moved(std_ulogic_vector(arg), count, '0', true, false));
  end shift_left;

  -- An arithmetic shift: the sign bit fills the vacated places.
  function shift_right (arg : signed; count : natural) return signed is
  begin
    return signed(moved(std_ulogic_vector(arg), count, sign(arg), false, false));
  end shift_right;

  function rotate_left (arg : unsigned; count : natural) return unsigned is
  begin
    return unsigned(moved(std_ulogic_vector(arg), count, '0', true, true));
  end rotate_left;

  function rotate_right (arg : unsigned; count : natural) return unsigned is
  begin
    return unsigned(moved(std_ulogic_vector(arg), count, '0', false, true));
  end rotate_right;

  function rotate_left (arg : signed; count : natural) return signed is
  begin
    return signed(moved(std_ulogic_vector(arg), count, '0', true, true));
  end rotate_left;

  function rotate_right (arg : signed; count : natural) return signed is
  begin
    return signed(moved(std_ulogic_vector(arg), count, '0', false, true));
  end rotate_right;

  -- A negative count moves the other way; srl fills with '0' for signed
  -- operands too.
  function "sll" (arg : unsigned; count : integer) return unsigned is
    variable result : unsigned(arg'length - 1 downto 0) := shift_left(arg, abs count);
    variable back : unsigned(arg'length - 1 downto 0) := shift_right(arg, abs count);
  begin
    for once in 0 to 0 loop
      exit when count >= 0;
      result := back;
    end loop;
    return result;
  end "sll";

  function "srl" (arg : unsigned; count : integer) return unsigned is
    variable result : unsigned(arg'length - 1 downto 0) := shift_right(arg, abs count);
    variable back : unsigned(arg'length - 1 downto 0) := shift_left(arg, abs count);
  begin
    for once in 0 to 0 loop
      exit when count >= 0;
      result := back;
    end loop;
    return result;
  end "srl";

  function "rol" (arg : unsigned; count : integer) return unsigned is
    variable result : unsigned(arg'length - 1 downto 0) := rotate_left(arg, abs count);
    variable back : unsigned(arg'length - 1 downto 0) := rotate_right(arg, abs count);
  begin
    for once in 0 to 0 loop
      exit when count >= 0;
      result := back;
    end loop;
    return result;
  end "rol";

  function "ror" (arg : unsigned; count : integer) return unsigned is
    variable result : unsigned(arg'length - 1 downto 0) := rotate_right(arg, abs count);
    variable back : unsigned(arg'length - 1 downto 0) := rotate_left(arg, abs count);
  begin
    for once in 0 to 0 loop
      exit when count >= 0;
      result := back;
    end loop;
    return result;
  end "ror";

  function "sll" (arg : signed; count : integer) return signed is
  begin
    return signed(unsigned(arg) sll count);
  end "sll";

  function "srl" (arg : signed; count : integer) return signed is
  begin
    return signed(unsigned(arg) srl count);
  end "srl";

  function "rol" (arg : signed; count : integer) return signed is
  begin
    return signed(unsigned(arg) rol count);
  end "rol";

  function "ror" (arg : signed; count : integer) return signed is
  begin
    return signed(unsigned(arg) ror count);
  end "ror";

  -- synthesis translate_off
  function "not" (l : unsigned) return unsigned is
  begin
    return unsigned(not std_ulogic_vector(l));
  end "not";

  function "and" (l, r : unsigned) return unsigned is
  begin
    return unsigned(std_ulogic_vector(l) and std_ulogic_vector(r));
  end "and";

  function "or" (l, r : unsigned) return unsigned is
  begin
    return unsigned(std_ulogic_vector(l) or std_ulogic_vector(r));
  end "or";

  function "nand" (l, r : unsigned) return unsigned is
  begin
    return unsigned(std_ulogic_vector(l) nand std_ulogic_vector(r));
  end "nand";

  function "nor" (l, r : unsigned) return unsigned is
  begin
    return unsigned(std_ulogic_vector(l) nor std_ulogic_vector(r));
  end "nor";

  function "xor" (l, r : unsigned) return unsigned is
  begin
    return unsigned(std_ulogic_vector(l) xor std_ulogic_vector(r));
  end "xor";

  function "xnor" (l, r : unsigned) return unsigned is
  begin
    return unsigned(std_ulogic_vector(l) xnor std_ulogic_vector(r));
  end "xnor";

  function "not" (l : signed) return signed is
  begin
    return signed(not std_ulogic_vector(l));
  end "not";

  function "and" (l, r : signed) return signed is
  begin
    return signed(std_ulogic_vector(l) and std_ulogic_vector(r));
  end "and";

  function "or" (l, r : signed) return signed is
  begin
    return signed(std_ulogic_vector(l) or std_ulogic_vector(r));
  end "or";

  function "nand" (l, r : signed) return signed is
  begin
    return signed(std_ulogic_vector(l) nand std_ulogic_vector(r));
  end "nand";

  function "nor" (l, r : signed) return signed is
  begin
    return signed(std_ulogic_vector(l) nor std_ulogic_vector(r));
  end "nor";

  function "xor" (l, r : signed) return signed is
  begin
    return signed(std_ulogic_vector(l) xor std_ulogic_vector(r));
  end "xor";

  function "xnor" (l, r : signed) return signed is
  begin
    return signed(std_ulogic_vector(l) xnor std_ulogic_vector(r));
  end "xnor";
  -- synthesis translate_on

  function std_match (l, r : std_ulogic) return boolean is
  begin
    return match(l, r);
  end std_match;

  function std_match (l, r : std_ulogic_vector) return boolean is
    variable x : std_ulogic_vector(l'length - 1 downto 0) := l;
    variable y : std_ulogic_vector(r'length - 1 downto 0) := r;
    variable result : boolean := l'length = r'length;
  begin
    for i in x'range loop
      exit when not result;
      result := match(x(i), y(i));
    end loop;
    return result;
  end std_match;

  function std_match (l, r : std_logic_vector) return boolean is
  begin
    return std_match(std_ulogic_vector(l), std_ulogic_vector(r));
  end std_match;

  function std_match (l, r : unsigned) return boolean is
  begin
    return std_match(std_ulogic_vector(l), std_ulogic_vector(r));
  end std_match;

  function std_match (l, r : signed) return boolean is
  begin
    return std_match(std_ulogic_vector(l), std_ulogic_vector(r));
  end std_match;

  -- '0' and '1' (also weak) stay; any other value turns the whole result
  -- into xmap.
  function to_01 (s : unsigned; xmap : std_logic := '0') return unsigned is
    variable result : unsigned(s'length - 1 downto 0) := s;
    variable all_known : std_ulogic := '1';
  begin
    for i in result'range loop
      all_known := all_known and known(result(i));
      result(i) := one_of(result(i));
    end loop;
    for i in result'range loop
      exit when all_known = '1';
      result(i) := xmap;
    end loop;
    return result;
  end to_01;

  function to_01 (s : signed; xmap : std_logic := '0') return signed is
  begin
    return signed(to_01(unsigned(s), xmap));
  end to_01;

end numeric_std;
