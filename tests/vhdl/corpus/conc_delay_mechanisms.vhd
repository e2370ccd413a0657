entity e is end e;
architecture a of e is
  signal s, t : bit;
begin
  t <= transport s after 1 ns;
  t <= inertial s after 1 ns;
  t <= reject 500 ps inertial s after 1 ns;
  t <= s after 1 ns, not s after 2 ns;
end a;
