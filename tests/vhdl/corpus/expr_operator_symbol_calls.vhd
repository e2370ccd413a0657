package p is
  constant a : bit_vector(1 downto 0) := "01";
  constant b : bit_vector(1 downto 0) := "11";
  constant c1 : bit_vector(1 downto 0) := "and"(a, b);
  constant c2 : bit_vector(1 downto 0) := "or" (a, b);
  constant c3 : integer := "+"(1, 2);
  constant c4 : boolean := "="(a, b);
  constant c5 : bit_vector(1 downto 0) := "not"(a);
end p;
