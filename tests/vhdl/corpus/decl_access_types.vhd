package p is
  type cell;
  type link is access cell;
  type cell is record
    value : integer;
    next_cell : link;
  end record;
  type int_ptr is access integer;
  type str_ptr is access string;
end p;
