-- The missing IN argument has a default.
entity default_fills_missing is end;
architecture a of default_fills_missing is
  function f(a : integer; b : bit := '1') return integer is begin return a; end;
  signal s : bit;
begin
  process (s)
    variable r : integer;
  begin
    r := f(1);
  end process;
end;
