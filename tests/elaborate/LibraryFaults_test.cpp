// Everyday library calls that used to end a run: unary operators and
// parenthesised actuals of inlined calls, std_match of signals, the vendor
// conv_integer in arithmetic, deferred constants whose completion writes
// the constraint again, and outputs nothing assigns. Each design runs
// through the whole netsmith run; its BLIF is simulated by the test-side
// evaluator on every input vector and compared with GHDL's simulation of
// the same VHDL (or of an oracle body written with numeric_std where the
// design uses the vendor packages).
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "blif_logic_sim.h"
#include "ghdl_agree.h"
#include "ghdl_kit.h"

namespace {

using ghdlkit::Port;
using ghdlkit::logic_in;
using ghdlkit::logic_out;

const char* const kNumeric = "library ieee;\nuse ieee.std_logic_1164.all;\nuse ieee.numeric_std.all;\n";
// numeric_std is left out on purpose of visibility: it declares signed and unsigned too, and two
// use clauses offering different types of one name make neither directly visible.
const char* const kVendor =
    "library ieee, synopsys;\nuse ieee.std_logic_1164.all;\nuse synopsys.std_logic_arith.all;\n"
    "use synopsys.std_logic_unsigned.all;\n";

// Rows fill the fields by position, so a row with an oracle also has to write the package and the
// context before it, as in "", kVendor, and a row that sets unknown_any has to write all of them.
struct Case {
  const char* what;
  std::vector<Port> ports;
  std::string declarations;  // of the architecture
  const char* body;
  // The name p is fixed by the use clause that design_text writes. An empty string means that
  // there is no package and no such clause.
  const char* package = "";  // a package "p" (with its body) the design uses
  const char* context = kNumeric;
  const char* oracle = "";  // the body GHDL runs instead (with numeric_std)
  bool unknown_any = false;  // a metalogic output of GHDL's allows either bit
};

// The context and body are parameters rather than read from the case, so that the same ports,
// declarations and package can be written a second time around the oracle's body.
std::string design_text(const Case& c, const char* context, const char* body) {
  std::ostringstream d;
  std::string use = *c.package ? "use work.p.all;\n" : "";
  // A context clause covers just the design unit after it, so it is written before the package and
  // again before the entity. The package's body needs none of its own: it takes over that of its
  // package declaration.
  if (*c.package) d << context << c.package << "\n";
  d << context << use << "entity top is\n  port (";
  for (std::size_t k = 0; k < c.ports.size(); ++k)
    d << (k ? ";\n        " : "") << c.ports[k].name << " : " << (c.ports[k].output ? "out " : "in ")
      << c.ports[k].type();
  d << ");\nend top;\n\n" << context << use;
  d << "architecture rtl of top is\n" << c.declarations << "begin\n" << body << "end rtl;\n";
  return d.str();
}

void agree_with_ghdl(const Case& c) {
  std::string design = design_text(c, c.context, c.body);
  // The oracle is built with kNumeric whatever the case's context is. A case's declarations thus
  // have to compile in both contexts, which kShown does, using no more than std_logic. Without an
  // oracle, GHDL runs the very text that netsmith gets.
  ghdlkit::expect_agreement(c.what, c.ports, design, *c.oracle ? design_text(c, kNumeric, c.oracle) : design,
                            c.unknown_any);
}

// The array's length is deduced from the argument, so a row can be added to a table without a
// count to keep in step.
template <std::size_t N>
void agree_with_ghdl(const Case (&cases)[N]) {
  for (const Case& c : cases) {
    // Names the row in each failure reported below it; the tables share one call, whose own line
    // would not tell the rows apart.
    SCOPED_TRACE(c.what);
    agree_with_ghdl(c);
  }
}


// A boolean shown as a std_logic through a table indexed by it.
const char* const kShown =
    "  type flag_map is array (boolean) of std_logic;\n  constant shown : flag_map := ('0', '1');\n";

// abs keeps its operand's width, so the most negative value stays as it is: 1000 gives 1000. srl
// fills with '0' for a signed operand too, so 1000 srl 3 is 0001, not 1111, and 0001 ror 1 is
// 1000.
TEST(LibraryFaults, UnaryOperatorsAndParenthesisedActualsOfInlinedCalls) {
  const Case cases[] = {
      {"abs of a signed conversion, and of a signal", {logic_in("c", 4), logic_out("y", 4), logic_out("z", 3)},
       "  signal s : signed(2 downto 0);\n",
       "  y <= std_logic_vector(abs(signed(c)));\n  s <= signed(c(3 downto 1));\n  z <= std_logic_vector(abs s);\n"},
      {"srl and ror call sll and rol with a negated count", {logic_in("c", 4), logic_out("y", 4), logic_out("z", 4), logic_out("w", 4)}, "",
       "  y <= std_logic_vector(unsigned(c) srl 1);\n  z <= std_logic_vector(signed(c) srl 3);\n"
       "  w <= std_logic_vector(unsigned(c) ror 1);\n"},
      {"parenthesised actuals, positional and named", {logic_in("c", 4), logic_out("y", 4), logic_out("z", 6)}, "",
       "  y <= std_logic_vector(shift_right((unsigned(c)), (1)));\n"
       "  z <= std_logic_vector(resize(arg => (signed(c)), new_size => (6)));\n"},
  };
  agree_with_ghdl(cases);
}

// GHDL's 'X' prints as '0' through to_bit; the netlist drives a metalogic
// value as 0 (a literal 'X' read as an index once picked the entry of '1').
TEST(LibraryFaults, MetalogicLiteralsIndexTablesByTheirPositions) {
  // y should read 000100010 in the order written: only '1' and 'H' become '1', 'L' and '0' become
  // '0', and the rest become 'X', which counts as 0. The constant XU1H gives 0011 in the same way,
  // and w is 0 for both values of a, as 'X' xor anything is 'X'.
  const Case cases[] = {
      {"to_x01 and to_ux01 of each literal, and of a constant holding metalogic values",
       {logic_in("a", 0), logic_out("y", 9, true), logic_out("z", 4), logic_out("w", 0)},
       "  constant k : std_logic_vector(3 downto 0) := \"XU1H\";\n",
       "  y <= to_x01('U') & to_x01('X') & to_x01(std_ulogic'('0')) & to_x01(std_ulogic'('1')) & to_x01('Z')"
       " & to_x01('W') & to_x01('L') & to_x01('H') & to_x01('-');\n"
       "  z <= to_x01(k);\n  w <= to_ux01('X') xor a;\n"},
      {"string literals holding metalogic and don't-care values as actuals",
       {logic_in("a", 0), logic_out("y", 4), logic_out("z", 4, true)}, "",
       "  y <= to_x01(std_logic_vector'(\"XU1H\"));\n"
       "  z <= to_ux01(std_logic_vector'(\"W-0L\")) or (a & a & a & a);\n"},
  };
  agree_with_ghdl(cases);
}

// A scalar constant compares as the literal it holds: 'U' is no '0', 'X'
// no '1' and 'H' no '1', though their codes agree.
TEST(LibraryFaults, ConstantsHoldingLiteralsCompareAsThoseLiterals) {
  // Expected is 001011 for y: the comparisons of u with '0', x with '1' and h with '1' are false,
  // the two inequalities and the last equality true. z simply follows a, which shows that a
  // constant still compares normally with a signal.
  const Case cases[] = {
      {"equalities of constants against literals, constants and signals",
       {logic_in("a", 0), logic_out("y", 6), logic_out("z", 0)},
       std::string(kShown) +
           "  constant u : std_ulogic := 'U';\n  constant x : std_logic := 'X';\n"
           "  constant h : std_ulogic := 'H';\n  constant one : std_ulogic := '1';\n",
       "  y <= shown(u = '0') & shown(x = '1') & shown(x /= '1') & shown(h = '1') & shown(h /= one)"
       " & shown(one = '1');\n"
       "  z <= shown(a = one);\n"},
  };
  agree_with_ghdl(cases);
}

// The first index picks the row and the second the column, both in the declared order of
// std_ulogic: 'U', 'X', '0', '1', 'Z', 'W', 'L', 'H', '-'. So t('1', 'H') is the eighth entry of
// the fourth row, '1'.
const char* const kTable =
    "  type logic_table is array (std_ulogic, std_ulogic) of std_ulogic;\n"
    "  constant t : logic_table := (\n"
    "    ('U', 'X', '0', '1', 'Z', 'W', 'L', 'H', '-'), ('X', 'X', '0', '1', 'X', 'X', '0', '1', 'X'),\n"
    "    ('0', '0', '0', 'X', '0', '0', '0', 'X', 'X'), ('1', '1', 'X', '1', '1', '1', 'X', '1', 'X'),\n"
    "    ('Z', 'X', '0', '1', 'Z', 'W', 'L', 'H', 'X'), ('W', 'X', '0', '1', 'W', 'W', 'W', 'W', 'X'),\n"
    "    ('L', 'X', '0', '1', 'L', 'W', 'L', 'W', 'X'), ('H', 'X', '0', '1', 'H', 'W', 'W', 'H', 'X'),\n"
    "    ('-', 'X', 'X', 'X', 'X', 'X', 'X', 'X', 'X'));\n";

// Where GHDL's result is metalogic the netlist may hold either bit.
TEST(LibraryFaults, TablesOfTwoDimensions) {
  // These rows set unknown_any because conflicting values meet: t(a, b) is 'X' whenever a and b
  // differ, and resolved gives 'X' unless its drivers agree. With one driver the result is that
  // bit itself, so w follows d(2).
  const Case cases[] = {
      {"static entries of a user's table", {logic_in("a", 0), logic_out("y", 5)}, kTable,
       "  y <= t('1', 'H') & t('0', 'L') & t('Z', '1') & t('H', 'L') & (t('L', 'Z') xor a);\n", "", kNumeric, "",
       true},
      {"entries at signals, one index static and both", {logic_in("a", 0), logic_in("b", 0), logic_out("y", 4)}, kTable,
       "  y <= t(a, b) & t('Z', a) & t(b, 'H') & t(t(a, 'Z'), b);\n", "", kNumeric, "", true},
      {"resolved over two and three drivers, and of one", {logic_in("d", 3), logic_out("y", 0), logic_out("z", 0), logic_out("w", 0)}, "",
       "  y <= resolved(std_ulogic_vector(d(1 downto 0)));\n  z <= resolved(std_ulogic_vector(d));\n"
       "  w <= resolved(std_ulogic_vector(d(2 downto 2)));\n",
       "", kNumeric, "", true},
  };
  agree_with_ghdl(cases);
}

TEST(LibraryFaults, StdMatchOfSignalsAndPatterns) {
  // The pattern 1-0 leaves the middle bit free, so w is '1' for b = 4 and b = 6. In the second row
  // the outputs don't depend on a: lengths of 2 and 3 never match, 'X' in a pattern never does,
  // and a pattern of '-' alone always does, giving '0', '0' and '1'.
  const Case cases[] = {
      {"two vectors, two bits and a vector against a pattern with '-'",
       {logic_in("a", 3), logic_in("b", 3), logic_out("y", 0), logic_out("z", 0), logic_out("w", 0)}, kShown,
       "  y <= shown(std_match(a, b));\n  z <= shown(std_match(a(0), b(2)));\n"
       "  w <= shown(std_match(unsigned(b), \"1-0\"));\n"},
      {"lengths that differ and metalogic in the pattern never match, '-' always does",
       {logic_in("a", 2), logic_out("y", 0), logic_out("z", 0), logic_out("w", 0)}, kShown,
       "  y <= shown(std_match(a, a & '1'));\n  z <= shown(std_match(a, \"X-\"));\n"
       "  w <= shown(std_match(signed(a), \"--\"));\n"},
  };
  agree_with_ghdl(cases);
}

TEST(LibraryFaults, EverydayNumericAndLogicCalls) {
  // Some operands show where kinds differ: shift_right by 2 turns a signed 1000 into 1110, and
  // rotating 4 bits by 5 is rotating by 1. A signed resize to 2 bits keeps the sign and the lowest
  // bit, so 1001 becomes 11, where cutting off the top would give 01.
  const Case cases[] = {
      {"shift_right and rotate_left of both kinds", {logic_in("c", 4), logic_out("y", 4), logic_out("z", 4), logic_out("w", 4), logic_out("u", 4)},
       "",
       "  y <= std_logic_vector(shift_right(signed(c), 2));\n  z <= std_logic_vector(shift_right(unsigned(c), 3));\n"
       "  w <= std_logic_vector(rotate_left(unsigned(c), 1));\n  u <= std_logic_vector(rotate_left(signed(c), 5));\n"},
      {"xor, nand and not of vectors", {logic_in("a", 3), logic_in("b", 3), logic_out("y", 3), logic_out("z", 3), logic_out("w", 3)}, "",
       "  y <= a xor b;\n  z <= a nand b;\n  w <= not (a or b);\n"},
      {"to_integer of a signed and resize of a signed", {logic_in("c", 4), logic_out("y", 5), logic_out("z", 2)}, "",
       "  y <= std_logic_vector(to_signed(to_integer(signed(c)) * 2, 5));\n"
       "  z <= std_logic_vector(resize(signed(c), 2));\n"},
  };
  agree_with_ghdl(cases);
}

TEST(LibraryFaults, OrderingsProductsAndIntegerReads) {
  // The same bits are read with both signs: 1101 is -3, so it is at most -3 and not above 2, yet
  // as unsigned it is 13 and at least 9. Result widths hold the extremes: -4 * -4 is 16 in 6
  // signed bits, and 7 + 7 is 14 in 4 unsigned ones.
  const Case cases[] = {
      {"signed orderings against integers", {logic_in("c", 4), logic_out("y", 0), logic_out("z", 0), logic_out("w", 0), logic_out("u", 0)}, kShown,
       "  y <= shown(signed(c) <= -3);\n  z <= shown(signed(c) > 2);\n  w <= shown(signed(c) = -1);\n"
       "  u <= shown(unsigned(c) >= 9);\n"},
      {"products and rotate_right", {logic_in("a", 3), logic_in("b", 3), logic_out("y", 6), logic_out("z", 3)}, "",
       "  y <= std_logic_vector(signed(a) * signed(b));\n  z <= std_logic_vector(rotate_right(unsigned(a), 1));\n"},
      {"to_integer in a comparison and to_unsigned of a sum", {logic_in("a", 3), logic_in("b", 3), logic_out("y", 0), logic_out("z", 4)},
       kShown, "  y <= shown(to_integer(unsigned(a)) < to_integer(unsigned(b)));\n"
       "  z <= std_logic_vector(to_unsigned(to_integer(unsigned(a)) + to_integer(unsigned(b)), 4));\n"},
  };
  agree_with_ghdl(cases);
}

TEST(LibraryFaults, VendorArithmeticAndComparisons) {
  // A vendor sum of signed and unsigned is signed and one bit wider than the unsigned operand, so
  // the oracle first extends a by its sign and b by zero to 4 bits. With a = 100 and b = 111 that
  // is -4 + 7 = 3; read in 3 bits, b would be -1. The integer sum wraps: 3 + 1 in 3 bits is 100.
  const Case cases[] = {
      {"unsigned vector arithmetic and comparisons",
       {logic_in("a", 3), logic_in("b", 3), logic_out("y", 3), logic_out("z", 3), logic_out("w", 0), logic_out("u", 0)}, kShown,
       "  y <= a + b;\n  z <= a - 1;\n  w <= shown(a < b);\n  u <= shown(a = 5);\n", "", kVendor,
       "  y <= std_logic_vector(unsigned(a) + unsigned(b));\n  z <= std_logic_vector(unsigned(a) - 1);\n"
       "  w <= shown(unsigned(a) < unsigned(b));\n  u <= shown(unsigned(a) = 5);\n"},
      {"mixed vendor signed and unsigned", {logic_in("a", 3), logic_in("b", 3), logic_out("y", 4), logic_out("z", 3), logic_out("w", 0)}, kShown,
       "  y <= std_logic_vector(signed(a) + unsigned(b));\n"
       "  z <= std_logic_vector(conv_signed(conv_integer(signed(a)) + 1, 3));\n"
       "  w <= shown(signed(a) < signed(b));\n", "", kVendor,
       "  y <= std_logic_vector(resize(signed(a), 4) + signed(resize(unsigned(b), 4)));\n"
       "  z <= std_logic_vector(to_signed(to_integer(signed(a)) + 1, 3));\n"
       "  w <= shown(signed(a) < signed(b));\n"},
  };
  agree_with_ghdl(cases);
}

TEST(LibraryFaults, MoreNumericAndLogicCalls) {
  // The unsigned difference wraps modulo 8, so 2 - 5 gives 101. The shift goes through bit_vector,
  // whose sll fills with '0': 101 becomes 010.
  const Case cases[] = {
      {"differences, inequalities, to_01 and signed orderings of signals",
       {logic_in("a", 3), logic_in("b", 3), logic_out("y", 3), logic_out("z", 0), logic_out("w", 3), logic_out("u", 0)}, kShown,
       "  y <= std_logic_vector(unsigned(a) - unsigned(b));\n  z <= shown(unsigned(a) /= 3);\n"
       "  w <= std_logic_vector(to_01(unsigned(a)) and unsigned(b));\n  u <= shown(signed(a) >= signed(b));\n"},
      {"conversions to bits and back, to_x01z, a vector and a bit",
       {logic_in("a", 3), logic_in("b", 0), logic_out("y", 3), logic_out("z", 0), logic_out("w", 3)}, "",
       "  y <= to_stdlogicvector(to_bitvector(a) sll 1);\n  z <= to_x01z(b) and '1';\n"
       "  w <= a and (b & b & b);\n"},
  };
  agree_with_ghdl(cases);
}

TEST(LibraryFaults, VendorConvIntegerInArithmetic) {
  // Outputs are wide enough for the extremes, so no result is cut short by accident: 7 + 1 is 8,
  // -4 - 1 is -5 and 2 * 7 is 14, each in 4 bits. The last row does cut: the vendor conversion to
  // 2 bits drops the top one, 101 to 01. Its oracle is therefore a slice, since numeric_std's
  // resize would keep the sign and give 11.
  const Case cases[] = {
      {"conv_integer of a vector plus one", {logic_in("x", 3), logic_out("y", 4)}, "",
       "  y <= conv_std_logic_vector(conv_integer(x) + 1, 4);\n", "", kVendor,
       "  y <= std_logic_vector(to_unsigned(to_integer(unsigned(x)) + 1, 4));\n"},
      {"conv_integer of the vendor signed and unsigned types", {logic_in("x", 3), logic_out("y", 4), logic_out("z", 4)}, "",
       "  y <= conv_std_logic_vector(conv_integer(signed(x)) - 1, 4);\n"
       "  z <= conv_std_logic_vector(2 * conv_integer(unsigned(x)), 4);\n",
       "", kVendor,
       "  y <= std_logic_vector(to_signed(to_integer(signed(x)) - 1, 4));\n"
       "  z <= std_logic_vector(to_unsigned(2 * to_integer(unsigned(x)), 4));\n"},
      {"the vendor product and conv_unsigned of an integer", {logic_in("x", 3), logic_out("w", 6), logic_out("u", 4)}, "",
       "  w <= x * x;\n  u <= std_logic_vector(conv_unsigned(conv_integer(x) + 2, 4));\n", "", kVendor,
       "  w <= std_logic_vector(unsigned(x) * unsigned(x));\n"
       "  u <= std_logic_vector(to_unsigned(to_integer(unsigned(x)) + 2, 4));\n"},
      {"ext, sxt and conv_std_logic_vector of the vendor types", {logic_in("x", 3), logic_out("y", 5), logic_out("z", 5), logic_out("w", 2)},
       "", "  y <= ext(x, 5);\n  z <= sxt(x, 5);\n  w <= conv_std_logic_vector(signed(x), 2);\n", "", kVendor,
       "  y <= std_logic_vector(resize(unsigned(x), 5));\n  z <= std_logic_vector(resize(signed(x), 5));\n"
       "  w <= x(1 downto 0);\n"},
  };
  agree_with_ghdl(cases);
}

// The package declares the constants without values and the body repeats each constraint in the
// same words. The three differ in kind: a descending vector holding an 'X', an integer range and
// an ascending vector.
const char* const kDeferred =
    "package p is\n  constant c : std_logic_vector(3 downto 0);\n  constant k : integer range 0 to 7;\n"
    "  constant u : unsigned(0 to 2);\nend p;\n"
    "package body p is\n  constant c : std_logic_vector(3 downto 0) := \"01X1\";\n"
    "  constant k : integer range 0 to 7 := 5;\n  constant u : unsigned(0 to 2) := \"110\";\nend p;\n";

TEST(LibraryFaults, DeferredConstantsCompletedWithTheSameConstraintWritten) {
  // c(1) is 'X', which counts as 0, and c(3) is '0', so a = 1111 gives y = 0101. k gives 101. u is
  // assigned by position from the left, not by index, so its ascending 110 arrives in w as 110.
  const Case cases[] = {
      {"vector, integer range and ascending completions", {logic_in("a", 4), logic_out("y", 4), logic_out("z", 3), logic_out("w", 3)}, "",
       "  y <= a and c;\n  z <= std_logic_vector(to_unsigned(k, 3));\n  w <= std_logic_vector(u);\n", kDeferred},
  };
  agree_with_ghdl(cases);
}

TEST(LibraryFaults, DeferredConstantOfAnotherConstraintIsRefused) {
  // One pair differs in length, one in direction at equal length, and one in wording only: the
  // declaration names the subtype nibble while the body writes out the same bounds. The last shows
  // that equal bounds are not enough and that the written form has to agree.
  const char* const packages[] = {
      "package p is\n  constant c : bit_vector(3 downto 0);\nend p;\n"
      "package body p is\n  constant c : bit_vector(4 downto 0) := \"01010\";\nend p;\n",
      "package p is\n  constant c : bit_vector(3 downto 0);\nend p;\n"
      "package body p is\n  constant c : bit_vector(0 to 3) := \"0101\";\nend p;\n",
      "package p is\n  subtype nibble is bit_vector(3 downto 0);\n  constant c : nibble;\nend p;\n"
      "package body p is\n  constant c : bit_vector(3 downto 0) := \"0101\";\nend p;\n",
  };
  for (const char* package : packages) {
    ghdlkit::Scratch dir;
    // The packages use bit_vector from the standard package, which is visible without a context
    // clause, so none is written here.
    std::string design = std::string(package) +
                         "use work.p.all;\nentity top is port (y : out bit_vector(3 downto 0)); end top;\n"
                         "use work.p.all;\narchitecture rtl of top is\nbegin\n  y <= c;\nend rtl;\n";
    ghdlkit::Synthesis s = ghdlkit::synthesise(dir, design);
    EXPECT_NE(s.run.exit_code, 0) << design;
    // A failed run alone would prove little, as any other error in the text would cause one. The
    // message number ties it to this refusal, and it may appear on either output stream. Both
    // checks are non-fatal, so the other packages are still tried.
    EXPECT_NE((s.run.out + s.run.err).find("# 173:"), std::string::npos) << design << s.run.out << s.run.err;
  }
}

TEST(LibraryFaults, OutputsNothingAssignsKeepTheirDefaults) {
  // GHDL's 'U' prints as '0' through to_bit: the metalogic default drives 0.
  const Case cases[] = {
      {"a bit, a vector and one with a default of '1'", {logic_in("a", 0), logic_out("y", 0), logic_out("z", 0), logic_out("w", 3)}, "",
       "  y <= not a;\n"},
  };
  // Nothing but y is assigned in this row; z and w have no driver and no default written, so they
  // keep the type's first value.
  agree_with_ghdl(cases);
  ghdlkit::Scratch dir;
  // Written out by hand because design_text has no place for a port's default value. The entity
  // and the architecture again get a context clause each.
  std::string design = std::string(kNumeric) +
                       "entity top is port (a : in std_logic; y : out std_logic; z : out std_logic := '1';\n"
                       "  w : out std_logic_vector(1 downto 0) := \"1-\"); end top;\n" +
                       kNumeric + "architecture rtl of top is\nbegin\n  y <= a;\nend rtl;\n";
  ghdlkit::Synthesis s = ghdlkit::synthesise(dir, design);
  ASSERT_EQ(s.run.exit_code, 0) << s.run.out << s.run.err;
  blifsim::Logic logic(s.blif);
  ASSERT_EQ(logic.error, "") << s.blif;
  // The list follows the entity's ports in order, since the expected strings below are read by
  // position.
  std::vector<Port> ports = {logic_in("a", 0), logic_out("y", 0), logic_out("z", 0), logic_out("w", 2)};
  // The string holds y, z and then w from its lowest bit: y follows a and is 0, z keeps its '1',
  // w(0) is '-' and drives 0, and w(1) is '1'. For a = 1 just the first character changes.
  EXPECT_EQ(ghdlkit::simulate(logic, ports, 0), "0101") << s.blif;
  EXPECT_EQ(ghdlkit::simulate(logic, ports, 1), "1101") << s.blif;
}

}  // namespace
