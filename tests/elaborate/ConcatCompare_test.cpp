// Comparisons whose operands are concatenations of bits: the array type
// comes from the other side (a string literal, another concatenation),
// checked against GHDL on every vector.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ghdl_kit.h"

namespace {

using namespace ghdlkit;

// Runs each condition through synthesis and through GHDL inside the same small process, then
// compares y for all 16 values of a, b and the two bits of c. The condition guards an exit from a
// loop of one pass, so y keeps its default '0' unless the condition holds. Failed setup ends the
// test, while differing vectors are all reported.
TEST(ConcatCompare, ConcatenationsComparedWithLiteralsAgreeWithGhdl) {
  std::string ghdl = toolrun::find_program("ghdl");
  if (ghdl.empty()) GTEST_SKIP() << "ghdl is not installed: the simulation oracle is skipped";
  // In VHDL & binds tighter than =, so the last condition compares a & b & c(1) with the joined
  // literal "101" and needs no parentheses on its right.
  const char* conditions[] = {
      "(a & b) /= \"11\"",     "\"01\" = (b & a)",           "(a & b) /= ('1' & '1')",
      "(a & c) = \"101\"",     "(c & a & a) /= \"0110\"",    "(b & a) = (c(0) & c(1))",
      "not ((a & b) = \"00\")", "(a & b & c(1)) = \"1\" & \"01\"",
  };
  // Width 0 declares a plain bit, so the inputs are 1 + 1 + 2 = 4 bits.
  std::vector<Port> ports{{"a", 0, false, false, false}, {"b", 0, false, false, false},
                          {"c", 2, false, false, false}, {"y", 0, false, true, false}};
  for (const char* condition : conditions) {
    std::string vhdl =
        "entity top is port (a, b : in bit; c : in bit_vector(1 downto 0); y : out bit); end;\n"
        "architecture r of top is\nbegin\n  process (a, b, c) begin\n    y <= '0';\n"
        "    for i in 0 to 0 loop\n      exit when not (" + std::string(condition) + ");\n"
        "      y <= '1';\n    end loop;\n  end process;\nend;\n";
    Scratch dir;
    Synthesis s = synthesise(dir, vhdl);
    ASSERT_EQ(s.run.exit_code, 0) << condition << s.run.out << s.run.err;
    std::string failure;
    std::vector<std::string> trace = ghdl_trace(dir, ghdl, vhdl, bench("top", ports, 4), failure, "93");
    ASSERT_EQ(failure, "") << condition;
    ASSERT_EQ(trace.size(), 16u) << condition;
    blifsim::Logic logic(s.blif);
    ASSERT_EQ(logic.error, "") << condition << "\n" << s.blif;
    for (uint32_t v = 0; v < trace.size(); ++v)
      EXPECT_EQ(simulate(logic, ports, v), trace[v]) << condition << ", vector " << v << "\n" << s.blif;
  }
}

}  // namespace
