package p is
  type point is record
    x, y : integer;
  end record;
  type pixel is record
    at_point : point;
    lit : boolean;
    value : bit_vector(7 downto 0);
  end record pixel;
end p;
