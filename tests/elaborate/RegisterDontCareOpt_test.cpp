// A register's data with don't cares: the process optimisation uses them,
// so the latch's data comes out smaller than any cover of its care function
// alone, yet equal to the specified function wherever it is cared for; the
// whole run agrees with GHDL wherever GHDL shows 0 or 1.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "cover_oracle.h"
#include "ghdl_kit.h"
#include "seq_kit.h"

namespace {

using namespace ghdlkit;

// The combinational covers of a netlist and the data net of each latch,
// read here from the text (the project's reader is under test).
struct Covers {
  struct Cover {
    std::vector<std::string> inputs, cubes;
    bool on_set = true;
  };
  std::map<std::string, Cover> nodes;
  std::map<std::string, std::string> latch_data;  // latch output -> data net

  explicit Covers(const std::string& text) {
    std::istringstream in(text);
    Cover* current = nullptr;
    for (std::string line; std::getline(in, line);) {
      std::istringstream words(line);
      std::vector<std::string> w;
      for (std::string x; words >> x;) w.push_back(x);
      if (w.empty()) continue;
      if (w[0] == ".names") {
        current = &nodes[w.back()];
        current->inputs.assign(w.begin() + 1, w.end() - 1);
      } else if (w[0] == ".latch" && w.size() > 2) {
        latch_data[w[2]] = w[1];
        current = nullptr;
      } else if (w[0][0] == '.') {
        current = nullptr;
      } else if (current) {
        current->cubes.push_back(current->inputs.empty() ? "" : w[0]);
        current->on_set = (current->inputs.empty() ? w[0] : w.back()) == "1";
      }
    }
  }

  // A net's value; nets without a cover take their value from in (0 else).
  int value(const std::string& net, const std::map<std::string, int>& in) const {
    auto node = nodes.find(net);
    if (node == nodes.end()) return in.count(net) ? in.at(net) : 0;
    const Cover& c = node->second;
    bool hit = false;
    for (const std::string& cube : c.cubes) {
      bool all = true;
      for (std::size_t k = 0; k < cube.size() && all; ++k)
        if (cube[k] != '-') all = (cube[k] == '1') == (value(c.inputs[k], in) == 1);
      hit = hit || all;
    }
    return hit == c.on_set ? 1 : 0;
  }

  // The data net of the latch that drives the output, through buffers; ""
  // when none.
  std::string data_of(std::string net) const {
    for (;;) {
      if (latch_data.count(net)) return latch_data.at(net);
      auto node = nodes.find(net);
      if (node == nodes.end()) return "";
      const Cover& c = node->second;
      if (c.inputs.size() != 1 || c.cubes != std::vector<std::string>{"1"} || !c.on_set) return "";
      net = c.inputs[0];
    }
  }

  // The net's function as a gate of the CNF over the named input variables.
  int gate(oracle::Cnf& cnf, const std::string& net, const std::map<std::string, int>& vars,
           std::map<std::string, int>& done) const {
    if (done.count(net)) return done.at(net);
    auto node = nodes.find(net);
    if (node == nodes.end()) return done[net] = vars.count(net) ? vars.at(net) : cnf.and_gate({cnf.or_gate({})});
    const Cover& c = node->second;
    std::vector<int> fanins, terms;
    for (const std::string& fanin : c.inputs) fanins.push_back(gate(cnf, fanin, vars, done));
    for (const std::string& cube : c.cubes) {
      std::vector<int> literals;
      for (std::size_t k = 0; k < cube.size(); ++k)
        if (cube[k] != '-') literals.push_back(cube[k] == '1' ? fanins[k] : -fanins[k]);
      terms.push_back(cnf.and_gate(literals));
    }
    int any = cnf.or_gate(terms);
    return done[net] = c.on_set ? any : -any;
  }

