// Calls of user functions with static actuals through the whole run: the
// value of each call (hand-computed) decides the port ranges of the top
// model, so the port lines of the dump show it. Loops (while and for over
// an unconstrained formal's range), nested calls, named associations and
// defaults; recursion and a function without return end the run.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tool_run.h"

namespace {

struct Scratch {
  std::string path;
  Scratch() {
    char name[] = "/tmp/inlinetestXXXXXX";
    path = mkdtemp(name);
  }
  ~Scratch() { std::filesystem::remove_all(path); }
  std::string operator/(const std::string& leaf) const { return path + "/" + leaf; }
};

toolrun::ToolRun elaborate(const std::string& vhdl) {
  Scratch dir;
  std::ofstream(dir / "top.vhd") << vhdl;
  return toolrun::run_tool(ELABDUMP_EXE, {"-f", "testa", "-g", dir / "run.log", dir / "top.vhd"}, dir.path);
}

// The ".outputs" lines of the first model of a dump.
std::vector<std::string> outputs_of(const std::string& dump) {
  std::vector<std::string> lines;
  std::istringstream in(dump);
  int models = 0;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind(".model ", 0) == 0 && ++models > 1) break;
    if (line.rfind(".outputs ", 0) == 0) lines.push_back(line.substr(9));
  }
  return lines;
}

std::vector<std::string> bits(const std::string& name, int high, int low) {
  std::vector<std::string> out;
  if (high == low) return {name};  // a single bit keeps the plain name
  for (int i = high; i >= low; --i) out.push_back(name + "<" + std::to_string(i) + ">");
  return out;
}

const char* const kPackage =
    "package fns is\n"
    "  function width(n : integer) return integer;\n"
    "  function ones(v : bit_vector) return integer;\n"
    "  function sum3(a, b : integer; c : integer := 7) return integer;\n"
    "  function first_one(v : bit_vector) return integer;\n"
    "end;\n"
    "package body fns is\n"
    "  function width(n : integer) return integer is\n"
    "    variable w : integer := 0;\n"
    "    variable m : integer := n;\n"
    "  begin\n"
    "    while m > 0 loop\n"
    "      w := w + 1;\n"
    "      m := m / 2;\n"
    "    end loop;\n"
    "    return w;\n"
    "  end;\n"
    "  function ones(v : bit_vector) return integer is\n"
    "    variable k : integer := 0;\n"
    "  begin\n"
    "    for i in v'range loop\n"
    "      k := k + bit'pos(v(i));\n"
    "    end loop;\n"
    "    return k;\n"
    "  end;\n"
    "  function sum3(a, b : integer; c : integer := 7) return integer is\n"
    "  begin\n"
    "    return a + width(b) + c;\n"
    "  end;\n"
    "  function first_one(v : bit_vector) return integer is\n"
    "    variable k : integer := 0;\n"
    "  begin\n"
    "    for i in v'range loop\n"
    "      k := i;\n"
    "      exit when v(i) = '1';\n"
    "    end loop;\n"
    "    return k;\n"
    "  end;\n"
    "end;\n"
    "use work.fns.all;\n";

struct RangeCase {
  const char* range;  // of port y
  int high, low;      // hand-computed
};

TEST(StaticCalls, ValuesOfCallsGiveThePortRanges) {
  const RangeCase cases[] = {
      {"width(5) - 1 downto 0", 2, 0},                 // 5 = 101: three bits
      {"width(0) downto 0", 0, 0},                     // the loop never runs
      {"width(1024) downto width(1)", 11, 1},
      {"ones(\"1011\") downto 1", 3, 1},
      {"ones(\"0110\") + ones(\"1011\") downto 0", 5, 0},  // one function called twice
      {"width(ones(\"1011\") + 13) - 1 downto 0", 4, 0},  // width(16)
      {"sum3(1, 4) downto sum3(b => 1, a => 0, c => 2)", 11, 3},  // 1+3+7, 0+1+2
      {"sum3(c => 0, a => width(2), b => 0) downto 0", 2, 0},     // 2+0+0
  };
  for (const RangeCase& c : cases) {
    std::string vhdl = std::string(kPackage) + "entity top is port (y: out bit_vector(" + c.range +
                       ")); end;\narchitecture a of top is begin end;\n";
    toolrun::ToolRun run = elaborate(vhdl);
    ASSERT_EQ(run.exit_code, 0) << c.range << "\n" << run.err;
    EXPECT_EQ(outputs_of(run.out), bits("y", c.high, c.low)) << c.range;
  }
}

