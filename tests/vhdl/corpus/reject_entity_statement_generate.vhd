entity e is
  port (a : in bit);
begin
  g : for i in 0 to 1 generate
  end generate;
end e;
