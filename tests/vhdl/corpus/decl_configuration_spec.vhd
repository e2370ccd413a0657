entity leaf is port (x : in bit); end leaf;
architecture rtl of leaf is begin end rtl;
entity e is end e;
architecture a of e is
  component leaf port (x : in bit); end component;
  for u1 : leaf use entity work.leaf(rtl);
  for u2, u3 : leaf use entity work.leaf port map (x => x);
  for others : leaf use open;
  signal s : bit;
begin
  u1 : leaf port map (s);
  u2 : leaf port map (s);
  u3 : leaf port map (s);
  u4 : leaf port map (x => s);
end a;
