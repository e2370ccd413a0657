package p is
  constant a : integer := 1;
  constant b, c : bit := '1';
  constant v : bit_vector := "0101";
  constant w : bit_vector(0 to 3) := (others => '0');
  constant later : integer;
  constant s : string := "text";
end p;
package body p is
  constant later : integer := a + 1;
end p;
