entity e is end e;
architecture a of e is
  component leaf
    port (x : in bit; y : out bit);
  end component;
  signal s, t : bit;
begin
  u1 : component leaf port map (s, t);
  u2 : component leaf port map (x => t, y => s);
end a;
