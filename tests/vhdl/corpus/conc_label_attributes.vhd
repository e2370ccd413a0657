entity leaf is
  port (a : in bit; y : out bit);
end leaf;
architecture rtl of leaf is
begin
  y <= a;
end rtl;
entity top is
  port (a : in bit; y : out bit);
end top;
architecture structure of top is
  attribute loc : string;
  attribute loc of u1 : label is "R1C1";
  attribute loc of b1 : label is "R2C2";
  attribute loc of p1 : label is "R3C3";
  signal s : bit;
begin
  u1 : entity work.leaf port map (a, s);
  b1 : block
  begin
  end block;
  p1 : process (s)
  begin
    assert s = '1' report "s is low";
    report "checked";
  end process;
  y <= s;
end structure;
