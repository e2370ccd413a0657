// The predefined comparisons of arrays: slices whose ranges do not start at
// 0 (the operator model's ports count from 0 while the formals take the
// actuals' ranges), operands of different lengths (never equal; orderings
// are lexicographic from the left element), literals and ascending ranges.
// Each design runs through netsmith; its BLIF is simulated on every input
// vector and compared with GHDL's simulation of the same VHDL.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ghdl_agree.h"
#include "ghdl_kit.h"

namespace {

using ghdlkit::Port;
using ghdlkit::logic_in;
using ghdlkit::logic_out;

struct Case {
  const char* what;
  const char* a_type;  // of both inputs
  std::vector<std::string> results;  // boolean expressions, one output bit each
};

std::string design_of(const Case& c, bool logic) {
  std::string bit = logic ? "std_logic" : "bit";
  std::string d =
      "library ieee;\nuse ieee.std_logic_1164.all;\nentity top is\n  port (a, b : in " + std::string(c.a_type) +
      ";\n        y : out " + bit + "_vector(" + std::to_string(c.results.size() - 1) +
      " downto 0));\nend top;\n\nlibrary ieee;\nuse ieee.std_logic_1164.all;\narchitecture rtl of top is\n"
      "  type from_boolean_t is array (boolean) of " + bit + ";\n"
      "  constant from_boolean : from_boolean_t := ('0', '1');\nbegin\n";
  for (std::size_t k = 0; k < c.results.size(); ++k)
    d += "  y(" + std::to_string(k) + ") <= from_boolean(" + c.results[k] + ");\n";
  return d + "end rtl;\n";
}

class VectorCompare : public ::testing::TestWithParam<Case> {};

TEST_P(VectorCompare, AgreesWithGhdlOnEveryVector) {
  const Case& c = GetParam();
  bool ascending = std::string(c.a_type).find(" to ") != std::string::npos;
  bool logic = std::string(c.a_type).rfind("bit", 0) != 0;
  std::vector<Port> ports = {{"a", 5, ascending, false, logic}, {"b", 5, ascending, false, logic},
                             {"y", int(c.results.size()), false, true, logic}};
  std::string design = design_of(c, logic);
  ghdlkit::expect_agreement(c.what, ports, design, design);
}

const Case kCases[] = {
    {"slices above 0", "std_logic_vector(4 downto 0)",
     {"a(3 downto 1) = b(3 downto 1)", "a(3 downto 1) /= b(3 downto 1)", "a(3 downto 1) < b(3 downto 1)",
      "a(4 downto 1) >= b(4 downto 1)", "a(3 downto 1) = b(2 downto 0)", "a(4 downto 2) > a(2 downto 0)",
      "a(4 downto 3) <= b(1 downto 0)"}},
    {"operands of different lengths", "std_logic_vector(4 downto 0)",
     {"a(4 downto 2) = b(1 downto 0)", "a(4 downto 2) /= b(1 downto 0)", "a(2 downto 0) = \"00\"",
      "a(2 downto 1) = \"000\"", "a(2 downto 0) /= \"00\"", "a = b(3 downto 0)", "a(1 downto 0) = \"01\"",
      "a(1 downto 0) & '1' = \"001\""}},
    {"orderings of different lengths", "std_logic_vector(4 downto 0)",
     {"a(2 downto 0) < b(1 downto 0)", "a(1 downto 0) < b(2 downto 0)", "a(2 downto 0) >= b(1 downto 0)",
      "a(1 downto 0) > \"011\"", "a(2 downto 0) <= \"01\""}},
    {"qualified literals", "std_logic_vector(4 downto 0)",
     {"a(2 downto 0) = std_logic_vector'(\"100\")", "std_logic_vector'(\"100\") < a(2 downto 0)",
      "a(2 downto 0) >= std_logic_vector'(\"011\")", "(std_logic_vector'(\"10\") & '0') <= a(2 downto 0)",
      "std_logic_vector'(\"10\") < a(2 downto 0)", "a(3 downto 0) /= std_logic_vector'(\"1010\")",
      "b(4 downto 2) = (std_logic_vector'(\"1\") & a(1 downto 0))"}},
    {"ascending operands", "std_logic_vector(0 to 4)",
     {"a(1 to 3) = b(1 to 3)", "a(1 to 3) < b(1 to 3)", "a(2 to 4) >= b(0 to 2)", "a(1 to 2) = b(1 to 3)",
      "a(0 to 2) = \"011\""}},
    {"bit vectors", "bit_vector(4 downto 0)",
     {"a(3 downto 1) = b(3 downto 1)", "a(3 downto 1) < b(3 downto 1)", "a(4 downto 2) = b(1 downto 0)",
      "a(2 downto 0) = bit_vector'(\"100\")", "bit_vector'(\"10\") < a(2 downto 0)"}},
};

INSTANTIATE_TEST_SUITE_P(Cases, VectorCompare, ::testing::ValuesIn(kCases));

// An ascending array type of the design's own, its constant and a
// qualified literal of it.
TEST(VectorCompareOwnType, AscendingTypeAgreesWithGhdl) {
  const std::string design =
      "library ieee;\nuse ieee.std_logic_1164.all;\n"
      "entity top is\n  port (a : in std_logic_vector(0 to 3);\n        y : out std_logic_vector(0 to 2));\nend top;\n\n"
      "library ieee;\nuse ieee.std_logic_1164.all;\narchitecture rtl of top is\n"
      "  type t4 is array (0 to 3) of std_logic;\n  constant k : t4 := \"0110\";\n  signal s : t4;\n"
      "  type from_boolean_t is array (boolean) of std_logic;\n"
      "  constant from_boolean : from_boolean_t := ('0', '1');\nbegin\n  s <= t4(a);\n"
      "  y(0) <= from_boolean(s < k);\n  y(1) <= from_boolean(s = t4'(\"0011\"));\n"
      "  y(2) <= from_boolean(t4'(\"1000\") <= s);\nend rtl;\n";
  ghdlkit::expect_agreement("own ascending type", {logic_in("a", 4, true), logic_out("y", 3, true)}, design, design);
}

}  // namespace
