package constants is
  constant width : natural := 16;
  constant deferred : integer;
  type state is (idle, run, stop);
  subtype small is integer range 0 to 15;
  signal global_flag : bit;
  component leaf
    port (x : in bit; y : out bit);
  end component;
  function max (a, b : integer) return integer;
  procedure reset (variable v : out integer);
end package constants;
