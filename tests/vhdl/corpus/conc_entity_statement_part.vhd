entity e is
  port (clk : in bit);
begin
  assert clk = '0' or clk = '1';
  monitor : process (clk)
  begin
    assert true;
  end process;
  postponed assert clk'stable;
end e;
