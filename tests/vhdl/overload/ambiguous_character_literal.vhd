-- '1' is a character and a bit: comparing two of them is ambiguous.
entity ambiguous_character_literal is end;
architecture a of ambiguous_character_literal is
  signal s : bit;
begin
  process (s)
    variable r : boolean;
  begin
    r := '1' = '1';
  end process;
end;
