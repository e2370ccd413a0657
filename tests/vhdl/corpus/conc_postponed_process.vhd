entity e is end e;
architecture a of e is
  signal clk, q : bit;
begin
  postponed process (clk)
  begin
    q <= clk;
  end postponed process;
  postponed process
  begin
    wait on clk;
  end postponed process;
end a;
