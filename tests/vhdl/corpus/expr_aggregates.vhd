package p is
  type pair is record a, b : integer; end record;
  type arr is array (0 to 3) of integer;
  type mat is array (0 to 1, 0 to 1) of integer;
  constant p1 : pair := (1, 2);
  constant p2 : pair := (a => 1, b => 2);
  constant p3 : pair := (b => 2, a => 1);
  constant p4 : pair := (others => 0);
  constant a1 : arr := (1, 2, 3, 4);
  constant a2 : arr := (0 => 1, 1 | 2 => 2, others => 0);
  constant a3 : arr := (0 to 1 => 5, 2 to 3 => 6);
  constant a4 : arr := (3 downto 2 => 1, others => 0);
  constant a5 : arr := (1, 2, others => 9);
  constant m1 : mat := ((1, 2), (3, 4));
  constant m2 : mat := (others => (others => 0));
  constant v : bit_vector(7 downto 0) := (7 => '1', others => '0');
end p;
