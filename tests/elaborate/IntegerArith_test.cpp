// Integer arithmetic and comparisons on values that are not static: signals
// of ranged integer types and conversions of vectors, computed on their
// bits. Each design's BLIF is simulated by the test-side evaluator on every
// input vector and compared with GHDL's simulation of the same VHDL.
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

// A ranged integer signal driven from bits of the input x: low + the
// unsigned value of its bits, so every value of the range occurs.
struct Ranged {
  // With n bits the signal takes 2^n consecutive values, so {-20, 3} runs from -20 to -13 and {0,
  // 1} holds 0 and 1. A span of another size, such as -100 to 100, has to come from a signal in
  // the design's own declarations.
  int low, bits;
  int high() const { return low + (1 << bits) - 1; }
};

// The generated text, the number of vectors and the port list are derived from these fields, so a
// table row needs no other bookkeeping. The body has to assign each of the outputs and may read
// s0, s1, ... by their position in the signals.
struct Design {
  std::string what;
  std::vector<Ranged> signals;  // s0, s1, ... from x's bits, lowest first
  std::string declarations;     // more of the architecture's
  std::string body;             // statements reading s0, s1, ...
  std::vector<Port> outputs;
};

// The width of x. The designs are checked on 2^n vectors for n bits, so one more bit in a signal
// doubles the simulation work.
int input_bits(const Design& d) {
  int n = 0;
  for (const Ranged& r : d.signals) n += r.bits;
  return n;
}

std::string design_text(const Design& d) {
  int inputs = input_bits(d);
  std::ostringstream t;
  t << "library ieee;\nuse ieee.std_logic_1164.all;\nuse ieee.numeric_std.all;\nentity top is\n  port (x : in std_logic_vector(" << inputs - 1
    << " downto 0)";
  // The port is taken by value: setting its logic flag changes this copy and leaves the design as
  // it was. agree_with_ghdl sets the flag again on its own list.
  for (Port p : d.outputs) {
    p.logic = true;
    t << ";\n        " << p.name << " : out " << p.type();
  }
  t << ");\nend top;\n\nlibrary ieee;\nuse ieee.std_logic_1164.all;\nuse ieee.numeric_std.all;\narchitecture a of top is\n";
  for (std::size_t k = 0; k < d.signals.size(); ++k)
    t << "  signal s" << k << " : integer range " << d.signals[k].low << " to " << d.signals[k].high() << ";\n";
  t << d.declarations << "begin\n";
  // The lowest bit of x not yet handed out. For signals of 4 and 3 bits, s0 reads x(3 downto 0)
  // and s1 reads x(6 downto 4); the slices never overlap and together use up x.
  int at = 0;
  for (std::size_t k = 0; k < d.signals.size(); ++k) {
    const Ranged& r = d.signals[k];
    // The low bound comes first in the sum because VHDL accepts a sign at the start of an
    // expression but not after an operator: "-8 + to_integer(...)" is legal, "to_integer(...) +
    // -8" is not.
    t << "  s" << k << " <= " << r.low << " + to_integer(unsigned(x(" << at + r.bits - 1 << " downto " << at
      << ")));\n";
    at += r.bits;
  }
  t << d.body << "end a;\n";
  return t.str();
}

