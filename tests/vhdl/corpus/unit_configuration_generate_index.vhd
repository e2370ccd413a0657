entity leaf is
  port (x : in bit; y : out bit);
end leaf;
architecture rtl of leaf is
begin
  y <= x;
end rtl;
architecture inner of leaf is
  component leaf2 port (x : in bit; y : out bit); end component;
begin
  w : leaf2 port map (x, y);
end inner;
entity leaf2 is port (x : in bit; y : out bit); end leaf2;
architecture rtl of leaf2 is begin y <= x; end rtl;
entity top is end top;
architecture structure of top is
  component leaf
    port (x : in bit; y : out bit);
  end component;
  signal s : bit_vector(0 to 4);
begin
  g : for i in 0 to 3 generate
    u : leaf port map (s(i), s(i + 1));
  end generate g;
end structure;
configuration top_cfg of top is
  for structure
    for g(0)
      for u : leaf
        use entity work.leaf(inner);
        for inner
          for w : leaf2
            use entity work.leaf2(rtl);
          end for;
        end for;
      end for;
    end for;
    for g(1 to 3)
      for all : leaf
        use entity work.leaf(rtl);
      end for;
    end for;
  end for;
end top_cfg;
