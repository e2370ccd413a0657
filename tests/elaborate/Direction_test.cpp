// Arrays of both directions through the whole netsmith run: an assignment
// copies by position (left element to left element), whatever the index
// ranges of its two sides. Each design's BLIF is simulated by the test-side
// evaluator on every input vector and compared with GHDL's simulation of
// the same VHDL.
#include <algorithm>
#include <cstdint>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "blif_logic_sim.h"
#include "ghdl_kit.h"
#include "tool_run.h"

namespace {

using ghdlkit::Port;

// Builds complete VHDL designs from small fragments, synthesises them and checks the resulting
// netlist against GHDL's trace for every input vector. Tables of Case supply ports, declarations
// and a body, and string constants supply the packages they call. design_text joins these into
// source, and agree_with_ghdl runs the whole comparison for one case or a table. Two of the tests
// generate their cases from seeded random numbers, tracking each expression's length beside its
// text so that the output ports fit. Case holds plain pointers, so generated strings must outlive
// the call that uses them.
struct Case {
  // Labels the case in failure messages; the text is only pointed to, not owned.
  const char* what;
  std::vector<Port> ports;
  const char* declarations;  // of the architecture
  const char* body;
  bool logic = false;        // std_logic instead of bit
  // Must not be null, because design_text reads its first character to tell whether there is a
  // package.
  const char* package = "";  // a package "p" used by the design
  // Null means GHDL runs the design's own body. Otherwise only the body is replaced, and ports,
  // declarations and package stay the same.
  const char* reference = nullptr;  // the body GHDL runs, where it cannot run the design's
};

// Fragments are pasted in unchanged, so declarations and body must bring their own line ends and
// semicolons. The body is a parameter so that the same case can be written once for synthesis and
// once with its reference body.
std::string design_text(const Case& c, const std::vector<Port>& ports, const char* body) {
  std::ostringstream d;
  // A VHDL context clause covers only the unit it precedes and that unit's secondary units, so it
  // is written again before the entity when a package comes first.
  std::string context = c.logic ? "library ieee;\nuse ieee.std_logic_1164.all;\nuse ieee.numeric_std.all;\n" : "";
  if (*c.package) d << context << c.package << "\n";
  d << context << (*c.package ? "use work.p.all;\n" : "") << "entity top is\n  port (";
  // The semicolon goes before every port but the first, since VHDL allows none after the last one.
  for (std::size_t k = 0; k < ports.size(); ++k)
    d << (k ? ";\n        " : "") << ports[k].name << " : " << (ports[k].output ? "out " : "in ") << ports[k].type();
  d << ");\nend top;\n\n";
  if (*c.package) d << context << "use work.p.all;\n";
  d << "architecture a of top is\n" << c.declarations << "begin\n" << body << "end a;\n";
  return d.str();
}

// The assertions and the skip return from this helper only, not from the test that called it. A
// caller that must stop after a failed case therefore has to check for that itself.
void agree_with_ghdl(const Case& c) {
  std::string ghdl = toolrun::find_program("ghdl");
  if (ghdl.empty()) GTEST_SKIP() << "ghdl is not installed: the simulation oracle is skipped";
  // The copy lets the logic flag be set for each case without touching the case, which is const
  // and may be built from the shared kX and kA.
  std::vector<Port> ports = c.ports;
  for (Port& p : ports) p.logic = c.logic;
  ghdlkit::Scratch dir;
  std::string design = design_text(c, ports, c.body);
  ghdlkit::Synthesis s = ghdlkit::synthesise(dir, design);
  ASSERT_EQ(s.run.exit_code, 0) << c.what << "\n" << design << s.run.out << s.run.err;
  blifsim::Logic logic(s.blif);
  ASSERT_EQ(logic.error, "") << c.what << "\n" << s.blif;
  int inputs = 0;
  // Only inputs count towards the vectors: x and xa of four bits each give 8 bits and so 256
  // vectors.
  for (const Port& p : ports) inputs += p.output ? 0 : p.bits();
  std::string failure;
  // Both simulations use the same port list, so a reference body must drive the same outputs as
  // the design's body.
  std::vector<std::string> trace =
      ghdlkit::ghdl_trace(dir, ghdl, c.reference ? design_text(c, ports, c.reference) : design,
                          ghdlkit::bench("top", ports, inputs), failure, "93");
  ASSERT_EQ(failure, "") << design;
  // The exact length is checked before the loop, because the loop runs over the trace and a short
  // one would leave vectors untested without a failure.
  ASSERT_EQ(trace.size(), std::size_t(1) << inputs) << design;
  for (uint32_t v = 0; v < trace.size(); ++v)
    ASSERT_EQ(ghdlkit::simulate(logic, ports, v), trace[v])
        << c.what << ", vector " << v << "\n" << design << "\n" << s.blif;
}

// Deduces the table's size, so a new case needs no count to be updated. A case that fails returns
// from the inner call only, and the later cases still run.
template <std::size_t N>
void agree_with_ghdl(const Case (&cases)[N]) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    agree_with_ghdl(c);
  }
}

// The two inputs differ in direction on purpose: the leftmost element is x(3) in one and xa(0) in
// the other, so copying by index instead of by position shows up as reversed bits.
const Port kX{"x", 4, false, false};   // 3 downto 0
const Port kA{"xa", 4, true, false};   // 0 to 3
// A width of 0 makes a plain bit. Port keeps the name as a string of its own, so a caller may pass
// the characters of a temporary string.
Port out(const char* name, int width, bool ascending) { return {name, width, ascending, true}; }

// Each function fixes a different relation between the actual's range and its own. first reads the
// leftmost element through a descending copy, and pass hands back the actual's range. up renumbers
// from 1. swap copies by index between opposite directions and so reverses the value: "1000" gives
// t(0) = '1', then r(0) = '1', which is "0001".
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

