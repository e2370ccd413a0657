entity e is end e;
architecture a of e is
  signal s, t, u : bit;
  signal v : bit_vector(7 downto 0);
  signal i : integer := 0;
begin
  process
    variable x : integer;
  begin
    outer : for k in 0 to 3 loop
      inner : for m in 0 to 3 loop
        next outer when m = k;
        exit inner when m > k;
        next;
        exit;
        exit outer;
        next inner;
      end loop inner;
    end loop outer;
    forever : loop
      exit forever;
    end loop forever;
    w : while x < 5 loop
      x := x + 1;
    end loop w;
    wait;
  end process;
end a;
