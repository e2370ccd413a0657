entity e is end e;
architecture a of e is
begin
  process
    variable v1 : integer;
    variable v2, v3 : bit_vector(0 to 7) := (others => '0');
    variable r : real := 0.5;
    constant k : integer := 3;
  begin
    v1 := k;
    wait;
  end process;
end a;
