-- Package pld_cells: components of the cells of programmable logic
-- devices, each a vendor macro cell that the netlist instantiates by name
-- (no VHDL model). Analysed into library dataio.

library ieee;
use ieee.std_logic_1164.all;
library vennick;
use vennick.attributes.all;

package pld_cells is

  -- D flip-flop with asynchronous reset and preset.
  component d_ff
    port (d, clk, reset, preset : in std_logic; q : out std_logic);
  end component;

  -- Toggle flip-flop with asynchronous reset.
  component t_ff
    port (t, clk, reset : in std_logic; q : out std_logic);
  end component;

  -- JK flip-flop with asynchronous reset.
  component jk_ff
    port (j, k, clk, reset : in std_logic; q : out std_logic);
  end component;

  -- Transparent latch, open while enable is '1'.
  component d_latch
    port (d, enable : in std_logic; q : out std_logic);
  end component;

  -- Output buffer driving 'Z' while enable is '0'.
  component tri_buf
    port (a, enable : in std_logic; y : out std_logic);
  end component;

  attribute macrocell of d_ff : component is true;
  attribute macrocell of t_ff : component is true;
  attribute macrocell of jk_ff : component is true;
  attribute macrocell of d_latch : component is true;
  attribute macrocell of tri_buf : component is true;

end pld_cells;
