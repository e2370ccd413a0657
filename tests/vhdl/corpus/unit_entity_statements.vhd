entity checked is
  generic (n : positive := 4);
  port (a : in bit);
  constant limit : integer := 2 * n;
  procedure check (signal s : in bit) is
  begin
    assert s = '0' or s = '1';
  end procedure;
begin
  assert n < 100 report "n too large" severity failure;
  check(a);
  watch: process (a)
  begin
    assert a /= '1' or limit > 0;
  end process watch;
end checked;