// options: more of netsmith's options.
void agree_with_ghdl(const Design& d, const std::vector<std::string>& options = {}) {
  // Found before anything is synthesised, so a machine without ghdl does no work for a design. The
  // skip returns from this helper only; a caller's loop goes on to its next design and skips there
  // again.
  std::string ghdl = toolrun::find_program("ghdl");
  if (ghdl.empty()) GTEST_SKIP() << "ghdl is not installed: the simulation oracle is skipped";
  int inputs = input_bits(d);
  // The order has to be that of the entity in design_text, x first and then the outputs, because
  // the same list serves the bench and the evaluator of the netlist.
  std::vector<Port> ports{{"x", inputs, false, false}};
  ports.insert(ports.end(), d.outputs.begin(), d.outputs.end());
  for (Port& p : ports) p.logic = true;
  ghdlkit::Scratch dir;
  // One text goes both to netsmith and to GHDL, so a disagreement can't come from two differing
  // descriptions.
  std::string design = design_text(d);
  ghdlkit::Synthesis s = ghdlkit::synthesise(dir, design, options);
  // A failing assertion returns from this helper, not from the test: the remaining designs of a
  // table are still tried. The message carries the whole VHDL so that the case can be rerun by
  // hand.
  ASSERT_EQ(s.run.exit_code, 0) << d.what << "\n" << design << s.run.out << s.run.err;
  blifsim::Logic logic(s.blif);
  ASSERT_EQ(logic.error, "") << d.what << "\n" << s.blif;
  std::string failure;
  std::vector<std::string> trace =
      ghdlkit::ghdl_trace(dir, ghdl, design, ghdlkit::bench("top", ports, inputs), failure, "93");
  ASSERT_EQ(failure, "") << design;
  // The numeric package's warnings about the inputs' first 'U' values.
  trace.erase(std::remove_if(trace.begin(), trace.end(),
                             [](const std::string& l) { return l.find_first_not_of("01") != std::string::npos; }),
              trace.end());
  // Needed before the loop below, which runs to the trace's own length: an empty or short trace
  // would otherwise pass with few or no comparisons. A design with 7 input bits must leave 128
  // lines after the filtering.
  ASSERT_EQ(trace.size(), std::size_t(1) << inputs) << design;
  // The line number in the trace is the input vector itself, so the lines must still be in the
  // bench's order here; the filter above removes lines but does not reorder them.
  for (uint32_t v = 0; v < trace.size(); ++v)
    ASSERT_EQ(ghdlkit::simulate(logic, ports, v), trace[v]) << d.what << ", vector " << v << "\n" << design;
}

// Width 0 stands for a single std_logic, as for the condition output c; a positive width is a
// vector's, as in out("y", 12).
Port out(const char* name, int width) { return {name, width, false, true}; }

// y <= the expression as a 12-bit two's complement vector.
std::string to_y(const std::string& e) { return "  y <= std_logic_vector(to_signed(" + e + ", 12));\n"; }

// c <= '1' when the condition holds, by the exit idiom; the process reads
// every signal.
std::string to_c(const std::string& condition, int signals = 2) {
  // The count passed in has to match the design's signals. Too large a count names an undeclared
  // signal; too small a one leaves a signal out of the sensitivity list, and GHDL would then not
  // rerun the process when it changes.
  std::string sensitivity = "s0";
  for (int k = 1; k < signals; ++k) sensitivity += ", s" + std::to_string(k);
  // The loop has a single iteration. r is '1' when the exit is reached; if the condition holds the
  // loop is left with that '1', otherwise the next statement makes it '0'. So c equals the
  // condition, which netsmith has to compute as an exit's condition.
  return "  process (" + sensitivity + ")\n    variable r : std_logic;\n  begin\n    for i in 0 to 0 loop\n      r := '1';\n"
         "      exit when " + condition + ";\n      r := '0';\n    end loop;\n    c <= r;\n  end process;\n";
}

