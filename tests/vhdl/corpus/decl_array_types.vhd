package p is
  type word is array (15 downto 0) of bit;
  type memory is array (0 to 255) of word;
  type matrix is array (1 to 3, 1 to 3) of integer;
  type vector is array (natural range <>) of integer;
  type table is array (natural range <>, character range <>) of bit;
  type by_type is array (boolean) of bit;
  type by_subtype is array (integer range 0 to 7) of bit;
  type colour is (red, green, blue);
  type by_enum is array (colour range red to green) of integer;
  subtype short is vector(0 to 3);
end p;
