// Whole runs of std_logic designs with high-impedance and don't-care
// values. Tristates: the written BLIF simulated in four values by the
// sequential kit and compared, vector by vector, with GHDL printing each
// output's std_logic character. Don't cares: the process text (before the
// model's optimisation) split into its care logic and its ".exdc" part, both
// read by the project's reader and by the test-side evaluator and compared
// with the function computed here with every don't care 0 and every one 1.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "ghdl_kit.h"
#include "netlist/RD_blif_c.h"
#include "netlist/RD_util_c.h"
#include "network/Network_util_c.h"
#include "network/syLogicNetwork.h"
#include "frame/ErrorMsg_c.h"
#include "seq_kit.h"

namespace {

using namespace ghdlkit;

std::string design(const std::string& ports, const std::string& body) {
  return "library ieee;\nuse ieee.std_logic_1164.all;\nentity top is port (" + ports +
         "); end;\narchitecture r of top is\nbegin\n" + body + "end;\n";
}

char shown(seq::Value v) { return "01XZ"[v]; }

// The BLIF against GHDL on every input vector; "" when they agree.
std::string compare_with_ghdl(const std::string& ghdl, const std::string& vhdl, const std::vector<Port>& ports) {
  Scratch dir;
  Synthesis s = synthesise(dir, vhdl);
  if (s.run.exit_code != 0) return "netsmith failed: " + s.run.out + s.run.err;
  int inputs = 0;
  for (const Port& p : ports)
    if (!p.output) inputs += p.bits();
  std::string failure;
  std::vector<std::string> trace = ghdl_trace(dir, ghdl, vhdl, bench("top", ports, inputs, true), failure, "93");
  if (!failure.empty()) return "ghdl: " + failure;
  if (trace.size() != std::size_t(1) << inputs) return "ghdl printed " + std::to_string(trace.size()) + " lines";
  seq::Netlist netlist = seq::read_blif(s.blif);
  seq::Simulator sim(netlist);
  for (uint32_t v = 0; v < trace.size(); ++v) {
    std::map<std::string, seq::Value> in;
    int i = 0;
    for (const Port& p : ports)
      if (!p.output)
        for (int k = 0; k < p.bits(); ++k) in[p.net(k)] = (v >> i++) & 1 ? seq::V1 : seq::V0;
    sim.apply(in);
    std::string got;
    for (const Port& p : ports)
      if (p.output)
        for (int k = 0; k < p.bits(); ++k) got += shown(sim.output(p.net(k)));
    if (got != trace[v]) return "vector " + std::to_string(v) + ": BLIF " + got + ", GHDL " + trace[v] + "\n" + s.blif;
  }
  return "";
}


struct TristateCase {
  const char* what;
  std::vector<Port> ports;
  const char* body;
};

// 'Z' unless enabled, written with loop exits (no if in the structural subset).
const TristateCase kTristates[] = {
    {"driven while en is 1",
     {logic_in("a"), logic_in("en"), logic_out("y")},
     "  process (a, en) begin\n    y <= 'Z';\n    for i in 0 to 0 loop\n      exit when en = '0';\n"
     "      y <= a;\n    end loop;\n  end process;\n"},
    {"driven while en is 0",
     {logic_in("a"), logic_in("en"), logic_out("y")},
     "  process (a, en) begin\n    y <= 'Z';\n    for i in 0 to 0 loop\n      exit when en = '1';\n"
     "      y <= a;\n    end loop;\n  end process;\n"},
    {"the data and the enable are expressions",
     {logic_in("a"), logic_in("b"), logic_in("e1"), logic_in("e2"), logic_out("y")},
     "  process (a, b, e1, e2) begin\n    y <= 'Z';\n    for i in 0 to 0 loop\n"
     "      exit when (e1 and not e2) = '0';\n      y <= a xor b;\n    end loop;\n  end process;\n"},
    {"two nested enables",
     {logic_in("a"), logic_in("e1"), logic_in("e2"), logic_out("y")},
     "  process (a, e1, e2) begin\n    y <= 'Z';\n    for i in 0 to 0 loop\n      exit when e1 = '0';\n"
     "      for j in 0 to 0 loop\n        exit when e2 = '0';\n        y <= a;\n      end loop;\n"
     "    end loop;\n  end process;\n"},
    {"a vector through a variable, with a plain output beside it",
     {logic_in("b", 2), logic_in("en"), logic_out("w", 2), logic_out("z")},
     "  process (b, en)\n    variable v : std_logic_vector(1 downto 0);\n  begin\n    v := \"ZZ\";\n"
     "    for i in 0 to 0 loop\n      exit when en = '1';\n      v := b(0) & not b(1);\n    end loop;\n"
     "    w <= v;\n    z <= b(0) and b(1);\n  end process;\n"},
    {"two processes drive one signal (a bus)",
     {logic_in("a"), logic_in("b"), logic_in("e1"), logic_in("e2"), logic_out("y")},
     "  p1 : process (a, e1) begin\n    y <= 'Z';\n    for i in 0 to 0 loop\n      exit when e1 = '0';\n"
     "      y <= a;\n    end loop;\n  end process;\n"
     "  p2 : process (b, e2) begin\n    y <= 'Z';\n    for i in 0 to 0 loop\n      exit when e2 = '0';\n"
     "      y <= b;\n    end loop;\n  end process;\n"},
    {"a value selected between two tristated choices",
     {logic_in("a"), logic_in("b"), logic_in("s"), logic_in("en"), logic_out("y")},
     "  process (a, b, s, en) begin\n    y <= 'Z';\n    for i in 0 to 0 loop\n      exit when en = '0';\n"
     "      y <= a;\n      for j in 0 to 0 loop\n        exit when s = '0';\n        y <= b;\n      end loop;\n"
     "    end loop;\n  end process;\n"},
};

std::string port_list(const std::vector<Port>& ports) {
  std::string text;
  for (const Port& p : ports)
    text += (text.empty() ? "" : "; ") + p.name + " : " + (p.output ? "out " : "in ") + p.type();
  return text;
}

TEST(Tristate, HighImpedanceUnlessEnabledAgreesWithGhdl) {
  std::string ghdl = toolrun::find_program("ghdl");
  if (ghdl.empty()) GTEST_SKIP() << "ghdl is not installed: the simulation oracle is skipped";
  for (const TristateCase& c : kTristates) {
    std::string vhdl = design(port_list(c.ports), c.body);
    EXPECT_EQ(compare_with_ghdl(ghdl, vhdl, c.ports), "") << c.what << "\n" << vhdl;
  }
}

// Seeded random bus designs: one to three processes drive y, each 'Z'
// unless its enable holds (or driven unless it holds), nested enables, data
// with repeated operands, constants, double negations and the enable's own
// inputs; a variable vector mixes 'Z' with constants and data.
struct BusGenerator {
  std::mt19937 random;
  explicit BusGenerator(unsigned seed) : random(seed) {}
  int pick(int n) { return int(random() % unsigned(n)); }