// Each row fixes one shape of expression. Results have to stay within -2048 to 2047, the range of
// the 12-bit y, and a divisor read from signals must never be 0: the ranges used for that are 1 to
// 4, -4 to -1, and sums such as s1 + 5 with s1 from -2 to 1.
TEST(IntegerArithmetic, ExpressionsAgreeWithASimulation) {
  // The ranges are 0 to 15, -8 to 7, 5 to 12, -20 to -13, 0 to 1 and -1 to 0.
  const Ranged u4{0, 4}, s4{-8, 4}, off{5, 3}, neg{-20, 3}, one{0, 1}, minus_one{-1, 1};
  // Several rows pack two results into one output by a factor of 100, as in s0 / 4 + 100 * (s1 /
  // (-2)): the first part lies in -5 to -3 there, so the two can't hide each other's errors. Signs
  // matter in these rows: -13 / 4 is -3, -13 rem 8 is -5 and 5 mod (-4) is -3.
  std::vector<Design> designs = {
      {"unsigned plus a constant", {u4}, "", to_y("s0 + 8"), {out("y", 12)}},
      {"a range not starting at 0", {off}, "", to_y("s0"), {out("y", 12)}},
      {"to_unsigned of a sum", {u4}, "", "  y <= std_logic_vector(to_unsigned(s0 + 8, 12));\n",
       {out("y", 12)}},
      {"difference going negative", {u4, off}, "", to_y("s0 - s1"), {out("y", 12)}},
      {"constant minus a signal", {off, neg}, "", to_y("3 - s0 - s1"), {out("y", 12)}},
      {"two's complement sum", {s4, neg}, "", to_y("s0 + s1"), {out("y", 12)}},
      {"products", {s4, off}, "", to_y("s0 * s1"), {out("y", 12)}},
      {"product by a constant on the left", {neg}, "", to_y("(-7) * s0"), {out("y", 12)}},
      {"negation and abs", {s4, neg}, "", to_y("abs s0 - (-s1)"), {out("y", 12)}},
      {"abs of an unsigned range", {off}, "", to_y("abs s0"), {out("y", 12)}},
      {"one-bit ranges", {one, minus_one}, "", to_y("s0 - s1 + s0 * s1"), {out("y", 12)}},
      {"a natural and an integer between",
       {u4, s4},
       "  signal n : natural;\n  signal i : integer;\n",
       "  n <= s0 * 3;\n  i <= s1 - n;\n" + to_y("i + 1"),
       {out("y", 12)}},
      {"a narrower signed target", {s4, s4}, "  signal t : integer range -16 to 15;\n", "  t <= s0 + s1;\n" + to_y("t"),
       {out("y", 12)}},
      {"a wider signed target from a name", {s4}, "  signal t : integer range -100 to 100;\n", "  t <= s0;\n" + to_y("t"),
       {out("y", 12)}},
      {"less than", {s4, off}, "", to_c("s0 < s1"), {out("c", 0)}},
      {"at most, signed both", {s4, s4}, "", to_c("s0 <= s1"), {out("c", 0)}},
      {"greater than a sum", {u4, neg}, "", to_c("s0 > s1 + 25"), {out("c", 0)}},
      {"at least, constant on the left", {neg, one}, "", to_c("-15 >= s0 - s1"), {out("c", 0)}},
      {"equal across widths", {s4, neg}, "", to_c("s0 = s1 + 16"), {out("c", 0)}},
      {"not equal to a negative constant", {s4, one}, "", to_c("s0 /= -1"), {out("c", 0)}},
      {"a small product in a condition", {{-2, 2}, off}, "", to_c("s0 * s1 > -9"), {out("c", 0)}},
      {"a product of a difference", {{-20, 3}, s4}, "", to_y("(17 - s1) * s0"), {out("y", 12)}},
      {"a product of abs", {{-20, 3}, s4}, "", to_y("(abs (s1 - 17)) * s0"), {out("y", 12)}},
      {"a sum of products", {s4, {-2, 2}}, "", to_y("(s0 * s1) + s0 * 3"), {out("y", 12)}},
      {"a product of a sum", {s4, {-2, 2}}, "", to_y("s0 * (s1 + 1)"), {out("y", 12)}},
      {"a product by a constant", {s4, {-2, 2}}, "", to_y("(s0 * s1) * 3"), {out("y", 12)}},
      {"a product of a product", {s4, {-2, 2}}, "", to_y("(s0 * s1) * s1"), {out("y", 12)}},
      {"a constant minus a product", {s4, {-2, 2}}, "", to_y("3 - s0 * s1"), {out("y", 12)}},
      {"a negative constant minus a signal", {neg}, "", to_y("(-100) - s0"), {out("y", 12)}},
      {"sums over products, deep",
       {neg, {-2, 2}},
       "",
       to_y("((s0 - s1) + 15 * 19) + (s1 - s0 * 11)"),
       {out("y", 12)}},
      {"a long chain of sums", {s4, {-2, 2}, off}, "", to_y("s0 + s1 - s2 + s0 - s1 + s2 + s0 + 7 - s2 + s1 + s0"),
       {out("y", 12)}},
      {"division truncates, rem takes the dividend's sign, mod the divisor's",
       {neg, s4},
       "",
       to_y("s0 / 4 + 100 * (s1 / (-2))") + "  z <= std_logic_vector(to_signed(s0 rem 8 + 100 * (s1 mod (-4)), 12));\n" +
           "  w <= std_logic_vector(to_signed((s1 - s0) rem (-16) + 100 * (s0 mod 2), 12));\n",
       {out("y", 12), out("z", 12), out("w", 12)}},
      {"division by constants that are no powers of two",
       {neg, s4},
       "",
       to_y("s0 / 3 + 100 * (s1 / (-5))") + "  z <= std_logic_vector(to_signed(s0 rem 7 + 100 * (s1 mod (-3)), 12));\n" +
           "  w <= std_logic_vector(to_signed((s1 * s0) rem (-6) + 100 * (s0 mod 10) + (s1 + 8) / 1, 12));\n",
       {out("y", 12), out("z", 12), out("w", 12)}},
      {"division of an unsigned range", {off, u4}, "", to_y("s0 / 3 - s1 / 4 + (s0 * s1) mod 9 + s1 rem (-5)"),
       {out("y", 12)}},
      {"division by powers of two in a condition", {neg, s4}, "", to_c("s0 / 4 < s1 mod 8 - s1 rem (-2)"),
       {out("c", 0)}},
      {"sums in a loop with an exit",
       {neg, {-2, 2}},
       "",
       "  process (s0, s1)\n    variable r : integer range -64 to 63;\n  begin\n    r := 0;\n"
       "    for i in 0 to 3 loop\n      r := r + s1 * (-3) - s0 / 4;\n      exit when s0 < -19 + i;\n"
       "      r := r - 1;\n    end loop;\n    y <= std_logic_vector(to_signed(r, 12));\n  end process;\n",
       {out("y", 12)}},
      {"a product of a sum against a sum in a condition", {off, {100, 2}, off}, "",
       to_c("((abs (-11)) * (s0 + (-18))) > ((-s2) + (-s1))", 3), {out("c", 0)}},
      {"abs in a condition", {neg, {-2, 2}}, "", to_c("abs (s0 - s1) >= 16"), {out("c", 0)}},
      {"negation in a condition", {s4, {-2, 2}}, "", to_c("-(s0 + s1) /= 3 - s1"), {out("c", 0)}},
      {"division by a signal",
       {s4, {1, 2}},
       "",
       to_y("s0 / s1") + "  z <= std_logic_vector(to_signed(s0 rem s1, 12));\n" +
           "  w <= std_logic_vector(to_signed(s0 mod s1, 12));\n",
       {out("y", 12), out("z", 12), out("w", 12)}},
      {"division by a negative signal",
       {neg, {-4, 2}},
       "",
       to_y("s0 / s1") + "  z <= std_logic_vector(to_signed(s0 rem s1, 12));\n" +
           "  w <= std_logic_vector(to_signed(s0 mod s1, 12));\n",
       {out("y", 12), out("z", 12), out("w", 12)}},
      {"division of naturals by a sum", {u4, {-2, 2}}, "", to_y("s0 / (s1 + 5) + 100 * (s0 mod (s1 + 3))"),
       {out("y", 12)}},
      {"a quotient of signals in a condition", {s4, {-4, 2}}, "", to_c("s0 / s1 > 1"), {out("c", 0)}},
      {"orderings against constants, signed", {s4}, "",
       to_c("s0 < -3", 1) + "  process (s0)\n    variable r : std_logic;\n  begin\n    for i in 0 to 0 loop\n"
                            "      r := '1';\n      exit when -5 >= s0;\n      r := '0';\n    end loop;\n    d <= r;\n"
                            "  end process;\n",
       {out("c", 0), out("d", 0)}},
  };
  for (const Design& d : designs) {
    SCOPED_TRACE(d.what);
    agree_with_ghdl(d);
  }
}