// In the case with ranges that do not start at 0, s(5 downto 2) takes x, so s(3) is x(1) and s(5
// downto 4) is x(3), x(2). t(3 to 6) takes xa, so t(4) is xa(1). y from left to right is therefore
// x(1), x(3), x(2), xa(1).
TEST(Directions, AssignmentsCopyByPosition) {
  // The qualified aggregate with choices 3, 0, 2, 1 is ordered by index and not as written. An
  // unconstrained bit_vector aggregate ascends from its lowest choice, so its elements are xa(2),
  // x(0), '0', x(1), which are then combined with x(3) & "101" by position.
  const Case cases[] = {
      {"ports of both directions", {kX, kA, out("y", 4, true), out("z", 4, false)}, "", "  y <= x;\n  z <= xa;\n"},
      {"a signal between them", {kX, out("y", 4, true), out("z", 4, false)}, "  signal s : bit_vector(0 to 3);\n",
       "  s <= x;\n  z <= s;\n  y <= s;\n"},
      {"ranges that do not start at 0", {kX, kA, out("y", 4, true), out("z", 4, false)},
       "  signal s : bit_vector(5 downto 2);\n  signal t : bit_vector(3 to 6);\n",
       "  s <= x;\n  t <= xa;\n  y <= s(3) & s(5 downto 4) & t(4);\n  z <= t(5 to 6) & s(2) & t(3);\n"},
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
  agree_with_ghdl(cases);
}

// halves gives its first output the left element and its second the right one. pack puts the
// leftmost bit in hi and the other two in lo. filled sets all bits to '1' and then replaces the
// rightmost with the actual's leftmost, so filled(xa(0 to 2)) is "11" followed by xa(0).
const char* const kSplitters =
    "package p is\n"
    "  type pair is record\n"
    "    hi : bit;\n"
    "    lo : bit_vector(1 downto 0);\n"
    "  end record;\n"
    "  subtype three is bit_vector(2 downto 0);\n"
    "  function pack(v : three) return pair;\n"
    "  function flip(v : bit_vector) return bit_vector;\n"
    "  procedure halves(v : in bit_vector; variable a, b : out bit);\n"
    "  function filled(v : bit_vector) return bit_vector;\n"
    "end;\n"
    "package body p is\n"
    "  function pack(v : three) return pair is\n"
    "    variable r : pair;\n"
    "  begin\n"
    "    r.hi := v(2);\n"
    "    r.lo := v(1 downto 0);\n"
    "    return r;\n"
    "  end;\n"
    "  function flip(v : bit_vector) return bit_vector is\n"
    "    variable r : bit_vector(v'length - 1 downto 0) := v;\n"
    "  begin\n"
    "    return not r;\n"
    "  end;\n"
    "  procedure halves(v : in bit_vector; variable a, b : out bit) is\n"
    "  begin\n"
    "    (a, b) := v;\n"  // the target split inside an inlined body
    "  end;\n"
    "  function filled(v : bit_vector) return bit_vector is\n"
    "    variable r : bit_vector(v'length - 1 downto 0) := (others => '1');\n"
    "  begin\n"
    "    r(0) := v(v'left);\n"
    "    return r;\n"
    "  end;\n"
    "end;\n";

// Aggregates as targets take the value's elements left to right; aggregates
// with others fill the elements no choice names.
TEST(Directions, AggregateTargetsAndOthers) {
  // A target's own indexes don't decide what it receives, only its place in the aggregate. In
  // (z(0), z(2), z(1)) <= x(2 downto 0) xor "110", z(0) gets not x(2), z(2) gets not x(1) and z(1)
  // gets x(0). With named choices the index does count: e, h, g, f receive x(3) down to x(0), as
  // in the positional reference body.
  const Case cases[] = {
      {"variables from a slice", {kX, out("y", 2, false)}, "",
       "  process (x)\n    variable p, q : bit;\n  begin\n    (p, q) := x(2 downto 1);\n    y <= p & q;\n"
       "  end process;\n"},
      {"signals in a process from an ascending slice", {kX, kA, out("p", 0, false), out("q", 0, false)}, "",
       "  process (xa)\n  begin\n    (p, q) <= xa(1 to 2);\n  end process;\n"},
      {"a concurrent target of indexed names", {kX, out("y", 2, true), out("z", 3, false)}, "",
       "  (y(1), y(0)) <= x(3 downto 2);\n  (z(0), z(2), z(1)) <= x(2 downto 0) xor \"110\";\n"},
      {"named choices name the value's indexes", {kX, out("y", 4, false)}, "  signal e, f, g, h : bit;\n",
       "  (3 => e, 0 => f, 1 => g, 2 => h) <= x;\n  y <= e & f & g & h;\n", false, "",
       // GHDL takes no named target: the aggregate has the value's range.
       "  (e, h, g, f) <= x;\n  y <= e & f & g & h;\n"},
      {"a value computed by a function", {kX, kA, out("y", 4, false)}, "",
       "  process (x, xa)\n    variable a, b, c, d : bit;\n  begin\n"
       "    (a, b, c, d) := flip(xa);\n    y <= a & b & (c and x(0)) & d;\n  end process;\n",
       false, kSplitters},
      {"record elements", {kX, out("y", 3, false), out("z", 3, true)}, "",
       "  process (x)\n    variable h : bit;\n    variable l : bit_vector(1 downto 0);\n  begin\n"
       "    (h, l) := pack(x(3 downto 1));\n    y <= l & h;\n    (lo => l, hi => h) := pack(x(2 downto 0));\n"
       "    z <= h & l;\n  end process;\n",
       false, kSplitters},
      {"inside a procedure", {kX, kA, out("y", 4, false)}, "",
       "  process (x, xa)\n    variable a, b, c, d : bit;\n  begin\n"
       "    halves(x(1 downto 0), a, b);\n    halves(xa(2 to 3), c, d);\n    y <= a & b & c & d;\n  end process;\n",
       false, kSplitters},
      {"others in a process, a constant and a function", {kX, kA, out("y", 4, false), out("z", 4, true),
       out("w", 3, false)},
       "  constant k : bit_vector(0 to 3) := (1 => '0', others => '1');\n",
       "  process (x)\n    variable v : bit_vector(3 downto 0) := (others => '0');\n  begin\n"
       "    v := (others => '1');\n    v(1) := x(0);\n    y <= v and k;\n  end process;\n"
       "  z <= (1 => x(2), others => xa(0));\n  w <= filled(xa(0 to 2));\n",
       false, kSplitters},
  };
  // The case with others in a process has a constant k of "1011" from left to right, so y is '1',
  // '0', x(0), '1' whatever the direction of k.
  agree_with_ghdl(cases);
}

// low returns the rightmost n elements, so n must lie between 1 and the actual's length. mix moves
// the leftmost element to the right end with "10" before it, and its result is two elements
// longer: x gives x(2), x(1), x(0), '1', '0', x(3). The copies into locals make the bodies
// independent of the actual's range.
const char* const kBodies =
    "package p is\n"
    "  function twice(v : bit_vector) return bit_vector;\n"
    "  function low(v : bit_vector; n : natural) return bit_vector;\n"
    "  function mix(v : bit_vector) return bit_vector;\n"
    "  function flip(v : bit_vector) return bit_vector;\n"
    "end;\n"
    "package body p is\n"
    "  function twice(v : bit_vector) return bit_vector is\n"
    "  begin\n"
    "    return v & v;\n"
    "  end;\n"
    "  function low(v : bit_vector; n : natural) return bit_vector is\n"
    "    variable t : bit_vector(v'length - 1 downto 0) := v;\n"
    "  begin\n"
    "    return t(n - 1 downto 0);\n"
    "  end;\n"
    "  function mix(v : bit_vector) return bit_vector is\n"
    "    variable t : bit_vector(v'length - 1 downto 0) := v;\n"
    "    variable r : bit_vector(v'length + 1 downto 0);\n"
    "  begin\n"
    "    r := t(v'length - 2 downto 0) & \"10\" & t(v'length - 1);\n"
    "    return r;\n"
    "  end;\n"
    "  function flip(v : bit_vector) return bit_vector is\n"
    "    variable r : bit_vector(1 to v'length) := v;\n"
    "  begin\n"
    "    return not r;\n"
    "  end;\n"
    "end;\n";

// Concatenations and slices inside a body take the ranges of the call:
// the formals' from the actuals, the locals' from the parameters.
TEST(Directions, BodiesTakeTheRangesOfTheCall) {
  // low(mix(low(x, 1)), 3) is the edge case: the inner call leaves one element, so the slice in
  // mix runs from -1 downto 0 and is empty, and the result is '1', '0', x(0). In the process, v is
  // x again, stored ascending, so low(v, 2) must yield x(1), x(0).
  const Case cases[] = {
      {"concatenations and slices of formals", {kX, {"xa", 3, true, false}, out("y", 6, false), out("z", 2, true),
       out("w", 6, false)}, "", "  y <= twice(xa);\n  z <= low(x, 2);\n  w <= mix(x);\n", false, kBodies},
      {"nested calls", {kX, {"xa", 3, true, false}, out("y", 6, true), out("z", 6, false), out("w", 3, false)}, "",
       "  y <= twice(low(x, 3));\n  z <= mix(twice(xa(1 to 2)));\n  w <= low(mix(low(x, 1)), 3);\n", false,
       kBodies},
      {"in a process, read twice", {kX, out("y", 4, false), out("z", 6, true)}, "",
       "  process (x)\n    variable v : bit_vector(0 to 3);\n  begin\n    v := low(twice(x), 4);\n"
       "    y <= v;\n    z <= twice(v(1 to 2)) & low(v, 2);\n  end process;\n",
       false, kBodies},
  };
  agree_with_ghdl(cases);
}

// A random array expression over the two inputs: slices in their own
// direction, concatenations, bit aggregates with constants and repeated
// elements, and nested calls of the package's functions.
struct Expression {
  std::string text;
  // Kept in step with the text by each branch of the generator, so ports can be sized without
  // parsing VHDL.
  int length;
};

// The first three choices are leaves and need no further depth, and the others recurse with one
// level less, so generation ends at depth 0. Every index or slice is drawn within the port's
// width, which keeps the generated VHDL in range.
Expression random_expression(std::mt19937& rng, const std::vector<Port>& inputs, int depth) {
  // Gives 0 to n - 1, so n must be at least 1.
  auto pick = [&](int n) { return int(rng() % unsigned(n)); };
  const Port& p = inputs[std::size_t(pick(int(inputs.size())))];
  int choice = depth > 0 ? pick(7) : pick(3);
  if (choice == 0) return {p.name, p.width};
  if (choice == 1) {
    // The upper bound is drawn from what is left above the lower one: with width 4 and lo 2, hi is
    // 2 or 3. Equal bounds are allowed, since a slice of one element is still an array.
    int lo = pick(p.width), hi = lo + pick(p.width - lo);
    std::string range = p.ascending ? std::to_string(lo) + " to " + std::to_string(hi)
                                    : std::to_string(hi) + " downto " + std::to_string(lo);
    return {p.name + "(" + range + ")", hi - lo + 1};
  }
  if (choice == 2) {
    // Two to four elements; a single positional one would be no aggregate at all.
    int n = 2 + pick(3);
    // The qualification states the aggregate's type, which its elements alone don't settle when it
    // stands as an operand of & or as an argument.
    std::string text = "bit_vector'(";
    for (int k = 0; k < n; ++k) {
      int what = pick(4);
      // Drawn even when the element turns out to be a constant, so it takes part in the random
      // sequence either way.
      const Port& q = inputs[std::size_t(pick(int(inputs.size())))];
      text += k ? ", " : "";
      text += what == 0 ? "'0'" : what == 1 ? "'1'" : q.name + "(" + std::to_string(pick(q.width)) + ")";
    }
    return {text + ")", n};
  }
  // The remaining choices all build on this operand, so it is generated before the operator is
  // applied.
  Expression a = random_expression(rng, inputs, depth - 1);
  if (choice == 3) {
    Expression b = random_expression(rng, inputs, depth - 1);
    return {"(" + a.text + " & " + b.text + ")", a.length + b.length};
  }
  // Doubling is limited to operands of up to four elements, so this step yields at most eight.
  // Longer ones fall through and are returned as they are.
  if (choice == 4 && a.length <= 4) return {"twice(" + a.text + ")", 2 * a.length};
  if (choice == 5) return {"flip(" + a.text + ")", a.length};
  // A one-element operand is returned unchanged. Otherwise n is 1 to the operand's length, as low
  // requires.
  if (choice == 6 && a.length >= 2) {
    int n = 1 + pick(a.length);
    return {"low(" + a.text + ", " + std::to_string(n) + ")", n};
  }
  // Reached when the chosen function doesn't suit the operand's length; the operand is still a
  // valid expression.
  return a;
}

// Aggregate targets of random shapes: variables and signals, positional,
// in both directions, with values from nested calls.
TEST(Directions, RandomAggregateTargets) {
  // The fixed seed repeats the same draws on each run, so a failing round can be reproduced by its
  // number.
  std::mt19937 rng(5417);
  auto pick = [&](int n) { return int(rng() % unsigned(n)); };
  for (int round = 0; round < 40; ++round) {
    // (A one-element port is named as a bit in the netlist.)
    std::vector<Port> ports{{"x", 2 + pick(3), pick(2) == 0, false}, {"xa", 2 + pick(3), pick(2) == 0, false}};
    // Copied before y and z are added, so that expressions read inputs only.
    std::vector<Port> inputs = ports;
    // Length 0 makes the loop below draw at least once.
    Expression e{"", 0};
    // A one-element positional aggregate is a parenthesised name.
    for (int tries = 0; tries < 50 && (e.length < 2 || e.length > 6); ++tries) e = random_expression(rng, inputs, 2);
    // Guards against fifty draws without an expression long enough for a positional target.
    ASSERT_GE(e.length, 2);
    int n = e.length;
    ports.push_back(out("y", n, pick(2) == 0));
    ports.push_back(out("z", n, pick(2) == 0));
    // z takes the value through a target of its own bits in a random order.
    std::vector<int> order(std::size_t(n), 0);
    // Starts from the identity, so the shuffled list still names each bit of z exactly once and no
    // bit is left undriven or driven twice.
    for (int k = 0; k < n; ++k) order[std::size_t(k)] = k;
    // The standard leaves open how shuffle uses the generator, so the rounds that follow may
    // differ between standard libraries even with the same seed.
    std::shuffle(order.begin(), order.end(), rng);
    std::string variables, target, join, bits;
    for (int k = 0; k < n; ++k) {
      variables += (k ? ", v" : "v") + std::to_string(k);
      target += (k ? ", v" : "v") + std::to_string(k);
      join += (k ? " & v" : "v") + std::to_string(k);
      // Indexes 0 to n - 1 are valid for z in either direction. With n = 3 and the order 2, 0, 1
      // the target is z(2), z(0), z(1), and z(2) receives the value's leftmost element.
      bits += (k ? ", z(" : "z(") + std::to_string(order[std::size_t(k)]) + ")";
    }
    // Splitting the value into variables and joining them in the same order should leave it
    // unchanged, so y shows whether the split took the elements left to right. The process lists
    // both inputs because the expression may read either.
    std::string body = "  process (x, xa)\n    variable " + variables + " : bit;\n  begin\n    (" + target +
                       ") := " + e.text + ";\n    y <= " + join + ";\n  end process;\n";
    // The same expression is used again as a concurrent signal assignment, which covers the second
    // kind of target in one design.
    body += "  (" + bits + ") <= " + e.text + ";\n";
    std::string what = "round " + std::to_string(round) + ": " + e.text;
    // The label and the body are named strings that live until the end of the round, because the
    // case only points at their characters.
    Case c{what.c_str(), ports, "", body.c_str(), false, kBodies};
    SCOPED_TRACE(what);
    agree_with_ghdl(c);
  }
}

// Calls over the numeric arrays: the formal's range comes from a signal, a
// conversion or a slice, in either direction, and the body's arrays are
// sized by the parameters.
TEST(Directions, NumericCallsOverConversions) {
  // Setting logic brings in numeric_std, which these calls need. Shrinking an unsigned keeps its
  // rightmost bits, so resize of xa to 3 gives xa(1), xa(2), xa(3). Growing pads zeros on the
  // left, so x(3 downto 1) resized to 5 and combined with "00011" by or is '0', '0', x(3), '1',
  // '1'.
  const Case cases[] = {
      {"resize of a signal, a conversion and a slice",
       {kX, kA, out("y", 6, false), out("z", 3, true), out("w", 5, false)}, "  signal u : unsigned(3 downto 0);\n",
       "  u <= unsigned(x);\n  y <= std_logic_vector(resize(u, 6));\n"
       "  z <= std_logic_vector(resize(unsigned(xa), 3));\n"
       "  w <= std_logic_vector(resize(unsigned(xa(1 to 3)), 5) xor resize(u(2 downto 1), 5));\n",
       true},
      {"to_unsigned beside signals", {kX, out("y", 4, false), out("z", 5, true)}, "",
       "  y <= std_logic_vector(to_unsigned(9, 4) xor unsigned(x));\n"
       "  z <= std_logic_vector(resize(unsigned(x(3 downto 1)), 5) or to_unsigned(3, 5));\n",
       true},
  };
  agree_with_ghdl(cases);
}

}  // namespace

