-- Every pair of 4-bit operands through std_logic_arith, against integer
-- arithmetic (results keep the length of the longer operand).
library ieee; use ieee.std_logic_1164.all;
library synopsys; use synopsys.std_logic_arith.all;
entity sim_std_logic_arith is end;
architecture a of sim_std_logic_arith is begin
process
  variable ua, ub : unsigned(3 downto 0);
  variable sa, sb : signed(3 downto 0);
  variable errs : natural := 0;
  procedure check(c : boolean; what : string) is begin
    if not c then report what severity error; errs := errs + 1; end if;
  end;
begin
  for a in 0 to 15 loop for b in 0 to 15 loop
    ua := conv_unsigned(a, 4); ub := conv_unsigned(b, 4);
    check(conv_integer(ua + ub) = (a + b) mod 16, "u+");
    check(conv_integer(ua - ub) = (a - b) mod 16, "u-");
    check(conv_integer(ua * ub) = a * b, "u*");
    check((ua < ub) = (a < b), "u<"); check((ua <= ub) = (a <= b), "u<=");
    check((ua > ub) = (a > b), "u>"); check((ua >= ub) = (a >= b), "u>=");
    check((ua = ub) = (a = b), "u="); check((ua /= ub) = (a /= b), "u/=");
    check((ua < b * 20) = (a < b * 20), "u<int");
    check(conv_integer(ua + b) = (a + b) mod 16, "u+int");
    check(conv_integer(shl(ua, conv_unsigned(b mod 5, 3))) = (a * 2**(b mod 5)) mod 16, "shl");
    check(conv_integer(shr(ua, conv_unsigned(b mod 5, 3))) = a / 2**(b mod 5), "shr");
  end loop; end loop;
  for a in integer range -8 to 7 loop for b in integer range -8 to 7 loop
    sa := conv_signed(a, 4); sb := conv_signed(b, 4);
    check(conv_integer(sa) = a, "toint");
    check(conv_integer(sa + sb) = ((a + b + 8) mod 16) - 8, "s+");
    check(conv_integer(sa - sb) = ((a - b + 8) mod 16) - 8, "s-");
    check(conv_integer(sa * sb) = a * b, "s*");
    check((sa < sb) = (a < b), "s<"); check((sa >= sb) = (a >= b), "s>=");
    check((sa < b * 100) = (a < b * 100), "s<int");
    check(conv_integer(conv_unsigned(b + 8, 4) * sa) = (b + 8) * a, "u*s");
    check(conv_integer(conv_unsigned(b + 8, 4) + sa) = ((b + 8 + a + 16) mod 32) - 16, "u+s");
    check((conv_unsigned(b + 8, 4) < sa) = (b + 8 < a), "u<s");
    check(conv_integer(abs conv_signed(a, 5)) = abs a, "abs");
    check(conv_integer(-conv_signed(a, 5)) = -a, "neg");
    check(conv_integer(shr(sa, conv_unsigned(1, 1))) = (a - a mod 2) / 2, "sshr");
  end loop; end loop;
  check(sxt("1010", 6) = "111010", "sxt"); check(ext("1010", 6) = "001010", "ext");
  report "errors " & integer'image(errs);
  wait;
end process;
end;
