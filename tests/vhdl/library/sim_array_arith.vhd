-- Every pair of 4-bit operands through the operators of array_arith,
-- against integer arithmetic.
library vennick; use vennick.array_arith.all;
entity sim_array_arith is end;
architecture a of sim_array_arith is
  function bits (v, n : natural) return bit_vector is
    variable r : bit_vector(n - 1 downto 0);
  begin
    for i in 0 to n - 1 loop
      if (v / 2 ** i) mod 2 = 1 then r(i) := '1'; else r(i) := '0'; end if;
    end loop;
    return r;
  end;
  function value (v : bit_vector) return natural is
    variable r : natural := 0;
  begin
    for i in v'range loop
      r := r * 2 + bit'pos(v(i));
    end loop;
    return r;
  end;
begin
process
  variable x, y : bit_vector(3 downto 0);
  variable errs : natural := 0;
  procedure check(c : boolean; what : string) is begin
    if not c then report what severity error; errs := errs + 1; end if;
  end;
begin
  for a in 0 to 15 loop for b in 0 to 15 loop
    x := bits(a, 4); y := bits(b, 4);
    check(value(x + y) = a + b, "+");
    check(value(x - y) = (a - b) mod 32, "-");
    check(value(x * y) = a * b, "*");
    if b /= 0 then
      check(value(x / y) = a / b, "/");
      check(value(x rem y) = a rem b, "rem");
      check(value(x mod y) = a mod b, "mod");
    end if;
  end loop; end loop;
  report "errors " & integer'image(errs);
  wait;
end process;
end;
