entity e is end e;
architecture a of e is
  signal clk, q : bit;
begin
  process (clk)
  begin
    q <= clk;
  end postponed process;
end a;
