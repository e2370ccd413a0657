entity counter is
  generic (width : natural := 8; reset_value : integer := 0);
  port (clk, rst : in bit;
        enable : in boolean := true;
        count : out bit_vector(7 downto 0);
        carry : buffer bit;
        bidir : inout bit;
        link : linkage bit);
end entity counter;
