// Arrays of both directions through the whole netsmith run: an assignment
// copies by position (left element to left element), whatever the index
// ranges of its two sides. Each design's BLIF is simulated by the test-side
// evaluator on every input vector and compared with GHDL's simulation of
// the same VHDL.
#include <cstdint>
#include <sstream>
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
  std::vector<Port> ports;
  const char* declarations;  // of the architecture
  const char* body;
  bool logic = false;        // std_logic instead of bit
  const char* package = "";  // a package "p" used by the design
};

std::string design_text(const Case& c, const std::vector<Port>& ports) {
  std::ostringstream d;
  std::string context = c.logic ? "library ieee;\nuse ieee.std_logic_1164.all;\n" : "";
  if (*c.package) d << context << c.package << "\n";
  d << context << (*c.package ? "use work.p.all;\n" : "") << "entity top is\n  port (";
  for (std::size_t k = 0; k < ports.size(); ++k)
    d << (k ? ";\n        " : "") << ports[k].name << " : " << (ports[k].output ? "out " : "in ") << ports[k].type();
  d << ");\nend top;\n\n";
  if (*c.package) d << context << "use work.p.all;\n";
  d << "architecture a of top is\n" << c.declarations << "begin\n" << c.body << "end a;\n";
  return d.str();
}

void agree_with_ghdl(const Case& c) {
  std::string ghdl = toolrun::find_program("ghdl");
  if (ghdl.empty()) GTEST_SKIP() << "ghdl is not installed: the simulation oracle is skipped";
  std::vector<Port> ports = c.ports;
  for (Port& p : ports) p.logic = c.logic;
  ghdlkit::Scratch dir;
  std::string design = design_text(c, ports);
  ghdlkit::Synthesis s = ghdlkit::synthesise(dir, design);
  ASSERT_EQ(s.run.exit_code, 0) << c.what << "\n" << design << s.run.out << s.run.err;
  blifsim::Logic logic(s.blif);
  ASSERT_EQ(logic.error, "") << c.what << "\n" << s.blif;
  int inputs = 0;
  for (const Port& p : ports) inputs += p.output ? 0 : p.bits();
  std::string failure;
  std::vector<std::string> trace =
      ghdlkit::ghdl_trace(dir, ghdl, design, ghdlkit::bench("top", ports, inputs), failure, "93");
  ASSERT_EQ(failure, "") << design;
  ASSERT_EQ(trace.size(), std::size_t(1) << inputs) << design;
  for (uint32_t v = 0; v < trace.size(); ++v)
    ASSERT_EQ(ghdlkit::simulate(logic, ports, v), trace[v])
        << c.what << ", vector " << v << "\n" << design << "\n" << s.blif;
}

const Port kX{"x", 4, false, false};   // 3 downto 0
const Port kA{"xa", 4, true, false};   // 0 to 3
Port out(const char* name, int width, bool ascending) { return {name, width, ascending, true}; }

const char* const kFunctions =
    "package p is\n"
    "  function first(v : bit_vector) return bit;\n"
    "  function swap(v : bit_vector) return bit_vector;\n"
    "  function pass(v : bit_vector) return bit_vector;\n"
    "  function up(v : bit_vector) return bit_vector;\n"
    "end;\n"
    "package body p is\n"
    "  function first(v : bit_vector) return bit is\n"
    "    variable t : bit_vector(v'length - 1 downto 0) := v;\n"
    "  begin\n"
    "    return t(v'length - 1);\n"
    "  end;\n"
    "  function swap(v : bit_vector) return bit_vector is\n"
    "    variable t : bit_vector(0 to v'length - 1) := v;\n"
    "    variable r : bit_vector(v'length - 1 downto 0);\n"
    "  begin\n"
    "    for i in r'range loop\n"
    "      r(i) := t(i);\n"
    "    end loop;\n"
    "    return r;\n"
    "  end;\n"
    "  function pass(v : bit_vector) return bit_vector is\n"
    "  begin\n"
    "    return v;\n"
    "  end;\n"
    "  function up(v : bit_vector) return bit_vector is\n"
    "    variable r : bit_vector(1 to v'length) := v;\n"
    "  begin\n"
    "    return r;\n"
    "  end;\n"
    "end;\n";

