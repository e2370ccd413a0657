entity leaf is
  generic (d : time := 1 ns);
  port (x : in bit; y : out bit);
end leaf;
architecture rtl of leaf is
begin
  y <= not x after d;
end rtl;
configuration leaf_cfg of leaf is
  for rtl
  end for;
end leaf_cfg;
entity top is end top;
architecture structure of top is
  component leaf
    generic (d : time := 1 ns);
    port (x : in bit; y : out bit);
  end component;
  signal s : bit_vector(0 to 3);
begin
  chain : for i in 0 to 2 generate
    u : leaf port map (s(i), s(i + 1));
  end generate chain;
  b : block
  begin
    v : leaf port map (s(3), open);
  end block b;
end structure;
configuration top_cfg of top is
  use work.all;
  for structure
    for chain
      for u : leaf
        use configuration work.leaf_cfg generic map (d => 2 ns);
      end for;
    end for;
    for b
      for all : leaf
        use open;
      end for;
    end for;
  end for;
end top_cfg;
