// The operators that the stored packages write in VHDL, through whole
// netsmith runs: each design's BLIF is simulated by the test-side evaluator
// on every input vector and compared with GHDL's simulation of the same
// VHDL (the library's own vennick.vhd analysed into library vennick).
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "blif_logic_sim.h"
#include "ghdl_kit.h"
#include "oppack_ghdl.h"
#include "tool_run.h"

namespace {

using ghdlkit::Port;
using namespace oppackghdl;

// Sum, product, ordering (a boolean port), quotient and modulus of array_arith on 4-bit
// vectors; the quotient and modulus by zero are the package's: all ones and
// the dividend.
TEST(OperatorPackageGhdl, VectorArithmeticOfArrayArithAgreesOnEveryVector) {
  NEED_GHDL();
  Case c{"array_arith",
         {in("a", 4), in("b", 4), out("s", 5), out("p", 8), out("q", 4), out("m", 4), out("r", 4), out("d", 5),
          out("e", 0)},
         "library vennick;\nuse vennick.array_arith.all;\n",
         "",
         "  s <= a + b; p <= a * b; q <= a / b; m <= a mod b; r <= a rem b; d <= a - b; e <= a < b;\n",
         true};
  std::vector<std::string> ours = agree_with_ghdl(c);
  ASSERT_EQ(ours.size(), 256u);
  for (int a = 0; a < 16; ++a) {
    const std::string& line = ours[std::size_t(a)];  // b = 0
    EXPECT_EQ(field(line, c.ports, 4, false), 15) << a;
    EXPECT_EQ(field(line, c.ports, 5, false), a) << a;
    EXPECT_EQ(field(line, c.ports, 6, false), a) << a;
  }
}

// Ascending operands reach the package functions high element first, as
// descending ones do.
TEST(OperatorPackageGhdl, AscendingOperandsAgreeOnEveryVector) {
  NEED_GHDL();
  Case c{"ascending",
         {{"a", 4, true, false}, {"b", 4, true, false}, {"s", 5, true, true}, {"p", 8, true, true},
          {"q", 4, true, true}, {"m", 4, false, true}, {"d", 5, true, true}},
         "library vennick;\nuse vennick.array_arith.all;\n",
         "",
         "  s <= a + b; p <= a * b; q <= a / b; m <= a mod b; d <= a - b;\n"};
  agree_with_ghdl(c);
}

// A constant operand other than 1 takes the functions written out in VHDL
// (ripple carry, shift and add, restoring division).
TEST(OperatorPackageGhdl, ArithmeticByAConstantAgreesOnEveryVector) {
  NEED_GHDL();
  Case c{"constant operand",
         {in("a", 4), out("s", 5), out("p", 8), out("q", 4), out("m", 4), out("d", 5)},
         "library vennick;\nuse vennick.array_arith.all;\n",
         "",
         "  s <= a + \"0011\"; p <= a * \"0011\"; q <= a / \"0011\"; m <= a mod \"0011\"; d <= a - \"0011\";\n"};
  agree_with_ghdl(c);
}

// Products, quotients and remainders by powers of two are shifts and
// slices; a negative dividend is biased so that the quotient truncates.
TEST(OperatorPackageGhdl, PowersOfTwoAgreeOnEveryVector) {
  NEED_GHDL();
  Case vectors{"vectors by powers of two",
               {in("a", 4), out("p", 8), out("pl", 8), out("q", 4), out("m", 4), out("r", 4), out("big", 4)},
               "library vennick;\nuse vennick.array_arith.all;\n",
               "",
               "  p <= a * \"0100\"; pl <= \"0010\" * a; q <= a / \"0100\"; m <= a mod \"1000\";\n"
               "  r <= a rem \"0010\"; big <= a / \"1000\";\n"};
  agree_with_ghdl(vectors);
  Case integers{"integers by powers of two",
                {in("a", 4), in("b", 3), out("q2", 5), out("q4", 5), out("q8", 5), out("m4", 5), out("r4", 5),
                 out("p4", 8), out("l2", 8), out("nq", 5), out("nm", 5), out("nr", 5), out("np", 8)},
                "library num_bit;\nuse num_bit.numeric_bit.all;\n",
                "  signal x : integer range -8 to 7;\n  signal y : integer range 0 to 7;\n",
                "  x <= to_integer(signed(a));\n  y <= to_integer(unsigned(b));\n"
                "  q2 <= bit_vector(to_signed(x / 2, 5));\n  q4 <= bit_vector(to_signed(x / 4, 5));\n"
                "  q8 <= bit_vector(to_signed(x / 8, 5));\n  m4 <= bit_vector(to_signed(x mod 4, 5));\n"
                "  r4 <= bit_vector(to_signed(x rem 4, 5));\n  p4 <= bit_vector(to_signed(x * 4, 8));\n"
                "  l2 <= bit_vector(to_signed(2 * x, 8));\n  nq <= bit_vector(to_signed(y / 4, 5));\n"
                "  nm <= bit_vector(to_signed(y mod 2, 5));\n  nr <= bit_vector(to_signed(y rem 4, 5));\n"
                "  np <= bit_vector(to_signed(y * 8, 8));\n"};
  std::vector<std::string> ours = agree_with_ghdl(integers);
  ASSERT_EQ(ours.size(), 128u);
  EXPECT_EQ(field(ours[std::size_t(-7 & 15)], integers.ports, 3, true), -1);  // -7 / 4
  EXPECT_EQ(field(ours[std::size_t(-7 & 15)], integers.ports, 2, true), -3);  // -7 / 2
}

// Elements chosen by an index that reads signals, in arrays of either
// direction and with a lowest index above 0.
TEST(OperatorPackageGhdl, IndexingByASignalAgreesOnEveryVector) {
  NEED_GHDL();
  Case c{"indexing",
         {in("a", 4), {"z", 4, true, false}, in("b", 2), out("q", 0), out("qz", 0), out("qo", 0)},
         "library num_bit;\nuse num_bit.numeric_bit.all;\n",
         "  signal i : integer range 0 to 3;\n  signal j : integer range 2 to 5;\n"
         "  signal o : bit_vector(5 downto 2);\n",
         "  i <= to_integer(unsigned(b));\n  j <= i + 2;\n  o <= a xor z;\n"
         "  q <= a(i);\n  qz <= z(i);\n  qo <= o(j);\n"};
  agree_with_ghdl(c);
}

// Integer division, remainder and modulus with signed operands truncate
// toward zero (-7/2 = -3, -7/4 = -1), the remainder takes the dividend's
// sign and the modulus the divisor's; divisors run over 1..8 and -8..-1.
TEST(OperatorPackageGhdl, SignedIntegerDivisionTruncatesTowardZero) {
  NEED_GHDL();
  Case c{"signed integers",
         {in("a", 4), in("b", 3), out("q1", 5), out("q2", 5), out("r1", 5), out("r2", 5), out("m1", 5),
          out("m2", 5)},
         "library num_bit;\nuse num_bit.numeric_bit.all;\n",
         "  signal x : integer range -8 to 7;\n  signal d : integer range 1 to 8;\n"
         "  signal n : integer range -8 to -1;\n",
         "  x <= to_integer(signed(a));\n  d <= to_integer(unsigned(b)) + 1;\n  n <= -d;\n"
         "  q1 <= bit_vector(to_signed(x / d, 5));\n  q2 <= bit_vector(to_signed(x / n, 5));\n"
         "  r1 <= bit_vector(to_signed(x rem d, 5));\n  r2 <= bit_vector(to_signed(x rem n, 5));\n"
         "  m1 <= bit_vector(to_signed(x mod d, 5));\n  m2 <= bit_vector(to_signed(x mod n, 5));\n"};
  std::vector<std::string> ours = agree_with_ghdl(c);
  ASSERT_EQ(ours.size(), 128u);
  auto line = [&](int a, int b) { return ours[std::size_t((a & 15) | (b << 4))]; };
  EXPECT_EQ(field(line(-7, 1), c.ports, 2, true), -3);  // -7 / 2
  EXPECT_EQ(field(line(-7, 3), c.ports, 2, true), -1);  // -7 / 4
  EXPECT_EQ(field(line(-7, 3), c.ports, 3, true), 1);   // -7 / -4
  EXPECT_EQ(field(line(-7, 1), c.ports, 6, true), 1);   // -7 mod 2
  EXPECT_EQ(field(line(-7, 3), c.ports, 4, true), -3);  // -7 rem 4
}

// Signed integers by constants that are no powers of two, on either side
// and of either sign: the package bodies read the constant's bits through
// their parameters' lengths (-5 rem 4 = -1, -8 / 3 = -2, -7 mod 3 = 2).
TEST(OperatorPackageGhdl, SignedIntegersByConstantsAgreeOnEveryVector) {
  NEED_GHDL();
  // Several designs: with every output in one, optimisation takes minutes.
  Case divisions{"signed integers divided by constants",
                 {in("a", 4), out("q3", 5), out("qn", 5), out("r3", 5), out("r4", 5), out("rn", 5), out("m3", 5)},
                 "library num_bit;\nuse num_bit.numeric_bit.all;\n",
                 "  signal x : integer range -8 to 7;\n",
                 "  x <= to_integer(signed(a));\n"
                 "  q3 <= bit_vector(to_signed(x / 3, 5));\n  qn <= bit_vector(to_signed(x / (-3), 5));\n"
                 "  r3 <= bit_vector(to_signed(x rem 3, 5));\n  r4 <= bit_vector(to_signed(x rem 4, 5));\n"
                 "  rn <= bit_vector(to_signed(x rem (-3), 5));\n  m3 <= bit_vector(to_signed(x mod 3, 5));\n"};
  std::vector<std::string> ours = agree_with_ghdl(divisions);
  ASSERT_EQ(ours.size(), 16u);
  EXPECT_EQ(field(ours[std::size_t(-5 & 15)], divisions.ports, 4, true), -1);  // -5 rem 4
  EXPECT_EQ(field(ours[std::size_t(-8 & 15)], divisions.ports, 1, true), -2);  // -8 / 3
  EXPECT_EQ(field(ours[std::size_t(-7 & 15)], divisions.ports, 6, true), 2);   // -7 mod 3
  Case negative_modulus{"signed integers modulo a negative constant",
                        {in("a", 4), out("mn", 5)},
                        "library num_bit;\nuse num_bit.numeric_bit.all;\n",
                        "  signal x : integer range -8 to 7;\n",
                        "  x <= to_integer(signed(a));\n  mn <= bit_vector(to_signed(x mod (-3), 5));\n"};
  agree_with_ghdl(negative_modulus);
  Case products{"signed integers times constants",
                {in("a", 4), out("p3", 8), out("pl", 8), out("pn", 8)},
                "library num_bit;\nuse num_bit.numeric_bit.all;\n",
                "  signal x : integer range -8 to 7;\n",
                "  x <= to_integer(signed(a));\n"
                "  p3 <= bit_vector(to_signed(x * 3, 8));\n  pl <= bit_vector(to_signed(5 * x, 8));\n"
                "  pn <= bit_vector(to_signed(x * (-3), 8));\n"};
  agree_with_ghdl(products);
  Case sums{"signed integers plus constants",
            {in("a", 4), out("s3", 6), out("d3", 6), out("c3", 6), out("sn", 6)},
            "library num_bit;\nuse num_bit.numeric_bit.all;\n",
            "  signal x : integer range -8 to 7;\n",
            "  x <= to_integer(signed(a));\n"
            "  s3 <= bit_vector(to_signed(x + 3, 6));\n  d3 <= bit_vector(to_signed(x - 3, 6));\n"
            "  c3 <= bit_vector(to_signed(3 - x, 6));\n  sn <= bit_vector(to_signed(x + (-5), 6));\n"};
  agree_with_ghdl(sums);
}

// A function's local sized by an array parameter's length, called with a
// static conversion among actuals that read signals: the length is the
// actual's, not one element's.
TEST(OperatorPackageGhdl, LengthsOfStaticConversionActualsAgree) {
  NEED_GHDL();
  Case c{"length of a static actual",
         {in("a", 4), out("m1", 4), out("m2", 4), out("m3", 4)},
         "library num_bit;\nuse num_bit.numeric_bit.all;\n",
         "  function copied (a, b : bit_vector) return bit_vector is\n"
         "    variable y : bit_vector(b'length - 1 downto 0) := b;\n"
         "  begin\n    return y xor a;\n  end copied;\n"
         "  function blank (a, b : bit_vector) return bit_vector is\n"
         "    variable y : bit_vector(b'length - 1 downto 0);\n"
         "  begin\n    return y xor a;\n  end blank;\n"
         "  function top_bit (a, b : bit_vector) return bit_vector is\n"
         "    variable y : bit_vector(b'length - 1 downto 0) := b;\n"
         "  begin\n    return a and (y(y'length - 1) & y(y'length - 1) & y(y'length - 1) & y(0));\n"
         "  end top_bit;\n",
         "  m1 <= copied(a, bit_vector(to_unsigned(3, 4)));\n  m2 <= blank(a, bit_vector(to_unsigned(3, 4)));\n"
         "  m3 <= top_bit(a, bit_vector(to_signed(-6, 4)));\n"};
  agree_with_ghdl(c);
}

// Sums, differences, products and negations of integers of mixed ranges.
TEST(OperatorPackageGhdl, IntegerArithmeticOfMixedRangesAgrees) {
  NEED_GHDL();
  Case c{"mixed integers",
         {in("a", 4), in("b", 3), out("s", 6), out("t", 6), out("p", 8), out("u", 6), out("w", 6)},
         "library num_bit;\nuse num_bit.numeric_bit.all;\n",
         "  signal x : integer range -8 to 7;\n  signal y : integer range 0 to 7;\n",
         "  x <= to_integer(signed(a));\n  y <= to_integer(unsigned(b));\n"
         "  s <= bit_vector(to_signed(x + y, 6));\n  t <= bit_vector(to_signed(y - x, 6));\n"
         "  p <= bit_vector(to_signed(x * y, 8));\n  u <= bit_vector(to_signed(-y, 6));\n"
         "  w <= bit_vector(to_signed(abs x, 6));\n"};
  agree_with_ghdl(c);
}

}  // namespace

