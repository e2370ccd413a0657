entity e is end e;
architecture a of e is
  component c1
  end component;
  component c2 is
    generic (n : natural := 2);
    port (x : in bit_vector(n - 1 downto 0); y : out bit);
  end component c2;
  component c3
    port (a : in bit);
  end component;
begin
end a;
