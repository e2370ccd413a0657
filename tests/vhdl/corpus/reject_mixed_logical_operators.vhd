package p is
  constant a, b, c : boolean := true;
  constant d : boolean := a and b or c;
end p;