namespace {

// Signed orderings, checked by the test's own arithmetic on every vector:
// -1 < 0 is true (the sign bits differ).
TEST(OperatorPackageRuns, SignedIntegerOrderingsAreRightOnEveryVector) {
  const char* vhdl =
      "library num_bit;\nuse num_bit.numeric_bit.all;\n"
      "entity cmp is\n"
      "  port (a, b : in bit_vector(3 downto 0); lt, le, gt, ge, ult : out boolean);\n"
      "end cmp;\n"
      "library num_bit;\nuse num_bit.numeric_bit.all;\n"
      "architecture rtl of cmp is\n"
      "  signal x, y : integer range -8 to 7;\n  signal ux : integer range 0 to 15;\n"
      "begin\n"
      "  x <= to_integer(signed(a));\n  y <= to_integer(signed(b));\n  ux <= to_integer(unsigned(a));\n"
      "  lt <= x < y;\n  le <= x <= y;\n  gt <= x > y;\n  ge <= x >= y;\n  ult <= ux < y;\n"
      "end rtl;\n";
  ghdlkit::Scratch dir;
  ghdlkit::Synthesis s = ghdlkit::synthesise(dir, vhdl);
  ASSERT_EQ(s.run.exit_code, 0) << s.run.out << s.run.err;
  blifsim::Logic logic(s.blif);
  ASSERT_EQ(logic.error, "") << s.blif;
  for (int va = 0; va < 16; ++va)
    for (int vb = 0; vb < 16; ++vb) {
      int x = va >= 8 ? va - 16 : va, y = vb >= 8 ? vb - 16 : vb;
      std::map<std::string, int> inputs;
      for (int k = 0; k < 4; ++k) {
        inputs["a_" + std::to_string(k)] = (va >> k) & 1;
        inputs["b_" + std::to_string(k)] = (vb >> k) & 1;
      }
      std::map<std::string, int> o = logic.run(inputs);
      std::map<std::string, int> expected = {
          {"lt", x < y}, {"le", x <= y}, {"gt", x > y}, {"ge", x >= y}, {"ult", va < y}};
      for (const auto& [port, value] : expected)
        ASSERT_EQ(o[port], value) << port << " x=" << x << " y=" << y << "\n" << s.blif;
    }
}

}  // namespace

