// Processes and concurrent assignments through the whole netsmith run: the
// BLIF netlist written for a design is simulated by the test-side evaluator
// (blif_logic_sim.h) and compared with an independent oracle, arithmetic
// computed here or GHDL's simulation of the same VHDL on every input vector.
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "blif_logic_sim.h"
#include "ghdl_kit.h"
#include "tool_run.h"

namespace {

using namespace ghdlkit;

// ---- The generator: structural combinational designs ----------------------

class DesignGenerator {
 public:
  // The seed fixes the random sequence, so a failing seed printed by the test can be run again on
  // its own.
  explicit DesignGenerator(uint32_t seed) : rng_(seed) {}

  // A single-bit expression over the leaves (repeated leaves and constants
  // among them), every binary operation in parentheses.
  std::string bit_expression(const std::vector<std::string>& leaves, int depth) {
    // Depth bounds the recursion, and one draw in four stops early, so expressions of uneven shape
    // come out. At depth 0 the draw is not made at all.
    if (depth == 0 || pick(4) == 0) {
      // Two extra numbers stand for the constants: with nine leaves pick(11) gives 0 to 8 for a
      // leaf, 9 for '0' and 10 for '1'.
      int r = pick(int(leaves.size()) + 2);
      if (r == int(leaves.size())) return "'0'";
      if (r == int(leaves.size()) + 1) return "'1'";
      return leaves[std::size_t(r)];
    }
    static const char* ops[] = {"and", "or", "xor", "nand", "nor", "xnor"};
    if (pick(6) == 0) return "(not " + bit_expression(leaves, depth - 1) + ")";
    std::string left = bit_expression(leaves, depth - 1);
    // One time in five the left text is used again, so that forms such as (a(0) xor a(0)), which
    // reduce to a constant or to one operand, are tried too. The operands are built in separate
    // statements, which fixes the order of their draws.
    std::string right = pick(5) == 0 ? left : bit_expression(leaves, depth - 1);  // x op x
    // VHDL does not allow different logical operators to be mixed without parentheses, so each
    // operation brings its own pair.
    return "(" + left + " " + ops[pick(6)] + " " + right + ")";
  }

