-- A positional actual, then the other formal by name.
entity named_after_positional is end;
architecture a of named_after_positional is
  function f(a, b : bit) return bit is begin return a; end;
  signal s : bit;
begin
  process (s)
    variable x, y, r : bit;
  begin
    r := f(x, b => y);
  end process;
end;
