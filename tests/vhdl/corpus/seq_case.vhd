entity e is end e;
architecture a of e is
  signal s, t, u : bit;
  signal v : bit_vector(7 downto 0);
  signal i : integer := 0;
begin
  process
    variable x : integer;
    type colour is (red, green, blue, black);
    variable c : colour;
  begin
    case i is
      when 0 => x := 1;
      when 1 | 2 => x := 2;
      when 3 to 5 => x := 3;
      when 10 downto 6 => null;
      when others => x := 0;
    end case;
    case c is
      when red | green => null;
      when blue to black => null;
    end case;
    sel : case s is
      when '0' =>
        x := 0;
        x := 1;
      when '1' => null;
    end case sel;
    wait;
  end process;
end a;