namespace {

// The bodies read the formal by fixed indexes, so their results depend on the actual having been
// renumbered to the declared range. h adds 1 to n because its formal starts at 1, which makes n =
// 0 select the leftmost element. f differs from g in naming its range through a subtype.
const char* const kFormals =
    "package p is\n"
    "  subtype w3 is bit_vector(2 downto 0);\n"
    "  function f(v : w3) return bit;\n"
    "  function g(v : bit_vector(2 downto 0)) return bit_vector;\n"
    "  function h(v : bit_vector(1 to 3); n : integer range 0 to 2) return bit;\n"
    "  function lead(v : bit_vector(3 downto 1)) return bit_vector;\n"
    "  function pairs(v : bit_vector(2 downto 0)) return bit_vector;\n"
    "  procedure q(v : in bit_vector(2 downto 0); r : out bit; s : out bit_vector(0 to 1));\n"
    "  procedure keep(a : in bit_vector; r : out bit_vector);\n"
    "end;\n"
    "package body p is\n"
    "  function f(v : w3) return bit is\n"
    "  begin\n"
    "    return v(2) and not v(0);\n"
    "  end;\n"
    "  function g(v : bit_vector(2 downto 0)) return bit_vector is\n"
    "  begin\n"
    "    return v(0) & v(2 downto 1);\n"
    "  end;\n"
    "  function h(v : bit_vector(1 to 3); n : integer range 0 to 2) return bit is\n"
    "  begin\n"
    "    return v(n + 1) xor v(3);\n"
    "  end;\n"
    "  function lead(v : bit_vector(3 downto 1)) return bit_vector is\n"
    "  begin\n"
    "    return '1' & v & v(1);\n"
    "  end;\n"
    "  function pairs(v : bit_vector(2 downto 0)) return bit_vector is\n"
    "  begin\n"
    "    return (v(0) & v(1)) & (v(2) & v(0));\n"
    "  end;\n"
    "  procedure q(v : in bit_vector(2 downto 0); r : out bit; s : out bit_vector(0 to 1)) is\n"
    "  begin\n"
    "    r := v(1) xor v(2);\n"
    "    s := v(2 downto 1);\n"
    "  end;\n"
    "  procedure keep(a : in bit_vector; r : out bit_vector) is\n"
    "  begin\n"
    "    r := a;\n"
    "  end;\n"
    "end;\n";

// Formals of constrained types: the body is found for its declaration
// and the actual takes the formal's range, element by element from the left.
TEST(Directions, ConstrainedFormals) {
  // In h(xa(0 to 2), 1) the formal's elements 1 to 3 are xa(0), xa(1), xa(2), so the result is
  // xa(1) xor xa(2). g(xa(1 to 3)) gives xa(3), xa(1), xa(2). In the process r and sa are used by
  // more than one call, so each output must be assigned before the next call overwrites them.
  const Case cases[] = {
      {"functions", {kX, kA, out("y", 0, false), out("z", 3, false), out("w", 3, true), out("u", 0, false),
       out("t", 5, false), out("s", 4, true)}, "",
       "  y <= f(x(3 downto 1));\n  z <= g(x(2 downto 0));\n  w <= g(xa(1 to 3));\n"
       "  u <= h(xa(0 to 2), 1) or h(x(2 downto 0), 0);\n  t <= lead(xa(0 to 2));\n  s <= pairs(xa(1 to 3));\n",
       false, kFormals},
      {"procedures in a process", {kX, kA, out("y", 0, false), out("z", 2, false), out("w", 2, true),
       out("o", 2, true), out("u", 3, false)}, "",
       "  process (x, xa)\n    variable r : bit;\n    variable s : bit_vector(1 downto 0);\n"
       "    variable sa : bit_vector(0 to 1);\n    variable t : bit_vector(2 downto 0);\n  begin\n"
       "    q(x(3 downto 1), r, s);\n    y <= r;\n    z <= s;\n    q(xa(1 to 3), r, sa);\n    w <= sa;\n"
       "    keep(x(1 downto 0), sa);\n    keep(sa, s);\n    o <= sa(0) & s(0);\n    keep(xa(0 to 2), t);\n"
       "    u <= t;\n  end process;\n",
       false, kFormals},
  };
  agree_with_ghdl(cases);
}

// add ripples the carry from index 0 upwards and drops the last one, so the sum keeps a's length;
// b must be equally long. at reads by the formal's own index and ends by its attributes, so these
// two reveal the range a literal was given, while add renumbers its operands and depends only on
// their order.
const char* const kLiterals =
    "package p is\n"
    "  function add(a, b : bit_vector) return bit_vector;\n"
    "  function at(b : bit_vector; i : natural) return bit;\n"
    "  function ends(b : bit_vector) return bit_vector;\n"
    "  procedure plus(a, b : in bit_vector; r : out bit_vector);\n"
    "end;\n"
    "package body p is\n"
    "  function add(a, b : bit_vector) return bit_vector is\n"
    "    variable r : bit_vector(a'length - 1 downto 0);\n"
    "    variable av : bit_vector(a'length - 1 downto 0) := a;\n"
    "    variable bv : bit_vector(a'length - 1 downto 0) := b;\n"
    "    variable c : bit := '0';\n"
    "  begin\n"
    "    for i in r'reverse_range loop\n"
    "      r(i) := av(i) xor bv(i) xor c;\n"
    "      c := (av(i) and bv(i)) or (c and (av(i) xor bv(i)));\n"
    "    end loop;\n"
    "    return r;\n"
    "  end;\n"
    "  function at(b : bit_vector; i : natural) return bit is\n"
    "  begin\n"
    "    return b(i);\n"
    "  end;\n"
    "  function ends(b : bit_vector) return bit_vector is\n"
    "  begin\n"
    "    return b(b'left) & b(b'right) & b(b'low);\n"
    "  end;\n"
    "  procedure plus(a, b : in bit_vector; r : out bit_vector) is\n"
    "  begin\n"
    "    r := add(a, b);\n"
    "  end;\n"
    "end;\n";

// A string literal bound to an unconstrained formal runs from the index
// subtype's left bound upwards: its leftmost element is the formal's left.
TEST(Directions, LiteralsOfUnconstrainedFormals) {
  // The literals get the range 0 to 3. at("0100", 1) is therefore '1' and at("0010", 3) is '0'.
  // ends("1100") is "101", because the lowest index is also the left one; with a descending range
  // it would be "100".
  const Case cases[] = {
      {"functions", {kX, kA, out("y", 4, false), out("z", 4, true), out("w", 3, false), out("u", 2, false)}, "",
       "  y <= add(x, \"0001\");\n  z <= add(xa, \"0110\");\n  w <= ends(\"1100\");\n"
       "  u <= at(\"0100\", 1) & at(\"0010\", 3);\n",
       false, kLiterals},
      {"a procedure in a process", {kX, kA, out("y", 4, false), out("z", 4, true)}, "",
       "  process (x, xa)\n    variable s : bit_vector(3 downto 0);\n  begin\n"
       "    plus(x, \"0011\", s);\n    y <= s;\n    plus(\"1001\", xa, s);\n    z <= s;\n  end process;\n",
       false, kLiterals},
  };
  agree_with_ghdl(cases);
}

// A macro procedure: netsmith builds the operator from its name, GHDL runs
// the body, an adder of operands one bit shorter than the sum.
const char* const kMacroAdder =
    "package p is\n"
    "  attribute macro : string;\n"
    "  procedure add_p(DataA, DataB : in bit_vector; Sum : out bit_vector);\n"
    "  attribute macro of add_p : procedure is \"_ADD_U\";\n"
    "  function plus(a, b : bit_vector) return bit_vector;\n"
    "end;\n"
    "package body p is\n"
    "  procedure add_p(DataA, DataB : in bit_vector; Sum : out bit_vector) is\n"
    "    variable a : bit_vector(DataA'length - 1 downto 0) := DataA;\n"
    "    variable b : bit_vector(DataA'length - 1 downto 0) := DataB;\n"
    "    variable s : bit_vector(DataA'length downto 0);\n"
    "    variable c : bit := '0';\n"
    "  begin\n"
    "    for i in a'reverse_range loop\n"
    "      s(i) := a(i) xor b(i) xor c;\n"
    "      c := (a(i) and b(i)) or (c and (a(i) xor b(i)));\n"
    "    end loop;\n"
    "    s(DataA'length) := c;\n"
    "    Sum := s;\n"
    "  end;\n"
    "  function plus(a, b : bit_vector) return bit_vector is\n"
    "    variable s : bit_vector(a'length downto 0);\n"
    "  begin\n"
    "    add_p(a, b, s);\n"
    "    return s;\n"
    "  end;\n"
    "end;\n";

// The leftmost element of each operand carries the highest weight, so xa(0) weighs as much as
// x(3), and the leftmost bit of the result is the carry: "1111" plus "0001" gives "10000".
// Literals are bound on either side to check that both operands follow the same order.
TEST(Directions, MacroOperandsInValueOrder) {
  // add_p is reached both through the function plus, with a local as its output, and directly from
  // a process.
  const Case cases[] = {
      {"literals and ascending signals", {kX, kA, out("y", 5, false), out("z", 5, true), out("w", 5, false)}, "",
       "  y <= plus(x, \"0001\");\n  z <= plus(\"0011\", xa);\n"
       "  process (x, xa)\n    variable s : bit_vector(4 downto 0);\n  begin\n"
       "    add_p(xa, x, s);\n    w <= s;\n  end process;\n",
       false, kMacroAdder},
  };
  agree_with_ghdl(cases);
}

}  // namespace

