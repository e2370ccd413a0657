-- a comment before anything
entity e is -- trailing comment
  port (a : in bit);
  -- synthesis translate_off
  constant sim_only : integer := 1;
  -- synthesis translate_on
end e;
--
architecture a of e is
begin
end a; -- last