  std::string input() {
    static const char* names[] = {"a", "b", "c", "d", "e1", "e2"};
    return names[pick(6)];
  }
  std::string data(int depth) {
    int k = pick(depth > 0 ? 9 : 4);
    if (k < 3) return input();
    if (k == 3) return pick(2) ? "'1'" : "'0'";
    std::string x = data(depth - 1);
    switch (k) {
      case 4: return "not (" + x + ")";
      case 5: return "not (not (" + x + "))";
      case 6: return "(" + x + " and " + x + ")";
      case 7: return "(" + x + " or " + data(depth - 1) + ")";
      default: return "(" + x + " xor " + data(depth - 1) + ")";
    }
  }
  // Never static: distinct inputs only.
  std::string enable() {
    std::string x = input(), y = input();
    while (y == x) y = input();
    switch (pick(4)) {
      case 0: return x + " = '1'";
      case 1: return x + " = '0'";
      case 2: return "(" + x + " and " + y + ") = '1'";
      default: return "(" + x + " or not " + y + ") = '0'";
    }
  }
  std::string driver(int index) {
    std::string label = "p" + std::to_string(index);
    std::string body = "  " + label + " : process (a, b, c, d, e1, e2) begin\n";
    bool z_first = pick(3) != 0;
    std::string first = z_first ? "'Z'" : data(2), second = z_first ? data(2) : "'Z'";
    body += "    y <= " + first + ";\n    for i in 0 to 0 loop\n      exit when " + enable() + ";\n";
    if (pick(3) == 0)
      body += "      for j in 0 to 0 loop\n        exit when " + enable() + ";\n        y <= " + second +
              ";\n      end loop;\n";
    else
      body += "      y <= " + second + ";\n";
    return body + "    end loop;\n  end process;\n";
  }
  std::string vector_process() {
    static const char* starts[] = {"\"ZZ\"", "\"Z0\"", "\"1Z\""};
    return "  pv : process (a, b, c, d, e1, e2)\n    variable v : std_logic_vector(1 downto 0);\n  begin\n"
           "    v := " + std::string(starts[pick(3)]) + ";\n    for i in 0 to 0 loop\n      exit when " + enable() +
           ";\n      v := " + data(1) + " & " + data(1) + ";\n    end loop;\n    w <= v;\n  end process;\n";
  }
  std::string body() {
    std::string text;
    int drivers = 1 + pick(3);
    for (int k = 0; k < drivers; ++k) text += driver(k);
    return text + vector_process();
  }
};

TEST(Tristate, RandomBusesAgreeWithGhdl) {
  std::string ghdl = toolrun::find_program("ghdl");
  if (ghdl.empty()) GTEST_SKIP() << "ghdl is not installed: the simulation oracle is skipped";
  const std::vector<Port> ports{logic_in("a"), logic_in("b"), logic_in("c"), logic_in("d"), logic_in("e1"), logic_in("e2"), logic_out("y"), logic_out("w", 2)};
  for (unsigned seed = 1; seed <= 40; ++seed) {
    BusGenerator g(seed);
    std::string vhdl = design(port_list(ports), g.body());
    ASSERT_EQ(compare_with_ghdl(ghdl, vhdl, ports), "") << "seed " << seed << "\n" << vhdl;
  }
}

// The process text of one design, as elabdump prints the model body.
std::string model_body(const std::string& vhdl) {
  Scratch dir;
  std::ofstream(dir / "t.vhd") << vhdl;
  toolrun::ToolRun r = toolrun::run_tool(ELABDUMP_EXE, {"-f", "testa", dir / "t.vhd"}, dir.path);
  EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
  std::size_t second = r.out.find(".model", r.out.find(".model") + 1);
  return second == std::string::npos ? "" : r.out.substr(second);
}

TEST(Tristate, ATristateVariableIsNamedByItsProcess) {
  // The versions of a tristate variable are no signal nets: their names
  // carry the process number after "+", and the register is located under
  // the tristate name. (The don't care keeps the process text whole until
  // the model's optimisation, so its names can be read.)
  std::string body = model_body(design("b, en : in std_logic; w, z : out std_logic",
                                       "  p : process (b, en)\n    variable v : std_logic;\n  begin\n    v := 'Z';\n"
                                       "    for i in 0 to 0 loop\n      exit when en = '1';\n      v := b;\n"
                                       "    end loop;\n    w <= v;\n    z <= b and '-';\n  end process;\n"));
  std::size_t latch = body.find(".latch ");
  ASSERT_NE(latch, std::string::npos) << body;
  std::istringstream line(body.substr(latch, body.find('\n', latch) - latch));
  std::vector<std::string> words;
  for (std::string w; line >> w;) words.push_back(w);
  ASSERT_EQ(words.size(), 6u) << body;
  for (int k : {1, 2}) {
    EXPECT_EQ(words[k].rfind("p/v<0>", 0), 0u) << body;
    EXPECT_EQ(words[k].substr(words[k].size() - 2), "+1") << body;
  }
  EXPECT_EQ(words[3] + " " + words[4] + " " + words[5], "th en 2") << body;
  EXPECT_NE(body.find(".loc t.vhd 11 p/v___tri__1<0>"), std::string::npos) << body;
  EXPECT_NE(body.find(".names " + words[2] + " w\n1 1\n"), std::string::npos) << body;
}

TEST(Tristate, AConstantZWithoutEnableIsRefused) {
  Scratch dir;
  Synthesis s = synthesise(dir, design("a : in std_logic; y : out std_logic", "  y <= 'Z';\n"));
  EXPECT_EQ(s.run.exit_code, 1);
  EXPECT_NE((s.run.out + s.run.err).find("470"), std::string::npos) << s.run.out << s.run.err;
}

// ---- Don't cares ----

// The text between the ".optimize" lines, split at ".exdc" into the care
// logic and the don't-care network (both given the care part's ".inputs").
struct Parts {
  std::string care, dont_care;
};

Parts split_block(const std::string& body) {
  std::size_t open = body.find(".optimize\n");
  if (open == std::string::npos) return {};
  std::size_t close = body.find(".optimize\n", open + 1);
  std::string block = body.substr(open + 10, close - open - 10);
  std::size_t exdc = block.find(".exdc\n");
  if (exdc == std::string::npos) return {block, ""};
  std::string dc = block.substr(exdc + 6);
  return {block.substr(0, exdc) + ".end\n", dc};
}

// The project's reader on a block: the care network and its don't-care
// network, each as a kit netlist; empty names when the read fails.
struct ProjectRead {
  seq::Netlist care, dont_care;
  bool ok = false;
};

ProjectRead project_read(const std::string& text) {
  ProjectRead r;
  std::FILE* file = fmemopen(const_cast<char*>(text.data()), text.size(), "r");
  if (!file) return r;
  read_set_source_name("block.blif");
  TLogicNetwork* network = nullptr;
  int32_t status = read_blif_network(file, &network);
  std::fclose(file);
  read_set_source_name(nullptr);
  error_buffer_free();
  if (status != READ_BLIF_OK || !network) return r;
  network_record* record = network->GetNetwork();
  if (network_record* dc = network_get_exdc(record)) {
    r.care = seq::from_network(record);
    r.dont_care = seq::from_network(dc);
    r.ok = true;
  }
  network->Release();
  return r;
}

struct DontCareCase {
  const char* what;
  const char* ports;  // inputs a, b, c (std_logic) and the outputs
  const char* body;
  // Output bit name -> the function with every don't care 0 / every one 1.
  std::map<std::string, std::function<int(int a, int b, int c, int dc)>> outputs;
};

const DontCareCase kDontCares[] = {
    {"an AND with a don't care",
     "y : out std_logic",
     "  y <= a and '-';\n",
     {{"y", [](int a, int, int, int dc) { return a & dc; }}}},
    {"a vector: masked by a pattern with don't cares, one OR",
     "w : out std_logic_vector(3 downto 0)",
     "  w <= (\"1-0-\" and (a & b & c & a)) or (\"000\" & (b or '-'));\n",
     {{"w<3>", [](int a, int, int, int) { return a; }},
      {"w<2>", [](int, int b, int, int dc) { return dc & b; }},
      {"w<1>", [](int, int, int, int) { return 0; }},
      {"w<0>", [](int a, int b, int, int dc) { return (dc & a) | b | dc; }}}},
    {"a don't care unless selected, through a variable",
     "y : out std_logic; z : out std_logic",
     "  process (a, b, c)\n    variable v : std_logic;\n  begin\n    v := '-';\n    for i in 0 to 0 loop\n"
     "      exit when c = '0';\n      v := a;\n    end loop;\n    y <= v xor b;\n    z <= a or c;\n"
     "  end process;\n",
     {{"y", [](int a, int b, int c, int dc) { return (c ? a : dc) ^ b; }},
      {"z", [](int a, int, int c, int) { return a | c; }}}},
    {"an unknown value counts as a don't care",
     "y : out std_logic",
     "  y <= 'X' or (a and b);\n",
     {{"y", [](int a, int b, int, int dc) { return dc | (a & b); }}}},
};

TEST(DontCare, TheProcessTextCarriesTheDontCareSetOfEachOutput) {
  for (const DontCareCase& c : kDontCares) {
    std::string vhdl = design(std::string("a, b, c : in std_logic; ") + c.ports, c.body);
    std::string body = model_body(vhdl);
    Parts parts = split_block(body);
    ASSERT_FALSE(parts.care.empty()) << c.what << "\n" << body;
    ASSERT_FALSE(parts.dont_care.empty()) << c.what << "\n" << body;
    blifsim::Logic care(parts.care), dont_care(parts.dont_care);
    ASSERT_EQ(care.error, "") << c.what << "\n" << parts.care;
    ASSERT_EQ(dont_care.error, "") << c.what << "\n" << parts.dont_care;
    ProjectRead project = project_read(parts.care.substr(0, parts.care.rfind(".end")) + ".exdc\n" + parts.dont_care);
    ASSERT_TRUE(project.ok) << c.what << "\n" << body;
    seq::Simulator project_care(project.care), project_dc(project.dont_care);
    for (int v = 0; v < 8; ++v) {
      int a = v & 1, b = (v >> 1) & 1, cc = (v >> 2) & 1;
      std::map<std::string, int> inputs{{"a", a}, {"b", b}, {"c", cc}};
      std::map<std::string, seq::Value> values{{"a", seq::Value(a)}, {"b", seq::Value(b)}, {"c", seq::Value(cc)}};
      project_care.apply(values);
      project_dc.apply(values);
      std::map<std::string, int> got_care = care.run(inputs), got_dc = dont_care.run(inputs);
      for (const auto& [name, f] : c.outputs) {
        int f0 = f(a, b, cc, 0), f1 = f(a, b, cc, 1);
        std::string at = std::string(c.what) + ", " + name + ", vector " + std::to_string(v) + "\n" + body;
        EXPECT_EQ(got_care[name], f0) << at;
        bool listed = got_dc.count(name) > 0;
        EXPECT_EQ(listed ? got_dc[name] : 0, f0 ^ f1) << at;
        EXPECT_EQ(project_care.output(name), seq::Value(f0)) << at;
        if (listed) EXPECT_EQ(project_dc.output(name), seq::Value(f0 ^ f1)) << at;
      }
    }
  }
}

// Seeded random don't-care designs as expression trees over a, b, c: the
// VHDL text and the value with every don't care 0 or 1. Don't-care
// literals stand under AND and OR only, or as a whole value: the evaluator
// takes a don't care under XOR as 0 and its complement as a don't care
// again (both valid choices that a single 0 or 1 for all of them does not
// describe).
struct DontCareGenerator {
  struct Node {
    char op;  // 'i' input, 'c' constant, 'd' don't care, '!', '&', '|', '^'
    int value = 0, left = -1, right = -1;
  };
  std::mt19937 random;
  std::vector<Node> nodes;
  explicit DontCareGenerator(unsigned seed) : random(seed) {}
  int pick(int n) { return int(random() % unsigned(n)); }

