entity e is end e;
architecture a of e is
  signal s, t, u : bit;
  signal v : bit_vector(7 downto 0);
  signal i : integer := 0;
begin
  process
    variable x : integer;
  begin
    l1 : wait for 1 ns;
    l2 : assert true;
    l3 : report "x";
    l4 : s <= '1';
    l5 : x := 1;
    l6 : null;
    wait;
  end process;
end a;
