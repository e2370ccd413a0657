// Literals outside assignment values: comparisons with std_logic's
// metalogic and high-impedance literals against GHDL, literals of a user's
// encoding against the codes written by hand, and which signals a clocked
// process must list in its sensitivity.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "ghdl_kit.h"

namespace {

using namespace ghdlkit;


// y is a unless the condition holds (then not a).
std::string guarded(const std::string& ports, const std::string& condition) {
  return "library ieee;\nuse ieee.std_logic_1164.all;\nentity top is port (" + ports +
         "; y : out std_logic); end;\narchitecture r of top is\nbegin\n  process (s, a) begin\n    y <= a;\n"
         "    for i in 0 to 0 loop\n      exit when not (" + condition + ");\n      y <= not a;\n    end loop;\n"
         "  end process;\nend;\n";
}

TEST(LiteralCompare, MetalogicAndHighImpedanceComparisonsAgreeWithGhdl) {
  std::string ghdl = toolrun::find_program("ghdl");
  if (ghdl.empty()) GTEST_SKIP() << "ghdl is not installed: the simulation oracle is skipped";
  struct Case {
    const char* condition;
    bool vector;  // s is std_logic_vector(1 downto 0)
  };
  const Case cases[] = {
      {"s = '-'", false}, {"s /= '-'", false}, {"s = 'Z'", false}, {"s /= 'Z'", false},
      {"s = 'X'", false}, {"s = 'U'", false},  {"s /= 'W'", false}, {"'-' = s", false},
      {"s = '1'", false}, {"s /= '0'", false}, {"s = \"1-\"", true},
      {"s /= \"Z0\"", true}, {"s = \"10\"", true},
  };
  for (const Case& c : cases) {
    std::vector<Port> ports{c.vector ? logic_in("s", 2) : logic_in("s"), logic_in("a"), logic_out("y")};
    std::string vhdl =
        guarded(std::string("s : in ") + (c.vector ? "std_logic_vector(1 downto 0)" : "std_logic") + "; a : in std_logic",
                c.condition);
    Scratch dir;
    Synthesis s = synthesise(dir, vhdl);
    ASSERT_EQ(s.run.exit_code, 0) << c.condition << s.run.out << s.run.err;
    int inputs = c.vector ? 3 : 2;
    std::string failure;
    std::vector<std::string> trace = ghdl_trace(dir, ghdl, vhdl, bench("top", ports, inputs), failure, "93");
    ASSERT_EQ(failure, "") << c.condition;
    ASSERT_EQ(trace.size(), std::size_t(1) << inputs) << c.condition;
    blifsim::Logic logic(s.blif);
    ASSERT_EQ(logic.error, "") << c.condition << "\n" << s.blif;
    for (uint32_t v = 0; v < trace.size(); ++v)
      EXPECT_EQ(simulate(logic, ports, v), trace[v]) << c.condition << ", vector " << v << "\n" << s.blif;
  }
}

TEST(LiteralCompare, AnOrderingWithAMetalogicLiteralIsRefused) {
  Scratch dir;
  Synthesis s = synthesise(dir, guarded("s, a : in std_logic", "s < 'X'"));
  EXPECT_NE(s.run.exit_code, 0);
  EXPECT_NE((s.run.out + s.run.err).find("532"), std::string::npos) << s.run.out << s.run.err;
}

// An encoded enumeration as a port: its literals are written with their
// codes, and a comparison with a literal compares codes.
TEST(LiteralCompare, LiteralsOfAUsersEncodingAreTheirCodes) {
  struct Case {
    const char* encoding;
    int width;
    int codes[4];
  };
  const Case cases[] = {
      {"0001 0010 0100 1000", 4, {1, 2, 4, 8}},
      {"10 11 01 00", 2, {2, 3, 1, 0}},
  };
  for (const Case& c : cases) {
    // s is s1 unless a (then s2); t is s3 unless b (then s0); y is 1
    // while t = s3.
    std::string vhdl = std::string("package p is\n  type st is (s0, s1, s2, s3);\n  attribute enum_encoding : string;\n") +
                       "  attribute enum_encoding of st : type is \"" + c.encoding + "\";\nend;\nuse work.p.all;\n" +
                       "entity top is port (a, b : in bit; s, t : out st; y : out bit); end;\n" +
                       "architecture r of top is\n  signal u : st;\nbegin\n  process (a) begin\n    s <= s1;\n" +
                       "    for i in 0 to 0 loop\n      exit when a = '0';\n      s <= s2;\n    end loop;\n  end process;\n" +
                       "  process (b) begin\n    u <= s3;\n    for i in 0 to 0 loop\n" +
                       "      exit when b = '0';\n      u <= s0;\n    end loop;\n  end process;\n  t <= u;\n" +
                       "  process (u) begin\n    y <= '0';\n    for i in 0 to 0 loop\n      exit when u /= s3;\n" +
                       "      y <= '1';\n    end loop;\n  end process;\nend;\n";
    Scratch dir;
    Synthesis s = synthesise(dir, vhdl);
    ASSERT_EQ(s.run.exit_code, 0) << c.encoding << s.run.out << s.run.err;
    blifsim::Logic logic(s.blif);
    ASSERT_EQ(logic.error, "") << c.encoding << "\n" << s.blif;
    for (int v = 0; v < 4; ++v) {
      int a = v & 1, b = v >> 1;
      std::map<std::string, int> got = logic.run({{"a", a}, {"b", b}});
      int want_s = c.codes[a ? 2 : 1], want_t = c.codes[b ? 0 : 3];
      for (int k = 0; k < c.width; ++k) {
        std::string bit = "_" + std::to_string(k);
        EXPECT_EQ(got["s" + bit], (want_s >> k) & 1) << c.encoding << ", vector " << v << "\n" << s.blif;
        EXPECT_EQ(got["t" + bit], (want_t >> k) & 1) << c.encoding << ", vector " << v << "\n" << s.blif;
      }
      EXPECT_EQ(got["y"], b ? 0 : 1) << c.encoding << "\n" << s.blif;
    }
  }
}

// A flip-flop samples its data at the edge: only its clock (and an
// asynchronous reset) belong in the sensitivity list. A level latch and
// combinational logic still need every signal they read.
TEST(LiteralCompare, OnlyWhatWakesTheProcessMustBeInItsSensitivity) {
  struct Case {
    const char* what;
    const char* sensitivity;
    const char* body;
    std::vector<std::string> reported;
  };
  const Case cases[] = {
      {"a flip-flop", "clk", "      exit when not (clk'event and clk = '1');\n      w <= d and e;\n", {}},
      {"a flip-flop with an asynchronous reset missing", "clk",
       "      w <= '0';\n      exit when r = '1';\n      w <= w;\n      exit when not (clk'event and clk = '1');\n"
       "      w <= d;\n",
       {"r"}},
      {"a level latch", "clk", "      exit when clk = '0';\n      w <= d;\n", {"d"}},
  };
  for (const Case& c : cases) {
    std::string vhdl = std::string("library ieee;\nuse ieee.std_logic_1164.all;\n") +
                       "entity top is port (clk, d, e, r : in std_logic; q : out std_logic); end;\n" +
                       "architecture x of top is\n  signal w : std_logic;\nbegin\n  q <= w;\n" +
                       "  process (" + c.sensitivity + ") begin\n" +
                       "    for i in 0 to 0 loop\n" + c.body + "    end loop;\n  end process;\nend;\n";
    Scratch dir;
    Synthesis s = synthesise(dir, vhdl);
    EXPECT_EQ(s.run.exit_code, 0) << c.what << s.run.out << s.run.err;
    std::string log = s.run.out + s.run.err;
    for (const char* name : {"clk", "d", "e", "r"}) {
      bool want = false;
      for (const std::string& r : c.reported) want = want || r == name;
      std::string line = std::string("Signal '") + name + "' must";  // the log wraps long lines
      EXPECT_EQ(log.find(line) != std::string::npos, want) << c.what << ", " << name << "\n" << log;
    }
  }
}

}  // namespace
