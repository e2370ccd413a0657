// Port-map actuals through whole netsmith runs: expressions (assigned to a
// temporary before the instance line), concatenations, constants, slices
// of both directions, element associations and one input read by several
// formals. The BLIF that `netsmith -f testa` writes is evaluated by the
// test-side evaluator and compared with GHDL's simulation of the same VHDL
// on every input vector. A netlist of components without entities is
// compared the same way, the boxes defined on both sides.
#include <chrono>
#include <cstdint>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "blif_flatten.h"
#include "blif_logic_sim.h"
#include "ghdl_kit.h"
#include "tool_run.h"

namespace {

using namespace ghdlkit;

// Every input bit has its own role in y, so a bit taken from the wrong
// position shows.
const char* const kMix = R"(entity mix is
  port (a : in bit; b : in bit_vector(2 downto 0); c : in bit_vector(0 to 1); y : out bit_vector(4 downto 0));
end mix;
architecture e of mix is
begin
  y <= (b(2) and not c(0)) & (b(1) xor a) & (b(0) and not a) & (c(0) or not c(1)) & c(1);
end e;
)";

const char* const kMid = R"(entity mid is
  port (p : in bit_vector(3 downto 0); q : in bit; y : out bit_vector(4 downto 0));
end mid;
use work.all;
architecture s of mid is
begin
  u : entity work.mix port map (a => p(3) xor q, b => p(2 downto 0) and (q & q & q), c(0) => p(1), c(1) => q, y => y);
end s;
)";

const std::vector<Port> kTopPorts = {
    {"x", 4, false, false}, {"u", 3, true, false}, {"s", 0, false, false}, {"z", 10, false, true}};

std::string top_design(const std::string& declarations, const std::string& statements) {
  return std::string(kMix) + kMid +
         "entity top is\n  port (x : in bit_vector(3 downto 0); u : in bit_vector(0 to 2); s : in bit;\n"
         "        z : out bit_vector(9 downto 0));\nend top;\nuse work.all;\narchitecture rtl of top is\n" +
         declarations + "begin\n" + statements + "end rtl;\n";
}

// The design through netsmith and GHDL (VHDL-2008 reads expression
// actuals); "" when the traces agree on every vector.
std::string compare_with_ghdl(const std::string& ghdl, const std::string& design) {
  Scratch dir;
  Synthesis s = synthesise(dir, design);
  if (s.run.exit_code != 0) return "netsmith failed\n" + s.run.out + s.run.err;
  blifsim::Logic logic(s.blif);
  if (!logic.error.empty()) return logic.error + "\n" + s.blif;
  std::string failure;
  std::vector<std::string> trace = ghdl_trace(dir, ghdl, design, bench("top", kTopPorts, 8), failure, "08");
  if (!failure.empty()) return "ghdl: " + failure;
  if (trace.size() != 256u) return "ghdl printed " + std::to_string(trace.size()) + " lines";
  for (uint32_t v = 0; v < 256; ++v) {
    std::string got = simulate(logic, kTopPorts, v);
    if (got != trace[v]) return "vector " + std::to_string(v) + ": BLIF " + got + ", GHDL " + trace[v] + "\n" + s.blif;
  }
  return "";
}

struct ActualCase {
  const char* what;
  const char* declarations;
  const char* statements;
};

