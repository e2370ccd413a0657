-- Every pair of 4-bit operands through numeric_bit, against integer
-- arithmetic, and a few cases of each other function.
library num_bit; use num_bit.numeric_bit.all;
entity sim_numeric_bit is end;
architecture a of sim_numeric_bit is begin
process
  variable ua, ub : unsigned(3 downto 0);
  variable sa, sb : signed(3 downto 0);
  variable errs : natural := 0;
  procedure check(c : boolean; what : string) is begin
    if not c then report what severity error; errs := errs + 1; end if;
  end;
begin
  for a in 0 to 15 loop for b in 0 to 15 loop
    ua := to_unsigned(a, 4); ub := to_unsigned(b, 4);
    check(to_integer(ua + ub) = (a + b) mod 16, "u+");
    check(to_integer(ua - ub) = (a - b) mod 16, "u-");
    check(to_integer(ua * ub) = a * b, "u*");
    if b /= 0 then
      check(to_integer(ua / ub) = a / b, "u/");
      check(to_integer(ua rem ub) = a rem b, "urem");
      check(to_integer(ua mod ub) = a mod b, "umod");
    end if;
    check((ua < ub) = (a < b), "u<"); check((ua <= ub) = (a <= b), "u<=");
    check((ua > ub) = (a > b), "u>"); check((ua >= ub) = (a >= b), "u>=");
    check((ua = ub) = (a = b), "u="); check((ua /= ub) = (a /= b), "u/=");
    check((ua < b * 20) = (a < b * 20), "u<nat");
    check((a * 20 > ub) = (a * 20 > b), "nat>u");
    check(to_integer(ua + b) = (a + b) mod 16, "u+nat");
  end loop; end loop;
  for a in integer range -8 to 7 loop for b in integer range -8 to 7 loop
    sa := to_signed(a, 4); sb := to_signed(b, 4);
    check(to_integer(sa) = a, "toint");
    check(to_integer(sa + sb) = ((a + b + 8) mod 16) - 8, "s+");
    check(to_integer(sa - sb) = ((a - b + 8) mod 16) - 8, "s-");
    check(to_integer(sa * sb) = a * b, "s*");
    if b /= 0 and not (a = -8 and b = -1) then
      check(to_integer(sa / sb) = a / b, "s/");
      check(to_integer(sa rem sb) = a rem b, "srem");
      check(to_integer(sa mod sb) = a mod b, "smod");
    end if;
    check((sa < sb) = (a < b), "s<"); check((sa <= sb) = (a <= b), "s<=");
    check((sa > sb) = (a > b), "s>"); check((sa >= sb) = (a >= b), "s>=");
    check((sa = sb) = (a = b), "s="); check((sa < b * 100) = (a < b * 100), "s<int");
    check(to_integer(resize(sa, 7)) = a, "sresize");
    check(to_integer(abs resize(sa, 5)) = abs a, "abs");
    check(to_integer(-resize(sa, 5)) = -a, "neg");
  end loop; end loop;
  check(shift_left(unsigned'("0011"), 1) = "0110", "shl");
  check(shift_right(signed'("1000"), 2) = "1110", "sshr");
  check(rotate_left(unsigned'("1001"), 1) = "0011", "rol");
  check(rotate_right(unsigned'("1001"), 1) = "1100", "ror");
  check((unsigned'("0011") sll -1) = "0001", "sll-");
  check(resize(signed'("0111"), 2) = "01", "strunc");
  report "errors " & integer'image(errs);
  wait;
end process;
end;