  int add(Node n) {
    nodes.push_back(n);
    return int(nodes.size()) - 1;
  }
  int tree(int depth, bool dont_care_leaf) {
    int k = pick(depth > 0 ? 10 : 6);
    if (k < 3) return add({'i', pick(3)});
    if (k == 3) return add({'c', pick(2)});
    if (k < 6) return dont_care_leaf ? add({'d', pick(2)}) : add({'i', pick(3)});
    if (k == 6) return add({'!', 0, tree(depth - 1, false)});
    static const char ops[] = {'&', '|', '^'};
    char op = ops[k - 7];
    bool below = dont_care_leaf && op != '^';
    int l = tree(depth - 1, below), r = tree(depth - 1, below);
    return add({op, 0, l, r});
  }
  std::string text(int n) const {
    const Node& x = nodes[std::size_t(n)];
    switch (x.op) {
      case 'i': return std::string(1, "abc"[x.value]);
      case 'c': return x.value ? "'1'" : "'0'";
      case 'd': return x.value ? "'X'" : "'-'";
      case '!': return "not (" + text(x.left) + ")";
      default: {
        const char* word = x.op == '&' ? " and " : x.op == '|' ? " or " : " xor ";
        return "(" + text(x.left) + word + text(x.right) + ")";
      }
    }
  }
  int eval(int n, const int in[3], int dc) const {
    const Node& x = nodes[std::size_t(n)];
    switch (x.op) {
      case 'i': return in[x.value];
      case 'c': return x.value;
      case 'd': return dc;
      case '!': return 1 - eval(x.left, in, dc);
      case '&': return eval(x.left, in, dc) & eval(x.right, in, dc);
      case '|': return eval(x.left, in, dc) | eval(x.right, in, dc);
      default: return eval(x.left, in, dc) ^ eval(x.right, in, dc);
    }
  }
};

TEST(DontCare, RandomDontCareSetsMatchTheirExpressions) {
  std::string ghdl = toolrun::find_program("ghdl");
  for (unsigned seed = 1; seed <= 30; ++seed) {
    DontCareGenerator g(seed);
    // y: one value, or a choice by an input between two; z beside it.
    int first = g.tree(3, true), second = g.tree(3, true), third = g.tree(2, true);
    int select = g.pick(4) - 1;  // -1: no choice
    std::string body = "  process (a, b, c) begin\n    y <= " + g.text(first) + ";\n";
    if (select >= 0)
      body += std::string("    for i in 0 to 0 loop\n      exit when ") + "abc"[select] + " = '1';\n      y <= " +
              g.text(second) + ";\n    end loop;\n";
    body += "    z <= " + g.text(third) + ";\n  end process;\n";
    std::string vhdl = design("a, b, c : in std_logic; y, z : out std_logic", body);
    auto y = [&](const int in[3], int dc) {
      return select >= 0 && !in[select] ? g.eval(second, in, dc) : g.eval(first, in, dc);
    };
    auto z = [&](const int in[3], int dc) { return g.eval(third, in, dc); };
    std::string text = model_body(vhdl);
    Parts parts = split_block(text);
    std::string at = "seed " + std::to_string(seed) + "\n" + vhdl + text;
    if (parts.care.empty()) {
      // No don't care left after evaluation: the body is the care logic.
      parts.care = text.substr(text.find(".model"));
    }
    blifsim::Logic care(parts.care);
    ASSERT_EQ(care.error, "") << at;
    blifsim::Logic dont_care(parts.dont_care.empty() ? ".end\n" : parts.dont_care);
    for (int v = 0; v < 8; ++v) {
      int in[3] = {v & 1, (v >> 1) & 1, (v >> 2) & 1};
      std::map<std::string, int> values{{"a", in[0]}, {"b", in[1]}, {"c", in[2]}};
      std::map<std::string, int> got = care.run(values), got_dc = dont_care.run(values);
      for (const auto& [name, f] : {std::make_pair(std::string("y"), std::function<int(const int*, int)>(y)),
                                    std::make_pair(std::string("z"), std::function<int(const int*, int)>(z))}) {
        int f0 = f(in, 0), f1 = f(in, 1);
        EXPECT_EQ(got[name], f0) << name << ", vector " << v << ", " << at;
        EXPECT_EQ(got_dc.count(name) ? got_dc[name] : 0, f0 ^ f1) << name << ", vector " << v << ", " << at;
      }
    }
    if (ghdl.empty()) continue;
    // The whole run keeps every value GHDL shows as 0 or 1.
    Scratch dir;
    Synthesis s = synthesise(dir, vhdl);
    ASSERT_EQ(s.run.exit_code, 0) << at << s.run.out;
    std::vector<Port> ports{logic_in("a"), logic_in("b"), logic_in("c"), logic_out("y"), logic_out("z")};
    std::string failure;
    std::vector<std::string> trace = ghdl_trace(dir, ghdl, vhdl, bench("top", ports, 3, true), failure, "93");
    ASSERT_EQ(failure, "") << at;
    ASSERT_EQ(trace.size(), 8u) << at;
    blifsim::Logic logic(s.blif);
    ASSERT_EQ(logic.error, "") << at << s.blif;
    for (uint32_t v = 0; v < 8; ++v) {
      std::string got = simulate(logic, ports, v);
      for (std::size_t k = 0; k < got.size() && k < trace[v].size(); ++k)
        if (trace[v][k] == '0' || trace[v][k] == '1')
          EXPECT_EQ(got[k], trace[v][k]) << "vector " << v << ", output " << k << ", " << at << s.blif;
    }
  }
}

TEST(DontCare, ProcessesWithoutDontCaresAreNotWrapped) {
  std::string body = model_body(design("a, b : in std_logic; y : out std_logic", "  y <= a and b;\n"));
  EXPECT_EQ(body.find(".optimize"), std::string::npos) << body;
  EXPECT_EQ(body.find(".exdc"), std::string::npos) << body;
}

// The whole run: wherever GHDL's value is 0 or 1 the netlist must give it;
// where GHDL shows the don't care reaching the output ('X' or '-'), any value
// goes.
TEST(DontCare, TheNetlistKeepsEveryCaredValue) {
  std::string ghdl = toolrun::find_program("ghdl");
  if (ghdl.empty()) GTEST_SKIP() << "ghdl is not installed: the simulation oracle is skipped";
  for (const DontCareCase& c : kDontCares) {
    std::string vhdl = design(std::string("a, b, c : in std_logic; ") + c.ports, c.body);
    Scratch dir;
    Synthesis s = synthesise(dir, vhdl);
    ASSERT_EQ(s.run.exit_code, 0) << c.what << s.run.out << s.run.err;
    std::vector<Port> ports{logic_in("a"), logic_in("b"), logic_in("c")};
    for (const auto& entry : c.outputs) {
      std::string name = entry.first;
      std::size_t bit = name.find('<');
      if (bit == std::string::npos) {
        ports.push_back(logic_out(name));
        continue;
      }
      // The vector's bits, highest first as declared in the case's table.
      std::string vector = name.substr(0, bit);
      bool known = false;
      for (const Port& p : ports) known = known || p.name == vector;
      if (!known) ports.push_back({vector, 4, false, true, true});
    }
    std::string failure;
    std::vector<std::string> trace = ghdl_trace(dir, ghdl, vhdl, bench("top", ports, 3, true), failure, "93");
    ASSERT_EQ(failure, "") << c.what;
    ASSERT_EQ(trace.size(), 8u) << c.what;
    blifsim::Logic logic(s.blif);
    ASSERT_EQ(logic.error, "") << c.what << "\n" << s.blif;
    for (uint32_t v = 0; v < 8; ++v) {
      std::string got = simulate(logic, ports, v);
      ASSERT_EQ(got.size(), trace[v].size()) << c.what;
      for (std::size_t k = 0; k < got.size(); ++k) {
        char want = trace[v][k];
        if (want == 'X' || want == '-') continue;
        EXPECT_EQ(got[k], want) << c.what << ", vector " << v << ", output bit " << k << "\n" << s.blif;
      }
    }
  }
}

// ---- Don't cares in a register's data ----

struct RegisterDontCareCase {
  const char* what;
  const char* body;  // inputs clk, a, b, d; outputs q and y
  // q's data with every don't care 0 / every one 1.
  std::function<int(int a, int b, int d, int dc)> data;
};

const char* const kClocked = "    exit when not (clk'event and clk = '1');\n";

const RegisterDontCareCase kRegisterDontCares[] = {
    {"a flip-flop whose data ANDs a don't care",
     "  process (clk) begin\n    y <= '0';\n    for i in 0 to 0 loop\n#    q <= (d and '-') or (a and b);\n"
     "    end loop;\n  end process;\n",
     [](int a, int b, int d, int dc) { return (d & dc) | (a & b); }},
    {"a flip-flop after wait until, the don't care under XOR",
     "  process begin\n    wait until clk'event and clk = '1';\n    q <= (a and d) xor (b and 'X');\n  end process;\n"
     "  y <= '0';\n",
     [](int a, int b, int d, int dc) { return (a & d) ^ (b & dc); }},
    {"a flip-flop beside a combinational don't care",
     "  process (clk, a, b) begin\n    y <= a and '-';\n    for i in 0 to 0 loop\n#    q <= d or b;\n"
     "    end loop;\n  end process;\n",
     [](int, int b, int d, int) { return d | b; }},
    {"a flip-flop fed through a variable that is a don't care unless b",
     "  process (clk)\n    variable v : std_logic;\n  begin\n    y <= '0';\n    v := '-';\n"
     "    for i in 0 to 0 loop\n      exit when b = '0';\n      v := a;\n    end loop;\n"
     "    for i in 0 to 0 loop\n#    q <= v or d;\n    end loop;\n  end process;\n",
     [](int a, int b, int d, int dc) { return (b ? a : dc) | d; }},
};

std::string clocked_body(const char* body) {
  std::string text = body;
  for (std::size_t at; (at = text.find('#')) != std::string::npos;) text.replace(at, 1, kClocked);
  return text;
}

// The data net of the latch that drives q (its line ".latch <data> q ...").
std::string latch_data(const std::string& care) {
  std::istringstream in(care);
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    std::string keyword, data, output;
    words >> keyword >> data >> output;
    if (keyword == ".latch" && output == "q") return data;
  }
  return "";
}

