package p is
  type a is array (0 to 3) of integer;
  constant c : a := (0 ! 1 => 5, others => 0);
  constant s : string := %text%;
  constant i : integer := 16:FF:;
end p;