// Random expressions over signals of ugly ranges (not starting at 0, all
// negative, one bit wide, constants on either side), kept within 12 bits
// by interval arithmetic.
struct Interval {
  // Both bounds are included. The interval may be wider than the values that really occur, but
  // must not be narrower, since bounded relies on it.
  long low, high;
};

struct Generator {
  std::mt19937 random;
  std::vector<Ranged> signals;
  // An exit's condition is computed on bits: its divisors are powers of
  // two and its products have a constant factor.
  bool in_condition = false;

  // n must be positive. Taking the remainder of the engine's output, whose sequence the C++
  // standard fixes, gives the same picks with any standard library; a distribution class would not
  // promise that. Each call uses up one number, so an added or moved call changes the expressions
  // that follow.
  int pick(int n) { return int(random() % unsigned(n)); }

  // Returns the VHDL text and writes to range an interval holding its values. Depth 0 forces a
  // leaf, and above that one draw in four ends early, so the trees are of uneven shape.
  std::string expression(int depth, Interval& range) {
    if (depth == 0 || pick(4) == 0) {
      if (pick(3) == 0) {
        long c = long(pick(41)) - 20;
        range = {c, c};
        // A negative constant gets parentheses because it may land behind an operator, where VHDL
        // allows no bare sign: "s0 * (-3)".
        return c < 0 ? "(" + std::to_string(c) + ")" : std::to_string(c);
      }
      int k = pick(int(signals.size()));
      range = {signals[std::size_t(k)].low, signals[std::size_t(k)].high()};
      return "s" + std::to_string(k);
    }
    // Of the eight draws, 0 and 3 add, 1 subtracts, 2 multiplies, 4 negates, 5 takes abs, and 6
    // and 7 divide. The left operand is generated first since all of them need it.
    int op = pick(8);
    Interval a, b;
    std::string left = expression(depth - 1, a);
    if (op >= 6) {
      static const long kDivisors[] = {1, -1, 2, -2, 4, -4, 8, 16, 3, -3, 5, 7, -6, 10};
      // The order of the table matters: its first eight entries are the powers of two, which are
      // the ones a condition may use. A new divisor such as 9 belongs behind them, and 0 nowhere.
      long d = kDivisors[pick(in_condition ? 8 : 14)];
      static const char* const kDivisions[] = {" / ", " mod ", " rem "};
      int which = pick(3);
      long m = std::labs(d) - 1;
      // Truncating division by a fixed divisor is monotonic, so the ends of the operand's interval
      // give the ends of the result. A negative divisor swaps them, hence min and max: -20 to -13
      // divided by -3 gives 6 and 4, that is 4 to 6.
      if (which == 0) range = {std::min(a.low / d, a.high / d), std::max(a.low / d, a.high / d)};
      if (which == 1) range = d > 0 ? Interval{0, m} : Interval{-m, 0};
      // rem keeps the dividend's sign and can't exceed the dividend or |d| - 1 in magnitude: -20
      // to 5 rem 7 gives -6 to 5. mod, above, depends on the divisor's sign alone.
      if (which == 2) range = {a.low < 0 ? std::max(a.low, -m) : 0, a.high > 0 ? std::min(a.high, m) : 0};
      return "(" + left + kDivisions[which] + (d < 0 ? "(" + std::to_string(d) + ")" : std::to_string(d)) + ")";
    }
    if (op == 4) {
      range = {-a.high, -a.low};
      return "(-" + left + ")";
    }
    if (op == 5) {
      long m = std::max(std::labs(a.low), std::labs(a.high));
      // An interval that contains 0 has 0 as its least magnitude; otherwise the nearer end counts.
      // So -8 to 7 becomes 0 to 8, and -20 to -13 becomes 13 to 20.
      range = {a.low <= 0 && a.high >= 0 ? 0 : std::min(std::labs(a.low), std::labs(a.high)), m};
      return "(abs " + left + ")";
    }
    std::string right = op == 2 && in_condition ? expression(0, b) : expression(depth - 1, b);
    // In a condition the right factor is a leaf. If that leaf is a signal, recognised by an
    // interval of more than one value, a constant replaces it, so the left factor may be any
    // expression.
    if (op == 2 && in_condition && b.low != b.high) {
      long c = long(pick(41)) - 20;
      b = {c, c};
      right = c < 0 ? "(" + std::to_string(c) + ")" : std::to_string(c);
    }
    static const char* const kOps[] = {"+", "-", "*", "+"};
    if (op == 0 || op == 3) range = {a.low + b.low, a.high + b.high};
    // The operands are treated as independent: s0 - s0 over 0 to 15 yields -15 to 15 although the
    // value is 0. That only makes the interval wider.
    if (op == 1) range = {a.low - b.high, a.high - b.low};
    if (op == 2) {
      // A product's extremes lie at the corners: -8 to 7 times 5 to 12 gives -40, -96, 35 and 84,
      // so the interval is -96 to 84.
      long p[] = {a.low * b.low, a.low * b.high, a.high * b.low, a.high * b.high};
      range = {*std::min_element(p, p + 4), *std::max_element(p, p + 4)};
    }
    return "(" + left + " " + kOps[op] + " " + right + ")";
  }

