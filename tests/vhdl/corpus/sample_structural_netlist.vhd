library ieee;
use ieee.std_logic_1164.all;
entity nand2 is
  port (a, b : in std_logic; y : out std_logic);
end nand2;
architecture rtl of nand2 is
begin
  y <= a nand b;
end rtl;
library ieee;
use ieee.std_logic_1164.all;
entity netlist is
  port (i : in std_logic_vector(3 downto 0); o : out std_logic);
end netlist;
architecture structure of netlist is
  component nand2
    port (a, b : in std_logic; y : out std_logic);
  end component;
  signal n1, n2 : std_logic;
begin
  g1 : nand2 port map (a => i(0), b => i(1), y => n1);
  g2 : nand2 port map (a => i(2), b => i(3), y => n2);
  g3 : nand2 port map (a => n1, b => n2, y => o);
end structure;
