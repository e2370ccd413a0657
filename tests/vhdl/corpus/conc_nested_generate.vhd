entity e is end e;
architecture a of e is
  type grid is array (0 to 3, 0 to 3) of bit;
  signal g : grid;
begin
  rows : for r in 0 to 3 generate
    cols : for c in 0 to 3 generate
      edge : if r = 0 or c = 0 generate
        g(r, c) <= '0';
      end generate edge;
      inside : if r > 0 and c > 0 generate
        g(r, c) <= g(r - 1, c) xor g(r, c - 1);
      end generate inside;
    end generate cols;
  end generate rows;
end a;
