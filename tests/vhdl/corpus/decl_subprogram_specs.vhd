package p is
  procedure p0;
  procedure p1 (x : in integer);
  procedure p2 (constant a : in bit; signal s : out bit; variable v : inout integer);
  function f0 return integer;
  function f1 (x : integer) return bit;
  pure function f2 (x, y : bit) return bit;
  impure function f3 return integer;
  function "+" (a, b : bit) return bit;
  function "and" (a, b : bit_vector) return bit_vector;
  procedure p3 (x : integer := 0; y : bit := '1');
end p;
