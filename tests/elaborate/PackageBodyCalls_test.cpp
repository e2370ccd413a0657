// Static calls of the numeric package's functions used as a table index:
// analysis only tries their values (the package body's constants are known
// once elaboration starts), and the netlist agrees with GHDL.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ghdl_agree.h"
#include "ghdl_kit.h"

namespace {

TEST(PackageBodyCalls, StaticCallsAsIndexesAgreeWithGhdl) {
  const std::vector<std::pair<const char*, const char*>> cases = {
      {"an ordering of signed values", "from_boolean(to_signed(-4, 4) > to_signed(1, 4))"},
      {"a sum", "t(to_integer(to_unsigned(0, 3) + 3))(0)"},
      {"a negation", "t(to_integer(-to_signed(-2, 4)))(1)"},
      {"a product", "t(to_integer(to_unsigned(2, 2) * to_unsigned(3, 2)))(2)"},
  };
  for (const auto& [what, index] : cases) {
    std::string text = std::string(
                           "library ieee;\nuse ieee.std_logic_1164.all;\nuse ieee.numeric_std.all;\n"
                           "entity top is port (x : in std_logic; y : out std_logic_vector(1 downto 0)); end top;\n"
                           "architecture rtl of top is\n  type from_boolean_t is array (boolean) of std_logic;\n"
                           "  constant from_boolean : from_boolean_t := ('0', '1');\n"
                           "  type t_t is array (7 downto 0) of std_logic_vector(3 downto 0);\n"
                           "  constant t : t_t := (\"0001\", \"0010\", \"0011\", \"0100\", \"0101\", \"0110\", \"0111\", "
                           "\"1000\");\nbegin\n  y(0) <= ") +
                       index + ";\n  y(1) <= x;\nend rtl;\n";
    ghdlkit::expect_agreement(what, {ghdlkit::logic_in("x"), ghdlkit::logic_out("y", 2)}, text, text);
  }
}

}  // namespace
