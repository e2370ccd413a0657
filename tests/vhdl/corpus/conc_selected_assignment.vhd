entity e is end e;
architecture a of e is
  signal sel : bit_vector(1 downto 0);
  signal y, a0, a1 : bit;
  signal n : integer;
begin
  with sel select
    y <= a0 when "00",
         a1 when "01" | "10",
         '0' when others;
  with n select
    y <= transport a0 after 1 ns when 0 to 3,
         a1 when 4,
         unaffected when others;
  lab : with sel(0) select y <= a0 when '0', a1 when '1';
end a;
