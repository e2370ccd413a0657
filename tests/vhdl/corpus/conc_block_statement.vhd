entity e is end e;
architecture a of e is
  signal x, y : bit;
begin
  b1 : block
  begin
  end block;
  b2 : block is
    signal local : bit;
  begin
    local <= x;
  end block b2;
  b3 : block
    generic (n : natural);
    generic map (n => 4);
    port (i : in bit; o : out bit);
    port map (i => x, o => y);
    constant k : natural := n;
  begin
    o <= i;
  end block b3;
  b4 : block (x = '1')
    port (i : in bit);
    port map (x);
  begin
  end block;
end a;
