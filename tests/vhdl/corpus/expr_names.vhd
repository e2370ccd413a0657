package p is
  type point is record x, y : integer; end record;
  type line_t is record a, b : point; end record;
  constant l : line_t := ((0, 0), (1, 1));
  constant n1 : integer := l.a.x;
  constant n2 : integer := l.b.y;
  constant n3 : natural := std.standard.natural'high;
  type arr is array (0 to 7) of bit;
  constant v : arr := (others => '0');
  constant n4 : bit := v(3);
  constant n5 : bit_vector(0 to 1) := bit_vector(v(2 to 3));
  type mat is array (0 to 1, 0 to 1) of bit;
  constant m : mat := (others => (others => '1'));
  constant n6 : bit := m(1, 0);
end p;
