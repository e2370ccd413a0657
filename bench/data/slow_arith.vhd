library ieee;
use ieee.std_logic_1164.all;
use ieee.numeric_std.all;
entity top is
  port (x : in std_logic_vector(7 downto 0);
        y : out std_logic_vector(12 downto 0));
end top;
library ieee;
use ieee.std_logic_1164.all;
use ieee.numeric_std.all;
architecture a of top is
  signal s0 : integer range 0 to 1;
  signal s1 : integer range 5 to 12;
  signal s2 : integer range -8 to 7;
begin
  s0 <= 0 + to_integer(unsigned(x(0 downto 0)));
  s1 <= 5 + to_integer(unsigned(x(3 downto 1)));
  s2 <= -8 + to_integer(unsigned(x(7 downto 4)));
  y <= std_logic_vector(to_signed(((((-19) * s1) + (-19)) + ((s1 + s0) / 8)), 13));
end a;
