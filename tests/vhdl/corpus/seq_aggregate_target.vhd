entity e is end e;
architecture a of e is
  signal s, t, u : bit;
  signal v : bit_vector(7 downto 0);
  signal i : integer := 0;
begin
  process
    variable x, y : bit;
  begin
    (x, y) := bit_vector'("01");
    (s, t) <= bit_vector'("10");
    wait;
  end process;
end a;