// The latch's don't-care output, read by the project's reader and by the
// test-side evaluator, against f with every don't care 0 XOR every one 1
// (f of the three inputs named, in that order).
void expect_register_part(const Parts& parts, const std::vector<std::string>& names,
                          const std::function<int(const int*, int)>& f, const std::string& at) {
  std::string data = latch_data(parts.care);
  ASSERT_FALSE(data.empty()) << at;
  // The project's reader binds the latches to the don't-care network.
  ProjectRead project = project_read(parts.care.substr(0, parts.care.rfind(".end")) + ".exdc\n" + parts.dont_care);
  EXPECT_TRUE(project.ok) << at;
  blifsim::Logic dont_care(parts.dont_care);
  ASSERT_EQ(dont_care.error, "") << at;
  for (int v = 0; v < 8; ++v) {
    int values[3] = {v & 1, (v >> 1) & 1, (v >> 2) & 1};
    std::map<std::string, int> in{{"clk", 0}};
    for (int k = 0; k < 3; ++k) in[names[std::size_t(k)]] = values[k];
    std::map<std::string, int> got = dont_care.run(in);
    ASSERT_TRUE(got.count(data)) << at;
    EXPECT_EQ(got[data], f(values, 0) ^ f(values, 1)) << at << "vector " << v;
  }
}

