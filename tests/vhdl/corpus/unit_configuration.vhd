entity leaf is
  port (x : in bit; y : out bit);
end leaf;
architecture rtl of leaf is
begin
  y <= not x;
end rtl;
entity top is end top;
architecture structure of top is
  component leaf
    port (x : in bit; y : out bit);
  end component;
  signal a, b, c : bit;
begin
  u1 : leaf port map (a, b);
  u2 : leaf port map (x => b, y => c);
end structure;
configuration cfg of top is
  for structure
    for u1 : leaf
      use entity work.leaf(rtl);
    end for;
    for others : leaf
      use entity work.leaf(rtl) port map (x => x, y => y);
    end for;
  end for;
end configuration cfg;
