-- Two f of two and three formals: three actuals pick the second.
entity more_formals_candidate is end;
architecture a of more_formals_candidate is
  function f(a, b : bit) return bit is begin return a; end;
  function f(a, b, c : bit) return bit is begin return c; end;
  signal s : bit;
begin
  process (s)
    variable x, y, r : bit;
  begin
    r := f(x, y, x);
  end process;
end;
