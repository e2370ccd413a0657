package p is
  function f (x : integer) return integer;
  function "+" (a, b : bit) return bit;
  procedure swap (variable a, b : inout integer);
end p;
package body p is
  function f (x : integer) return integer is
    variable r : integer := 0;
    constant c : integer := 2;
    type small is range 0 to 3;
  begin
    r := x * c;
    return r;
  end function f;
  function "+" (a, b : bit) return bit is
  begin
    return a xor b;
  end "+";
  procedure swap (variable a, b : inout integer) is
    variable t : integer;
  begin
    t := a;
    a := b;
    b := t;
  end procedure swap;
  impure function side return integer is
  begin
    return 0;
  end;
  procedure nothing is
  begin
    null;
  end;
end package body;
