-- A netlist of components without entities (black boxes): the synthesised
-- netlist keeps one instance line per component.
entity bb is
  port (x : in bit_vector(2 downto 0); c : in bit; y, z : out bit; w : out bit_vector(1 downto 0));
end bb;

use work.all;
architecture netlist of bb is
  component and2 port (a, b : in bit; y : out bit); end component;
  component xor2 port (a, b : in bit; y : out bit); end component;
  component inv port (a : in bit; y : out bit); end component;
  component add2 port (a, b : in bit_vector(1 downto 0); s : out bit_vector(1 downto 0); co : out bit); end component;
  signal t, n : bit;
  signal s : bit_vector(1 downto 0);
begin
  u1 : and2 port map (a => x(2), b => x(1), y => t);
  u2 : xor2 port map (a => t, b => c, y => y);
  u3 : inv port map (a => t, y => n);
  u4 : and2 port map (a => n, b => '1', y => z);
  u5 : add2 port map (a => x(1 downto 0), b(1) => c, b(0) => c, s => s, co => open);
  u6 : xor2 port map (b => s(0), a => s(1), y => w(0));
  u7 : and2 port map (a => x(0), b => x(0), y => w(1));
end netlist;
