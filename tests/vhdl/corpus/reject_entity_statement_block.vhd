entity e is
  port (a : in bit);
begin
  b : block
  begin
  end block;
end e;
