package p is
  constant a : boolean := true;
  constant b : boolean := false;
  constant c1 : boolean := a and b;
  constant c2 : boolean := a and b and a;
  constant c3 : boolean := a or b or a;
  constant c4 : boolean := a xor b xor a;
  constant c5 : boolean := a xnor b xnor a;
  constant c6 : boolean := a nand b;
  constant c7 : boolean := a nor b;
  constant c8 : boolean := (a and b) or (a nand b);
  constant c9 : boolean := not a;
  constant v : bit_vector(3 downto 0) := "1010" and "0110";
end p;