// Vectors in expressions and concatenations are descending: a value of
// an ascending vector still comes out in index order (see the report of
// this work), so the ascending formal c takes names, slices, elements and
// constants only. GHDL is unreliable with expressions on single elements
// of a formal (it crashed on one), so those are given names.
const ActualCase kCases[] = {
    {"scalar and vector expressions", "",
     "  u1 : entity work.mix port map (a => x(0) and s, b => x(3 downto 1) xor (x(0) & s & x(2)), c => u(0 to 1),\n"
     "                                 y => z(9 downto 5));\n"
     "  u2 : entity work.mix port map (a => not s, b => (x(2) or u(1)) & x(0) & (s nand u(2)), c => u(1 to 2),\n"
     "                                 y => z(4 downto 0));\n"},
    {"concatenations of names and constants", "",
     "  u1 : entity work.mix port map (a => s, b => s & x(1 downto 0), c => u(0 to 1), y => z(9 downto 5));\n"
     "  u2 : entity work.mix port map (a => '0', b => '1' & x(3 downto 2), c => \"10\", y => z(4 downto 0));\n"},
    {"constant actuals only", "",
     "  u1 : entity work.mix port map (a => '1', b => \"101\", c => \"01\", y => z(9 downto 5));\n"
     "  u2 : entity work.mix port map (a => x(0), b => \"011\", c => u(1 to 2), y => z(4 downto 0));\n"},
    {"one input for several formals, element associations", "",
     "  u1 : entity work.mix port map (a => s, b(2) => s, b(1 downto 0) => x(1 downto 0), c(0) => s, c(1) => x(3),\n"
     "                                 y => z(9 downto 5));\n"
     "  u2 : entity work.mix port map (a => x(2), b => x(2) & x(2) & (u(0) and x(2)),\n"
     "                                 c(1) => x(2), c(0) => u(2), y => z(4 downto 0));\n"},
    {"a component bound by default reads an inner signal in its expressions",
     "  component mix port (a : in bit; b : in bit_vector(2 downto 0); c : in bit_vector(0 to 1);\n"
     "                      y : out bit_vector(4 downto 0)); end component;\n"
     "  signal t : bit_vector(1 downto 0);\n",
     "  t <= x(1 downto 0) xor x(3 downto 2);\n"
     "  u1 : mix port map (a => t(0) or t(1), b => t & s, c => u(1 to 2), y => z(9 downto 5));\n"
     "  u2 : mix port map (b => x(2 downto 0) xnor (t & u(0)), y => z(4 downto 0), a => t(1), c => u(0 to 1));\n"},
    {"copies of a generate read their index in the expressions", "",
     "  g : for i in 0 to 1 generate\n"
     "    m : entity work.mix port map (a => x(i) and s, b => x(i + 2) & u(i) & (x(i) xor u(i + 1)),\n"
     "                                  c => u(i to i + 1), y => z(5 * i + 4 downto 5 * i));\n"
     "  end generate;\n"},
    {"one model for names, another for the instance with expressions", "",
     "  u1 : entity work.mix port map (a => s, b => x(2 downto 0), c => u(0 to 1), y => z(9 downto 5));\n"
     "  u2 : entity work.mix port map (a => s xor x(3), b => x(2 downto 0) nor x(3 downto 1), c => u(1 to 2),\n"
     "                                 y => z(4 downto 0));\n"},
    {"a nested hierarchy passes expressions of its own ports", "",
     "  m1 : entity work.mid port map (p => x xor (u(2) & s & u(0) & u(1)), q => s, y => z(9 downto 5));\n"
     "  m2 : entity work.mid port map (p => x, q => u(1) or u(2), y => z(4 downto 0));\n"},
    {"positional associations with expressions", "",
     "  u1 : entity work.mix port map (x(1) and s, x(2 downto 0), u(0 to 1), z(9 downto 5));\n"
     "  u2 : entity work.mix port map (not x(3), not x(3 downto 1), u(1 to 2), z(4 downto 0));\n"},
};

TEST(PortActuals, ExpressionsAndUglyShapesAgreeWithGhdl) {
  std::string ghdl = toolrun::find_program("ghdl");
  if (ghdl.empty()) GTEST_SKIP() << "ghdl is not installed: the simulation oracle is skipped";
  for (const ActualCase& c : kCases) {
    std::string design = top_design(c.declarations, c.statements);
    EXPECT_EQ(compare_with_ghdl(ghdl, design), "") << c.what << "\n" << design;
  }
}

// Seeded instances of mix whose actuals are drawn from every legal shape.
class ActualGenerator {
 public:
  explicit ActualGenerator(uint32_t seed) : rng_(seed) {}

