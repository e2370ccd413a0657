package p is
  constant a : integer := 5;
  constant b1 : integer := a + 1;
  constant b2 : integer := a - 1 + 2;
  constant b3 : integer := -a;
  constant b4 : integer := +a - 3;
  constant b5 : integer := -a * 2;
  constant s : string := "ab" & "cd";
  constant v : bit_vector := '1' & "01" & '0';
  constant b6 : integer := - (a + 1);
end p;
