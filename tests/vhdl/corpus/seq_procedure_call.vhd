entity e is end e;
architecture a of e is
  signal s, t, u : bit;
  signal v : bit_vector(7 downto 0);
  signal i : integer := 0;
begin
  process
    procedure p0 is begin null; end p0;
    procedure p1 (x : integer; y : out integer) is begin y := x; end p1;
    variable r : integer;
  begin
    p0;
    p1(1, r);
    p1(x => 2, y => r);
    p1(3, y => r);
    wait;
  end process;
end a;
