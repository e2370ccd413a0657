entity e is end e;
architecture a of e is
  signal clk, d : bit;
  signal s : boolean;
begin
  process (clk)
  begin
    if clk'event and clk = '1' then
      s <= clk'stable(1 ns) or d'quiet or d'active;
    end if;
  end process;
  s <= d'delayed(2 ns) = '1';
  s <= d'last_value = '0' and d'last_event > 0 ns;
end a;
