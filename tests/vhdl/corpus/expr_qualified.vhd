package p is
  type colour is (red, green);
  constant c : colour := colour'(red);
  constant v : bit_vector := bit_vector'("01");
  constant w : bit_vector := bit_vector'('0', '1');
  constant i : integer := integer'(3);
  constant ch : character := character'('x');
  constant b : bit := bit'('1');
end p;