namespace {

// Literal i of st has code bit i.
const char kOneHotType[] =
    "library vennick;\nuse vennick.attributes.all;\n"
    "package p is\n"
    "  type st is (s0, s1, s2, s3);\n"
    "  attribute enum_encoding of st : type is \"one hot\";\n"
    "  type table is array (st) of bit;\n"
    "end p;\n";

// One-hot codes of two signals: "=", "/=" and the orderings go to the
// one-hot package. Literal i is code bit i; every pair of legal codes is
// checked by literal position (0100 = 0100 is true, 0100 = 0010 false).
TEST(OperatorPackageRuns, OneHotComparisonsFollowTheLiteralOrder) {
  const std::string vhdl = std::string(kOneHotType) +
      "use work.p.all;\n"
      "entity oh is\n"
      "  port (u, v : in st; e, n, lt, le, gt, ge : out boolean);\n"
      "end oh;\n"
      "use work.p.all;\n"
      "architecture rtl of oh is\n"
      "begin\n"
      "  e <= u = v; n <= u /= v; lt <= u < v; le <= u <= v; gt <= u > v; ge <= u >= v;\n"
      "end rtl;\n";
  ghdlkit::Scratch dir;
  ghdlkit::Synthesis s = ghdlkit::synthesise(dir, vhdl);
  ASSERT_EQ(s.run.exit_code, 0) << s.run.out << s.run.err;
  blifsim::Logic logic(s.blif);
  ASSERT_EQ(logic.error, "") << s.blif;
  auto inputs = [](int u_literal, int v_literal) {
    std::map<std::string, int> in;
    for (int k = 0; k < 4; ++k) {
      in["u_" + std::to_string(k)] = k == u_literal;
      in["v_" + std::to_string(k)] = k == v_literal;
    }
    return in;
  };
  for (int x = 0; x < 4; ++x)
    for (int y = 0; y < 4; ++y) {
      std::map<std::string, int> o = logic.run(inputs(x, y));
      std::map<std::string, int> expected = {{"e", x == y}, {"n", x != y}, {"lt", x < y},
                                             {"le", x <= y}, {"gt", x > y},  {"ge", x >= y}};
      for (const auto& [port, value] : expected)
        EXPECT_EQ(o[port], value) << port << " s" << x << " s" << y << "\n" << s.blif;
    }
}

}  // namespace

