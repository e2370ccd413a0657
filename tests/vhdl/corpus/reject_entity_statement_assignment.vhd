entity e is
  port (a : in bit);
  signal s : bit;
begin
  s <= a;
end e;
