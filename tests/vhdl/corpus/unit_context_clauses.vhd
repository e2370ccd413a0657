library ieee;
use ieee.std_logic_1164.all;
library ieee, std;
use std.standard.all, ieee.std_logic_1164.std_ulogic;
use ieee.std_logic_1164."and";
entity e is
  port (a : in std_logic; b : out std_ulogic);
end e;
use std.textio.all;
architecture a of e is
begin
  b <= a;
end a;