namespace {

// An array indexed by a one-hot type, chosen by a signal of that type: the
// element of the literal whose bit is set.
TEST(OperatorPackageRuns, IndexingByAOneHotSignalPicksTheLiteralsElement) {
  const std::string vhdl = std::string(kOneHotType) +
      "use work.p.all;\n"
      "entity ix is\n"
      "  port (u : in st; a : in bit_vector(3 downto 0); q : out bit);\n"
      "end ix;\n"
      "use work.p.all;\n"
      "architecture rtl of ix is\n"
      "  signal t : table;\n"
      "begin\n"
      "  t <= (a(0), a(1), a(2), a(3));\n"
      "  q <= t(u);\n"
      "end rtl;\n";
  ghdlkit::Scratch dir;
  ghdlkit::Synthesis s = ghdlkit::synthesise(dir, vhdl);
  ASSERT_EQ(s.run.exit_code, 0) << s.run.out << s.run.err;
  blifsim::Logic logic(s.blif);
  ASSERT_EQ(logic.error, "") << s.blif;
  for (int literal = 0; literal < 4; ++literal)
    for (int a = 0; a < 16; ++a) {
      std::map<std::string, int> in;
      for (int k = 0; k < 4; ++k) {
        in["u_" + std::to_string(k)] = k == literal;
        in["a_" + std::to_string(k)] = (a >> k) & 1;
      }
      EXPECT_EQ(logic.run(in)["q"], (a >> literal) & 1) << "s" << literal << " a=" << a << "\n" << s.blif;
    }
}

}  // namespace

