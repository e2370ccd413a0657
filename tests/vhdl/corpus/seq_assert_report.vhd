entity e is end e;
architecture a of e is
  signal s, t, u : bit;
  signal v : bit_vector(7 downto 0);
  signal i : integer := 0;
begin
  process
  begin
    assert i > 0;
    assert i > 0 report "negative";
    assert i > 0 severity warning;
    assert false report "stop" severity failure;
    report "hello";
    report "bye" severity note;
    wait;
  end process;
end a;
