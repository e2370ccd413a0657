-- The first formal given positionally and again by name.
entity formal_twice is end;
architecture a of formal_twice is
  function f(a, b : bit) return bit is begin return a; end;
  signal s : bit;
begin
  process (s)
    variable x, y, r : bit;
  begin
    r := f(x, a => y, b => x);
  end process;
end;
