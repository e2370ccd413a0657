entity leaf is
  generic (n : natural := 1; d : time := 1 ns);
  port (a : in bit_vector(n - 1 downto 0); y : out bit; z : out bit);
end leaf;
architecture rtl of leaf is begin y <= a(0); end rtl;
entity e is end e;
architecture a of e is
  component leaf
    generic (n : natural := 1; d : time := 1 ns);
    port (a : in bit_vector(n - 1 downto 0); y : out bit; z : out bit);
  end component;
  signal v : bit_vector(3 downto 0);
  signal o : bit;
begin
  u1 : leaf generic map (n => 4, d => 2 ns) port map (a => v, y => o, z => open);
  u2 : leaf generic map (4) port map (a => v, y => o, z => open);
  u3 : leaf generic map (n => 2) port map (a(1) => v(0), a(0) => v(1), y => o, z => open);
  u4 : leaf generic map (2, open) port map (v(1 downto 0), o, open);
end a;
