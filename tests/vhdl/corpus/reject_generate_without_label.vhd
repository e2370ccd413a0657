entity e is end e;
architecture a of e is
begin
  for k in 0 to 1 generate
  end generate;
end a;