// The same calls simulated: each value is reported by a GHDL run of the
// package and compared with the width of the elaborated port.
TEST(StaticCalls, ValuesAgreeWithASimulation) {
  std::string ghdl = toolrun::find_program("ghdl");
  if (ghdl.empty()) GTEST_SKIP() << "ghdl is not installed: the simulation oracle is skipped";
  const char* const expressions[] = {
      "width(5)", "width(0)", "width(1023)", "ones(\"0010\")", "ones(\"0000\")", "ones(\"11111111\")",
      "ones(\"0110\") + ones(\"1011\")", "first_one(\"0010\")", "first_one(\"1000\")", "first_one(\"0001\")",
      "first_one(\"0000\")", "first_one(bit_vector'(\"0100\"))", "sum3(2, 9)", "sum3(c => 1, b => 2, a => 3)",
      "width(sum3(1, ones(\"111\")))", "first_one(\"0000001\") + ones(\"1\")",
  };
  Scratch dir;
  std::ofstream vhd(dir / "tb.vhd");
  vhd << kPackage << "entity tb is end;\narchitecture t of tb is begin\nprocess begin\n";
  for (const char* e : expressions) vhd << "  report \"v=\" & integer'image(" << e << ");\n";
  vhd << "  wait;\nend process;\nend;\n";
  vhd.close();
  auto run = [&](std::vector<std::string> args) {
    args.insert(args.begin() + 1, {"--std=93", "--workdir=" + dir.path});
    toolrun::ToolRun r = toolrun::run_tool(ghdl, args, dir.path);
    EXPECT_EQ(r.exit_code, 0) << args[0] << r.err;
    return r.out + r.err;
  };
  run({"-a", dir / "tb.vhd"});
  run({"-e", "tb"});
  std::string printed = run({"-r", "tb"});
  std::vector<int> simulated;
  for (std::size_t at = printed.find("v="); at != std::string::npos; at = printed.find("v=", at + 2))
    simulated.push_back(std::stoi(printed.substr(at + 2)));
  ASSERT_EQ(simulated.size(), std::size(expressions)) << printed;
  for (std::size_t k = 0; k < std::size(expressions); ++k) {
    std::string vhdl = std::string(kPackage) + "entity top is port (y: out bit_vector(" + expressions[k] +
                       " downto 0)); end;\narchitecture a of top is begin end;\n";
    toolrun::ToolRun r = elaborate(vhdl);
    ASSERT_EQ(r.exit_code, 0) << expressions[k] << "\n" << r.err;
    EXPECT_EQ(outputs_of(r.out), bits("y", simulated[k], 0)) << expressions[k];
  }
}

TEST(StaticCalls, ReportsThatEndTheRun) {
  struct Case {
    const char* what;
    const char* body;
    const char* report;
  } const cases[] = {
      {"a recursion without end", "begin return n + f(n - 1); end;",
       "# 511: Constraint: Recursive Subprogram call 'f'."},
      {"no return statement", "variable k : integer := n; begin k := k + 1; end;",
       "# 442: Function 'f' has no return statement."},
  };
  for (const Case& c : cases) {
    std::string vhdl = std::string("package p is function f(n : integer) return integer; end;\n") +
                       "package body p is function f(n : integer) return integer is " + c.body + " end;\n" +
                       "use work.p.all;\nentity top is port (y: out bit_vector(f(3) downto 0)); end;\n"
                       "architecture a of top is begin end;\n";
    toolrun::ToolRun run = elaborate(vhdl);
    EXPECT_NE(run.exit_code, 0) << c.what;
    std::string err = run.err;
    for (std::size_t at; (at = err.find("\n     ")) != std::string::npos;) err.replace(at, 6, " ");
    EXPECT_NE(err.find(c.report), std::string::npos) << c.what << "\n" << run.err;
    EXPECT_EQ(run.out.find(".model"), std::string::npos) << c.what;
  }
}

}  // namespace