  // logic: std_logic ports, signals and variables instead of bits.
  std::string design(const std::string& entity, std::vector<Port>& ports, bool logic) {
    // The inputs make 4 + 4 + 1 = 9 bits. The test relies on this for its 512 vectors, so a change
    // of the input ports must be made there as well.
    ports = {{"a", 4, false, false}, {"b", 4, true, false}, {"c", 0, false, false},
             {"y", 3, false, true},  {"z", 0, false, true}, {"w", 4, false, true}, {"q", 0, false, true}};
    // This must precede the port clause below, which takes its type names from the ports; they
    // have to agree with the types of s, v and t.
    for (Port& p : ports) p.logic = logic;
    std::string bit = logic ? "std_logic" : "bit", vector = logic ? "std_logic_vector" : "bit_vector";
    // Only input bits are leaves. The outputs are left out because VHDL-93 does not let an
    // architecture read an out port.
    std::vector<std::string> leaves = {"a(0)", "a(1)", "a(2)", "a(3)", "b(0)", "b(1)", "b(2)", "b(3)", "c"};
    std::ostringstream d;
    if (logic) d << "library ieee;\nuse ieee.std_logic_1164.all;\n\n";
    d << "entity " << entity << " is\n  port (";
    for (std::size_t k = 0; k < ports.size(); ++k)
      d << (k ? ";\n        " : "") << ports[k].name << " : " << (ports[k].output ? "out " : "in ") << ports[k].type();
    d << ");\nend " << entity << ";\n\narchitecture rtl of " << entity << " is\n  signal s : " << vector << "(1 downto 0);\n"
      << "begin\n";
    // Concurrent assignments: slices, concatenation, vector operators.
    d << "  s <= (a(1 downto 0) " << vector_op() << " (b(2) & " << bit_expression(leaves, 2) << "));\n";
    // The lengths must match: two bits of s and one expression bit make three, as many as a(3
    // downto 1) and y have.
    d << "  y <= (s & " << bit_expression(leaves, 3) << ") " << vector_op() << " a(3 downto 1);\n";
    d << "  q <= " << bit_expression({"s(0)", "s(1)", "c", "a(2)"}, 3) << ";\n";
    // A process with an unrolled loop, its exits and nexts.
    d << "  process (a, b, c, s)\n    variable v : " << bit << ";\n    variable t : " << vector << "(3 downto 0);\n  begin\n"
      << "    v := " << bit_expression(leaves, 2) << ";\n"
      << "    t := " << (pick(2) ? "\"0110\"" : "a") << ";\n"
      << "    for i in " << (pick(2) ? "0 to 3" : "3 downto 0") << " loop\n";
    // Inside the loop the leaves depend on i, and v carries its value from one iteration to the
    // next, so unrolling has to keep the iterations in order.
    std::vector<std::string> loop_leaves = {"a(i)", "b(i)", "c", "v", "s(0)"};
    // One form is drawn for each design: an exit at the top on a condition (0), a next (1), an
    // exit at the bottom (2) or an exit at the top on v (3).
    int form = pick(4);
    // A name in the condition gives "=" its operand type.
    auto condition = [&] { return "(" + loop_leaves[std::size_t(pick(5))] + " xor " + bit_expression(loop_leaves, 2) + ")"; };
    if (form == 0) d << "      exit when " << condition() << " = '1';\n";
    // A skipped iteration leaves t(i) as it was. This is still a defined value, because v and t
    // are fully assigned before the loop, so no path through the process needs storage.
    if (form == 1) d << "      next when " << condition() << " = '1';\n";
    // The test sees the v of the iteration before. In an upward loop, if v first becomes '1' at i
    // = 0, t(0) is written and the exit is taken at i = 1.
    if (form == 3) d << "      exit when v = '1';\n";  // v is assigned after it
    d << "      v := v xor " << bit_expression(loop_leaves, 2) << ";\n"
      << "      t(i) := " << bit_expression(loop_leaves, 2) << ";\n";
    // Here v already has its new value, and t(i) has been written before the loop is left.
    if (form == 2) d << "      exit when (v and a(i)) = '1';\n";
    // The outputs are driven after the loop, so they get the values that v and t have at whichever
    // exit was taken.
    d << "    end loop;\n    z <= v;\n    w <= t;\n  end process;\nend rtl;\n";
    return d.str();
  }

