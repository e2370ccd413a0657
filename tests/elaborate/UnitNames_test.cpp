// An architecture and an object inside it of the same name: the body's
// statements still belong to the architecture (they were stored in the
// signal and the design came out empty). Checked against GHDL on every
// input vector.
#include <string>

#include <gtest/gtest.h>

#include "ghdl_agree.h"
#include "ghdl_kit.h"

namespace {

using ghdlkit::logic_in;
using ghdlkit::logic_out;

TEST(UnitNames, ASignalNamedLikeItsArchitectureKeepsTheStatements) {
  const std::string design =
      "library ieee;\nuse ieee.std_logic_1164.all;\n"
      "entity top is\n  port (x : in std_logic_vector(1 downto 0);\n        y : out std_logic_vector(3 downto 0));\nend;\n\n"
      "library ieee;\nuse ieee.std_logic_1164.all;\n"
      "architecture r of top is\n  type st is (a, b, c, d);\n  signal r : st;\n  signal q : std_logic;\nbegin\n"
      "  process (x) begin\n    r <= d;\n    for i in 0 to 0 loop\n      exit when x(1) = '1';\n      r <= b;\n"
      "    end loop;\n  end process;\n"
      "  process (r) begin\n    y(1 downto 0) <= \"00\";\n    for i in 0 to 0 loop\n      exit when r /= b;\n"
      "      y(0) <= '1';\n    end loop;\n  end process;\n"
      "  q <= x(0) xor x(1);\n  y(3 downto 2) <= q & not q;\nend;\n";
  ghdlkit::expect_agreement("architecture r with a signal r", {logic_in("x", 2), logic_out("y", 4)}, design, design);
}

}  // namespace