namespace {

// Every ordering and equality, of two values and of a value and a constant
// on either side, signed and unsigned, as vectors of numeric_std (also
// ascending) and of std_logic_arith and as integers of numeric_bit (a 4-bit
// and a 3-bit operand, so the widths differ). The constants are negative and positive:
// x <= -3 is false for x = -2.
TEST(OperatorPackageGhdl, OrderingsAgainstConstantsAgreeOnEveryVector) {
  NEED_GHDL();
  struct Family {
    const char* what;
    const char* context;
    const char* declarations;
    const char* conversions;
    bool logic;       // std_logic_vector inputs
    bool synopsys;
    std::vector<int> constants;
  };
  const char* numeric_std = "library ieee;\nuse ieee.std_logic_1164.all;\nuse ieee.numeric_std.all;\n";
  const char* arith = "library ieee;\nuse ieee.std_logic_1164.all;\nlibrary synopsys;\nuse synopsys.std_logic_arith.all;\n";
  const char* numeric_bit = "library num_bit;\nuse num_bit.numeric_bit.all;\n";
  const Family families[] = {
      {"numeric_std signed", numeric_std, "  signal x : signed(3 downto 0);\n  signal y : signed(2 downto 0);\n",
       "  x <= signed(a);\n  y <= signed(b);\n", true, false, {-3, 1}},
      {"numeric_std signed ascending", numeric_std, "  signal x : signed(0 to 3);\n  signal y : signed(0 to 2);\n",
       "  x <= signed(a);\n  y <= signed(b);\n", true, false, {-3, 1}},
      {"numeric_std unsigned", numeric_std, "  signal x : unsigned(3 downto 0);\n  signal y : unsigned(2 downto 0);\n",
       "  x <= unsigned(a);\n  y <= unsigned(b);\n", true, false, {5, 0}},
      {"std_logic_arith signed", arith, "  signal x : signed(3 downto 0);\n  signal y : signed(2 downto 0);\n",
       "  x <= signed(a);\n  y <= signed(b);\n", true, true, {-3, 2}},
      {"std_logic_arith unsigned", arith, "  signal x : unsigned(3 downto 0);\n  signal y : unsigned(2 downto 0);\n",
       "  x <= unsigned(a);\n  y <= unsigned(b);\n", true, true, {5, 1}},
      {"signed integers", numeric_bit, "  signal x : integer range -8 to 7;\n  signal y : integer range -4 to 3;\n",
       "  x <= to_integer(signed(a));\n  y <= to_integer(signed(b));\n", false, false, {-3, 2}},
      {"natural integers", numeric_bit, "  signal x : integer range 0 to 15;\n  signal y : integer range 0 to 7;\n",
       "  x <= to_integer(unsigned(a));\n  y <= to_integer(unsigned(b));\n", false, false, {5, 0}},
  };
  const std::vector<std::pair<const char*, const char*>> operators = {
      {"lt", "<"}, {"le", "<="}, {"gt", ">"}, {"ge", ">="}, {"eq", "="}, {"ne", "/="}};
  for (const Family& f : families) {
    Port a{"a", 4, false, false, f.logic}, b{"b", 3, false, false, f.logic};
    std::vector<Port> ports = {a, b};
    std::ostringstream body;
    body << f.conversions;
    auto constant = [](int v) { return std::to_string(v); };
    for (const auto& [name, op] : operators) {
      std::vector<std::pair<std::string, std::string>> forms = {{"n", std::string("x ") + op + " y"}};
      for (std::size_t k = 0; k < f.constants.size(); ++k) {
        std::string v = constant(f.constants[k]), at = std::to_string(k);
        forms.push_back({"r" + at, std::string("x ") + op + " " + v});
        forms.push_back({"l" + at, v + " " + op + " x"});
      }
      for (const auto& [form, text] : forms) {
        std::string port = std::string(name) + "_" + form;
        ports.push_back(out("", 0));
        ports.back().name = port;
        body << "  " << port << " <= " << text << ";\n";
      }
    }
    std::string text = body.str();
    Case c{f.what, ports, f.context, f.declarations, text.c_str(), true, f.synopsys};
    std::vector<std::string> ours = agree_with_ghdl(c);
    ASSERT_EQ(ours.size(), 128u) << f.what;
    // By hand: x = -2 (1110) against -3, and the sign bits apart (-1 < 0).
    if (f.constants[0] < 0) {
      const std::string& line = ours[0xe];  // x = -2, y = 0
      for (std::size_t k = 2; k < ports.size(); ++k) {
        const std::string& port = ports[k].name;
        bool expected = port == "le_r0" ? false : port == "gt_r0" ? true : port == "ge_l0" ? false : port == "lt_l0" ? true
                      : port == "lt_n" ? true : port == "ge_n" ? false : line[k - 2] == '1';
        EXPECT_EQ(line[k - 2] == '1', expected) << f.what << ": " << port << " at x = -2, y = 0";
      }
    }
  }
}

}  // namespace

