entity e is end e;
architecture a of e is
  component c port (x : in bit); end component;
  signal s : bit;
begin
  c port map (s);
end a;
