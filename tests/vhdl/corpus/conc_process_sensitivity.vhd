entity e is end e;
architecture a of e is
  signal clk, d, q : bit;
begin
  process (clk)
  begin
    q <= d;
  end process;
  process (clk, d) is
    variable v : bit;
  begin
    v := d;
    q <= v;
  end process;
  named : process
  begin
    wait on clk;
  end process named;
  other : process (clk) is
  begin
  end process;
end a;