 private:
  // Gives 0 to n - 1; n must be positive, since the modulo would otherwise divide by zero.
  int pick(int n) { return int(rng_() % uint32_t(n)); }
  std::string vector_op() {
    static const char* ops[] = {"and", "or", "xor", "nand", "nor", "xnor"};
    return ops[pick(6)];
  }
  // Every choice advances this one generator, so a draw added or moved changes all later choices
  // of the same seed.
  std::mt19937 rng_;
};

// ---- Tests ------------------------------------------------------------------

TEST(ProcessBlif, RandomStructuralDesignsAgreeWithGhdl) {
  std::string ghdl = toolrun::find_program("ghdl");
  if (ghdl.empty()) GTEST_SKIP() << "ghdl is not installed: the simulation oracle is skipped";
  auto started = std::chrono::steady_clock::now();
  int checked = 0;
  for (uint32_t seed = 1; seed <= 40; ++seed) {
    // The limit is looked at between seeds only, so a design already started is finished.
    if (std::chrono::steady_clock::now() - started > std::chrono::seconds(120)) break;  // time box
    Scratch dir;
    std::vector<Port> ports;
    DesignGenerator generator(seed);
    // Every third seed uses std_logic, the others bit.
    std::string design = generator.design("gen", ports, seed % 3 == 0);
    Synthesis s = synthesise(dir, design);
    ASSERT_EQ(s.run.exit_code, 0) << "seed " << seed << "\n" << design << s.run.out << s.run.err;
    blifsim::Logic logic(s.blif);
    ASSERT_EQ(logic.error, "") << "seed " << seed << "\n" << s.blif;
    std::string failure;
    std::vector<std::string> trace = ghdl_trace(dir, ghdl, design, bench("gen", ports, 9), failure, "93");
    ASSERT_EQ(failure, "") << design;
    // Checked first because the loop below indexes the trace by vector number.
    ASSERT_EQ(trace.size(), 512u) << design;
    for (uint32_t v = 0; v < 512; ++v) {
      std::string got = simulate(logic, ports, v);
      // The error is read again after each evaluation, as it can also be set after loading.
      ASSERT_EQ(logic.error, "") << "seed " << seed;
      ASSERT_EQ(got, trace[v]) << "seed " << seed << " vector " << v << "\n" << design << "\n" << s.blif;
    }
    ++checked;
  }
  // Without this the test would pass if the loop had ended before comparing a single design.
  EXPECT_GT(checked, 0);
}

// A four-bit adder with carry in and out as a process with a loop: every
// vector against the sum computed here.
TEST(ProcessBlif, AnAdderProcessAddsOnEveryVector) {
  // The carry is a variable and so changes at once: s(i) must be assigned before c is overwritten,
  // and the next iteration reads the new carry.
  const std::string vhdl =
      "entity add4 is\n"
      "  port (a, b : in bit_vector(3 downto 0); cin : in bit;\n"
      "        s : out bit_vector(3 downto 0); cout : out bit);\n"
      "end add4;\n"
      "architecture rtl of add4 is\n"
      "begin\n"
      "  process (a, b, cin)\n"
      "    variable c : bit;\n"
      "  begin\n"
      "    c := cin;\n"
      "    for i in 0 to 3 loop\n"
      "      s(i) <= a(i) xor b(i) xor c;\n"
      "      c := (a(i) and b(i)) or (a(i) and c) or (b(i) and c);\n"
      "    end loop;\n"
      "    cout <= c;\n"
      "  end process;\n"
      "end rtl;\n";
  Scratch dir;
  Synthesis syn = synthesise(dir, vhdl);
  ASSERT_EQ(syn.run.exit_code, 0) << syn.run.out << syn.run.err;
  blifsim::Logic logic(syn.blif);
  ASSERT_EQ(logic.error, "") << syn.blif;
  // The order of the ports sets the meaning of v: a takes the lowest four bits, b the next four
  // and cin bit 8. The outputs are read back as s, then cout.
  std::vector<Port> ports = {{"a", 4, false, false}, {"b", 4, false, false}, {"cin", 0, false, false},
                             {"s", 4, false, true},  {"cout", 0, false, true}};
  for (uint32_t v = 0; v < 512; ++v) {
    // For v = 499 this gives a = 3, b = 15 and cin = 1, so the sum is 19.
    uint32_t a = v & 15, b = (v >> 4) & 15, cin = v >> 8, sum = a + b + cin;
    std::string expected;
    // Lowest bit first, with the carry out last: 19 becomes "11001".
    for (int k = 0; k < 5; ++k) expected += char('0' + ((sum >> k) & 1));
    ASSERT_EQ(simulate(logic, ports, v), expected) << "a=" << a << " b=" << b << " cin=" << cin << "\n" << syn.blif;
  }
}

// The texts of small processes after the whole run: a lone buffer, one
// gate, and what a signal missing from the sensitivity list gives.
struct TextCase {
  const char* what;
  // Put after the architecture's begin, so it must be a complete concurrent statement.
  const char* architecture;
  const char* body;  // the model's logic lines
};

// In a .names table each row is an input pattern that gives 1, and '-' matches either value. The
// last case is not (a and b), hence one row for a = 0 and one for b = 0. The comparison is exact,
// down to the order of rows and the final newline.
const TextCase kTexts[] = {
    {"a lone buffer", "y <= a;", ".names a y\n1 1\n"},
    {"one AND gate", "y <= a and b;", ".names a b y\n11 1\n"},
    {"a process copying a signal", "process (a) begin y <= a; end process;", ".names a y\n1 1\n"},
    {"two assignments, the last one counts", "process (a, b) begin y <= a; y <= b; end process;",
     ".names b y\n1 1\n"},
    {"variables in a row", "process (a, b) variable v : bit; begin v := a; v := v and b; y <= not v; end process;",
     ".names a b y\n0- 1\n-0 1\n"},
};

TEST(ProcessBlif, SmallProcessesGiveTheirLogicLines) {
  for (const TextCase& c : kTexts) {
    Scratch dir;
    std::string vhdl = std::string("entity t is port (a, b : in bit; y : out bit); end;\narchitecture r of t is begin\n") +
                       c.architecture + "\nend;\n";
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the tool reads it.
    std::ofstream(dir / "t.vhd") << vhdl;
    toolrun::ToolRun r = toolrun::run_tool(ELABDUMP_EXE, {"-f", "testa", dir / "t.vhd"}, dir.path);
    ASSERT_EQ(r.exit_code, 0) << c.what << r.err;
    // The search starts at the second character, so a .model at the very start of the output is
    // passed over. If none is found, substr throws and the test fails.
    std::string body = r.out.substr(r.out.find(".model", 1));
    // Drops the header lines between .model and the first table.
    body = body.substr(body.find(".names"));
    body = body.substr(0, body.find(".end"));
    EXPECT_EQ(body, c.body) << c.what << "\n" << r.out;
  }
}

// The process reads b twice but lists only a. One warning is expected for b and none for a, and
// the logic must be that of a process sensitive to both.
TEST(ProcessBlif, ASignalMissingFromTheSensitivityListIsNotedOnceAndTheRunGoesOn) {
  Scratch dir;
  Synthesis s = synthesise(dir,
                           "entity t is port (a, b : in bit; y, z : out bit); end;\n"
                           "architecture r of t is begin\n"
                           "  process (a) begin y <= a and b; z <= b or a; end process;\nend;\n");
  EXPECT_EQ(s.run.exit_code, 0) << s.run.out << s.run.err;
  std::string all = s.run.out + s.run.err;
  // Joins continuation lines, which begin with five blanks, so that a wrapped message can be found
  // as one text. Each replacement removes a newline, so the loop ends.
  for (std::size_t at; (at = all.find("\n     ")) != std::string::npos;) all.replace(at, 6, " ");
  const std::string text = "525: WARNING: Signal 'b' must be in the Process";
  std::size_t first = all.find(text);
  ASSERT_NE(first, std::string::npos) << all;
  // Searching from one past the first match finds a second warning, if there is one.
  EXPECT_EQ(all.find(text, first + 1), std::string::npos) << all;
  EXPECT_EQ(all.find("Signal 'a' must"), std::string::npos) << all;
  blifsim::Logic logic(s.blif);
  ASSERT_EQ(logic.error, "") << s.blif;
  // Bit 0 of v is a and bit 1 is b, which covers all four input pairs.
  for (int v = 0; v < 4; ++v) {
    auto out = logic.run({{"a", v & 1}, {"b", v >> 1}});
    EXPECT_EQ(out["y"], (v & 1) & (v >> 1));
    EXPECT_EQ(out["z"], (v & 1) | (v >> 1));
  }
}

}  // namespace

// The log names each concurrent statement by its kind and label, padded
// to 24 characters.
TEST(ProcessBlif, TheLogNamesProcessesAssignmentsAndProcedureCalls) {
  Scratch dir;
  Synthesis s = synthesise(dir,
                           "entity t is port (a, b : in bit; y, z, w : out bit); end;\n"
                           "architecture r of t is\n"
                           "  procedure p(signal i : in bit; signal o : out bit) is begin o <= i; end p;\n"
                           "begin\n"
                           "  p1 : process (a) begin y <= a; end process;\n"
                           "  c2 : z <= a or b;\n"
                           "  c3 : p(b, w);\nend;\n");
  std::string log = s.run.out + s.run.err;
  // The trailing blanks belong to the match: they check the padding as well as the name.
  for (const char* line : {"   process :   p1                      ", "   assign  :   c2                      ",
                           "   procedure : c3                      "})
    EXPECT_NE(log.find(line), std::string::npos) << line << log;
}
