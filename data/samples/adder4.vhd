-- A four-bit ripple-carry adder from full-adder instances: the sample
-- design of the netsmith command (structural VHDL).
library ieee;
use ieee.std_logic_1164.all;

entity full_adder is
  port (a, b, cin : in std_logic; s, cout : out std_logic);
end full_adder;

architecture structure of full_adder is
begin
  s <= a xor b xor cin;
  cout <= (a and b) or (a and cin) or (b and cin);
end structure;

library ieee;
use ieee.std_logic_1164.all;

entity adder4 is
  port (a, b : in std_logic_vector(3 downto 0);
        cin : in std_logic;
        s : out std_logic_vector(3 downto 0);
        cout : out std_logic);
end adder4;

architecture structure of adder4 is
  component full_adder
    port (a, b, cin : in std_logic; s, cout : out std_logic);
  end component;
  signal c : std_logic_vector(4 downto 0);
begin
  c(0) <= cin;
  bits : for i in 0 to 3 generate
    fa : full_adder port map (a(i), b(i), c(i), s(i), c(i + 1));
  end generate;
  cout <= c(4);
end structure;