namespace {

// Restoring division: the quotient and the remainder are locals of the
// body, joined in the returned value.
const char* const kDivide =
    "package p is\n"
    "  function add_core(x, y : bit_vector; c0 : bit) return bit_vector;\n"
    "  function divide(a, b : bit_vector) return bit_vector;\n"
    "end;\n"
    "package body p is\n"
    "  function add_core(x, y : bit_vector; c0 : bit) return bit_vector is\n"
    "    variable a : bit_vector(x'length - 1 downto 0) := x;\n"
    "    variable b : bit_vector(x'length - 1 downto 0) := y;\n"
    "    variable sum : bit_vector(x'length - 1 downto 0);\n"
    "    variable c : bit := c0;\n"
    "  begin\n"
    "    for i in sum'reverse_range loop\n"
    "      sum(i) := a(i) xor b(i) xor c;\n"
    "      c := (a(i) and b(i)) or (c and (a(i) xor b(i)));\n"
    "    end loop;\n"
    "    return sum;\n"
    "  end;\n"
    "  function divide(a, b : bit_vector) return bit_vector is\n"
    "    constant n : natural := a'length;\n"
    "    variable x : bit_vector(n - 1 downto 0) := a;\n"
    "    variable d : bit_vector(n downto 0) := '0' & b;\n"
    "    variable partial : bit_vector(n downto 0) := (others => '0');\n"
    "    variable trial : bit_vector(n downto 0);\n"
    "    variable q : bit_vector(n - 1 downto 0);\n"
    "    variable fits : bit;\n"
    "  begin\n"
    "    for i in x'range loop\n"
    "      partial := partial(n - 1 downto 0) & x(i);\n"
    "      trial := add_core(partial, not d, '1');\n"
    "      fits := not trial(n);\n"
    "      for k in partial'range loop\n"
    "        partial(k) := (trial(k) and fits) or (partial(k) and not fits);\n"
    "      end loop;\n"
    "      q(i) := fits;\n"
    "    end loop;\n"
    "    return q & partial(n - 1 downto 0);\n"
    "  end;\n"
    "end;\n";

// Each step shifts one dividend bit into partial and subtracts the divisor by adding its
// complement and 1; a clear top bit means it fitted. For 13 by 3 only the second step fits, so q
// is "0100" and partial ends as 1, and y is "01000001".
TEST(Directions, LocalsJoinedInTheResult) {
  // The vectors include a divisor of 0: the subtraction then leaves partial as it is and fits each
  // time, so the quotient is all ones and the remainder is the dividend.
  const Case cases[] = {
      {"quotient and remainder", {kX, kA, out("y", 8, false), out("z", 6, true)}, "",
       "  y <= divide(x, xa);\n  z <= divide(xa(1 to 3), x(2 downto 0));\n", false, kDivide},
  };
  agree_with_ghdl(cases);
}

}  // namespace

