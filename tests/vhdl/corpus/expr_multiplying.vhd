package p is
  constant a : integer := 17;
  constant m1 : integer := a * 2;
  constant m2 : integer := a / 3;
  constant m3 : integer := a mod 4;
  constant m4 : integer := a rem 4;
  constant m5 : integer := 2 ** 8;
  constant m6 : integer := abs (-a);
  constant m7 : integer := abs a * 2 ** 2;
  constant m8 : real := 2.0 ** (-1);
  constant m9 : integer := a * 2 / 3 mod 5;
  constant m10 : boolean := not (a > 2);
end p;
