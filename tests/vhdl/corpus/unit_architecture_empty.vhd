entity e is end;
architecture a of e is begin end;
architecture b of e is
begin
end architecture b;
architecture c of e is
begin
end architecture;
architecture d of e is
begin
end d;
