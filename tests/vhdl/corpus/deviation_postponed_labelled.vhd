entity e is end e;
architecture a of e is
  signal clk, q : bit;
begin
  p : postponed process (clk)
  begin
    q <= clk;
  end postponed process p;
end a;
