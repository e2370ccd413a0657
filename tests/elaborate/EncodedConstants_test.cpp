// Constants, generics, loop parameters and static function results of an
// enumeration type with a user's encoding (and without one), read where
// values are static (generic and port maps, constant declarations, loop
// ranges, static calls, aggregates, tables of bit vectors) and compared
// with a signal of the type. GHDL ignores the encoding, so the designs
// expose only comparisons and bit-vector tables; each netlist must agree
// with GHDL on every input vector, for every encoding form.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ghdl_agree.h"
#include "ghdl_kit.h"

namespace {

using ghdlkit::Port;

// Returns the units that the cases share: the package with the type, and the entities cmp and
// hold. An empty encoding leaves the attribute out altogether. A loop of one pass with an exit
// stands in for an if: cmp sets e to '0' and reaches the '1' only when u equals g. In the same way
// later(true) leaves the loop and returns s3, while later(false) returns s1 from inside it.
std::string package(const std::string& encoding) {
  std::string attribute = encoding.empty() ? ""
                          : "  attribute enum_encoding : string;\n  attribute enum_encoding of st : type is \"" +
                                encoding + "\";\n";
  return "package p is\n  type st is (s0, s1, s2, s3);\n" + attribute +
         "  type codes is array (st) of bit_vector(1 downto 0);\n"
         "  type up is array (0 to 1) of st;\n  type down is array (1 downto 0) of st;\n"
         "  function same(s : st) return st;\n  function later(b : boolean) return st;\nend p;\n"
         "package body p is\n  function same(s : st) return st is\n  begin\n    return s;\n  end;\n"
         "  function later(b : boolean) return st is\n  begin\n    for i in 0 to 0 loop\n      exit when b;\n"
         "      return s1;\n    end loop;\n    return s3;\n  end;\nend p;\n"
         "use work.p.all;\nentity cmp is\n  generic (g : st);\n  port (u : in st; e : out bit);\nend cmp;\n"
         "architecture r of cmp is\nbegin\n  process (u) begin\n    e <= '0';\n    for i in 0 to 0 loop\n"
         "      exit when u /= g;\n      e <= '1';\n    end loop;\n  end process;\nend r;\n"
         "use work.p.all;\nentity hold is\n  port (u : in st; v : out st);\nend hold;\n"
         "architecture r of hold is\nbegin\n  v <= u;\nend r;\n";
}

// y is 4 bits; those above high are 0. u follows x: s0 for "00", s1 for "01", s2 for "10", s3 for "11".
std::string top(int high, const std::string& declarations, const std::string& statements) {
  // The process assigns s0 first and the loops may overwrite it, since the last assignment to a
  // signal in a process run wins. For x = "10" the second loop does not exit and u becomes s2.
  // With high = 1 the filler line drives y(3 downto 2); with high = 3 there is nothing left to
  // fill and the line is omitted.
  return "use work.all;\nuse work.p.all;\nentity top is\n  generic (gt : st := s1);\n"
         "  port (x : in bit_vector(1 downto 0); y : out bit_vector(3 downto 0));\n"
         "end top;\narchitecture a of top is\n  signal u : st;\n"
         "  component cmp generic (g : st); port (u : in st; e : out bit); end component;\n"
         "  component hold port (u : in st; v : out st); end component;\n" + declarations +
         "begin\n  process (x) begin\n    u <= s0;\n"
         "    for i in 0 to 0 loop exit when x /= \"01\"; u <= s1; end loop;\n"
         "    for i in 0 to 0 loop exit when x /= \"10\"; u <= s2; end loop;\n"
         "    for i in 0 to 0 loop exit when x /= \"11\"; u <= s3; end loop;\n  end process;\n" + statements +
         (high < 3 ? "  y(3 downto " + std::to_string(high + 1) + ") <= (others => '0');\n" : "") +
         "end a;\n";
}

// y(k) is '1' while u equals the value (a static one, or a signal that
// the process also reads).
std::string equals(int k, const std::string& value, const std::string& signal = "") {
  // A signal used as the value has to join the sensitivity list, or a simulation would not run the
  // process again when that signal changes after u and y(k) would keep an old result. Constants,
  // generics and static calls need no entry. Calls within one design must use different k, so that
  // a bit of y has one driver.
  std::string b = "y(" + std::to_string(k) + ")";
  return "  process (u" + (signal.empty() ? "" : ", " + signal) + ") begin\n    " + b +
         " <= '0';\n    for i in 0 to 0 loop\n      exit when u /= " + value + ";\n      " + b +
         " <= '1';\n    end loop;\n  end process;\n";
}

// high must be the highest bit of y that the statements drive. Set too low, the filler line in top
// would drive a bit a second time; set too high, bits would stay without a driver. The
// declarations land before the architecture's begin, the statements after the process that sets u.
struct Case {
  const char* what;
  int high;  // of y
  std::string declarations, statements;
};

TEST(EncodedConstants, StaticValuesOfAnEncodedTypeAgreeWithASimulation) {
  // Some results traced: the table case reads ct(s2) = "10" and ct(s1) = "11", so y is "1110" for
  // each x. The loop from s1 to s3 sets r(st'pos(e) - 1), so x = "10" makes u = s2 and r = "010".
  // The aggregates are filled from the left bound: ka(0) is s2 and ka(1) is s1, but kb(1) is s3
  // and kb(0) is s2. The generated instances give y one bit per literal, "0100" for x = "10".
  const std::vector<Case> cases = {
      {"a constant", 0, "  constant c : st := s2;\n", equals(0, "c")},
      {"a generic's default", 0, "", equals(0, "gt")},
      {"generic maps of a literal and of a generic", 1, "",
       "  i0 : cmp generic map (g => s3) port map (u => u, e => y(0));\n"
       "  i1 : cmp generic map (g => gt) port map (u => u, e => y(1));\n"},
      {"a constant given a generic", 0, "  constant c : st := gt;\n", equals(0, "c")},
      {"static function results", 1, "  constant c : st := same(s2);\n", equals(0, "c") + equals(1, "later(false)")},
      {"a loop over a range from a constant", 2, "  constant c : st := s1;\n",
       "  process (u)\n    variable r : bit_vector(2 downto 0);\n  begin\n    r := \"000\";\n"
       "    for e in c to s3 loop\n      for k in 0 to 0 loop\n        exit when u /= e;\n"
       "        r(st'pos(e) - 1) := '1';\n      end loop;\n    end loop;\n    y(2 downto 0) <= r;\n  end process;\n"},
      {"a table of bit vectors indexed by a constant and a literal", 3,
       "  constant ct : codes := (\"01\", \"11\", \"10\", \"00\");\n  constant c : st := s2;\n",
       "  y(1 downto 0) <= ct(c);\n  y(3 downto 2) <= ct(s1);\n"},
      {"a signal and a variable given a constant and a loop parameter", 1,
       "  constant c : st := s2;\n  signal k : st;\n",
       "  k <= c;\n" + equals(0, "k", "k") +
       
       "  process (u)\n    variable w : st;\n  begin\n    y(1) <= '0';\n    for e in s3 downto s3 loop\n      w := e;\n"
       "    end loop;\n    for i in 0 to 0 loop\n      exit when u /= w;\n      y(1) <= '1';\n    end loop;\n"
       "  end process;\n"},
      {"port maps of a constant and a literal", 1, "  constant c : st := s2;\n  signal k0, k1 : st;\n",
       "  h0 : hold port map (u => c, v => k0);\n  h1 : hold port map (u => s1, v => k1);\n" +
           equals(0, "k0", "k0") + equals(1, "k1", "k1")},
      {"a static call that returns a literal", 1, "  constant d : st := later(true);\n  constant e : st := later(false);\n",
       equals(0, "d") + equals(1, "e")},
      {"aggregates of a constant and literals in arrays of either direction", 3,
       "  constant c : st := s2;\n  signal ka : up;\n  signal kb : down;\n",
       "  ka <= (c, s1);\n  kb <= (s3, c);\n" + equals(0, "ka(0)", "ka") + equals(1, "ka(1)", "ka") +
           equals(2, "kb(1)", "kb") + equals(3, "kb(0)", "kb")},
      {"calls in a process with a constant and a literal", 1, "  constant c : st := s1;\n",
       equals(0, "same(c)") + equals(1, "same(s3)")},
      {"instances generated over a range of the type", 3, "",
       "  g : for e in s0 to s3 generate\n    i : cmp generic map (g => e) port map (u => u, e => y(st'pos(e)));\n"
       "  end generate;\n"},
      {"a boolean of comparisons with a constant and a literal", 0, "  constant c : st := s3;\n",
       "  process (u)\n    variable b : boolean;\n  begin\n    b := (u = c) or (u = s0);\n    y(0) <= '0';\n"
       "    for i in 0 to 0 loop\n      exit when not b;\n      y(0) <= '1';\n    end loop;\n  end process;\n"},
  };
  // The forms are no attribute, explicit codes out of declaration order, codes wider than two
  // bits, and two styles given by name. With "10 01 11 00" the code of s0 is "10" although its
  // position is 0, so a static value kept as a position and compared with an encoded signal would
  // give a wrong y.
  for (const char* encoding : {"", "10 01 11 00", "0001 0010 0100 1000", "one hot", "gray"}) {
    for (const Case& c : cases) {
      std::string what = std::string(c.what) + (*encoding ? std::string(", encoding \"") + encoding + "\"" : ", no encoding");
      SCOPED_TRACE(what);
      std::string text = package(encoding) + top(c.high, c.declarations, c.statements);
      // The same text goes to both sides because no port has the enumeration type, so the chosen
      // codes cannot show in y. Two bits of x give four vectors, which take u through s0, s1, s2
      // and s3.
      ghdlkit::expect_agreement(what, {{"x", 2, false, false}, {"y", 4, false, true}}, text, text);
    }
  }
}

}  // namespace
