-- Only bit has "and" among the types of '1' and '0'.
entity literal_fixed_by_operator is end;
architecture a of literal_fixed_by_operator is
  signal s : bit;
begin
  process (s)
    variable r : bit;
  begin
    r := '1' and '0';
  end process;
end;