TEST(Directions, AssignmentsCopyByPosition) {
  const Case cases[] = {
      {"ports of both directions", {kX, kA, out("y", 4, true), out("z", 4, false)}, "", "  y <= x;\n  z <= xa;\n"},
      {"a signal between them", {kX, out("y", 4, true), out("z", 4, false)}, "  signal s : bit_vector(0 to 3);\n",
       "  s <= x;\n  z <= s;\n  y <= s;\n"},
      {"slices", {kX, kA, out("y", 4, true), out("z", 2, false)}, "",
       "  y <= x(2 downto 1) & xa(1 to 2);\n  z <= xa(2 to 3);\n"},
      {"concatenations", {kX, kA, out("y", 6, true), out("z", 6, false)}, "",
       "  y <= xa & \"01\";\n  z <= \"10\" & xa(0 to 1) & x(1 downto 0);\n"},
      {"aggregates", {kX, kA, out("y", 4, true), out("z", 4, false), out("w", 4, true)}, "",
       "  y <= (x(0), '1', xa(3), x(3));\n  z <= (xa(1), x(2), '0', xa(0));\n"
       "  w <= bit_vector'(3 => x(1), 0 => xa(2), 2 => '0', 1 => x(0)) xor (x(3) & \"101\");\n"},
      {"aggregates with others, lists and ranges", {kX, kA, out("y", 4, true), out("z", 4, false), out("w", 4, false)},
       "", "  y <= (1 => x(0), others => xa(3));\n  z <= (3 => x(2), 1 => x(2), others => '1');\n"
       "  w <= (3 downto 2 => xa(0), 1 downto 0 => x(3));\n"},
      {"aggregates in a process", {kX, kA, out("y", 4, false), out("z", 4, true)}, "",
       "  process (x, xa)\n    variable v : bit_vector(0 to 3);\n  begin\n"
       "    v := (xa(3), x(0), '1', x(2));\n    y <= v;\n    z <= (1 => v(0), 3 => x(1), 0 => '0', 2 => xa(1));\n"
       "  end process;\n"},
      {"constants", {kX, out("y", 4, false), out("z", 4, true)},
       "  constant c : bit_vector(0 to 3) := \"1101\";\n  constant d : bit_vector(3 downto 0) := \"1000\";\n",
       "  y <= c xor x;\n  z <= d;\n"},
      {"bitwise operators", {kX, kA, out("y", 4, true), out("z", 4, false)}, "",
       "  y <= x and not xa;\n  z <= xa xor (x or \"0011\");\n"},
      {"variables", {kX, kA, out("y", 4, false), out("z", 4, true)}, "",
       "  process (x, xa)\n    variable v : bit_vector(0 to 3);\n    variable w : bit_vector(3 downto 0);\n"
       "  begin\n    v := x;\n    w := xa;\n    v(1) := xa(0);\n    y <= v;\n    z <= w;\n  end process;\n"},
      {"function formals and results", {kX, kA, out("y", 5, false), out("z", 4, true), out("w", 4, false)}, "",
       "  y <= first(x) & first(xa) & first(\"1000\") & first(xa(1 to 3)) & first(x(2 downto 0));\n"
       "  z <= swap(x);\n  w <= pass(xa) and up(x);\n", false, kFunctions},
      {"std_logic vectors", {kX, kA, out("y", 4, true), out("z", 6, false)}, "",
       "  y <= x;\n  z <= xa(1 to 3) & x(3 downto 1);\n", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    agree_with_ghdl(c);
  }
}

}  // namespace
