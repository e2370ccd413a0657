entity e is end e;
architecture a of e is
  signal s, t, u : bit;
  signal v : bit_vector(7 downto 0);
  signal i : integer := 0;
begin
  process
  begin
    wait on s, t;
    wait until s = '1';
    wait for 10 ns;
    wait on s until t = '0' for 5 ns;
    wait until s = '1' for 1 us;
    wait on v;
    wait;
  end process;
end a;
