package p is
  constant v : bit_vector(7 downto 0) := "10010110";
  constant s1 : bit_vector(7 downto 0) := v sll 1;
  constant s2 : bit_vector(7 downto 0) := v srl 2;
  constant s3 : bit_vector(7 downto 0) := v sla 1;
  constant s4 : bit_vector(7 downto 0) := v sra 1;
  constant s5 : bit_vector(7 downto 0) := v rol 3;
  constant s6 : bit_vector(7 downto 0) := v ror 3;
  constant s7 : boolean := (v sll 1) = v;
end p;