// Every vector in turn, clk (the first input) its lowest bit: each rising
// edge loads one of the eight data vectors. Where GHDL's output is 0 or 1
// the netlist must agree; the count of such values.
int expect_cared_values(const std::string& ghdl, const std::string& vhdl, const std::vector<Port>& ports,
                        const std::string& at) {
  Scratch dir;
  Synthesis s = synthesise(dir, vhdl);
  EXPECT_EQ(s.run.exit_code, 0) << at << s.run.out << s.run.err;
  std::string failure;
  std::vector<std::string> trace = ghdl_trace(dir, ghdl, vhdl, bench("top", ports, 4, true), failure, "93");
  EXPECT_EQ(failure, "") << at;
  if (s.run.exit_code != 0 || trace.size() != 16u) {
    ADD_FAILURE() << "GHDL printed " << trace.size() << " lines, " << at;
    return 0;
  }
  seq::Netlist netlist = seq::read_blif(s.blif);
  seq::Simulator sim(netlist);
  int checked = 0;
  for (uint32_t v = 0; v < 16; ++v) {
    std::map<std::string, seq::Value> values;
    std::string got;
    int bit = 0;
    for (const Port& p : ports)
      if (!p.output) values[p.name] = (v >> bit++) & 1 ? seq::V1 : seq::V0;
    sim.apply(values);
    for (const Port& p : ports)
      if (p.output) got += shown(sim.output(p.name));
    for (std::size_t k = 0; k < got.size(); ++k)
      if (trace[v][k] == '0' || trace[v][k] == '1') {
        ++checked;
        EXPECT_EQ(got[k], trace[v][k]) << at << ", vector " << v << ", output " << k << "\n" << s.blif;
      }
  }
  return checked;
}