  std::string bit() {
    static const char* leaves[] = {"x(0)", "x(1)", "x(2)", "x(3)", "u(0)", "u(1)", "u(2)", "s", "'0'", "'1'"};
    return leaves[pick(10)];
  }
  std::string bit_expression(int depth) {
    if (depth == 0 || pick(3) == 0) return bit();
    static const char* ops[] = {"and", "or", "xor", "nand", "nor", "xnor"};
    if (pick(5) == 0) return "(not " + bit_expression(depth - 1) + ")";
    return "(" + bit_expression(depth - 1) + " " + ops[pick(6)] + " " + bit_expression(depth - 1) + ")";
  }
  // A descending slice of width w.
  std::string slice(int w) {
    int low = pick(5 - w);
    return "x(" + std::to_string(low + w - 1) + " downto " + std::to_string(low) + ")";
  }
  std::string constant(int w) {
    std::string text = "\"";
    for (int k = 0; k < w; ++k) text += char('0' + pick(2));
    return text + "\"";
  }
  // An actual of the descending width w (w 1 is a bit).
  std::string actual(int w) {
    if (w == 1) return pick(3) == 0 ? bit() : bit_expression(2);
    static const char* ops[] = {"and", "or", "xor", "nand", "nor", "xnor"};
    switch (pick(6)) {
      case 0: return slice(w);
      case 1: {
        std::string text;
        for (int k = 0; k < w; ++k) text += (k ? " & " : "") + (pick(2) ? bit() : bit_expression(1));
        return text;
      }
      case 2: return slice(w) + " " + ops[pick(6)] + " " + slice(w);
      case 3: return constant(w);
      case 4: return "not " + slice(w);
      default: return slice(w - 1) + " & " + bit_expression(1);
    }
  }
  // A name of one bit: an element association takes no expression.
  std::string name() {
    static const char* names[] = {"x(0)", "x(1)", "x(2)", "x(3)", "u(0)", "u(1)", "u(2)", "s"};
    return names[pick(8)];
  }
  std::string instance(const std::string& label, const std::string& y) {
    // Element associations of one formal stay together.
    std::vector<std::string> items = {"a => " + actual(1), "y => " + y};
    if (pick(3) == 0) {  // b by an element and a slice
      items.push_back("b(2) => " + name() + ", b(1 downto 0) => " + slice(2));
    } else {
      items.push_back("b => " + actual(3));
    }
    switch (pick(3)) {  // c is ascending
      case 0:
        items.push_back("c(1) => " + name() + ", c(0) => " + name());
        break;
      case 1: items.push_back("c => " + constant(2)); break;
      default: items.push_back(std::string("c => u(") + (pick(2) ? "0 to 1)" : "1 to 2)"));
    }
    std::shuffle(items.begin(), items.end(), rng_);
    std::string text = "  " + label + " : entity work.mix port map (";
    for (std::size_t k = 0; k < items.size(); ++k) text += (k ? ", " : "") + items[k];
    return text + ");\n";
  }

 private:
  int pick(int n) { return int(rng_() % uint32_t(n)); }
  std::mt19937 rng_;
};

TEST(PortActuals, RandomActualsAgreeWithGhdl) {
  std::string ghdl = toolrun::find_program("ghdl");
  if (ghdl.empty()) GTEST_SKIP() << "ghdl is not installed: the simulation oracle is skipped";
  auto started = std::chrono::steady_clock::now();
  int checked = 0;
  for (uint32_t seed = 1; seed <= 24; ++seed) {
    if (std::chrono::steady_clock::now() - started > std::chrono::seconds(120)) break;  // time box
    ActualGenerator g(seed);
    std::string statements = g.instance("u1", "z(9 downto 5)") + g.instance("u2", "z(4 downto 0)");
    std::string design = top_design("", statements);
    ASSERT_EQ(compare_with_ghdl(ghdl, design), "") << "seed " << seed << "\n" << statements;
    ++checked;
  }
  EXPECT_GT(checked, 0);
}

// An output formal needs a name: an expression there ends the run.
TEST(PortActuals, AnExpressionOnAnOutputEndsTheRun) {
  Scratch dir;
  Synthesis s = synthesise(dir, top_design("  signal t : bit_vector(4 downto 0);\n",
                                           "  z <= t & t;\n  u1 : entity work.mix port map (a => s, b => x(2 downto 0),\n"
                                           "      c => u(0 to 1), y => t and t);\n"));
  EXPECT_EQ(s.run.exit_code, 1);
  EXPECT_NE((s.run.out + s.run.err).find("map debug2 .."), std::string::npos) << s.run.out << s.run.err;
}

// ---- Components without entities ---------------------------------------------------

