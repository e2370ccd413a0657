entity e is end e;
architecture a of e is
  signal v, w : bit_vector(7 downto 0);
begin
  g1 : for k in 0 to 7 generate
    w(k) <= not v(k);
  end generate;
  g2 : for k in v'range generate
  begin
    w(k) <= v(k);
  end generate g2;
  g3 : for k in 3 downto 0 generate
    signal t : bit;
  begin
    t <= v(k);
    w(k + 4) <= t;
  end generate g3;
end a;
