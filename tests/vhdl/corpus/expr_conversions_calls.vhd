package p is
  constant r : real := real(3);
  constant i : integer := integer(2.7);
  function f (x : integer; y : integer := 0) return integer;
  constant c1 : integer := f(1);
  constant c2 : integer := f(1, 2);
  constant c3 : integer := f(x => 1, y => 2);
  constant c4 : integer := f(1, y => 2);
  function g return integer;
  constant c5 : integer := g;
  constant c6 : integer := f(f(1), g);
end p;
package body p is
  function f (x : integer; y : integer := 0) return integer is begin return x + y; end f;
  function g return integer is begin return 0; end g;
  constant d : integer := f(2);
end p;
