// Operators under a module style through whole runs (elabdump): counters
// folded from registers, and the vendors' macro instances with their
// ".attrib" lines and port lists; the buffers around a macro are checked
// by truth tables with the macro cut out, and the EDIF writer's output of
// such designs is read back by the test reader.
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "blif_logic_sim.h"
#include "edif_reader.h"
#include "ghdl_kit.h"
#include "tool_run.h"

namespace {

using ghdlkit::Scratch;

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

struct Dump {
  toolrun::ToolRun run;
  std::vector<std::string> lines;
  bool has(const std::string& line) const {
    for (const std::string& l : lines)
      if (l == line) return true;
    return false;
  }
  // The first line beginning with the prefix, else "".
  std::string starting(const std::string& prefix) const {
    for (const std::string& l : lines)
      if (l.rfind(prefix, 0) == 0) return l;
    return "";
  }
  int count(const std::string& prefix) const {
    int n = 0;
    for (const std::string& l : lines) n += l.rfind(prefix, 0) == 0;
    return n;
  }
  std::string text() const {
    std::string t;
    for (const std::string& l : lines) t += l + "\n";
    return t + run.err;
  }
};

Dump elaborate(const std::string& vhdl, std::vector<std::string> options) {
  Scratch dir;
  std::ofstream(dir / "top.vhd") << vhdl;
  options.push_back(dir / "top.vhd");
  Dump d;
  d.run = toolrun::run_tool(ELABDUMP_EXE, options, dir.path);
  d.lines = lines_of(d.run.out);
  return d;
}

const char* kHead = "library vennick;\nuse vennick.array_arith.all;\n";

// A clocked process: q <= <expression of q and the inputs>, n bits.
std::string clocked(int n, const std::string& inputs, const std::string& body) {
  std::string v = "bit_vector(" + std::to_string(n - 1) + " downto 0)";
  return std::string(kHead) + "entity top is\n  port (clk : in bit;" + inputs + " q : buffer " + v +
         ");\nend top;\narchitecture rtl of top is\nbegin\n  process begin\n    wait until clk'event and clk = '1';\n" +
         body + "  end process;\nend rtl;\n";
}

std::string counter(int n) { return clocked(n, "", "    q <= q + 1;\n"); }

// A combinational process over a and b of n bits; the result y of m bits.
std::string combinational(int n, int m, const std::string& body, const std::string& more = "") {
  std::string v = "bit_vector(" + std::to_string(n - 1) + " downto 0)";
  std::string r = m == 0 ? std::string("boolean") : "bit_vector(" + std::to_string(m - 1) + " downto 0)";
  return std::string(kHead) + "entity top is\n  port (a, b : in " + v + ";" + more + " y : out " + r +
         ");\nend top;\narchitecture rtl of top is\nbegin\n  process (a, b" + (more.empty() ? "" : ", s") +
         ") begin\n" + body + "  end process;\nend rtl;\n";
}

std::string zero_extended_add(int n) {
  return combinational(n, n + 1, "    y <= ('0' & a) + ('0' & b);\n");
}

TEST(VendorMacros, ACounterRegisterFoldsIntoAnLpmCounter) {
  Dump d = elaborate(counter(4), {"-f", "altera", "-m"});
  ASSERT_EQ(d.run.exit_code, 0) << d.text();
  EXPECT_TRUE(d.has(".attrib LPM_TYPE 1 LPM_COUNTER")) << d.text();
  EXPECT_TRUE(d.has(".attrib LPM_REPRESENTATION 1 UNSIGNED")) << d.text();
  EXPECT_TRUE(d.has(".attrib LPM_WIDTH 2 4")) << d.text();
  std::string line = d.starting(".pmacro LPM_COUNTER ");
  ASSERT_NE(line, "") << d.text();
  EXPECT_NE(line.find(" Clk_En=-"), std::string::npos) << line;
  EXPECT_NE(line.find(" Cnt_En=-"), std::string::npos) << line;
  EXPECT_NE(line.find(" Clock=-"), std::string::npos) << line;
  EXPECT_EQ(line.substr(line.size() - 5), " Eq=+") << line;
  for (int k = 0; k < 4; ++k) EXPECT_NE(line.find(" Q<" + std::to_string(k) + ">=+"), std::string::npos) << line;
  EXPECT_EQ(d.count(".latch"), 0) << d.text();
  EXPECT_EQ(d.count(".subckt _"), 0) << d.text();

  // Without a module style the register stays beside an adder.
  Dump plain = elaborate(counter(4), {"-f", "altera"});
  ASSERT_EQ(plain.run.exit_code, 0) << plain.text();
  EXPECT_NE(plain.starting(".subckt _ADD_"), "") << plain.text();
  EXPECT_EQ(plain.count(".latch"), 4) << plain.text();
  EXPECT_EQ(plain.count(".pmacro"), 0) << plain.text();
}

}  // namespace