namespace {

// A constant whose value is an operator's (a concatenation, a logical
// operator) holds its elements left to right whatever its direction.
TEST(Directions, ConstantsOfOperatorValues) {
  // Worked values: c is "1010" and g, its complement, "0101", while f is "1001", so w is "1100"
  // xor ("0" & x(3 downto 1)). A slice keeps the indexes of its array: with c(5 to 8) = "1010",
  // c(6 to 7)(7) is c(7), which is '1'. In marks, not binds tighter than &, so m is '1' & "011".
  const Case cases[] = {
      {"ascending and open constants", {kX, kA, out("y", 4, false), out("z", 4, true), out("w", 4, false)},
       "  constant c : bit_vector(0 to 3) := not \"0101\";\n"
       "  constant d : bit_vector := '1' & \"010\";\n"
       "  constant e : bit_vector(0 to 3) := (\"1011\" and \"1110\") xor \"0001\";\n"
       "  constant f : bit_vector(3 downto 0) := \"10\" & \"01\";\n"
       "  constant g : bit_vector(1 to 4) := not c;\n",
       "  y <= c xor x;\n  z <= (d and xa) or e;\n  w <= f xor g xor (\"0\" & x(3 downto 1));\n"},
      {"static values indexed from their lowest index", {kX, kA, out("y", 3, false), out("z", 2, true)},
       "  constant c : bit_vector(5 to 7) := \"110\";\n  constant d : bit_vector(9 downto 8) := \"01\";\n",
       "  y <= (c(5) & c(7) & d(9)) xor x(2 downto 0);\n"
       "  process (xa)\n    variable v : bit_vector(3 to 4) := \"10\";\n  begin\n"
       "    z <= (v(4) xor xa(0)) & c(6);\n  end process;\n"},
      {"slices of static values indexed again", {kX, kA, out("y", 4, false), out("z", 3, true)},
       "  constant c : bit_vector(5 to 8) := \"1010\";\n  constant d : bit_vector(9 downto 6) := \"1100\";\n",
       "  y <= (c(6 to 7)(7) & d(8 downto 7)(7) & c(5 to 8)(6 to 8)(8) & d(9 downto 6)(8 downto 7)(8)) xor x;\n"
       "  process (xa)\n    variable v : bit_vector(3 to 5) := \"011\";\n  begin\n"
       "    z <= (v(4 to 5)(4) & c(7 to 8)) xor xa(0 to 2);\n  end process;\n"},
      {"in a function's body", {kX, kA, out("y", 4, false), out("z", 4, true)}, "",
       "  y <= marks(x);\n  z <= marks(xa);\n", false,
       "package p is\n  function marks(v : bit_vector) return bit_vector;\nend;\n"
       "package body p is\n  function marks(v : bit_vector) return bit_vector is\n"
       "    constant m : bit_vector(0 to 3) := '1' & not \"100\";\n"
       "    variable t : bit_vector(0 to 3) := v;\n  begin\n    return t xor m;\n  end;\nend;\n"},
  };
  agree_with_ghdl(cases);
}

// An element of an array of vectors is as wide as the vector.
TEST(Directions, ElementsOfArraysOfVectors) {
  // Positional values fill an array from its left index, so in the descending constant u the
  // first, "01", is u(2) and the last, "00", is u(0). With v(3) = "01" and u(1) = "10", w is "11"
  // for every input. In the last case the constant half of v is assigned after the half read from
  // x, and must not disturb it: y is x(1), x(0), '1', '0'.
  const Case cases[] = {
      {"signals of both directions", {kX, kA, out("y", 2, false), out("z", 2, true), out("w", 4, false)},
       "  type up is array (1 to 3) of bit_vector(1 downto 0);\n"
       "  type down is array (2 downto 0) of bit_vector(0 to 1);\n"
       "  signal t : up;\n  signal u : down;\n",
       "  t(1) <= x(1 downto 0);\n  t(2) <= not x(3 downto 2);\n  t(3) <= \"10\";\n"
       "  u(0) <= xa(0 to 1);\n  u(1) <= xa(2 to 3);\n  u(2) <= \"01\";\n"
       "  y <= t(2) xor t(3);\n  z <= u(1) and u(2);\n  w <= t(1) & u(0);\n"},
      {"a variable's elements", {kX, out("y", 4, false), out("z", 2, false)},
       "  type words is array (0 to 2) of bit_vector(1 downto 0);\n",
       "  process (x)\n    variable v : words;\n  begin\n"
       "    v(0) := x(3 downto 2);\n    v(1) := x(1 downto 0);\n    v(2) := \"11\";\n"
       "    y <= v(0) & v(2);\n    z <= v(1) xor v(2);\n  end process;\n"},
      {"constants of both directions", {kX, out("y", 2, false), out("z", 4, false), out("w", 2, true)},
       "  type arr is array (1 to 3) of bit_vector(1 downto 0);\n"
       "  type dn is array (2 downto 0) of bit_vector(0 to 1);\n"
       "  constant t : arr := (\"01\", \"10\", \"11\");\n  constant u : dn := (\"01\", \"10\", \"00\");\n"
       "  constant v : arr := (2 => \"00\", others => \"01\");\n",
       "  y <= t(2) xor x(1 downto 0);\n  z <= (t(3) & u(2)) xor x;\n  w <= u(0) xor v(3) xor u(1)(0 to 1);\n"},
      {"a part known after a part read from signals", {kX, out("y", 4, false), out("z", 4, true)}, "",
       "  process (x)\n    variable v : bit_vector(3 downto 0) := \"0101\";\n"
       "    variable u : bit_vector(0 to 3);\n  begin\n"
       "    v(3 downto 2) := x(1 downto 0);\n    v(1 downto 0) := \"10\";\n    y <= v;\n"
       "    u(0 to 1) := x(3 downto 2);\n    u(2) := '1';\n    u(3) := x(0) and u(2);\n    z <= u;\n"
       "  end process;\n"},
  };
  agree_with_ghdl(cases);
}

}  // namespace

