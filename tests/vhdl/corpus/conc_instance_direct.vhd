entity leaf is
  generic (n : natural := 1);
  port (x : in bit; y : out bit);
end leaf;
architecture rtl of leaf is begin y <= x; end rtl;
architecture other of leaf is begin y <= not x; end other;
configuration leaf_cfg of leaf is for rtl end for; end leaf_cfg;
entity e is end e;
architecture a of e is
  signal s, t : bit;
begin
  u1 : entity work.leaf port map (s, t);
  u2 : entity work.leaf(other) port map (x => s, y => t);
  u3 : entity work.leaf(rtl) generic map (n => 2) port map (s, t);
  u4 : configuration work.leaf_cfg port map (s, t);
end a;
