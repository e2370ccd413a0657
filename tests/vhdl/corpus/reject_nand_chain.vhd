package p is
  constant a, b, c : boolean := true;
  constant d : boolean := a nand b nand c;
end p;
