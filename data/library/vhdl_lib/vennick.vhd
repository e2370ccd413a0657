-- Library vennick: the synthesiser's own attributes and its arithmetic on
-- bit vectors. It uses nothing but package standard, so every other
-- library may use it. The functions hold no if or case statement: the
-- structural front end refuses those, so choices are made with bit masks,
-- tables and loop exits.

-- Attributes the synthesiser reads by name.
package attributes is

  -- Bit patterns of the literals of an enumeration type ("one hot",
  -- "gray", or one string of '0' '1' 'Z' '-' 'M' per literal).
  attribute enum_encoding : string;

  -- Design attributes: device, pins, clock buffers, global set/reset nets
  -- and pads left without a buffer.
  attribute part_name : string;
  attribute pinnum : string;
  attribute property : string;
  attribute xilinx_bufg : boolean;
  attribute clock_buffer : boolean;
  attribute fpga_gsr : boolean;
  attribute xilinx_gsr : boolean;
  attribute inhibit_buf : boolean;

  -- Hierarchy and cells: a model dissolved into its users, a signal kept
  -- as a net of its own, a component that is a vendor macro.
  attribute ungroup : boolean;
  attribute critical : boolean;
  attribute macro : string;
  attribute macrocell : boolean;

  -- Functions that elaboration replaces: a match of two vectors, an
  -- array read as a number, a number written as an array.
  attribute vennick_std_match : boolean;
  attribute array_to_numeric : boolean;
  attribute numeric_to_array : boolean;

end attributes;

-- Unsigned arithmetic on bit vectors. Elaboration turns calls of these
-- operators into its own operator nodes; the bodies give the same values
-- for simulation and for static evaluation. "+" and "-" give one bit more
-- than the left operand (carry or borrow on top), "*" twice its length,
-- "/", "mod" and "rem" its length.
package array_arith is

  function "+" (l, r : bit_vector) return bit_vector;
  function "-" (l, r : bit_vector) return bit_vector;
  function "*" (l, r : bit_vector) return bit_vector;
  function "/" (l, r : bit_vector) return bit_vector;
  function "mod" (l, r : bit_vector) return bit_vector;
  function "rem" (l, r : bit_vector) return bit_vector;

end array_arith;

package body array_arith is

  -- a and b zero-extended to n bits, summed with the carry in; bit n is the
  -- carry out.
  function add (a, b : bit_vector; n : natural; cin : bit) return bit_vector is
    variable x : bit_vector(a'length - 1 downto 0) := a;
    variable y : bit_vector(b'length - 1 downto 0) := b;
    variable xe, ye : bit_vector(n - 1 downto 0) := (others => '0');
    variable sum : bit_vector(n downto 0);
    variable c : bit := cin;
  begin
    for i in 0 to n - 1 loop
      exit when i >= x'length;
      xe(i) := x(i);
    end loop;
    for i in 0 to n - 1 loop
      exit when i >= y'length;
      ye(i) := y(i);
    end loop;
    for i in 0 to n - 1 loop
      sum(i) := xe(i) xor ye(i) xor c;
      c := (xe(i) and ye(i)) or (c and (xe(i) xor ye(i)));
    end loop;
    sum(n) := c;
    return sum;
  end add;

  function "+" (l, r : bit_vector) return bit_vector is
  begin
    return add(l, r, l'length, '0');
  end "+";

  -- l plus not r plus 1; the top bit is the borrow.
  function "-" (l, r : bit_vector) return bit_vector is
    variable y : bit_vector(r'length - 1 downto 0) := r;
    variable ye : bit_vector(l'length - 1 downto 0) := (others => '0');
    variable d : bit_vector(l'length downto 0);
    constant n : natural := l'length;
  begin
    for i in 0 to n - 1 loop
      exit when i >= y'length;
      ye(i) := y(i);
    end loop;
    d := add(l, not ye, l'length, '1');
    d(l'length) := not d(l'length);
    return d;
  end "-";

  -- Shift and add over the bits of r.
  function "*" (l, r : bit_vector) return bit_vector is
    constant n : natural := 2 * l'length;
    variable y : bit_vector(r'length - 1 downto 0) := r;
    variable shifted : bit_vector(n - 1 downto 0) := (others => '0');
    variable partial : bit_vector(n - 1 downto 0);
    variable product : bit_vector(n - 1 downto 0) := (others => '0');
    variable sum : bit_vector(n downto 0);
    constant m : natural := r'length;
  begin
    shifted(l'length - 1 downto 0) := l;
    for i in 0 to m - 1 loop
      exit when i >= n;
      for k in 0 to n - 1 loop
        partial(k) := shifted(k) and y(i);
      end loop;
      sum := add(product, partial, n, '0');
      product := sum(n - 1 downto 0);
      shifted := shifted(n - 2 downto 0) & '0';
    end loop;
    return product;
  end "*";

  -- Restoring division of l by r: the quotient and the remainder side by
  -- side, the quotient in the upper half.
  function divide (l, r : bit_vector) return bit_vector is
    constant n : natural := l'length;
    variable x : bit_vector(n - 1 downto 0) := l;
    variable y : bit_vector(r'length - 1 downto 0) := r;
    variable d : bit_vector(n downto 0) := (others => '0');
    variable partial : bit_vector(n downto 0) := (others => '0');
    variable trial : bit_vector(n + 1 downto 0);
    variable q : bit_vector(n - 1 downto 0);
    variable keep : bit;
  begin
    for i in 0 to n loop
      exit when i >= y'length;
      d(i) := y(i);
    end loop;
    for i in n - 1 downto 0 loop
      partial := partial(n - 1 downto 0) & x(i);
      trial := add(partial, not d, n + 1, '1');
      keep := not trial(n + 1);  -- a borrow keeps the partial remainder
      for k in 0 to n loop
        partial(k) := (trial(k) and not keep) or (partial(k) and keep);
      end loop;
      q(i) := not keep;
    end loop;
    return q & partial(n - 1 downto 0);
  end divide;

  function "/" (l, r : bit_vector) return bit_vector is
    variable qr : bit_vector(2 * l'length - 1 downto 0) := divide(l, r);
  begin
    return qr(2 * l'length - 1 downto l'length);
  end "/";

  function "rem" (l, r : bit_vector) return bit_vector is
    variable qr : bit_vector(2 * l'length - 1 downto 0) := divide(l, r);
  begin
    return qr(l'length - 1 downto 0);
  end "rem";

  -- For unsigned operands the modulus is the remainder.
  function "mod" (l, r : bit_vector) return bit_vector is
  begin
    return l rem r;
  end "mod";

end array_arith;
