entity leaf is
  port (a, b : in bit; y : out bit);
end leaf;
architecture rtl of leaf is begin y <= a and b; end rtl;
entity e is end e;
architecture a of e is
  component leaf
    port (a, b : in bit; y : out bit);
  end component;
  signal p, q, r : bit;
  signal v : bit_vector(3 downto 0);
begin
  u1 : leaf port map (p, q, r);
  u2 : leaf port map (v(0), v(1), v(2));
end a;
