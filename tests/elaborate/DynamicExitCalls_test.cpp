// A loop left on a signal whose exit condition calls a package function
// in every iteration (`exit when unsigned(d(3 downto 1)) = 0` of the vendor
// package): an iteration the loop never reaches reads the call's result
// object before it is written (it ended with "Variable init value is
// illegal"). Checked against GHDL on every vector, the vendor design
// against the numeric_std form of the same process.
#include <string>

#include <gtest/gtest.h>

#include "ghdl_agree.h"
#include "ghdl_kit.h"

namespace {

using ghdlkit::logic_in;
using ghdlkit::logic_out;

std::string design(const std::string& context, const std::string& exit1, const std::string& exit2) {
  return context + "entity top is\n  port (d : in std_logic_vector(3 downto 0);\n        y : out std_logic_vector(7 downto 0));\nend top;\n\n" +
         context +
         "architecture rtl of top is\nbegin\n  process (d)\n    variable v, w : unsigned(3 downto 0);\n  begin\n"
         "    v := unsigned(d);\n    w := unsigned(d);\n"
         "    for i in 3 downto 0 loop\n      v(i) := v(i) xor d(i);\n      exit when " + exit1 + ";\n      v(i) := not v(i);\n    end loop;\n"
         "    for i in 0 to 3 loop\n      exit when " + exit2 + ";\n      w(i) := '0';\n    end loop;\n"
         "    y <= std_logic_vector(v) & std_logic_vector(w);\n  end process;\nend rtl;\n";
}

TEST(DynamicExitCalls, VendorComparisonsInExitConditionsAgreeWithGhdl) {
  const std::string numeric = "library ieee;\nuse ieee.std_logic_1164.all;\nuse ieee.numeric_std.all;\n";
  const std::string vendor =
      "library ieee, synopsys;\nuse ieee.std_logic_1164.all;\nuse synopsys.std_logic_arith.all;\n";
  std::vector<ghdlkit::Port> ports = {logic_in("d", 4), logic_out("y", 8)};
  ghdlkit::expect_agreement(
      "vendor exits", ports,
      design(vendor, "unsigned(d(3 downto 1)) = 0", "0 >= conv_integer(unsigned(d(i downto 0))) - 1"),
      design(numeric, "unsigned(d(3 downto 1)) = 0", "0 >= to_integer(unsigned(d(i downto 0))) - 1"));
}

}  // namespace