// The boxes of data/samples/bb.vhd, once as entities for GHDL, once as BLIF
// models read with the netlist.
const char* const kBoxEntities = R"(entity and2 is port (a, b : in bit; y : out bit); end and2;
architecture e of and2 is begin y <= a and b; end e;
entity xor2 is port (a, b : in bit; y : out bit); end xor2;
architecture e of xor2 is begin y <= a xor b; end e;
entity inv is port (a : in bit; y : out bit); end inv;
architecture e of inv is begin y <= not a; end e;
entity add2 is port (a, b : in bit_vector(1 downto 0); s : out bit_vector(1 downto 0); co : out bit); end add2;
architecture e of add2 is
begin
  s(0) <= a(0) xor b(0);
  s(1) <= a(1) xor b(1) xor (a(0) and b(0));
  co <= (a(1) and b(1)) or ((a(1) xor b(1)) and a(0) and b(0));
end e;
)";

const char* const kBoxModels = R"(.model and2
.inputs a b
.outputs y
.names a b y
11 1
.end
.model xor2
.inputs a b
.outputs y
.names a b y
10 1
01 1
.end
.model inv
.inputs a
.outputs y
.names a y
0 1
.end
.model add2
.inputs a<1> a<0> b<1> b<0>
.outputs s<1> s<0> co
.names a<0> b<0> s<0>
10 1
01 1
.names a<0> b<0> c0
11 1
.names a<1> b<1> c0 s<1>
100 1
010 1
001 1
111 1
.names a<1> b<1> c0 co
11- 1
1-1 1
-11 1
.end
)";

std::string read_file(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(PortActuals, ANetlistOfBlackBoxesAgreesWithGhdlWithTheBoxesDefined) {
  std::string ghdl = toolrun::find_program("ghdl");
  if (ghdl.empty()) GTEST_SKIP() << "ghdl is not installed: the simulation oracle is skipped";
  const std::string design = read_file(TEST_DIR "/../../data/samples/bb.vhd");
  ASSERT_NE(design, "");
  Scratch dir;
  std::ofstream(dir / "bb.vhd") << design;
  toolrun::ToolRun run =
      toolrun::run_tool(NETSMITH_EXE, {"-f", "testa", "-o", dir / "out.blif", dir / "bb.vhd"}, dir.path);
  ASSERT_EQ(run.exit_code, 0) << run.out << run.err;
  const std::string blif = toolrun::slurp(dir / "out.blif");
  ASSERT_EQ(blif.rfind(".model bb\r\n", 0), 0u) << blif;
  std::size_t instances = 0;
  for (std::size_t at = blif.find("\n.subckt "); at != std::string::npos; at = blif.find("\n.subckt ", at + 1))
    ++instances;
  EXPECT_EQ(instances, 7u) << blif;

  blifsim::Logic logic(blifflat::flatten(blif, kBoxModels));
  ASSERT_EQ(logic.error, "") << blif;
  const std::vector<Port> ports = {
      {"x", 3, false, false}, {"c", 0, false, false}, {"y", 0, false, true}, {"z", 0, false, true},
      {"w", 2, false, true}};
  std::string failure;
  std::vector<std::string> trace =
      ghdl_trace(dir, ghdl, std::string(kBoxEntities) + design, bench("bb", ports, 4), failure, "93");
  ASSERT_EQ(failure, "");
  ASSERT_EQ(trace.size(), 16u);
  for (uint32_t v = 0; v < 16; ++v) EXPECT_EQ(simulate(logic, ports, v), trace[v]) << "vector " << v << "\n" << blif;
}

// The flattener itself: formals become actuals, inner nets get the
// instance's name, nested instances expand too.
TEST(PortActuals, TheTestFlattenerExpandsNestedInstances) {
  const std::string text = R"(.model top
.inputs p q
.outputs r
.subckt pair u1 a=-p b=-q y=+t
.subckt inv u2 a=-t y=+r
.end
.model pair
.inputs a b
.outputs y
.subckt and2 a=a b=b y=m
.subckt inv k a=m y=y
.end
)";
  blifsim::Logic logic(blifflat::flatten(text, kBoxModels));
  ASSERT_EQ(logic.error, "");
  for (int v = 0; v < 4; ++v) EXPECT_EQ(logic.run({{"p", v & 1}, {"q", v >> 1}})["r"], (v & 1) & (v >> 1)) << v;
}

}  // namespace
