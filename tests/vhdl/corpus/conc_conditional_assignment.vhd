entity e is end e;
architecture a of e is
  signal s, t, u, y : bit;
  signal v : bit_vector(1 downto 0);
begin
  y <= s;
  y <= s after 1 ns;
  y <= s when t = '1' else u;
  y <= s when t = '1' else u when v = "01" else '0';
  y <= s when t = '1';
  y <= transport s after 2 ns when t = '1' else '0';
  y <= reject 1 ns inertial s;
  y <= s when t = '1' else unaffected;
  lab : y <= '1', '0' after 5 ns;
  (s, t) <= v;
end a;
