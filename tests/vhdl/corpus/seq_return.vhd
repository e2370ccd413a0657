package p is
  function f (x : integer) return integer;
  procedure q (x : integer);
end p;
package body p is
  function f (x : integer) return integer is
  begin
    if x > 0 then
      return x;
    end if;
    return -x;
  end f;
  procedure q (x : integer) is
  begin
    if x > 0 then
      return;
    end if;
  end q;
end p;
