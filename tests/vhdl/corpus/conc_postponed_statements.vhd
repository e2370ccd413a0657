entity e is end e;
architecture a of e is
  signal s, t : bit;
  procedure check (signal x : in bit) is
  begin
    assert x = '0';
  end check;
begin
  postponed assert s = t;
  l1 : postponed assert s = t report "differ";
  postponed check(s);
  l2 : postponed check(t);
  postponed t <= s;
  l3 : postponed t <= s after 1 ns;
  postponed with s select t <= '1' when '0', '0' when others;
end a;
