------------------------------------------------------------
-- VHDL FPGA Demo
-- 2026 12 31 13 5 9
-- Created By "Marwen Schematic"
------------------------------------------------------------

-- A flip-flop behind a gate, a sub-sheet and an I/O buffer
-- Clock: 20 MHz

Library IEEE;
Use     IEEE.std_logic_1164.all;

entity sub is
  port
  (
    A : in  STD_LOGIC;
    Y : out STD_LOGIC
  );

  attribute PART : string;
  attribute PART of sub : entity is "xcs05xl";

end sub;
------------------------------------------------------------

------------------------------------------------------------
architecture structure of sub is
   component INV
      port
      (
        I : in  STD_LOGIC;
        O : out STD_LOGIC
      );
   end component;

   signal AIN  : STD_LOGIC;
   signal YOUT : STD_LOGIC;

begin

   U1 : INV
     port map
     (
       I   => AIN,
       O   => YOUT
     );

   AIN <= A;
   Y   <= YOUT;

end structure;
------------------------------------------------------------

Library ieee;
Use     ieee.numeric_std.all;
Use     IEEE.std_logic_1164.all;

entity top is
  port
  (
    CLK : in    STD_LOGIC;
    D   : in    STD_LOGIC_VECTOR(3 downto 0);
    Q   : out   STD_LOGIC;
    IO  : inout STD_LOGIC
  );

  attribute LOC : string;
  attribute LOC of CLK : signal is "P12";

  attribute PART : string;
  attribute PART of top : entity is "xcs05xl";

end top;
------------------------------------------------------------

------------------------------------------------------------
architecture structure of top is
   component FD
      port
      (
        D : in  STD_LOGIC;
        C : in  STD_LOGIC;
        Q : out STD_LOGIC
      );
   end component;

   component AND2
      port
      (
        A : in  STD_LOGIC;
        B : in  STD_LOGIC;
        Y : out STD_LOGIC
      );
   end component;

   component REDUCE4
      port
      (
        I : in  STD_LOGIC_VECTOR(3 downto 0);
        Y : out STD_LOGIC
      );
   end component;

   component IOBUF
      port
      (
        I  : in    STD_LOGIC;
        IO : inout STD_LOGIC;
        O  : out   STD_LOGIC
      );
   end component;

   component sub
      port
      (
        A : in  STD_LOGIC;
        Y : out STD_LOGIC
      );
   end component;

   signal CLK_LOCAL : STD_LOGIC;
   signal D_LOCAL   : STD_LOGIC_VECTOR(3 downto 0);
   signal QOUT      : STD_LOGIC;
   signal IOSIG     : STD_LOGIC;
   signal N00012    : STD_LOGIC;
   signal N00014    : STD_LOGIC;
   signal N00015    : STD_LOGIC;
   signal N00013    : STD_LOGIC;


   attribute INIT : string;
   attribute INIT of U1    : label is "R";
   attribute INIT of GATE2 : label is "S";

   attribute KEEP : boolean;
   attribute KEEP of QOUT   : signal is true;
   attribute KEEP of N00012 : signal is TRUE;

   attribute RLOC : integer;
   attribute RLOC of GATE2 : label is 2;

begin

   U1 : FD
     port map
     (
       D                   => N00012,
       C                   => CLK_LOCAL,
       Q                   => QOUT
     );

   GATE2 : AND2
     port map
     (
       A                   => N00014,
       B                   => N00015,
       Y                   => N00012
     );

   U3 : REDUCE4
     port map
     (
       I(3 downto 0)       => D_LOCAL(3 downto 0),
       Y                   => N00013
     );

   U4 : IOBUF
     port map
     (
       I                   => QOUT,
       IO                  => IO,
       O                   => N00015
     );

   S1 : sub
     port map
     (
       A                   => N00013,
       Y                   => N00014
     );

   CLK_LOCAL           <= CLK;
   D_LOCAL(3 downto 0) <= D(3 downto 0);
   Q                   <= QOUT;
   IOSIG               <= IO;

end structure;
------------------------------------------------------------

