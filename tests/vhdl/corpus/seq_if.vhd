entity e is end e;
architecture a of e is
  signal s, t, u : bit;
  signal v : bit_vector(7 downto 0);
  signal i : integer := 0;
begin
  process
    variable x : integer;
  begin
    if s = '1' then
      x := 1;
    end if;
    if s = '1' then
      x := 1;
    else
      x := 2;
    end if;
    if s = '1' then
      x := 1;
    elsif t = '1' then
      x := 2;
    elsif u = '1' then
      x := 3;
    else
      null;
    end if;
    named : if x = 1 then
      x := 0;
    end if named;
    wait;
  end process;
end a;
