-- A third positional actual where f has two formals.
entity surplus_positional is end;
architecture a of surplus_positional is
  function f(a, b : bit) return bit is begin return a; end;
  signal s : bit;
begin
  process (s)
    variable x, y, r : bit;
  begin
    r := f(x, y, x);
  end process;
end;
