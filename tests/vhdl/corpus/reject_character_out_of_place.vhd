entity e is end e;
architecture a of e is
begin
  'x' <= '1';
end a;
