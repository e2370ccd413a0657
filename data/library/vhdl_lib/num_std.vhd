-- Package numeric_std_unsigned: std_logic_vector and std_ulogic_vector read
-- as unsigned numbers, through the types of ieee.numeric_std. Analysed
-- into the library that names this file (or into ieee through an -l
-- alias listing it after ieee.vhd).

library ieee;
use ieee.std_logic_1164.all;
use ieee.numeric_std.all;

package numeric_std_unsigned is

  function "+" (l, r : std_ulogic_vector) return std_ulogic_vector;
  function "+" (l : std_ulogic_vector; r : natural) return std_ulogic_vector;
  function "-" (l, r : std_ulogic_vector) return std_ulogic_vector;
  function "-" (l : std_ulogic_vector; r : natural) return std_ulogic_vector;
  function "*" (l, r : std_ulogic_vector) return std_ulogic_vector;

  function "+" (l, r : std_logic_vector) return std_logic_vector;
  function "+" (l : std_logic_vector; r : natural) return std_logic_vector;
  function "-" (l, r : std_logic_vector) return std_logic_vector;
  function "-" (l : std_logic_vector; r : natural) return std_logic_vector;
  function "*" (l, r : std_logic_vector) return std_logic_vector;

  function "<" (l, r : std_logic_vector) return boolean;
  function "<=" (l, r : std_logic_vector) return boolean;
  function ">" (l, r : std_logic_vector) return boolean;
  function ">=" (l, r : std_logic_vector) return boolean;

  function to_integer (arg : std_logic_vector) return natural;
  function to_integer (arg : std_ulogic_vector) return natural;
  function to_slv (arg, size : natural) return std_logic_vector;
  function to_sulv (arg, size : natural) return std_ulogic_vector;

end numeric_std_unsigned;

package body numeric_std_unsigned is

  function "+" (l, r : std_ulogic_vector) return std_ulogic_vector is
  begin
    return std_ulogic_vector(unsigned(std_logic_vector(l)) + unsigned(std_logic_vector(r)));
  end "+";

  function "+" (l : std_ulogic_vector; r : natural) return std_ulogic_vector is
  begin
    return std_ulogic_vector(unsigned(std_logic_vector(l)) + r);
  end "+";

  function "-" (l, r : std_ulogic_vector) return std_ulogic_vector is
  begin
    return std_ulogic_vector(unsigned(std_logic_vector(l)) - unsigned(std_logic_vector(r)));
  end "-";

  function "-" (l : std_ulogic_vector; r : natural) return std_ulogic_vector is
  begin
    return std_ulogic_vector(unsigned(std_logic_vector(l)) - r);
  end "-";

  function "*" (l, r : std_ulogic_vector) return std_ulogic_vector is
  begin
    return std_ulogic_vector(unsigned(std_logic_vector(l)) * unsigned(std_logic_vector(r)));
  end "*";

  function "+" (l, r : std_logic_vector) return std_logic_vector is
  begin
    return std_logic_vector(unsigned(l) + unsigned(r));
  end "+";

  function "+" (l : std_logic_vector; r : natural) return std_logic_vector is
  begin
    return std_logic_vector(unsigned(l) + r);
  end "+";

  function "-" (l, r : std_logic_vector) return std_logic_vector is
  begin
    return std_logic_vector(unsigned(l) - unsigned(r));
  end "-";

  function "-" (l : std_logic_vector; r : natural) return std_logic_vector is
  begin
    return std_logic_vector(unsigned(l) - r);
  end "-";

  function "*" (l, r : std_logic_vector) return std_logic_vector is
  begin
    return std_logic_vector(unsigned(l) * unsigned(r));
  end "*";

  function "<" (l, r : std_logic_vector) return boolean is
  begin
    return unsigned(l) < unsigned(r);
  end "<";

  function "<=" (l, r : std_logic_vector) return boolean is
  begin
    return unsigned(l) <= unsigned(r);
  end "<=";

  function ">" (l, r : std_logic_vector) return boolean is
  begin
    return unsigned(l) > unsigned(r);
  end ">";

  function ">=" (l, r : std_logic_vector) return boolean is
  begin
    return unsigned(l) >= unsigned(r);
  end ">=";

  function to_integer (arg : std_logic_vector) return natural is
  begin
    return to_integer(unsigned(arg));
  end to_integer;

  function to_integer (arg : std_ulogic_vector) return natural is
  begin
    return to_integer(unsigned(std_logic_vector(arg)));
  end to_integer;

  function to_slv (arg, size : natural) return std_logic_vector is
  begin
    return std_logic_vector(to_unsigned(arg, size));
  end to_slv;

  function to_sulv (arg, size : natural) return std_ulogic_vector is
  begin
    return std_ulogic_vector(std_logic_vector(to_unsigned(arg, size)));
  end to_sulv;

end numeric_std_unsigned;