  // Literals of the covers in the net's fanin cone.
  int literals(const std::string& net) const {
    std::set<std::string> seen;
    std::function<int(const std::string&)> walk = [&](const std::string& n) {
      auto node = nodes.find(n);
      if (node == nodes.end() || !seen.insert(n).second) return 0;
      int count = 0;
      for (const std::string& cube : node->second.cubes)
        for (char ch : cube) count += ch != '-';
      for (const std::string& fanin : node->second.inputs) count += walk(fanin);
      return count;
    };
    return walk(net);
  }
};


struct Case {
  const char* what;
  const char* statement;  // q's assignment over a, b, d
  // The data with the don't care 0 / 1; fewest literals of any cover of the
  // care function alone (hand-computed) and of the best use of the don't
  // cares.
  std::function<int(int a, int b, int d, int dc)> data;
  int care_only, with_dont_cares;
};

const Case kCases[] = {
    // on a b, don't care where a is 0: b alone covers it.
    {"a don't care where a is 0", "q <= (a and b) or ((not a) and '-');",
     [](int a, int b, int, int dc) { return (a & b) | ((1 - a) & dc); }, 2, 1},
    // on a b d, don't care where d is 0: a b.
    {"a don't care where d is 0", "q <= (a and b and d) or ((not d) and 'X');",
     [](int a, int b, int d, int dc) { return (a & b & d) | ((1 - d) & dc); }, 3, 2},
    // on a xor b when d, don't care else: a xor b (4 literals instead of 6).
    {"an XOR cared for only when d", "q <= ((a xor b) and d) or ((not d) and '-');",
     [](int a, int b, int d, int dc) { return ((a ^ b) & d) | ((1 - d) & dc); }, 6, 4},
};

std::string design(const char* statement) {
  return std::string("library ieee;\nuse ieee.std_logic_1164.all;\n"
                     "entity top is port (clk, a, b, d : in std_logic; q : out std_logic); end;\n"
                     "architecture r of top is\nbegin\n  process begin\n"
                     "    wait until clk'event and clk = '1';\n    ") +
         statement + "\n  end process;\nend;\n";
}

TEST(RegisterDontCare, TheOptimisedDataIsSmallerAndRightOnTheCareSet) {
  for (const Case& c : kCases) {
    std::string vhdl = design(c.statement);
    Scratch dir;
    Synthesis s = synthesise(dir, vhdl);
    ASSERT_EQ(s.run.exit_code, 0) << c.what << s.run.out << s.run.err;
    Covers covers(s.blif);
    std::string data = covers.data_of("q");
    ASSERT_NE(data, "") << c.what << "\n" << s.blif;
    for (int v = 0; v < 8; ++v) {
      int a = v & 1, b = (v >> 1) & 1, d = (v >> 2) & 1;
      int low = c.data(a, b, d, 0), high = c.data(a, b, d, 1);
      if (low != high) continue;  // a don't care
      EXPECT_EQ(covers.value(data, {{"a", a}, {"b", b}, {"d", d}}), low) << c.what << ", vector " << v << "\n" << s.blif;
    }
    int literals = covers.literals(data);
    EXPECT_LT(literals, c.care_only) << c.what << "\n" << s.blif;
    EXPECT_LE(literals, c.with_dont_cares) << c.what << "\n" << s.blif;
  }
}

// The miter: a cared vector (the data equal with the don't care 0 and 1)
// where the latch's data differs is unsatisfiable.
TEST(RegisterDontCare, ASatMiterFindsNoCaredVectorWhereTheDataDiffers) {
  SKIP_WITHOUT_CADICAL();
  for (const Case& c : kCases) {
    Scratch dir;
    Synthesis s = synthesise(dir, design(c.statement));
    ASSERT_EQ(s.run.exit_code, 0) << c.what << s.run.out << s.run.err;
    Covers covers(s.blif);
    std::string data = covers.data_of("q");
    ASSERT_NE(data, "") << c.what << "\n" << s.blif;
    oracle::Cnf cnf;
    std::map<std::string, int> vars{{"a", cnf.new_var()}, {"b", cnf.new_var()}, {"d", cnf.new_var()}};
    std::map<std::string, int> done;
    int got = covers.gate(cnf, data, vars, done);
    // The specified function with the don't care 0, and the care set, as
    // sums of their minterms.
    std::vector<int> ones, cared;
    for (int v = 0; v < 8; ++v) {
      int a = v & 1, b = (v >> 1) & 1, d = (v >> 2) & 1;
      int minterm = cnf.and_gate({a ? vars["a"] : -vars["a"], b ? vars["b"] : -vars["b"], d ? vars["d"] : -vars["d"]});
      if (c.data(a, b, d, 0)) ones.push_back(minterm);
      if (c.data(a, b, d, 0) == c.data(a, b, d, 1)) cared.push_back(minterm);
    }
    int want = cnf.or_gate(ones);
    cnf.clause({cnf.or_gate(cared)});
    cnf.clause({cnf.or_gate({cnf.and_gate({got, -want}), cnf.and_gate({-got, want})})});
    EXPECT_EQ(oracle::cadical_solve(cnf), 20) << c.what << "\n" << s.blif;
  }
}

TEST(RegisterDontCare, TheRunKeepsEveryCaredValueOfGhdl) {
  std::string ghdl = toolrun::find_program("ghdl");
  if (ghdl.empty()) GTEST_SKIP() << "ghdl is not installed: the simulation oracle is skipped";
  std::vector<Port> ports{logic_in("clk"), logic_in("a"), logic_in("b"), logic_in("d"), logic_out("q")};
  for (const Case& c : kCases) {
    std::string vhdl = design(c.statement);
    Scratch dir;
    Synthesis s = synthesise(dir, vhdl);
    ASSERT_EQ(s.run.exit_code, 0) << c.what << s.run.out << s.run.err;
    std::string failure;
    std::vector<std::string> trace = ghdl_trace(dir, ghdl, vhdl, bench("top", ports, 4, true), failure, "93");
    ASSERT_EQ(failure, "") << c.what;
    ASSERT_EQ(trace.size(), 16u) << c.what;
    seq::Netlist netlist = seq::read_blif(s.blif);
    seq::Simulator sim(netlist);
    int checked = 0;
    // clk is the lowest bit: every rising edge loads one data vector.
    for (uint32_t v = 0; v < 16; ++v) {
      std::map<std::string, seq::Value> values;
      int bit = 0;
      for (const Port& p : ports)
        if (!p.output) values[p.name] = (v >> bit++) & 1 ? seq::V1 : seq::V0;
      sim.apply(values);
      char want = trace[v][0];
      if (want != '0' && want != '1') continue;
      ++checked;
      EXPECT_EQ("01XZ"[sim.output("q")], want) << c.what << ", vector " << v << "\n" << s.blif;
    }
    EXPECT_GT(checked, 4) << c.what;
  }
}

}  // namespace
