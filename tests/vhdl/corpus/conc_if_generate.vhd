entity e is
  generic (wide : boolean := true);
end e;
architecture a of e is
  signal s, t : bit;
begin
  g1 : if wide generate
    t <= s;
  end generate;
  g2 : if not wide generate
    signal x : bit;
  begin
    x <= s;
    t <= x;
  end generate g2;
end a;
