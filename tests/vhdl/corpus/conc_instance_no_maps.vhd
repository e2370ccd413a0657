entity leaf is end leaf;
architecture rtl of leaf is begin end rtl;
entity e is end e;
architecture a of e is
  component leaf
  end component;
begin
  u1 : leaf;
  u2 : component leaf;
end a;
