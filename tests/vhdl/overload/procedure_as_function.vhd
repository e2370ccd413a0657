-- A procedure cannot give a value.
entity procedure_as_function is end;
architecture a of procedure_as_function is
  procedure p(a : integer) is begin end;
  signal s : bit;
begin
  process (s)
    variable r : integer;
  begin
    r := p(1);
  end process;
end;
