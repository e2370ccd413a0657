-- A named actual for a formal f does not have, beside the two it has.
entity surplus_named is end;
architecture a of surplus_named is
  function f(a, b : bit) return bit is begin return a; end;
  signal s : bit;
begin
  process (s)
    variable x, y, r : bit;
  begin
    r := f(x, y, zz => x);
  end process;
end;
