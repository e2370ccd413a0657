package pk is
  type int_file is file of integer;
  procedure rd (file f : int_file; v : out integer);
  procedure sig (signal a : in bit; signal b : out bit; signal c : inout bit);
  procedure mixed (a : in integer; constant b : integer; variable c : inout integer);
  function defaults (a : integer := 1; b : boolean := false) return integer;
end pk;
entity e is
  generic (constant g1 : integer := 0; g2 : time := 1 ns);
  port (signal a : in bit := '0'; b : out bit);
end e;
