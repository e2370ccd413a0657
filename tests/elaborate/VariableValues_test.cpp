// Values of variables through the statement pass: a variable with a
// static initial value that is then assigned from signals holds those
// signals, not its initial value, when a part of it is assigned later.
// Each design's BLIF is simulated on every input vector against GHDL.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "blif_logic_sim.h"
#include "ghdl_kit.h"
#include "tool_run.h"

namespace {

using ghdlkit::Port;

struct Case {
  const char* what;
  const char* declarations;  // the process's
  const char* statements;    // reading x, ending with y <= v
};

std::string design(const Case& c) {
  return std::string("entity top is\n  port (x : in bit_vector(3 downto 0);\n        y : out bit_vector(3 downto 0));\n"
                     "end top;\narchitecture a of top is\nbegin\n  process (x)\n") +
         c.declarations + "  begin\n" + c.statements + "  end process;\nend a;\n";
}

TEST(VariableValues, PartialAssignmentsAfterAnUnknownValueAgreeWithASimulation) {
  std::string ghdl = toolrun::find_program("ghdl");
  if (ghdl.empty()) GTEST_SKIP() << "ghdl is not installed: the simulation oracle is skipped";
  const std::vector<Case> cases = {
      {"one bit after a whole assignment from a port", "    variable v : bit_vector(3 downto 0) := \"0000\";\n",
       "    v := x;\n    v(0) := '1';\n    y <= v;\n"},
      {"a slice after a whole assignment", "    variable v : bit_vector(3 downto 0) := \"1010\";\n",
       "    v := x;\n    v(2 downto 1) := \"01\";\n    y <= v;\n"},
      {"a bit of an inverted port", "    variable v : bit_vector(3 downto 0) := \"1111\";\n",
       "    v := not x;\n    v(3) := x(0);\n    y <= v;\n"},
      {"a value given before a dynamic exit", "    variable v : bit_vector(3 downto 0) := \"0110\";\n",
       "    for i in 0 to 0 loop\n      v := x;\n      exit when x(3) = '1';\n      v := \"0000\";\n    end loop;\n"
       "    v(1) := '1';\n    y <= v;\n"},
      {"a static value stays static", "    variable v : bit_vector(3 downto 0) := \"0110\";\n",
       "    v := \"1001\";\n    v(1) := x(2);\n    y <= v;\n"},
  };
  const std::vector<Port> ports = {{"x", 4, false, false}, {"y", 4, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string text = design(c);
    ghdlkit::Scratch dir;
    ghdlkit::Synthesis s = ghdlkit::synthesise(dir, text);
    ASSERT_EQ(s.run.exit_code, 0) << text << s.run.out << s.run.err;
    blifsim::Logic logic(s.blif);
    ASSERT_EQ(logic.error, "") << s.blif;
    std::string failure;
    std::vector<std::string> trace = ghdlkit::ghdl_trace(dir, ghdl, text, ghdlkit::bench("top", ports, 4), failure, "93");
    ASSERT_EQ(failure, "") << text;
    ASSERT_EQ(trace.size(), 16u) << text;
    for (uint32_t v = 0; v < 16; ++v) EXPECT_EQ(ghdlkit::simulate(logic, ports, v), trace[v]) << "vector " << v << "\n" << text;
  }
}

}  // namespace