TEST(DontCare, ARegistersDataCarriesItsDontCareSet) {
  for (const RegisterDontCareCase& c : kRegisterDontCares) {
    std::string vhdl = design("clk, a, b, d : in std_logic; q, y : out std_logic", clocked_body(c.body));
    std::string body = model_body(vhdl);
    Parts parts = split_block(body);
    std::string at = std::string(c.what) + "\n" + body;
    ASSERT_FALSE(parts.dont_care.empty()) << at;
    expect_register_part(parts, {"a", "b", "d"}, [&](const int* in, int dc) { return c.data(in[0], in[1], in[2], dc); },
                         at);
  }
}

TEST(DontCare, ARegisteredNetlistKeepsEveryCaredValue) {
  std::string ghdl = toolrun::find_program("ghdl");
  if (ghdl.empty()) GTEST_SKIP() << "ghdl is not installed: the simulation oracle is skipped";
  std::vector<Port> ports{logic_in("clk"), logic_in("a"), logic_in("b"), logic_in("d"), logic_out("q"), logic_out("y")};
  for (const RegisterDontCareCase& c : kRegisterDontCares) {
    std::string vhdl = design("clk, a, b, d : in std_logic; q, y : out std_logic", clocked_body(c.body));
    EXPECT_GT(expect_cared_values(ghdl, vhdl, ports, c.what), 8) << c.what;
  }
}

