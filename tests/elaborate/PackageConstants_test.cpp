// Constants of packages at elaboration: those a package body declares or
// completes (deferred constants), tables indexed by a one-bit value, and
// the library functions that read them (std_logic conversions, numeric_std
// resize and arithmetic). Each design runs through the whole netsmith run;
// its BLIF is simulated by the test-side evaluator on every input vector
// and compared with GHDL's simulation of the same VHDL.
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ghdl_agree.h"
#include "ghdl_kit.h"

namespace {

using ghdlkit::Port;
using ghdlkit::logic_in;
using ghdlkit::logic_out;

// Text fields are borrowed pointers, so a string built at run time has to outlive the Case and the
// comparison that reads it. The same ports list writes the entity's port clause and is handed to
// the comparison, which keeps the two in step.
struct Case {
  const char* what;
  std::vector<Port> ports;
  // Pasted straight before "begin" with nothing added, so text that isn't empty has to end in its
  // own newline; the body is pasted the same way before "end rtl;".
  const char* declarations;  // of the architecture
  const char* body;
  // Empty means no package. The first character is read to find out, so this must not be null.
  const char* package = "";  // a package "p" (with its body) the design uses
};

// In VHDL a context clause covers only the unit after it and that unit's bodies. A package placed
// ahead of the entity therefore doesn't pass its clause on, and the text is written again for the
// entity.
const char* const kContext = "library ieee;\nuse ieee.std_logic_1164.all;\nuse ieee.numeric_std.all;\n";

std::string design_text(const Case& c) {
  std::ostringstream d;
  // The package comes first because it must be analysed before the use clauses that name it.
  if (*c.package) d << kContext << c.package << "\n";
  d << kContext << (*c.package ? "use work.p.all;\n" : "") << "entity top is\n  port (";
  // The semicolon goes in front of each port except the first, since VHDL allows none after the
  // last one. A case needs at least one port: an empty list would produce "port ()", which isn't
  // legal.
  for (std::size_t k = 0; k < c.ports.size(); ++k)
    d << (k ? ";\n        " : "") << c.ports[k].name << " : " << (c.ports[k].output ? "out " : "in ")
      << c.ports[k].type();
  d << ");\nend top;\n\n" << kContext << (*c.package ? "use work.p.all;\n" : "");
  d << "architecture rtl of top is\n" << c.declarations << "begin\n" << c.body << "end rtl;\n";
  return d.str();
}

void agree_with_ghdl(const Case& c) {
  std::string design = design_text(c);
  // One generated text fills both design arguments, so no case here compares two different
  // sources.
  ghdlkit::expect_agreement(c.what, c.ports, design, design);
}

// The array length is deduced, so a table can grow without a count to update. The call in the loop
// passes a single Case and so picks the overload above instead of recursing.
template <std::size_t N>
void agree_with_ghdl(const Case (&cases)[N]) {
  for (const Case& c : cases) {
    // The trace lasts for one iteration and labels failures reported inside the helpers. A fatal
    // assertion in a helper returns only from that helper, so the later cases still run.
    SCOPED_TRACE(c.what);
    agree_with_ghdl(c);
  }
}


TEST(PackageConstants, StdLogicConversionsReadTheBodysTables) {
  // Assignment between vectors pairs elements from the left, not by index: with s declared 5
  // downto 2, s(3) receives b(1). In the constant case "01LH" becomes "0101" and "1L0H" becomes
  // "1001", so z is the inverse of a, and a = '1' turns w into "0110". The xmap argument matters
  // only for values that don't map to 0 or 1.
  const Case cases[] = {
      {"to_x01 of a bit and of vectors of both directions",
       {logic_in("a", 0), logic_in("b", 4), logic_in("c", 3, true), logic_out("y", 0), logic_out("z", 4), logic_out("w", 3, true)}, "",
       "  y <= to_x01(a);\n  z <= to_x01(b);\n  w <= to_x01(c);\n"},
      {"to_x01z, to_ux01 and a range that does not start at 0",
       {logic_in("b", 4), logic_out("y", 4), logic_out("z", 4, true), logic_out("w", 0)}, "  signal s : std_logic_vector(5 downto 2);\n",
       "  s <= b;\n  y <= to_x01z(s);\n  z <= to_ux01(s);\n  w <= to_ux01(s(3));\n"},
      {"to_bit with a constant and a signal xmap, to_bitvector",
       {logic_in("a", 0), logic_in("m", 0), logic_in("b", 4, true), logic_out("y", 0), logic_out("z", 4, true), logic_out("w", 0)},
       "  signal yb, wb : bit;\n  signal zb : bit_vector(0 to 3);\n  signal mb : bit;\n",
       "  mb <= to_bit(m);\n  yb <= to_bit(a, '1');\n  wb <= to_bit(a, mb);\n  zb <= to_bitvector(b);\n"
       "  y <= to_stdulogic(yb);\n  w <= to_stdulogic(wb);\n  z <= to_stdlogicvector(zb);\n"},
      {"to_x01 of bits and is_x through a table indexed by a boolean",
       {logic_in("a", 0), logic_in("b", 3), logic_out("y", 0), logic_out("z", 3), logic_out("w", 0), logic_out("u", 0)},
       "  type flag_map is array (boolean) of std_logic;\n  constant shown : flag_map := ('0', '1');\n",
       "  y <= to_x01(to_bit(a));\n  z <= to_x01(to_bitvector(b));\n  w <= shown(is_x(a));\n"
       "  u <= shown(not is_x(b));\n"},
      {"constant operands: vector elements are codes, literals positions",
       {logic_in("a", 0), logic_out("y", 4), logic_out("z", 0), logic_out("w", 4)}, "  constant k : std_logic_vector(3 downto 0) := \"01LH\";\n",
       "  y <= to_x01(k);\n  z <= to_x01('H') xor a;\n  w <= to_x01(std_logic_vector'(\"1L0H\")) xor (a & a & a & a);\n"},
      {"the same signal on both sides of a table lookup", {logic_in("a", 0), logic_in("b", 2), logic_out("y", 0), logic_out("z", 2)}, "",
       "  y <= to_x01(a) xor to_ux01(a);\n  z <= to_x01(b) and to_x01z(b);\n"},
  };
  agree_with_ghdl(cases);
}

// Narrowing tells the two kinds apart: signed resize keeps the sign bit and the lowest remaining
// bits, unsigned keeps just the lowest bits. For a = "1010", s8 is "11111010" and u8 "00001010",
// while s1 is '1' and u1 '0'. For c = "10000111", z is "1111" and w "0111".
TEST(PackageConstants, NumericResizeOfBothKinds) {
  const Case cases[] = {
      // One-element vectors pass through signals: their ports would be
      // named like bits.
      {"signed and unsigned of 4 bits to 8, 4 and 1",
       {logic_in("a", 4), logic_out("s8", 8), logic_out("s1", 0), logic_out("u8", 8), logic_out("u1", 0), logic_out("s4", 4)},
       "  signal r1 : signed(0 downto 0);\n  signal q1 : unsigned(0 downto 0);\n",
       "  s8 <= std_logic_vector(resize(signed(a), 8));\n  r1 <= resize(signed(a), 1);\n  s1 <= r1(0);\n"
       "  u8 <= std_logic_vector(resize(unsigned(a), 8));\n  q1 <= resize(unsigned(a), 1);\n  u1 <= q1(0);\n"
       "  s4 <= std_logic_vector(resize(signed(a), 4));\n"},
      {"one bit to 4 and 8 bits to 4", {logic_in("b", 0), logic_in("c", 8), logic_out("y", 4), logic_out("z", 4), logic_out("w", 4)},
       "  signal b1 : signed(0 downto 0);\n",
       "  b1(0) <= b;\n  y <= std_logic_vector(resize(b1, 4));\n  z <= std_logic_vector(resize(signed(c), 4));\n"
       "  w <= std_logic_vector(resize(unsigned(c), 4));\n"},
      {"signals of ranges that do not start at 0 and ascend",
       {logic_in("a", 4), logic_out("y", 6), logic_out("z", 6, true)},
       "  signal s : signed(5 downto 2);\n  signal t : signed(0 to 3);\n",
       "  s <= signed(a);\n  t <= signed(a);\n  y <= std_logic_vector(resize(s, 6));\n"
       "  z <= std_logic_vector(resize(t, 6));\n"},
  };
  agree_with_ghdl(cases);
}

// A result is as long as the longer operand and the carry out is lost, so 4-bit 15 + 1 gives 0.
// The shorter operand is extended by its own kind: signed c = "1111" with e = 1 gives x = 0 and u
// = "11111110". With a number the vector sets the length, so e = 100 plus 200 gives 300 - 256 =
// 44.
TEST(PackageConstants, NumericSumsAndDifferencesOfSignals) {
  const Case cases[] = {
      {"unsigned of 1, 4 and mixed widths",
       {logic_in("a", 0), logic_in("b", 0), logic_in("c", 4), logic_in("d", 4), logic_out("y", 0), logic_out("z", 4), logic_out("w", 4), logic_out("u", 4)},
       "  signal a1, b1, y1 : unsigned(0 downto 0);\n",
       "  a1(0) <= a;\n  b1(0) <= b;\n  y1 <= a1 + b1;\n  y <= y1(0);\n"
       "  z <= std_logic_vector(unsigned(c) + unsigned(d));\n"
       "  w <= std_logic_vector(unsigned(c) - unsigned(d));\n  u <= std_logic_vector(unsigned(c) + b1);\n"},
      {"signed of 4 bits and 8 against 4", {logic_in("c", 4), logic_in("e", 8), logic_out("z", 4), logic_out("w", 4), logic_out("x", 8), logic_out("u", 8)},
       "",
       "  z <= std_logic_vector(signed(c) + signed(e(3 downto 0)));\n"
       "  w <= std_logic_vector(signed(c) - signed(e(7 downto 4)));\n"
       "  x <= std_logic_vector(signed(e) + signed(c));\n  u <= std_logic_vector(signed(c) - signed(e));\n"},
      {"8 bits, the same signal on both sides", {logic_in("e", 8), logic_out("y", 8), logic_out("z", 8), logic_out("w", 8), logic_out("u", 8)}, "",
       "  y <= std_logic_vector(unsigned(e) + unsigned(e));\n  z <= std_logic_vector(unsigned(e) - unsigned(e));\n"
       "  w <= std_logic_vector(signed(e) + signed(e));\n  u <= std_logic_vector(signed(e) - signed(e));\n"},
      {"ranges that do not start at 0 and ascend", {logic_in("c", 4), logic_in("d", 4), logic_out("y", 4), logic_out("z", 4, true)},
       "  signal s : unsigned(6 downto 3);\n  signal t : unsigned(1 to 4);\n  signal r : signed(0 to 3);\n",
       "  s <= unsigned(c);\n  t <= unsigned(d);\n  r <= signed(d);\n"
       "  y <= std_logic_vector(s + t);\n  z <= std_logic_vector(signed(c) - r);\n"},
      {"unsigned and a natural, signed and an integer",
       {logic_in("c", 4), logic_in("e", 8), logic_out("y", 4), logic_out("z", 8), logic_out("w", 4), logic_out("x", 4), logic_out("u", 4)}, "",
       "  y <= std_logic_vector(unsigned(c) + 3);\n  z <= std_logic_vector(unsigned(e) + 200);\n"
       "  w <= std_logic_vector(unsigned(c) - 1);\n  x <= std_logic_vector(signed(c) + 5);\n"
       "  u <= std_logic_vector(signed(c) - 3);\n"},
  };
  agree_with_ghdl(cases);
}

TEST(PackageConstants, NumericFunctionsThatReadTheTables) {
  // A comparison yields a boolean, which can't be assigned to a std_logic port; indexing this
  // table turns false into '0' and true into '1'.
  const char* const flags = "  type flag_map is array (boolean) of std_logic;\n  constant shown : flag_map := ('0', '1');\n"
                            "  signal q : unsigned(3 downto 0);\n  signal p : signed(3 downto 0);\n";
  // Setting the lowest bit keeps both divisors away from zero, for which numeric_std reports an
  // error. For d = "0000" q and p are 1; for d = "1110" q is 15 and p is -1.
  const char* const odd = "  q <= unsigned(d(3 downto 1) & '1');\n  p <= signed(d(3 downto 1) & '1');\n";
  // The same bits order differently by kind: with c = "1000" and d = "0001", y is '0' because 8 <
  // 1 is false, and z is '1' because -8 < 1 is true.
  const std::string comparisons = std::string(odd) +
      "  y <= shown(unsigned(c) < unsigned(d));\n  z <= shown(signed(c) < signed(d));\n"
      "  w <= shown(unsigned(c) = unsigned(d));\n  x <= shown(unsigned(c) <= 5);\n  u <= shown(signed(c) >= -2);\n"
      "  g <= shown(unsigned(c) < to_unsigned(9, 4));\n";
  // A product of two 4-bit operands has 8 bits, hence the resize. For 5 * 5 = "00011001" the
  // unsigned result is "1001", the signed one "0001", as it keeps the sign bit and the low three
  // bits. Negating -8 wraps back to -8.
  const std::string products = std::string(odd) +
      "  a <= std_logic_vector(resize(unsigned(c) * unsigned(d), 4));\n"
      "  e <= std_logic_vector(resize(signed(c) * signed(d), 4));\n  f <= std_logic_vector(- signed(c));\n";
  const std::string quotients = std::string(odd) +
      "  a <= std_logic_vector(unsigned(c) / q);\n  e <= std_logic_vector(unsigned(c) rem q);\n"
      "  f <= std_logic_vector(unsigned(c) mod q);\n";
  // The remainder takes the sign of the dividend and the modulus that of the divisor, so -7 and 3
  // give quotient -2, rem -1 and mod 2. For unsigned operands the two agree. Dividing -8 by -1
  // wraps to "1000".
  const std::string signed_quotients = std::string(odd) +
      "  a <= std_logic_vector(signed(c) / p);\n  e <= std_logic_vector(signed(c) rem p);\n"
      "  f <= std_logic_vector(signed(c) mod p);\n";
  const std::string conversions = std::string(odd) +
      "  a <= std_logic_vector(shift_left(unsigned(c), 1));\n  e <= std_logic_vector(unsigned(c) sll 2);\n"
      "  f <= std_logic_vector(to_unsigned(to_integer(unsigned(c)), 4) xor to_01(unsigned(d)));\n";
  // Port names must match the targets in the statements above. They can't be p, q or shown,
  // because the architecture declares those in the same declarative region.
  const std::vector<Port> bits = {logic_in("c", 4), logic_in("d", 4), logic_out("y", 0), logic_out("z", 0), logic_out("w", 0), logic_out("x", 0),
                                  logic_out("u", 0), logic_out("g", 0)};
  const std::vector<Port> words = {logic_in("c", 4), logic_in("d", 4), logic_out("a", 4), logic_out("e", 4), logic_out("f", 4)};
  // The c_str() pointers stay valid because the strings are unchanged locals that outlive this
  // array.
  const Case cases[] = {
      {"orderings and equality of both kinds, with integers", bits, flags, comparisons.c_str()},
      {"products and negation", words, flags, products.c_str()},
      {"unsigned quotients and remainders", words, flags, quotients.c_str()},
      {"signed quotients and remainders", words, flags, signed_quotients.c_str()},
      {"shifts and conversions", words, flags, conversions.c_str()},
  };
  agree_with_ghdl(cases);
}

// Order matters in the body: k and swapped must be in place before m, whose value calls
// swapped(k). Swapping the halves of "1010" gives "1010" again, and xor "0110" makes m "1100". The
// entries of inverse follow the order of std_ulogic (U, X, 0, 1, Z, W, L, H, -), so '0' and 'L'
// give '1', '1' and 'H' give '0'.
const char* const kDeferred =
    "package p is\n"
    "  subtype nibble is std_logic_vector(3 downto 0);\n"
    "  constant k : nibble;\n"
    "  constant n : natural;\n"
    "  constant m : nibble;\n"
    "  function flip (s : std_logic) return std_logic;\n"
    "end;\n"
    "package body p is\n"
    "  type logic_map is array (std_ulogic) of std_ulogic;\n"
    "  constant inverse : logic_map := ('X', 'X', '1', '0', 'Z', 'X', '1', '0', '-');\n"
    "  constant k : nibble := \"1010\";\n"
    "  constant n : natural := 2;\n"
    "  function swapped (v : nibble) return nibble is\n"
    "  begin\n"
    "    return v(1 downto 0) & v(3 downto 2);\n"
    "  end;\n"
    "  constant m : nibble := swapped(k) xor \"0110\";\n"
    "  function flip (s : std_logic) return std_logic is\n"
    "  begin\n"
    "    return inverse(s);\n"
    "  end;\n"
    "end;\n";

TEST(PackageConstants, DeferredAndBodyConstantsOfAUserPackage) {
  // With n = 2, w combines b(2) with the inverse of b(3). For b = "0101", z is "1111", w is '0'
  // and x is "0100".
  const Case cases[] = {
      {"a body's table, deferred constants completed in the body, one computed by a call",
       {logic_in("a", 0), logic_in("b", 4), logic_out("y", 0), logic_out("z", 4), logic_out("w", 0), logic_out("x", 4)}, "",
       "  y <= flip(a);\n  z <= b xor k;\n  w <= b(n) xor flip(b(n + 1));\n  x <= m and b;\n", kDeferred},
  };
  agree_with_ghdl(cases);
}

}  // namespace
