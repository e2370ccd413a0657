package p is
  type colour is (red, green, blue);
  type logic4 is ('0', '1', 'X', 'Z');
  type mixed is (nul, 'a', b, 'c');
  type single is (only);
end p;
