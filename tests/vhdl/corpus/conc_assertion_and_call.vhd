entity e is end e;
architecture a of e is
  signal s : bit;
  procedure watch (signal x : in bit) is
  begin
    assert x = '0';
  end watch;
begin
  assert s = '0';
  assert s = '0' report "set" severity error;
  l : assert s = '1';
  watch(s);
  w : watch(x => s);
end a;