  // Draws again until the interval fits 12 signed bits. There is no limit on the tries; a leaf
  // always fits with the ranges used here, so the loop comes to an end. Only the whole expression
  // is bounded, and its parts may be larger.
  std::string bounded(int depth, Interval& range) {
    for (;;) {
      std::string e = expression(depth, range);
      if (range.low >= -2048 && range.high <= 2047) return e;
    }
  }
};

TEST(IntegerArithmetic, RandomExpressionsAgreeWithASimulation) {
  const std::vector<Ranged> kRanges = {{0, 1}, {-1, 1}, {5, 3}, {-20, 3}, {-8, 4}, {0, 4}, {3, 2}, {-2, 2}, {100, 2}};
  Generator g{std::mt19937(51), {}};
  for (int round = 0; round < 30; ++round) {
    Design d;
    int bits = 0;
    // With at most 4 bits in a range, three signals need at most 12 bits, or 4096 vectors. The
    // break keeps that bound if a wider range joins the list, and the code below then works with
    // fewer signals.
    while (d.signals.size() < 3) {
      Ranged r = kRanges[std::size_t(g.pick(int(kRanges.size())))];
      if (bits + r.bits > 12) break;
      d.signals.push_back(r);
      bits += r.bits;
    }
    // Has to come before the first expression of the round, which picks its leaves from this list.
    g.signals = d.signals;
    Interval range{}, left{}, right{};
    std::string e = g.bounded(3, range);
    // Switched on for the two sides of the relation and off again afterwards, so that the next
    // round's y may once more use the other divisors and products of two signals.
    g.in_condition = true;
    std::string l = g.bounded(2, left), r = g.bounded(2, right);
    g.in_condition = false;
    static const char* const kRelations[] = {"<", "<=", ">", ">=", "=", "/="};
    std::string relation = kRelations[g.pick(6)];
    d.what = "y = " + e + ", c = " + l + " " + relation + " " + r;
    d.body = to_y(e) + to_c(l + " " + relation + " " + r, int(d.signals.size()));
    d.outputs = {out("y", 12), out("c", 0)};
    SCOPED_TRACE(d.what);
    // Optimisation level 3: the default level's two-level minimisation
    // takes minutes on some of these small adder networks; the table above
    // keeps the default level.
    agree_with_ghdl(d, {"-z", "3"});
  }
}

