-- The missing argument has no default.
entity missing_without_default is end;
architecture a of missing_without_default is
  function f(a : integer; b : bit) return integer is begin return a; end;
  signal s : bit;
begin
  process (s)
    variable r : integer;
  begin
    r := f(1);
  end process;
end;
