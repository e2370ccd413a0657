package p is
  shared variable counter : integer := 0;
end p;
entity e is end e;
architecture a of e is
  shared variable flag : boolean;
begin
end a;
