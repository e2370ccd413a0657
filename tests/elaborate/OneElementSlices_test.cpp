// One-element slices of the vendor package's unsigned and signed as
// operands and actuals (`u(1 downto 0) + u(2 downto 2)`): the function with
// array formals is chosen over the one with an element formal (the call
// was ambiguous, 248). Checked against GHDL on every vector, the vendor
// design against numeric_std's forms of the same values.
#include <string>

#include <gtest/gtest.h>

#include "ghdl_agree.h"
#include "ghdl_kit.h"

namespace {

using ghdlkit::logic_in;
using ghdlkit::logic_out;

std::string design(const std::string& context, const std::string& body) {
  return context + "entity top is\n  port (d : in std_logic_vector(2 downto 0);\n        y : out std_logic_vector(13 downto 0));\nend top;\n\n" +
         context + "architecture rtl of top is\n  signal u : unsigned(2 downto 0);\n  signal s : signed(2 downto 0);\n"
         "begin\n  u <= unsigned(d);\n  s <= signed(d);\n" + body + "end rtl;\n";
}

TEST(OneElementSlices, OfVendorTypesPickTheArrayFunctions) {
  const std::string numeric = "library ieee;\nuse ieee.std_logic_1164.all;\nuse ieee.numeric_std.all;\n";
  const std::string vendor =
      "library ieee, synopsys;\nuse ieee.std_logic_1164.all;\nuse synopsys.std_logic_arith.all;\n";
  const std::string ours =
      "  y(1 downto 0) <= std_logic_vector(u(1 downto 0) + u(2 downto 2));\n"
      "  y(3 downto 2) <= std_logic_vector(s(2 downto 2) - s(1 downto 0));\n"
      "  y(7 downto 4) <= std_logic_vector(conv_unsigned(u(0 downto 0), 4));\n"
      "  y(11 downto 8) <= conv_std_logic_vector(s(1 downto 1), 4);\n"
      "  y(13 downto 12) <= std_logic_vector(u(2 downto 2) + u(0 downto 0) + u(1 downto 0));\n";
  const std::string oracle =
      "  y(1 downto 0) <= std_logic_vector(u(1 downto 0) + u(2 downto 2));\n"
      "  y(3 downto 2) <= std_logic_vector(s(2 downto 2) - s(1 downto 0));\n"
      "  y(7 downto 4) <= std_logic_vector(resize(u(0 downto 0), 4));\n"
      "  y(11 downto 8) <= std_logic_vector(resize(s(1 downto 1), 4));\n"
      "  y(13 downto 12) <= std_logic_vector(u(2 downto 2) + u(0 downto 0) + u(1 downto 0));\n";
  std::vector<ghdlkit::Port> ports = {logic_in("d", 3), logic_out("y", 14)};
  ghdlkit::expect_agreement("vendor one-element slices", ports, design(vendor, ours), design(numeric, oracle));
}

}  // namespace
