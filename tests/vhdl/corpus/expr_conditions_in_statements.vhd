entity e is end e;
architecture a of e is
  signal s, t : bit;
  signal n : integer;
begin
  process (s, t, n)
    variable ok : boolean;
  begin
    ok := s = '1' and (t = '0' or n > 3);
    ok := (n rem 2 = 0) xor (n mod 3 = 1);
    ok := n * 2 + 1 >= n ** 2 - abs (n);
    ok := (s & t) = "01";
    ok := not ok;
  end process;
end a;
