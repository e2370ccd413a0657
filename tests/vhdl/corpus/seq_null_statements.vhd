entity e is end e;
architecture a of e is
  signal s, t, u : bit;
  signal v : bit_vector(7 downto 0);
  signal i : integer := 0;
begin
  process
  begin
    null;
    null;
    wait;
  end process;
end a;
