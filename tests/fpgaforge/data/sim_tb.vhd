-- Drives every input pattern of simtop and reports its outputs, one line
-- per pattern: "P<pattern> " and the six output bits Y, Z, E(0) .. E(3).
library IEEE;
use IEEE.std_logic_1164.all;

entity tb is
end tb;

architecture sim of tb is
  signal A, B, C, Y, Z : std_logic;
  signal D : std_logic_vector(3 downto 0);
  signal E : std_logic_vector(0 to 3);

  function bit_of(i, k : integer) return std_logic is
  begin
    if (i / 2 ** k) mod 2 = 1 then
      return '1';
    end if;
    return '0';
  end function;
begin
  dut : entity work.simtop port map (A => A, B => B, C => C, D => D, Y => Y, Z => Z, E => E);

  drive : process
  begin
    for i in 0 to 127 loop
      A <= bit_of(i, 0);
      B <= bit_of(i, 1);
      C <= bit_of(i, 2);
      D <= bit_of(i, 6) & bit_of(i, 5) & bit_of(i, 4) & bit_of(i, 3);
      wait for 1 ns;
      report "P" & integer'image(i) & " " & std_logic'image(Y) & std_logic'image(Z) & std_logic'image(E(0)) &
             std_logic'image(E(1)) & std_logic'image(E(2)) & std_logic'image(E(3));
    end loop;
    wait;
  end process;
end sim;
