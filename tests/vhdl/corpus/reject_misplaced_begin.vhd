entity e is end e;
architecture a of e is
  signal s : bit;
begin
  signal t : bit;
end a;
