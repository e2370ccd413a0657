library ieee;
use ieee.std_logic_1164.all;
package corners is
  subtype word is bit_vector(7 downto 0);
  constant w1 : word := word'(others => '0');
  constant w2 : word := word'(7 => '1', others => '0');
  constant paren : character := '(';
  constant is_paren : boolean := paren = '(';
  constant tick : character := character'(''');
  constant e1 : real := 1.5E-2;
  constant e2 : integer := 2 ** (3 + 1);
  constant e3 : integer := (2 ** 3) * (-1);
  constant e4 : boolean := not (true and false);
  constant e5 : integer := abs (-3) + abs 4;
  function to_sl (b : boolean) return ieee.std_logic_1164.std_logic;
  constant e6 : std_logic := to_sl(true);
  constant e7 : string(1 to 3) := (1 => 'a', 2 | 3 => 'b');
  constant e8 : bit_vector(0 to 3) := "01" & "10";
  constant e9 : time := 1.5 ns + 2 ps;
end corners;
package body corners is
  function to_sl (b : boolean) return ieee.std_logic_1164.std_logic is
  begin
    if b then
      return '1';
    else
      return '0';
    end if;
  end to_sl;
end corners;
