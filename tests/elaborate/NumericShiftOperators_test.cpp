// The shift operators of numeric_std on names of unsigned and signed
// (`u sll 1`): the package's functions, not a predefined shift of the
// array (they ended with 248). Checked against GHDL on every vector.
#include <string>

#include <gtest/gtest.h>

#include "ghdl_agree.h"
#include "ghdl_kit.h"

namespace {

using ghdlkit::logic_in;
using ghdlkit::logic_out;

TEST(NumericShiftOperators, OfNamesAgreeWithGhdl) {
  const char* const shifts[] = {"u sll 1", "u srl 2", "u rol 1", "u ror 2", "u sll 0", "u srl 4"};
  const char* const signed_shifts[] = {"s sll 1", "s srl 1", "s rol 2", "s ror 1"};
  std::string body;
  int k = 0;
  auto add = [&](const char* e) {
    body += "  y(" + std::to_string(4 * k + 3) + " downto " + std::to_string(4 * k) + ") <= std_logic_vector(" + e + ");\n";
    ++k;
  };
  for (const char* e : shifts) add(e);
  for (const char* e : signed_shifts) add(e);
  const std::string context = "library ieee;\nuse ieee.std_logic_1164.all;\nuse ieee.numeric_std.all;\n";
  const std::string design = context + "entity top is\n  port (d : in std_logic_vector(3 downto 0);\n        y : out std_logic_vector(" +
                             std::to_string(4 * k - 1) + " downto 0));\nend top;\n\n" + context +
                             "architecture rtl of top is\n  signal u : unsigned(3 downto 0);\n  signal s : signed(3 downto 0);\n"
                             "begin\n  u <= unsigned(d);\n  s <= signed(d);\n" + body + "end rtl;\n";
  ghdlkit::expect_agreement("numeric_std shift operators", {logic_in("d", 4), logic_out("y", 4 * k)}, design, design);
}

}  // namespace
