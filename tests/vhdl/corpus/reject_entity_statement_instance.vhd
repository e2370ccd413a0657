entity leaf is
  port (a : in bit; y : out bit);
end leaf;
architecture rtl of leaf is
begin
end rtl;
entity e is
  port (a : in bit; y : out bit);
begin
  u : entity work.leaf port map (a, y);
end e;
