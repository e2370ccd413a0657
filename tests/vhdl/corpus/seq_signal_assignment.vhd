entity e is end e;
architecture a of e is
  signal s, t, u : bit;
  signal v : bit_vector(7 downto 0);
  signal i : integer := 0;
begin
  process
  begin
    s <= '1';
    s <= '0' after 5 ns;
    s <= '1', '0' after 10 ns, '1' after 20 ns;
    t <= transport s after 2 ns;
    t <= inertial s;
    t <= reject 1 ns inertial s after 3 ns;
    v <= (others => '0');
    v(3 downto 0) <= "1010";
    v(7) <= s;
    wait;
  end process;
end a;
