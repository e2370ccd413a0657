entity e is end e;
architecture a of e is
  signal clk : bit;
  signal sel : bit_vector(1 downto 0);
  signal q, a0, a1 : bit;
begin
  b : block (clk = '1')
  begin
    with sel select
      q <= guarded a0 when "00",
                   a1 when others;
    q <= guarded transport a0 after 1 ns;
  end block b;
end a;