// Seeded random register data over a, b, c with don't cares, clocked by
// clk: the don't-care output of the latch's data (when the care logic left
// the data a net of its own) against the trees, and the whole run against
// GHDL wherever GHDL's q is 0 or 1.
TEST(DontCare, RandomRegisterDataMatchesItsExpressions) {
  std::string ghdl = toolrun::find_program("ghdl");
  std::vector<Port> ports{logic_in("clk"), logic_in("a"), logic_in("b"), logic_in("c"), logic_out("q")};
  int with_part = 0;
  for (unsigned seed = 101; seed <= 130; ++seed) {
    DontCareGenerator g(seed);
    int tree = g.tree(3, true);
    bool wait = seed % 2 == 0;  // wait until, or the loop-exit idiom
    std::string body = wait ? "  process begin\n    wait until clk'event and clk = '1';\n    q <= " + g.text(tree) +
                                  ";\n  end process;\n"
                            : "  process (clk) begin\n    for i in 0 to 0 loop\n" + std::string(kClocked) +
                                  "      q <= " + g.text(tree) + ";\n    end loop;\n  end process;\n";
    std::string vhdl = design("clk, a, b, c : in std_logic; q : out std_logic", body);
    std::string text = model_body(vhdl);
    std::string at = "seed " + std::to_string(seed) + "\n" + vhdl + text;
    Parts parts = split_block(text);
    if (!parts.dont_care.empty()) {
      ++with_part;
      expect_register_part(parts, {"a", "b", "c"}, [&](const int* in, int dc) { return g.eval(tree, in, dc); }, at);
    }
    if (!ghdl.empty()) expect_cared_values(ghdl, vhdl, ports, at);
  }
  EXPECT_GT(with_part, 5);  // the seeds must reach the don't-care part
}

}  // namespace
