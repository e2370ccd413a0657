-- Package numeric_bit, analysed into the library that names this file
-- (or into ieee through an -l alias). Bodies hold no if or case statement
-- (the structural front end refuses them).

-- Numeric types over bit: unsigned and signed (two's complement) vectors, the leftmost element the most significant. Results
-- of "+" and "-" are as long as the longer operand, of "*" as long as both
-- together.
library vennick;
use vennick.attributes.all;

package numeric_bit is

  type unsigned is array (natural range <>) of bit;
  type signed is array (natural range <>) of bit;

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

  function rising_edge (signal s : bit) return boolean;
  function falling_edge (signal s : bit) return boolean;

end numeric_bit;

package body numeric_bit is

  type logic_flags is array (bit) of bit;

  constant one_of : logic_flags := ('0', '1');
  constant digit : bit_vector(0 to 1) := "01";

  function max (a, b : integer) return integer is
  begin
    return (a + b + abs (a - b)) / 2;
  end max;

  function sign (arg : signed) return bit is
    variable v : signed(arg'length - 1 downto 0) := arg;
  begin
    return one_of(v(arg'length - 1));
  end sign;

  function sign (arg : bit_vector) return bit is
    variable v : bit_vector(arg'length - 1 downto 0) := arg;
  begin
    return one_of(v(arg'length - 1));
  end sign;

  function nonzero (arg : bit_vector) return bit is
    variable any : bit := '0';
  begin
    for i in arg'range loop
      any := any or one_of(arg(i));
    end loop;
    return any;
  end nonzero;

  -- a plus b plus the carry in, as long as the operands (equal lengths).
  function add_core (a, b : bit_vector; cin : bit) return bit_vector is
    variable x : bit_vector(a'length - 1 downto 0) := a;
    variable y : bit_vector(b'length - 1 downto 0) := b;
    variable sum : bit_vector(a'length - 1 downto 0);
    variable c : bit := cin;
  begin
    for i in sum'reverse_range loop
      sum(i) := one_of(x(i)) xor one_of(y(i)) xor c;
      c := (one_of(x(i)) and one_of(y(i))) or (c and (one_of(x(i)) xor one_of(y(i))));
    end loop;
    return sum;
  end add_core;

  -- Two's complement of v when negative is '1', else v.
  function negate_when (v : bit_vector; negative : bit) return bit_vector is
    variable x : bit_vector(v'length - 1 downto 0) := v;
    variable zero : bit_vector(v'length - 1 downto 0) := (others => '0');
  begin
    for i in x'range loop
      x(i) := one_of(x(i)) xor negative;
    end loop;
    return add_core(x, zero, negative);
  end negate_when;

  -- Shift and add over the bits of b; the product is as long as both.
  function multiply (a, b : bit_vector) return bit_vector is
    constant n : natural := a'length + b'length;
    variable y : bit_vector(b'length - 1 downto 0) := b;
    variable shifted : bit_vector(n - 1 downto 0) := (others => '0');
    variable partial : bit_vector(n - 1 downto 0);
    variable product : bit_vector(n - 1 downto 0) := (others => '0');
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
  function divide (a, b : bit_vector) return bit_vector is
    constant n : natural := a'length;
    variable x : bit_vector(n - 1 downto 0) := a;
    variable d : bit_vector(n downto 0) := '0' & b;
    variable partial : bit_vector(n downto 0) := (others => '0');
    variable trial : bit_vector(n downto 0);
    variable q : bit_vector(n - 1 downto 0);
    variable fits : bit;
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
  function ordered (arg : unsigned; n : natural) return bit_vector is
  begin
    return bit_vector(resize(arg, n));
  end ordered;

  function ordered (arg : signed; n : natural) return bit_vector is
    variable v : bit_vector(n - 1 downto 0) := bit_vector(resize(arg, n));
  begin
    v(n - 1) := not one_of(v(n - 1));
    return v;
  end ordered;

  -- a < b for patterns of one length: the highest differing bit decides.
  function less (a, b : bit_vector) return boolean is
    variable x : bit_vector(a'length - 1 downto 0) := a;
    variable y : bit_vector(b'length - 1 downto 0) := b;
    variable lt : boolean := false;
  begin
    for i in x'reverse_range loop
      lt := (one_of(x(i)) = '0' and one_of(y(i)) = '1') or (one_of(x(i)) = one_of(y(i)) and lt);
    end loop;
    return lt;
  end less;

  function equal (a, b : bit_vector) return boolean is
    variable x : bit_vector(a'length - 1 downto 0) := a;
    variable y : bit_vector(b'length - 1 downto 0) := b;
    variable eq : boolean := true;
  begin
    for i in x'range loop
      eq := eq and one_of(x(i)) = one_of(y(i));
    end loop;
    return eq;
  end equal;

  function "abs" (arg : signed) return signed is
  begin
    return signed(negate_when(bit_vector(arg), sign(arg)));
  end "abs";

  function "-" (arg : signed) return signed is
  begin
    return signed(negate_when(bit_vector(arg), '1'));
  end "-";

  function "+" (l, r : unsigned) return unsigned is
    constant n : natural := max(l'length, r'length);
  begin
    return unsigned(add_core(bit_vector(resize(l, n)), bit_vector(resize(r, n)), '0'));
  end "+";

  function "+" (l, r : signed) return signed is
    constant n : natural := max(l'length, r'length);
  begin
    return signed(add_core(bit_vector(resize(l, n)), bit_vector(resize(r, n)), '0'));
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
    return unsigned(add_core(bit_vector(resize(l, n)), not bit_vector(resize(r, n)), '1'));
  end "-";

  function "-" (l, r : signed) return signed is
    constant n : natural := max(l'length, r'length);
  begin
    return signed(add_core(bit_vector(resize(l, n)), not bit_vector(resize(r, n)), '1'));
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
    return unsigned(multiply(bit_vector(l), bit_vector(r)));
  end "*";

  function "*" (l, r : signed) return signed is
    constant n : natural := l'length + r'length;
    variable negative : bit := sign(l) xor sign(r);
    variable p : bit_vector(n - 1 downto 0);
    variable m : bit_vector(n + 1 downto 0);
  begin
    m := multiply(bit_vector(abs resize(l, l'length + 1)), bit_vector(abs resize(r, r'length + 1)));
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
    variable qr : bit_vector(2 * n - 1 downto 0);
  begin
    qr := divide(bit_vector(resize(l, n)), bit_vector(resize(r, n)));
    return resize(unsigned(qr(2 * n - 1 downto n)), l'length);
  end "/";

  function "rem" (l, r : unsigned) return unsigned is
    constant n : natural := max(l'length, r'length);
    variable qr : bit_vector(2 * n - 1 downto 0);
  begin
    qr := divide(bit_vector(resize(l, n)), bit_vector(resize(r, n)));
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
  function "/" (l, r : signed) return signed is
    constant n : natural := max(l'length, r'length) + 1;
    variable qr : bit_vector(2 * n - 1 downto 0);
  begin
    qr := divide(bit_vector(abs resize(l, n)), bit_vector(abs resize(r, n)));
    return resize(signed(negate_when(qr(2 * n - 1 downto n), sign(l) xor sign(r))), l'length);
  end "/";

  -- The remainder takes the sign of the dividend.
  function "rem" (l, r : signed) return signed is
    constant n : natural := max(l'length, r'length) + 1;
    variable qr : bit_vector(2 * n - 1 downto 0);
  begin
    qr := divide(bit_vector(abs resize(l, n)), bit_vector(abs resize(r, n)));
    return resize(signed(negate_when(qr(n - 1 downto 0), sign(l))), r'length);
  end "rem";

  -- The modulus takes the sign of the divisor: a non-zero remainder whose
  -- sign differs from the divisor's gets the divisor added.
  function "mod" (l, r : signed) return signed is
    variable remainder : signed(r'length - 1 downto 0) := l rem r;
    variable addend : signed(r'length - 1 downto 0) := r;
    variable adjust : bit;
  begin
    adjust := nonzero(bit_vector(remainder)) and (sign(remainder) xor sign(r));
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
      result := result * 2 + bit'pos(one_of(arg(i)));
    end loop;
    return result;
  end to_integer;

  function to_integer (arg : signed) return integer is
    variable v : signed(arg'length - 1 downto 0) := arg;
    variable result : integer := 0;
    constant top : natural := arg'length - 1;
  begin
    result := -(bit'pos(sign(arg)));
    for i in top - 1 downto 0 loop
      result := result * 2 + bit'pos(one_of(v(i)));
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
  function moved (v : bit_vector; count : natural; fill : bit; left, rotate : boolean) return bit_vector is
    constant n : natural := v'length;
    variable result : bit_vector(n - 1 downto 0) := v;
    variable stage : bit_vector(n - 1 downto 0);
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
    return unsigned(moved(bit_vector(arg), count, '0', true, false));
  end shift_left;

  function shift_right (arg : unsigned; count : natural) return unsigned is
  begin
    return unsigned(moved(bit_vector(arg), count, '0', false, false));
  end shift_right;

  function shift_left (arg : signed; count : natural) return signed is
  begin
    return signed(moved(bit_vector(arg), count, '0', true, false));
  end shift_left;

  -- An arithmetic shift: the sign bit fills the vacated places.
  function shift_right (arg : signed; count : natural) return signed is
  begin
    return signed(moved(bit_vector(arg), count, sign(arg), false, false));
  end shift_right;

  function rotate_left (arg : unsigned; count : natural) return unsigned is
  begin
    return unsigned(moved(bit_vector(arg), count, '0', true, true));
  end rotate_left;

  function rotate_right (arg : unsigned; count : natural) return unsigned is
  begin
    return unsigned(moved(bit_vector(arg), count, '0', false, true));
  end rotate_right;

  function rotate_left (arg : signed; count : natural) return signed is
  begin
    return signed(moved(bit_vector(arg), count, '0', true, true));
  end rotate_left;

  function rotate_right (arg : signed; count : natural) return signed is
  begin
    return signed(moved(bit_vector(arg), count, '0', false, true));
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

  function rising_edge (signal s : bit) return boolean is
  begin
    return s'event and s = '1';
  end rising_edge;

  function falling_edge (signal s : bit) return boolean is
  begin
    return s'event and s = '0';
  end falling_edge;

end numeric_bit;