namespace {

// Parenthesised operands of operators, abs of a signed vector and the
// numeric package's shifts by constants (srl is written as sll by the
// negated count).
TEST(OperatorPackageGhdl, ParenthesisedOperandsAbsAndShiftsAgreeOnEveryVector) {
  NEED_GHDL();
  Port a{"a", 4, false, false, true};
  Port q{"q", 4, false, true, true}, s{"s", 5, false, true, true}, t{"t", 4, false, true, true},
      r{"r", 4, false, true, true}, h{"h", 4, false, true, true};
  Case c{"parenthesised operands",
         {a, q, s, t, r, h, out("lt", 0), out("ge", 0)},
         "library ieee;\nuse ieee.std_logic_1164.all;\nuse ieee.numeric_std.all;\n",
         "",
         "  q <= std_logic_vector(abs(signed(a)));\n"
         "  s <= std_logic_vector(resize(signed(a), 5) + (-3));\n"
         "  t <= std_logic_vector((3) + unsigned(a));\n"
         "  r <= std_logic_vector(unsigned(a) srl 1);\n"
         "  h <= std_logic_vector(signed(a) sll (2));\n"
         "  lt <= signed(a) < (-3);\n  ge <= (2) >= signed(a);\n",
         true};
  agree_with_ghdl(c);
}

}  // namespace
