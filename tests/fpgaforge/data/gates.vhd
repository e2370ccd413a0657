-- Behavioural models of the sample library references, for simulating the
-- structural files the writer makes.
library IEEE;
use IEEE.std_logic_1164.all;

entity AND2 is
  port (A, B : in std_logic; Y : out std_logic);
end AND2;
architecture behaviour of AND2 is
begin
  Y <= A and B;
end behaviour;

library IEEE;
use IEEE.std_logic_1164.all;

entity OR2 is
  port (A, B : in std_logic; Y : out std_logic);
end OR2;
architecture behaviour of OR2 is
begin
  Y <= A or B;
end behaviour;

library IEEE;
use IEEE.std_logic_1164.all;

entity XOR2 is
  port (A, B : in std_logic; Y : out std_logic);
end XOR2;
architecture behaviour of XOR2 is
begin
  Y <= A xor B;
end behaviour;

library IEEE;
use IEEE.std_logic_1164.all;

entity INV is
  port (I : in std_logic; O : out std_logic);
end INV;
architecture behaviour of INV is
begin
  O <= not I;
end behaviour;

library IEEE;
use IEEE.std_logic_1164.all;

-- Bit i of O is I(i) xor I(3 - i): a bus model that tells the bits apart.
entity MIRX4 is
  port (I : in std_logic_vector(3 downto 0); O : out std_logic_vector(3 downto 0));
end MIRX4;
architecture behaviour of MIRX4 is
begin
  bits : for k in 0 to 3 generate
    O(k) <= I(k) xor I(3 - k) xor I(0);
  end generate;
end behaviour;
