entity e is
  port (a, b : in bit; y : out bit);
end e;
architecture x of e is
  group pair is (signal, signal);
  group path is (signal <>);
  group labels is (label, label);
  group p1 : pair (a, b);
  group p2 : path (a, b, y);
  attribute delay : time;
  attribute delay of p1 : group is 2 ns;
begin
  l1 : y <= a;
  l2 : y <= b;
end x;
