package p is
  constant k : integer := 1;
end p;
entity e is
  use work.p.all;
end e;
architecture a of e is
  use work.p.k;
begin
  process
    use work.p;
    variable v : integer := p.k;
  begin
    wait;
  end process;
end a;