namespace {

// A constrained formal of a random range (not from 0, ascending, one
// element) and what a body reads of it: elements by index and by its
// attributes, slices in its own direction.
struct Formal {
  // right must not lie on the wrong side of left for the chosen direction, since length and index
  // rely on it.
  int left, right;
  bool ascending;
  // Both bounds belong to the range: 5 downto 2 has 4 elements and 3 to 3 has 1.
  int length() const { return (ascending ? right - left : left - right) + 1; }
  std::string range() const {
    return std::to_string(left) + (ascending ? " to " : " downto ") + std::to_string(right);
  }
  // With left 5 and a descending range, k = 2 gives 3; k must stay below length().
  int index(int k) const { return ascending ? left + k : left - k; }  // k-th from the left
};

// An actual of the given length: a slice of a port, a literal, or a call
// of an earlier function whose result has that length.
std::string random_actual(std::mt19937& rng, const std::vector<Port>& inputs, int length,
                          const std::vector<std::pair<std::string, int>>& earlier) {
  auto pick = [&](int n) { return int(rng() % unsigned(n)); };
  int choice = pick(4);
  if (choice == 0) {
    std::string text = "\"";
    for (int k = 0; k < length; ++k) text += char('0' + pick(2));
    return text + "\"";
  }
  // Takes the first earlier call of the right length. Without a match it goes on to the port slice
  // below, so an actual is still produced.
  if (choice == 1)
    for (const auto& [call, n] : earlier)
      if (n == length) return call;
  // Some input must be at least as wide as the requested length, or the draw below would have
  // nothing to choose from. Formals have at most four elements and both inputs have four.
  std::vector<const Port*> wide;
  for (const Port& p : inputs)
    if (p.width >= length) wide.push_back(&p);
  const Port& p = *wide[std::size_t(pick(int(wide.size())))];
  // The start is limited so that the slice ends inside the port: a slice of 2 from a width of 4
  // starts at 0, 1 or 2.
  int lo = pick(p.width - length + 1), hi = lo + length - 1;
  return p.name + "(" + (p.ascending ? std::to_string(lo) + " to " + std::to_string(hi)
                                     : std::to_string(hi) + " downto " + std::to_string(lo)) + ")";
}

TEST(Directions, RandomConstrainedFormals) {
  std::mt19937 rng(5418);
  auto pick = [&](int n) { return int(rng() % unsigned(n)); };
  const std::vector<Port> inputs{kX, kA};
  for (int round = 0; round < 30; ++round) {
    std::string declarations, bodies, calls;
    std::vector<std::pair<std::string, int>> earlier;  // calls made so far and their lengths
    std::vector<Port> ports = inputs;
    for (int f = 0; f < 3; ++f) {
      // The right bounds are placeholders until the lengths are drawn.
      Formal a{pick(6), 0, pick(2) == 0}, b{pick(6), 0, pick(2) == 0};
      int la = 1 + pick(4), lb = 1 + pick(3);
      a.right = a.ascending ? a.left + la - 1 : a.left - la + 1;
      b.right = b.ascending ? b.left + lb - 1 : b.left - lb + 1;
      // bit_vector indexes are natural numbers, so a descending range that ends below 0 is shifted
      // up with its length kept: left 1 with length 4 ends at -2 and becomes 3 downto 0.
      if (a.right < 0) a.left -= a.right, a.right = 0;
      if (b.right < 0) b.left -= b.right, b.right = 0;
      // The result: elements of both formals, by index, by attribute and
      // by slice, some inverted.
      std::vector<std::string> parts;
      int length = 0;
      for (int k = 0, n = 2 + pick(3); k < n; ++k) {
        const Formal& v = pick(2) ? a : b;
        // Compares addresses to learn which formal was drawn, as the two may have equal ranges.
        const char* name = &v == &a ? "a" : "b";
        int what = pick(4);
        if (what == 0) parts.push_back(std::string(name) + "(" + std::to_string(v.index(pick(v.length()))) + ")");
        // Reads an end element through the formal's attribute, which must follow the declared
        // range and not the actual's.
        if (what == 1) parts.push_back(std::string(name) + "(" + name + (pick(2) ? "'left" : "'right") + ")");
        if (what == 2) parts.push_back(std::string(name) + "(" + name + (pick(2) ? "'low" : "'high") + ")");
        if (what == 3) {
          // Both ends are positions counted from the left, turned into indexes by index(), so the
          // slice runs in the formal's own direction.
          int from = pick(v.length()), to = from + pick(v.length() - from);
          parts.push_back(std::string("(not ") + name + "(" + std::to_string(v.index(from)) +
                          (v.ascending ? " to " : " downto ") + std::to_string(v.index(to)) + "))");
          // Adds the elements beyond the first, which the increment below counts: positions 1 to 3
          // add 2 here and 1 there.
          length += to - from;
        }
        ++length;
      }
      std::string result;
      for (std::size_t k = 0; k < parts.size(); ++k) result += (k ? " & " : "") + parts[k];
      // A one-element result is a bit: join a constant to keep it an array.
      std::string head = "  function f" + std::to_string(f) + "(a : bit_vector(" + a.range() +
                         "); b : bit_vector(" + b.range() + ")) return bit_vector";
      declarations += head + ";\n";
      bodies += head + " is\n  begin\n    return " + result + " & '1';\n  end;\n";
      // Counts the constant just joined to the result.
      ++length;
      std::string actual_a = random_actual(rng, inputs, a.length(), earlier);
      // When the lengths agree, one draw in four passes the same actual to both formals, so one
      // value is seen under two separately drawn ranges.
      std::string actual_b = pick(4) == 0 && a.length() == b.length() ? actual_a
                                                                     : random_actual(rng, inputs, b.length(), earlier);
      std::string call = "f" + std::to_string(f) + "(" + actual_a + ", " + actual_b + ")";
      std::string y = "y" + std::to_string(f);
      ports.push_back(out(y.c_str(), length, pick(2) == 0));
      calls += "  " + y + " <= " + call + ";\n";
      // Added only after both actuals are chosen, so a call can nest earlier calls but never
      // itself. Results have at least three elements, two parts and the constant, so only formals
      // of three or four can take one.
      earlier.emplace_back(call, length);
    }
    // All three functions go into one package, declared before the bodies, and each drives its own
    // output.
    std::string package = "package p is\n" + declarations + "end;\npackage body p is\n" + bodies + "end;\n";
    std::string what = "round " + std::to_string(round);
    Case c{what.c_str(), ports, "", calls.c_str(), false, package.c_str()};
    SCOPED_TRACE(what + "\n" + package + calls);
    agree_with_ghdl(c);
    // A fatal failure inside the helper ends only the helper, so the test stops here at the first
    // round that fails.
    if (HasFatalFailure()) return;
  }
}

}  // namespace
