package p is
  constant deferred : integer;
  function max (a, b : integer) return integer;
  procedure reset (variable v : out integer);
end p;
package body p is
  constant deferred : integer := 3;
  function max (a, b : integer) return integer is
  begin
    if a > b then
      return a;
    end if;
    return b;
  end function max;
  procedure reset (variable v : out integer) is
  begin
    v := 0;
  end reset;
end package body p;
