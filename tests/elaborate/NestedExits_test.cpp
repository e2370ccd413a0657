// A loop left on a signal inside a loop after that loop's own exit: a
// variable that keeps its value on the outer exit (a latch nobody reads)
// must not lose what the inner loop assigns to later reads (a = x came
// out; the latch's synchronous-clear form rewrote the shared selection).
// Checked against GHDL on every vector.
#include <string>

#include <gtest/gtest.h>

#include "ghdl_agree.h"
#include "ghdl_kit.h"

namespace {

using ghdlkit::logic_in;
using ghdlkit::logic_out;

TEST(NestedExits, ValuesAssignedAfterAnInnerExitReachLaterReads) {
  const std::string design =
      "library ieee;\nuse ieee.std_logic_1164.all;\n"
      "entity top is\n  port (x, n, k : in std_logic;\n        y : out std_logic_vector(2 downto 0));\nend;\n\n"
      "library ieee;\nuse ieee.std_logic_1164.all;\narchitecture rtl of top is\nbegin\n"
      "  process (x, n, k)\n    variable result, r, s : std_logic;\n  begin\n    result := x;\n"
      "    for once in 0 to 0 loop\n      exit when n = '1';\n      r := x;\n"
      "      for twice in 0 to 0 loop\n        exit when k = '1';\n        r := '0';\n      end loop;\n"
      "      result := r;\n    end loop;\n    y(0) <= result;\n"
      "    s := '1';\n    y(1) <= '0';\n    for once in 0 to 0 loop\n      exit when k = '1';\n      s := x;\n"
      "      for twice in 0 to 0 loop\n        exit when n = '0';\n        s := '1';\n      end loop;\n"
      "      y(1) <= s;\n    end loop;\n    y(2) <= s xor result;\n  end process;\nend;\n";
  ghdlkit::expect_agreement("nested exits", {logic_in("x"), logic_in("n"), logic_in("k"), logic_out("y", 3)}, design,
                            design, true);
}

}  // namespace
