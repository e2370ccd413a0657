// A join of an element and a call's or a conversion's value passed to a
// function of an open array formal (`resize(d(1) & to_unsigned(5, 4), 6)`):
// the actual's length comes from its operands (the run ended with 440).
// Checked against GHDL on every vector; the vendor-package designs against
// a numeric_std body of the same function.
#include <string>

#include <gtest/gtest.h>

#include "ghdl_agree.h"
#include "ghdl_kit.h"

namespace {

using ghdlkit::logic_in;
using ghdlkit::logic_out;

std::string design(const std::string& context, const std::string& body) {
  return context + "entity top is\n  port (d : in std_logic_vector(2 downto 0);\n        y : out std_logic_vector(13 downto 0));\nend top;\n\n" +
         context + "architecture rtl of top is\nbegin\n" + body + "end rtl;\n";
}

TEST(JoinedActuals, ElementJoinedToACallValueAgreesWithGhdl) {
  const std::string numeric = "library ieee;\nuse ieee.std_logic_1164.all;\nuse ieee.numeric_std.all;\n";
  const std::string vendor =
      "library ieee, synopsys;\nuse ieee.std_logic_1164.all;\nuse synopsys.std_logic_arith.all;\n";
  const std::string ours =
      "  y(5 downto 0) <= std_logic_vector(conv_unsigned(d(1) & conv_unsigned(5, 4), 6));\n"
      "  y(11 downto 6) <= std_logic_vector(conv_unsigned(d(1) & unsigned(d), 6));\n"
      "  y(13 downto 12) <= conv_std_logic_vector(conv_integer(d(1) & unsigned(d(0 downto 0))), 2);\n";
  const std::string oracle =
      "  y(5 downto 0) <= std_logic_vector(resize(d(1) & to_unsigned(5, 4), 6));\n"
      "  y(11 downto 6) <= std_logic_vector(resize(d(1) & unsigned(d), 6));\n"
      "  y(13 downto 12) <= std_logic_vector(to_unsigned(to_integer(d(1) & unsigned(d(0 downto 0))), 2));\n";
  std::vector<ghdlkit::Port> ports = {logic_in("d", 3), logic_out("y", 14)};
  ghdlkit::expect_agreement("numeric_std joins", ports, design(numeric, oracle), design(numeric, oracle));
  ghdlkit::expect_agreement("vendor joins", ports, design(vendor, ours), design(numeric, oracle));
}

}  // namespace
