-- Both packages declare f and the literal idle; the selected names say
-- which one is meant.
package p1 is
  type t1 is (idle, run);
  function f(x : bit) return bit;
end;
package body p1 is
  function f(x : bit) return bit is begin return x; end;
end;
package p2 is
  type t2 is (idle, stop);
  function f(x : bit) return bit;
end;
package body p2 is
  function f(x : bit) return bit is begin return not x; end;
end;
use work.p1.all, work.p2.all;
entity selected_homograph is end;
architecture a of selected_homograph is
  signal s, y : bit;
begin
  y <= work.p2.f(s);
  assert work.p2.idle = work.p2.idle;
end;
