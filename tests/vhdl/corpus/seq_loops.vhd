entity e is end e;
architecture a of e is
  signal s, t, u : bit;
  signal v : bit_vector(7 downto 0);
  signal i : integer := 0;
begin
  process
    variable x : integer;
  begin
    loop
      x := x + 1;
      exit when x > 10;
    end loop;
    while x > 0 loop
      x := x - 1;
    end loop;
    for k in 0 to 7 loop
      v(k) <= '0';
    end loop;
    for k in v'range loop
      next when k = 3;
    end loop;
    for k in v'reverse_range loop
      null;
    end loop;
    for k in 7 downto 0 loop
      null;
    end loop;
    for b in bit loop
      null;
    end loop;
    for k in integer range 1 to 3 loop
      null;
    end loop;
    wait;
  end process;
end a;