// Ports of ranged integer types: the test bench drives a and b from the
// bits of every vector and prints y's two's complement bits.
TEST(IntegerArithmetic, IntegerPortsAgreeWithASimulation) {
  std::string ghdl = toolrun::find_program("ghdl");
  if (ghdl.empty()) GTEST_SKIP() << "ghdl is not installed: the simulation oracle is skipped";
  // a is the lowest three bits of the vector and b the next three, as the bench splits them.
  // Vector 13 is 001101: a is 101, or -3, and b is 001, or 1.
  const std::vector<Port> ports = {{"a", 3, false, false}, {"b", 3, false, false}, {"y", 6, false, true}};
  // The wait lets y settle before it is read, and its bits are written from index 0 upwards,
  // lowest first. With a * b - a + 1, vector 13 gives 1 and the line "100000".
  const std::string bench =
      "library ieee;\nuse ieee.std_logic_1164.all;\nuse ieee.numeric_std.all;\nuse std.textio.all;\n"
      "entity tb is end;\narchitecture t of tb is\n"
      "  signal a : integer range -4 to 3;\n  signal b : integer range 0 to 7;\n  signal y : integer range -32 to 31;\n"
      "begin\n  dut : entity work.top port map (a, b, y);\n  process\n    variable l : line;\n"
      "    variable v : unsigned(5 downto 0);\n    variable o : signed(5 downto 0);\n  begin\n"
      "    for i in 0 to 63 loop\n      v := to_unsigned(i, 6);\n"
      "      a <= to_integer(signed(v(2 downto 0)));\n      b <= to_integer(v(5 downto 3));\n"
      "      wait for 1 ns;\n      o := to_signed(y, 6);\n"
      "      for k in 0 to 5 loop\n        write(l, to_bit(o(k)));\n      end loop;\n"
      "      writeline(output, l);\n    end loop;\n    wait;\n  end process;\nend;\n";
  // Each body stays within y's range of -32 to 31 for all 64 vectors; the first, for example, runs
  // from -23 to 19. A value outside would end GHDL's simulation with a bound error instead of a
  // line to compare.
  for (const char* body : {"a * b - a + 1", "abs a + b - 8 + (-a)", "(b - 4) * a + 3"}) {
    SCOPED_TRACE(body);
    std::string design = std::string(
                             "entity top is\n  port (a : in integer range -4 to 3;\n        b : in integer range 0 to 7;\n"
                             "        y : out integer range -32 to 31);\nend top;\narchitecture r of top is\nbegin\n  y <= ") +
                         body + ";\nend r;\n";
    ghdlkit::Scratch dir;
    ghdlkit::Synthesis s = ghdlkit::synthesise(dir, design);
    ASSERT_EQ(s.run.exit_code, 0) << design << s.run.out << s.run.err;
    blifsim::Logic logic(s.blif);
    ASSERT_EQ(logic.error, "") << s.blif;
    std::string failure;
    std::vector<std::string> trace = ghdlkit::ghdl_trace(dir, ghdl, design, bench, failure, "93");
    ASSERT_EQ(failure, "") << design;
    // The trace is not filtered here as it is in agree_with_ghdl, so any additional line of output
    // would shift the vectors and is caught by this count.
    ASSERT_EQ(trace.size(), 64u) << design;
    for (uint32_t v = 0; v < 64; ++v) ASSERT_EQ(ghdlkit::simulate(logic, ports, v), trace[v]) << "vector " << v << "\n" << design;
  }
}

}  // namespace
