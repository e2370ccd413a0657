package p is
  constant a : integer := 1;
  constant r1 : boolean := a = 1;
  constant r2 : boolean := a /= 2;
  constant r3 : boolean := a < 3;
  constant r4 : boolean := a <= 3;
  constant r5 : boolean := a > 0;
  constant r6 : boolean := a >= 0;
  constant r7 : boolean := (a = 1) = true;
  constant r8 : boolean := a + 1 > a and a - 1 < a;
end p;
