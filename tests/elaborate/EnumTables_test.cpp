// Constant tables whose elements or indexes are enumerations (a user's,
// with or without an encoding, std_logic, character, boolean), read with a
// signal as the index, against GHDL on every input vector.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ghdl_agree.h"

namespace {

using namespace ghdlkit;

// Builds small VHDL designs around enumeration tables and orderings and has expect_agreement
// compare each with GHDL. A Case holds the declarations and statements that differ; design wraps
// them in an entity with input x and output y, and flags turns conditions into bits of y.
// expect_cases runs a list of cases under the encodings of st, while tests of another shape call
// design or expect_agreement themselves. The encoding texts go after the declaration of st, whose
// literals a, b, c, d take the codes in order: here a is 0001 and d is 1000.
const char* const kOneHot = "  attribute enum_encoding : string;\n"
                            "  attribute enum_encoding of st : type is \"0001 0010 0100 1000\";\n";
// The codes fall as the positions rise: a is 1000 and d is 0001, so a table laid out by code runs
// opposite to one laid out by position.
const char* const kOneHotDown = "  attribute enum_encoding : string;\n"
                                "  attribute enum_encoding of st : type is \"1000 0100 0010 0001\";\n";
// The codes neither rise nor fall with the positions: a is 10, b is 11, c is 01 and d is 00. No
// literal's code equals its position, so a lookup that took one for the other would read a
// different entry for every literal.
const char* const kShuffled = "  attribute enum_encoding : string;\n"
                              "  attribute enum_encoding of st : type is \"10 11 01 00\";\n";

// Compares pointers, not text: an encoding has to be one of the constants above, since a copy with
// the same characters would be called "shuffled codes".
std::string label(const char* encoding) {
  if (!*encoding) return "no encoding";
  return encoding == kOneHot ? "one-hot" : encoding == kOneHotDown ? "one-hot, last literal lowest" : "shuffled codes";
}

// y(k) is 1 while the condition k holds, read with the exit-when idiom.
std::string flags(const std::vector<std::string>& conditions, const std::string& sensitivity) {
  // y is cleared first because the last assignment in a process wins: bits whose condition fails,
  // and bits beyond the list, stay 0. The sensitivity must name each signal the conditions read,
  // or a simulation would keep an old y when that signal changes.
  std::string p = "  process (" + sensitivity + ") begin\n    y <= (others => '0');\n";
  // The VHDL loop runs once, so its exit skips just the one assignment after it. For k = 1 and the
  // condition s = b, y(1) becomes '1' unless "not (s = b)" leaves the loop first. There must be no
  // more conditions than y has bits.
  for (std::size_t k = 0; k < conditions.size(); ++k)
    p += "    for i in 0 to 0 loop\n      exit when not (" + conditions[k] + ");\n      y(" + std::to_string(k) +
         ") <= '1';\n    end loop;\n";
  return p + "  end process;\n";
}

// One design in the parts that vary. Rows fill the fields in order, and a row that leaves out the
// last one keeps encoded true.
struct Case {
  const char* what;
  std::string declarations;  // of the architecture, after st and its encoding
  std::string statements;
  bool encoded = true;  // also with the encodings of st
};

std::string design(const Case& c, const std::string& encoding, int x_width, int y_width) {
  // The encoding has to follow the type, because an attribute specification names something
  // already declared, and the case's own declarations come last so that they can use st. A width
  // of 2 gives "1 downto 0".
  return "library ieee;\nuse ieee.std_logic_1164.all;\nuse ieee.numeric_std.all;\n"
         "entity top is port (x : in std_logic_vector(" + std::to_string(x_width - 1) +
         " downto 0); y : out std_logic_vector(" + std::to_string(y_width - 1) +
         " downto 0)); end;\narchitecture r of top is\n  type st is (a, b, c, d);\n" + encoding + c.declarations +
         "begin\n" + c.statements + "end;\n";
}

void expect_cases(const std::vector<Case>& cases, int x_width, int y_width) {
  for (const Case& c : cases)
    for (const char* encoding : {"", kOneHot, kOneHotDown, kShuffled}) {
      // The run without an encoding comes first in the list, so break is enough: a case with
      // encoded false has had its one run by then.
      if (*encoding && !c.encoded) break;
      std::string vhdl = design(c, encoding, x_width, y_width);
      std::string what = std::string(c.what) + ", " + label(encoding);
      expect_agreement(what, {logic_in("x", x_width), logic_out("y", y_width)}, vhdl, vhdl);
      // A fatal assertion in a called function returns from that function only, so the loop asks
      // for the failure itself and stops rather than go on to the remaining designs.
      if (::testing::Test::HasFatalFailure()) return;
    }
}

// Tables whose elements are enumeration literals, indexed by a vector.
TEST(EnumTables, TablesOfLiteralsIndexedByASignalAgreeWithGhdl) {
  // Two bits of x give 0 to 3, exactly the index range of the tables below, so no input vector
  // reads outside a table.
  const std::string idx = "to_integer(unsigned(x))";
  // In the first row x = 00 selects b, so y is 0010, and x = 11 selects c, so y is 0100. In the
  // second, index 0 holds a, index 2 holds c, and 1 and 3 get d from others; no entry is b, so
  // y(1) stays 0. The std_logic row includes the weak values 'L' and 'H', and ties y(3) to '0' so
  // that each output bit has a driver.
  const std::vector<Case> cases = {
      {"a user's enumeration read by comparisons",
       "  type tab is array (0 to 3) of st;\n  constant t : tab := (b, d, a, c);\n  signal s : st;\n",
       "  s <= t(" + idx + ");\n" + flags({"s = a", "s = b", "s = c", "s = d"}, "s")},
      {"a descending table with others and named choices",
       "  type tab is array (3 downto 0) of st;\n  constant t : tab := (2 => c, 0 => a, others => d);\n"
       "  signal s : st;\n",
       "  s <= t(" + idx + ");\n" + flags({"s = a", "s = b", "s = c", "s = d"}, "s")},
      {"std_logic elements",
       "  type tab is array (0 to 3) of std_logic;\n  constant t : tab := ('1', '0', '0', '1');\n"
       "  constant u : tab := ('0', 'L', 'H', '1');\n",
       "  y(0) <= t(" + idx + ");\n  y(1) <= u(" + idx + ");\n  y(2) <= t(" + idx + ") and u(" + idx +
           ");\n  y(3) <= '0';\n"},
      {"character elements",
       "  type tab is array (0 to 3) of character;\n  constant t : tab := ('p', 'q', 'p', 'z');\n"
       "  signal s : character;\n",
       "  s <= t(" + idx + ");\n" + flags({"s = 'p'", "s = 'q'", "s = 'z'", "s /= 'z'"}, "s")},
      {"boolean elements",
       "  type tab is array (0 to 3) of boolean;\n  constant t : tab := (true, false, false, true);\n"
       "  signal s : boolean;\n",
       "  s <= t(" + idx + ");\n" + flags({"s", "not s", "s = true", "s /= false"}, "s")},
  };
  expect_cases(cases, 2, 4);
}

// Tables indexed by a signal of the enumeration, whose elements are wider
// than a bit (no gate of the index bits stands for them).
TEST(EnumTables, TablesIndexedByAnEnumerationAgreeWithGhdl) {
  // The first of two lookups: x = 00, 01, 10, 11 makes s equal b, d, a, c, so the four input
  // vectors reach each literal once and the second table is read through s.
  const std::string pick =
      "  type tab is array (0 to 3) of st;\n  constant t : tab := (b, d, a, c);\n  signal s : st;\n";
  const std::string read = "  s <= t(to_integer(unsigned(x)));\n";
  // In the first row x = 00 gives s = b, u(b) = 01 and v(b) = 10 from others, so y is 1001. The
  // row with the signal array runs without encodings only. In the last row the assignment before
  // the exit that is taken decides q: x(1) = '1' gives d and 1100, x = 01 gives b and 1010, and x
  // = 00 gives c and 0111, the table starting at b rather than a.
  const std::vector<Case> cases = {
      {"vector elements",
       pick + "  type words is array (st) of std_logic_vector(1 downto 0);\n"
              "  constant u : words := (\"10\", \"01\", \"11\", \"00\");\n"
              "  type rows is array (st) of std_logic_vector(0 to 1);\n"
              "  constant v : rows := (a => \"01\", c => \"11\", others => \"10\");\n",
       read + "  y(1 downto 0) <= u(s);\n  y(3 downto 2) <= v(s);\n"},
      {"integer elements",
       pick + "  type numbers is array (st) of integer range 0 to 15;\n  constant u : numbers := (9, 0, 14, 3);\n",
       read + "  y <= std_logic_vector(to_unsigned(u(s), 4));\n"},
      {"elements of another enumeration",
       pick + "  type colour is (red, green, blue);\n  type paint is array (st) of colour;\n"
              "  constant u : paint := (blue, red, green, blue);\n  signal k : colour;\n",
       read + "  k <= u(s);\n" + flags({"k = red", "k = green", "k = blue", "k /= green"}, "k")},
      {"a signal array",
       pick + "  type words is array (st) of std_logic_vector(1 downto 0);\n  signal w : words;\n",
       read + "  w(a) <= x;\n  w(b) <= not x;\n  w(c) <= \"10\";\n  w(d) <= x(0) & x(0);\n"
              "  y(1 downto 0) <= w(s);\n  y(3 downto 2) <= w(t(to_integer(unsigned(not x))));\n",
       false},
      {"a subrange of the enumeration as the index",
       pick + "  subtype upper is st range b to d;\n  type words is array (upper) of std_logic_vector(3 downto 0);\n"
              "  constant u : words := (\"1010\", \"0111\", \"1100\");\n  signal q : upper;\n",
       "  process (x) begin\n    q <= d;\n    for i in 0 to 0 loop\n      exit when x(1) = '1';\n"
       "      q <= b;\n      exit when x(0) = '1';\n      q <= c;\n    end loop;\n  end process;\n"
       "  y <= u(q);\n"},
  };
  expect_cases(cases, 2, 4);
}

// A port of the enumeration as the index, in an entity of its own.
TEST(EnumTables, APortOfTheEnumerationIndexesATable) {
  for (const char* encoding : {"", kOneHot, kOneHotDown, kShuffled}) {
    // The type and its encoding sit in a package so that both entities share one st; a type
    // declared in each would not match at the port. With x = 00 the outer table gives c, and the
    // inner one then gives 0001. The first text is made a std::string because two character
    // pointers cannot be added.
    std::string vhdl = std::string("package p is\n  type st is (a, b, c, d);\n") + encoding +
                       "end;\nlibrary ieee;\nuse ieee.std_logic_1164.all;\nuse work.p.all;\n"
                       "entity inner is port (s : in st; y : out std_logic_vector(3 downto 0)); end;\n"
                       "architecture r of inner is\n  type words is array (st) of std_logic_vector(3 downto 0);\n"
                       "  constant u : words := (\"0110\", \"1011\", \"0001\", \"1100\");\nbegin\n  y <= u(s);\nend;\n"
                       "library ieee;\nuse ieee.std_logic_1164.all;\nuse ieee.numeric_std.all;\nuse work.p.all;\n"
                       "entity top is port (x : in std_logic_vector(1 downto 0); y : out std_logic_vector(3 downto 0));"
                       " end;\narchitecture r of top is\n  type tab is array (0 to 3) of st;\n"
                       "  constant t : tab := (c, a, d, b);\n  signal s : st;\nbegin\n"
                       "  s <= t(to_integer(unsigned(x)));\n  i : entity work.inner port map (s, y);\nend;\n";
    expect_agreement(label(encoding), {logic_in("x", 2), logic_out("y", 4)}, vhdl, vhdl);
    if (::testing::Test::HasFatalFailure()) return;
  }
}

// Orderings of two literals (or constants holding them) compare positions,
// whatever their codes; equality compares the literals themselves.
TEST(EnumTables, OrderingsOfTwoLiteralsCompareTheirPositions) {
  // Positions in std_ulogic are '0' 2, '1' 3, 'L' 6 and 'H' 7, so 'H' > '1' holds although both
  // stand for a high level. The first four conditions are true, true, false, false, which makes y
  // 0011. The qualification u' fixes the type, as a bare '0' could also be a bit or a character.
  const char* const conditions[] = {
      "u'('H') > '1'", "u'('0') < 'L'", "u'('1') >= 'H'", "u'('L') <= '0'", "u'('H') >= 'L'", "u'('1') > 'L'",
      "u'('H') = '1'", "u'('L') /= '0'", "hi > one", "one < hi", "lo >= zero", "character'('b') > 'a'",
      "character'('A') >= 'a'", "d > a", "c < b", "b <= b",
      "d >= ka", "ka < kd", "true > false", "false >= true", "cv(1) > '0'", "cv(0) < '1'", "cv(1) <= 'L'",
      "cv(0) >= 'H'", "'H' > cv(1)", "'L' < cv(0)", "cv(1) = '1'", "cv(0) /= '1'",
  };
  // One-hot codes rise with the positions; the shuffled ones do not: d > a holds by position, 3
  // against 0, but not by code, 00 against 10.
  for (const char* encoding : {"", kOneHot, kShuffled}) {
    std::vector<std::string> list(std::begin(conditions), std::end(conditions));
    // y has four bits, so the conditions are tested four to a design, and the first of each group
    // names the run.
    for (std::size_t from = 0; from < list.size(); from += 4) {
      // The upper end is clamped so that a list whose length is no multiple of four ends in a
      // shorter group, whose spare bits of y stay 0.
      std::vector<std::string> four(list.begin() + long(from), list.begin() + long(std::min(from + 4, list.size())));
      Case c{"orderings",
             "  subtype u is std_ulogic;\n  constant hi : std_ulogic := 'H';\n  constant one : std_logic := '1';\n"
             "  constant lo : std_ulogic := 'L';\n  constant zero : std_ulogic := '0';\n"
             "  constant cv : std_logic_vector(1 downto 0) := \"10\";\n"
             "  constant ka : st := a;\n  constant kd : st := d;\n",
             flags(four, "x")};
      std::string vhdl = design(c, encoding, 2, 4);
      expect_agreement(four[0] + ", " + label(encoding), {logic_in("x", 2), logic_out("y", 4)}, vhdl, vhdl);
      if (::testing::Test::HasFatalFailure()) return;
    }
  }
}

// An aggregate or a string as an operand of an ordering takes the other
// operand's type: lexicographic for std_logic_vector, numeric for unsigned.
TEST(EnumTables, AggregatesAsOrderingOperandsAgreeWithGhdl) {
  // The type decides the result when the lengths differ: ('1', '0') < u is numeric, so with u =
  // 0011 it compares 2 with 3 and holds, where a comparison from the left would find '1' above '0'
  // and fail.
  const char* const conditions[] = {
      "('0', '0', '1', '1') < x", "x >= ('1', '0', '0', '1')", "\"0011\" < x", "('1', '0', '1', '0') > x",
      "('0', '1', '1', '0') <= u", "u > ('0', '1', '0', '1')", "\"0011\" < u", "('1', '0') < u",
      "(x(0), '1', x(3), '0') > x", "('0', x(1), '1', x(2)) >= u", "(3 => '1', 2 => '0', 1 => '1', 0 => '0') < u",
      "('1', '1', '0', '0') = x",
  };
  std::vector<std::string> list(std::begin(conditions), std::end(conditions));
  for (std::size_t from = 0; from < list.size(); from += 4) {
    // There is no clamp here, so the number of conditions has to stay a multiple of four.
    std::vector<std::string> four(list.begin() + long(from), list.begin() + long(from + 4));
    // u follows x one delta cycle later, so the process needs both in its list; with x alone it
    // would compare the previous u.
    Case c{"orderings", "  signal u : unsigned(3 downto 0);\n", "  u <= unsigned(x);\n" + flags(four, "x, u")};
    std::string vhdl = design(c, "", 4, 4);
    expect_agreement(four[0], {logic_in("x", 4), logic_out("y", 4)}, vhdl, vhdl);
    if (::testing::Test::HasFatalFailure()) return;
  }
}

// A one-element literal is a vector of one code: '1' is 1 there, not its
// position in std_ulogic.
TEST(EnumTables, AOneElementLiteralIndexesByItsCode) {
  // t lists index 3 first, so t(1) is 11 and the low bits of y are the complement of x. Taken as a
  // position, '1' would be 3 and select 01. The high bits join w(0) = 01 and w(1) = 10 to 11; the
  // position of '0' is 2, which is outside w.
  Case c{"one-element literals",
         "  type quad is array (3 downto 0) of std_logic_vector(1 downto 0);\n"
         "  constant t : quad := (\"01\", \"10\", \"11\", \"00\");\n"
         "  type pair is array (1 downto 0) of std_logic_vector(1 downto 0);\n"
         "  constant w : pair := (\"10\", \"01\");\n",
         "  y(1 downto 0) <= t(to_integer(unsigned'(\"1\"))) xor x;\n"
         "  y(3 downto 2) <= w(to_integer(unsigned'(\"0\"))) or w(to_integer(signed'(\"01\")));\n"};
  std::string vhdl = design(c, "", 2, 4);
  expect_agreement(c.what, {logic_in("x", 2), logic_out("y", 4)}, vhdl, vhdl);
}

// Sixteen entries: a table wider than one word of bits, and an ascending
// table of vectors (its lowest index is the entry for index 0).
TEST(EnumTables, WideTablesIndexedByASignalAgreeWithGhdl) {
  // Four bits of x cover 0 to 15, again the whole range of each table.
  const std::string idx = "to_integer(unsigned(x))";
  // The two vector tables list the same values in opposite index order. For x = 0100 the ascending
  // one gives its fifth entry, 0011, and the descending one its twelfth, 1011. Elements declared 0
  // to 3 are assigned to y from the left, so the bits are not reversed.
  const std::vector<Case> cases = {
      {"sixteen literals",
       "  type tab is array (0 to 15) of st;\n"
       "  constant t : tab := (b, d, a, c, c, c, a, b, d, d, a, a, b, c, d, b);\n  signal s : st;\n",
       "  s <= t(" + idx + ");\n" + flags({"s = a", "s = b", "s = c", "s = d"}, "s")},
      {"sixteen vectors",
       "  type tab is array (0 to 15) of std_logic_vector(3 downto 0);\n"
       "  constant t : tab := (x\"1\", x\"2\", x\"4\", x\"8\", x\"3\", x\"5\", x\"9\", x\"6\", x\"a\", x\"c\",\n"
       "                       x\"7\", x\"b\", x\"d\", x\"e\", x\"f\", x\"0\");\n",
       "  y <= t(" + idx + ");\n"},
      {"sixteen vectors, descending",
       "  type tab is array (15 downto 0) of std_logic_vector(0 to 3);\n"
       "  constant t : tab := (x\"1\", x\"2\", x\"4\", x\"8\", x\"3\", x\"5\", x\"9\", x\"6\", x\"a\", x\"c\",\n"
       "                       x\"7\", x\"b\", x\"d\", x\"e\", x\"f\", x\"0\");\n",
       "  y <= t(" + idx + ");\n"},
  };
  expect_cases(cases, 4, 4);
}

}  // namespace
