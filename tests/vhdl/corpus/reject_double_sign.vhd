package p is
  constant a : integer := 1;
  constant b : integer := a + -a;
end p;
