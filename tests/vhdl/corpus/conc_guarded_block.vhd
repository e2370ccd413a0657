entity e is end e;
architecture a of e is
  signal clk, d : bit;
  signal q : bit;
begin
  b : block (clk = '1' and not clk'stable)
  begin
    q <= guarded d;
    q <= guarded d after 1 ns when d = '1' else '0';
  end block b;
end a;
