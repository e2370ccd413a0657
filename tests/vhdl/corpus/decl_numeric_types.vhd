package p is
  type byte is range 0 to 255;
  type down is range 10 downto -10;
  type real_range is range -1.0 to 1.0E3;
  type from_attr is range byte'low to byte'high;
  constant v : bit_vector(0 to 3) := "0000";
  type from_range is range v'range;
  constant top : integer := 7;
  type expr_range is range 0 to top * 2 + 1;
end p;
