entity e is end e;
architecture a of e is
  signal s, t, u : bit;
  signal v : bit_vector(7 downto 0);
  signal i : integer := 0;
begin
  process
    variable x, y : integer;
    variable b : bit_vector(3 downto 0);
    type pair is record a, b : integer; end record;
    variable p : pair;
  begin
    x := 1;
    y := x + 2 * 3;
    b := "0000";
    b(0) := '1';
    b(2 downto 1) := "11";
    p.a := x;
    p := (a => 1, b => 2);
    (x, y) := p;
    wait;
  end process;
end a;
