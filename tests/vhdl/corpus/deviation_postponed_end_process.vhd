entity e is end e;
architecture a of e is
  signal clk, q : bit;
begin
  postponed process (clk)
  begin
    q <= clk;
  end process;
end a;
