// Full simplification: the image of a vector of functions, the observability
// records of fanin edges, the command's options, budget and messages, and
// outputs that keep their function (or agree on the care set of an external
// don't-care network) on random networks.
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "network_kit.h"
#include "random_network.h"
#include "shell_kit.h"
#include "frame/ST.h"
#include "network/BDD_UTIL_c.h"
#include "network/BOOL_OPS_c.h"
#include "network/Cofactor_c.h"
#include "network/Node_func_c.h"
#include "network/Node_print_c.h"
#include "network/Node_to_bdd_c.h"
#include "network/Ntbdd_c.h"
#include "optimise/Factor_c.h"
#include "optimise/Full_simplify_c.h"

namespace {

using randomnet::expect_same_function;

// The node's value for values of its fanins (by node).
bool node_value(const node_record* node, const std::map<const node_record*, bool>& values) {
  // The cover is a sum of cubes: the first cube that holds decides for true. A cover with no cubes
  // is constant 0, and a node without fanins but with one cube is constant 1, since the inner loop
  // never runs. Literal 3 does not read the fanin, 2 wants it at 1, and 1 wants it at 0.
  for (int32_t c = 0; c < node->function->count; ++c) {
    const unsigned* cube = sf_set_at(node->function, c);
    bool holds = true;
    for (int32_t i = 0; i < node->fanin_count && holds; ++i) {
      const int literal = cube_input_value(cube, i);
      const bool value = values.at(node->fanin[i]);
      holds = literal == 3 || (literal == 2 && value) || (literal == 1 && !value);
    }
    if (holds) return true;
  }
  return false;
}

// Sums the factored-form leaves of the internal nodes only; inputs and outputs add nothing. Taken
// before and after a command, the two sums show whether it added literals.
int32_t factored_literals(network_record* network) {
  int32_t literals = 0;
  for (node_record* node : kit::nodes_of(network->nodes))
    if (node->type == NODE_INTERNAL) literals += ft_leaf_count(node);
  return literals;
}

class FullSimplify : public shellkit::ShellFixture {
 protected:
  // The budget is a global that outlives a test. It is put back here, not at the end of the test
  // that lowers it, so that an early exit from a failed assertion cannot pass the low value on.
  void TearDown() override {
    full_simplify_bdd_budget = 480000;
    ShellFixture::TearDown();
  }
  // Replaces the fixture's network. The old one is freed first, so node pointers taken before a
  // load must not be used after it.
  void load(const std::string& blif) {
    network_free(network);
    network = kit::read_blif(blif);
  }
  // The name of an output finds the output node, so the tests step to its fanin[0] to reach the
  // node that drives it.
  node_record* node(const char* name) { return network_node_by_name(network, name); }
};

// ---- the image ----

// Inputs x0..x3 and functions over them; the image of the functions' BDDs,
// taken over the function nodes, against every input assignment.
TEST_F(FullSimplify, ImageHoldsExactlyTheValueCombinationsThatOccur) {
  // The fixed seed makes each run build the same sequence of networks, so a failing trial can be
  // repeated.
  std::mt19937 rng(106);
  for (int trial = 0; trial < 60; ++trial) {
    const int inputs = 4, functions = 2 + int(rng() % 4);
    std::string blif = ".model m\n.inputs x0 x1 x2 x3\n.outputs";
    for (int k = 0; k < functions; ++k) blif += " y" + std::to_string(k);
    blif += "\n";
    for (int k = 0; k < functions; ++k) {
      blif += ".names x0 x1 x2 x3 y" + std::to_string(k) + "\n";
      // Zero to three rows. A function with no rows is constant 0, which keeps its value 1 out of
      // every occurring combination.
      for (int c = int(rng() % 4); c > 0; --c) {
        std::string row;
        for (int i = 0; i < inputs; ++i) row += "01---"[rng() % 5];
        blif += row + " 1\n";
      }
    }
    load(blif + ".end\n");
    std::vector<node_record*> xs, ys;
    for (int i = 0; i < inputs; ++i) xs.push_back(node(("x" + std::to_string(i)).c_str()));
    // The image is expressed over the driving nodes, not the output nodes, so fanin[0] is what
    // gets stored.
    for (int k = 0; k < functions; ++k) ys.push_back(node(("y" + std::to_string(k)).c_str())->fanin[0]);

    bdd_manager_record* m = ntbdd_manager_create(inputs);
    hash_table* leaves = hash_table_create(compare_pointer_keys, hash_pointer_key);
    // Input i becomes BDD variable i. With the inputs as leaves, each function is built down to
    // x0..x3, so all the BDDs share the same four variables.
    for (int i = 0; i < inputs; ++i) hash_table_insert(leaves, xs[i], cell_to_word(int32_t(i)));
    std::vector<bdd_t*> bdds;
    for (node_record* y : ys) bdds.push_back(node_to_bdd(y, m, leaves));
    node_record* image = bdd_image(bdds.data(), ys.data(), functions, m, leaves);

    std::set<std::vector<bool>> occurring;
    // Bit i of p is the value of xi: p = 5 sets x0 and x2 and clears x1 and x3. Assignments that
    // lead to the same function values merge in the set.
    for (int p = 0; p < 1 << inputs; ++p) {
      std::map<const node_record*, bool> x;
      for (int i = 0; i < inputs; ++i) x[xs[i]] = (p >> i) & 1;
      std::vector<bool> values;
      for (node_record* y : ys) values.push_back(node_value(y, x));
      occurring.insert(values);
    }
    // All combinations are tried, including those that never occur. If y0 and y1 were the same
    // non-constant function, only v = 0 and v = 3 would occur, and the image has to be false for 1
    // and 2.
    for (int v = 0; v < 1 << functions; ++v) {
      std::map<const node_record*, bool> y;
      std::vector<bool> values;
      for (int k = 0; k < functions; ++k) {
        values.push_back((v >> k) & 1);
        y[ys[k]] = values.back();
      }
      // node_value looks fanins up with at(), which throws on a missing key, so an image that
      // reads a node outside ys fails here as well.
      EXPECT_EQ(node_value(image, y), occurring.count(values) == 1) << blif << " combination " << v;
    }
    // The image is a loose node that was never added to the network, so loading the next network
    // does not free it.
    node_free(image);
    hash_table_free(leaves);
    ntbdd_manager_destroy(m);
  }
}

// Two fanins with one function: the image leaves out where they differ, so
// a node that reads only that difference is free there.
TEST_F(FullSimplify, EqualFaninsMakeTheirDifferenceADontCare) {
  // y1 and y2 are both ab, and f is y1 y2' + y1' y2 + c. The first two cubes need y1 and y2 to
  // differ, which never happens, so five literals shrink to the single literal c.
  const std::string blif =
      ".model m\n.inputs a b c\n.outputs f\n"
      ".names a b y1\n11 1\n.names a b y2\n11 1\n"
      ".names y1 y2 c f\n10- 1\n01- 1\n--1 1\n.end\n";
  // The -d run has no observability don't cares, so there the result has to come from the fanin
  // combinations alone.
  for (const char* line : {"full_simplify", "full_simplify -d"}) {
    load(blif);
    // The command rewrites the loaded network in place, so the comparison needs a second,
    // untouched copy.
    network_record* reference = kit::read_blif(blif);
    ASSERT_EQ(run(line), 0);
    node_record* f = node("f")->fanin[0];
    EXPECT_EQ(node_num_literal(f), 1) << line;
    EXPECT_EQ(f->fanin[0], node("c")) << line;
    expect_same_function(reference, network, line);
    network_free(reference);
  }
}

// ---- edge records ----

TEST_F(FullSimplify, EdgeRecordsSayWhereAFaninDoesNotMatter) {
  std::mt19937 rng(6);
  for (int trial = 0; trial < 40; ++trial) {
    std::string blif = ".model m\n.inputs a b c d\n.outputs f\n.names a b c d g\n";
    for (int c = 1 + int(rng() % 4); c > 0; --c) {
      std::string row;
      for (int i = 0; i < 4; ++i) row += "01--"[rng() % 4];
      blif += row + " 1\n";
    }
    // f is g b + g' a: it gives b when g is 1 and a when g is 0. So g matters exactly where a and
    // b differ, whatever random function g has.
    blif += ".names g a b f\n1-1 1\n01- 1\n.end\n";
    load(blif);
    node_record* g = node("f")->fanin[0]->fanin[0];
    node_record* f = node("f")->fanin[0];
    // A primary-input fanin gets the trivial record.
    fanin_edge trivial = fanin_edge_record(g, node("a"));
    // For an edge from a primary input the record claims no don't care at all: g may well ignore a
    // somewhere, but the record does not say so.
    EXPECT_EQ(node_function(trivial.odc), NODE_FUNC_CONSTANT_0);
    EXPECT_EQ(node_function(trivial.condition), NODE_FUNC_CONSTANT_1);
    node_free(trivial.odc);
    node_free(trivial.condition);
    // f over (g, a, b): the record of g against its two cofactors.
    fanin_edge edge = fanin_edge_record(f, g);
    // The expected answer comes from the two cofactors: high is b and low is a. Where they agree,
    // changing g cannot be seen at f.
    node_record* high = node_cofactor_literal(f, g, 1);
    node_record* low = node_cofactor_literal(f, g, 0);
    // Bits 0, 1 and 2 of p are g, a and b. For p = 6, a and b are both 1, the cofactors agree and
    // odc must be true; for p = 2, a is 1 and b is 0, so condition must be true.
    for (int p = 0; p < 8; ++p) {
      std::map<const node_record*, bool> v{{g, p & 1}, {node("a"), (p >> 1) & 1}, {node("b"), (p >> 2) & 1}};
      const bool same = node_value(high, v) == node_value(low, v);
      EXPECT_EQ(node_value(edge.odc, v), same) << blif << p;
      EXPECT_EQ(node_value(edge.condition, v), !same) << blif << p;
    }
    // Records and cofactors are loose nodes owned by the test; f and g belong to the network and
    // are left to it.
    for (node_record* spent : {edge.odc, edge.condition, high, low}) node_free(spent);
  }
}

// ---- the command ----

struct OptionCase {
  std::string line;
  int32_t status;
  std::vector<std::string> messages;  // the last messages; empty: no check beyond the status
  // True only drops the comparison with the text from before the command; it does not demand that
  // something changed.
  bool changes;                       // may simplify the network
};

TEST_F(FullSimplify, OptionsUsageAndTimeout) {
  // Each entry is one message as the sink receives it. The doubled backslash means the text ends
  // in a backslash and the letter n, not in a line break.
  const std::vector<std::string> usage = {
      "usage: full_simplify [-d]",
      "[-o ordering] [-m method] [-l] ",
      "[-t time] [-v]\\n",
      "    -o 0 \\tordering type (uses depths: default) \\n",
      "    -o 1 \\tordering type (uses levels) \\n",
      "    -d   \\tNo observability don't care set \\n",
      "    -l   \\trestricted don't care to preserve the level",
      "(default is a subset of fanin don't cares)\\n",
      "    -m snocomp\\tSingle pass minimizer (default)\\n",
      "    -m nocomp\\tMultiple pass minimizer\\n",
      "    -m dcsimp\\tAnother single pass minimizer\\n",
      "    -v \\tverbose (for debugging)\\n",
  };
  const std::vector<std::string> timeout = {"timeout not supported under DOS\\n"};
  // The rows fix which values are refused: a positive -t is an error while 0 and negative ones are
  // accepted, -f takes level and all but not support, and -o takes any number, even 7, but no
  // word. An unknown -m method fails without a message.
  const std::vector<OptionCase> cases = {
      {"full_simplify -x", 1, usage, false},
      {"full_simplify -f support", 1, usage, false},
      {"full_simplify -f", 1, {}, false},
      {"full_simplify -o one", 1, usage, false},
      {"full_simplify -t 2x", 1, usage, false},
      {"full_simplify f", 1, usage, false},
      {"full_simplify -m fastest", 1, {"none"}, false},
      {"full_simplify -t 5", 1, timeout, false},
      {"full_simplify -d -t 1 -m nocomp", 1, timeout, false},
      {"full_simplify -t 0", 0, {}, true},
      {"full_simplify -t -3 -f level", 0, {}, true},
      {"full_simplify -f all -o 7 -m dcsimp", 0, {}, true},
  };
  // The row 110 lies inside 11-, so this cover can be reduced. A refused command that still
  // simplified would therefore show up in the network text.
  const std::string blif = ".model m\n.inputs a b c\n.outputs f\n.names a b c f\n11- 1\n1-1 1\n110 1\n.end\n";
  for (const OptionCase& c : cases) {
    load(blif);
    const std::string before = kit::write_blif(network);
    sink.lines.clear();
    EXPECT_EQ(run(c.line), c.status) << c.line;
    // The single entry "none" is a marker for complete silence; an empty list would mean that the
    // messages are not looked at.
    if (c.messages == std::vector<std::string>{"none"}) {
      EXPECT_TRUE(sink.lines.empty()) << c.line;
    } else if (!c.messages.empty()) {
      // The option scanner may name a bad letter first.
      ASSERT_GE(sink.lines.size(), c.messages.size()) << c.line;
      std::vector<std::string> last(sink.lines.end() - long(c.messages.size()), sink.lines.end());
      EXPECT_EQ(last, c.messages) << c.line;
    }
    if (!c.changes) {
      EXPECT_EQ(kit::write_blif(network), before) << c.line;
    }
  }
}

TEST_F(FullSimplify, NothingToDoReturnsZero) {
  EXPECT_EQ(run("full_simplify"), 0);  // no network
  // An output driven by an input: no internal node.
  network = network_create();
  node_record* a = node_new();
  network_make_primary_input(network, a);
  network_add_primary_output(network, a);
  sink.lines.clear();
  EXPECT_EQ(run("full_simplify -v"), 0);
  EXPECT_EQ(network_count_pi(network), 1);
  EXPECT_EQ(network_count_po(network), 1);
  // Even with -v nothing is printed, so the command returns before the size reports that a verbose
  // run otherwise begins with.
  EXPECT_TRUE(sink.lines.empty()) << ::testing::PrintToString(sink.lines);
}

TEST_F(FullSimplify, OverTheBudgetLeavesTheNetworkAsItIs) {
  std::mt19937 rng(480);
  const std::string blif = randomnet::random_blif(rng, 8, 20);
  load(blif);
  // The variable order factors the nodes, which leaves each cover minimal
  // under containment and on its minimum base: start from there.
  for (node_record* n : kit::nodes_of(network->nodes))
    if (n->type == NODE_INTERNAL) node_cover_changed(n);
  const std::string before = kit::write_blif(network);
  // The limit is read from this global when the command runs, so lowering it is enough to force
  // the refusal.
  full_simplify_bdd_budget = 10;
  sink.lines.clear();
  // Running over the budget is no error: the status stays 0 and only the messages tell that
  // nothing was done.
  EXPECT_EQ(run("full_simplify -m nocomp"), 0);
  EXPECT_EQ(sink.lines, (std::vector<std::string>{"The BDD's for this circuit have more than 10 nodes.\\n",
                                                  "full_simplify is not performed. \\n"}));
  EXPECT_EQ(kit::write_blif(network), before);
  // The same network within the budget does simplify.
  full_simplify_bdd_budget = 480000;
  // The network is not reloaded. This run starts from what the refused run left, so it also shows
  // that the refusal left a usable network.
  EXPECT_EQ(run("full_simplify -m nocomp"), 0);
  EXPECT_NE(kit::write_blif(network), before);
}

TEST_F(FullSimplify, VerboseReportsSizesAndProgress) {
  load(".model m\n.inputs a b c\n.outputs f g\n.names a b n\n11 1\n.names n c f\n1- 1\n-1 1\n"
       ".names n a g\n11 1\n.end\n");
  sink.lines.clear();
  ASSERT_EQ(run("full_simplify -v"), 0);
  // Guards the fixed indexes 0 to 4 and the begin() + 5 below.
  ASSERT_GE(sink.lines.size(), 5u);
  // rfind with position 0 tests for a prefix; the node counts that follow the text are not pinned.
  EXPECT_EQ(sink.lines[0].rfind("total BDD nodes=  ", 0), 0u);
  EXPECT_EQ(sink.lines[1].rfind("used BDD nodes=  ", 0), 0u);
  EXPECT_EQ(sink.lines[2].rfind("used BDD nodes for outputs :=  ", 0), 0u);
  EXPECT_EQ(sink.lines[3].rfind("used BDD nodes for outputs :=  ", 0), 0u);
  EXPECT_EQ(sink.lines[4], "done");
  // Per simplified node: "1", "2" and ".".
  std::vector<std::string> marks(sink.lines.begin() + 5, sink.lines.end());
  // The internal nodes are n, f and g, so the three marks come three times.
  EXPECT_EQ(marks, (std::vector<std::string>{"1", "2", ".", "1", "2", ".", "1", "2", "."}));
}

// Random networks of up to 14 inputs: every output keeps its function, and
// the command never adds factored literals.
TEST_F(FullSimplify, RandomNetworksKeepEveryOutput) {
  const std::vector<std::string> lines = {"full_simplify",      "full_simplify -d",       "full_simplify -l",
                                          "full_simplify -o 1", "full_simplify -m nocomp", "full_simplify -m dcsimp -f all"};
  std::mt19937 rng(28);
  // Collects the literals removed over all trials and options. A command that did nothing would
  // pass every other check in this test, and only this sum would expose it.
  int32_t saved = 0;
  for (int trial = 0; trial < 20; ++trial) {
    const int inputs = 4 + int(rng() % 11), nodes = 6 + int(rng() % 40);
    const std::string blif = randomnet::random_blif(rng, inputs, nodes);
    network_record* reference = kit::read_blif(blif);
    for (const std::string& line : lines) {
      // Each option set starts from the original text, so no result depends on the simplification
      // done by the line before it.
      load(blif);
      const int32_t before = factored_literals(network);
      ASSERT_EQ(run(line), 0) << line;
      EXPECT_EQ(kit::check_invariants(network), "") << line;
      EXPECT_LE(factored_literals(network), before) << line;
      saved += before - factored_literals(network);
      expect_same_function(reference, network, line + " on\n" + blif);
    }
    network_free(reference);
  }
  EXPECT_GT(saved, 0);
}

// A sparse random don't-care output per output: the outputs must agree only
// where it is 0.
std::string random_exdc(std::mt19937& rng, int inputs, network_record* network) {
  // Writes one function per output of the given network, under the same names and in the same
  // order, so that both networks' outputs can be matched.
  std::string blif = ".model dc\n.inputs";
  for (int i = 0; i < inputs; ++i) blif += " x" + std::to_string(i);
  blif += "\n.outputs";
  std::vector<std::string> outputs;
  for (node_record* output : kit::nodes_of(network->outputs)) outputs.push_back(output->name);
  for (const std::string& output : outputs) blif += " " + output;
  blif += "\n";
  for (const std::string& output : outputs) {
    // The set drops repeated picks, so the loop runs until there are three different inputs. It
    // needs inputs to be at least 3 or it would never end; the caller passes 4 or more.
    std::set<int> picked;
    while (picked.size() < 3) picked.insert(int(rng() % inputs));
    blif += ".names";
    for (int i : picked) blif += " x" + std::to_string(i);
    blif += " " + output + "\n";
    // One row with all three inputs fixed: the don't care holds for one in eight input patterns,
    // which leaves most of the care set to check.
    std::string row;
    for (int k = 0; k < 3; ++k) row += "01"[rng() % 2];
    blif += row + " 1\n";
  }
  return blif + ".end\n";
}

TEST_F(FullSimplify, OutputsAgreeOnTheCareSetOfTheExternalDontCares) {
  std::mt19937 rng(9);
  for (int trial = 0; trial < 15; ++trial) {
    const int inputs = 4 + int(rng() % 8), nodes = 6 + int(rng() % 25);
    const std::string blif = randomnet::random_blif(rng, inputs, nodes);
    network_record* reference = kit::read_blif(blif);
    const std::string dc_blif = random_exdc(rng, inputs, reference);
    for (const char* line : {"full_simplify", "full_simplify -d", "full_simplify -m nocomp -l"}) {
      load(blif);
      network_record* dc = kit::read_blif(dc_blif);
      // dc is read again after the run for its truth table, so the command has to leave the
      // attached network intact.
      network->exdc = dc;
      ASSERT_EQ(run(line), 0) << line;
      // One input order, taken from the reference, is used for all three tables; otherwise pattern
      // p would mean different input values in each network.
      std::vector<std::string> order;
      for (node_record* input : kit::nodes_of(reference->inputs)) order.push_back(input->name);
      kit::TruthTables want = kit::truth_tables(reference, order), got = kit::truth_tables(network, order),
                       free = kit::truth_tables(dc, order);
      ASSERT_EQ(want.outputs, got.outputs);
      for (std::size_t o = 0; o < want.outputs.size(); ++o) {
        const std::string w = kit::table_text(want, o), g = kit::table_text(got, o), f = kit::table_text(free, o);
        // Patterns where the don't-care output is 1 are passed over, because there the simplified
        // output may take either value.
        for (std::size_t p = 0; p < w.size(); ++p)
          if (f[p] == '0') {
            ASSERT_EQ(w[p], g[p]) << line << " output " << want.outputs[o] << " pattern " << p << "\n"
                                  << blif << dc_blif;
          }
      }
    }
    network_free(reference);
  }
}

// f = ab + a'c where a' is don't care: f becomes b, with or without
// observability don't cares.
TEST_F(FullSimplify, ExternalDontCaresReachTheDriver) {
  for (const char* line : {"full_simplify", "full_simplify -d"}) {
    // With a at 1 f equals b, and with a at 0 any value will do, so b fits everywhere and four
    // literals become one.
    load(".model m\n.inputs a b c\n.outputs f\n.names a b c f\n11- 1\n0-1 1\n.end\n");
    network->exdc = kit::read_blif(".model dc\n.inputs a\n.outputs f\n.names a f\n0 1\n.end\n");
    ASSERT_EQ(run(line), 0);
    node_record* f = node("f")->fanin[0];
    EXPECT_EQ(node_num_literal(f), 1) << line;
    EXPECT_EQ(f->fanin[0], node("b")) << line;
  }
}

// An output whose don't care is everything: its driver's care set is empty
// and it becomes a constant.
TEST_F(FullSimplify, AnEmptyCareSetMakesAConstant) {
  load(".model m\n.inputs a b c\n.outputs f g\n.names a b c f\n11- 1\n-11 1\n.names a c g\n10 1\n.end\n");
  // The don't-care function of f is constant 1. g is not listed there, so it has no external don't
  // cares.
  network->exdc = kit::read_blif(".model dc\n.inputs a b c\n.outputs f\n.names f\n1\n.end\n");
  ASSERT_EQ(run("full_simplify"), 0);
  // No literals means a constant; either one is accepted, since no pattern constrains the value.
  EXPECT_EQ(node_num_literal(node("f")->fanin[0]), 0);
  // g is a c' and must keep both literals: the freedom given to f must not spread to another
  // output.
  EXPECT_EQ(node_num_literal(node("g")->fanin[0]), 2);
}

}  // namespace

namespace {

std::string printed(node_record* node) {
  char* buffer = nullptr;
  std::size_t size = 0;
  std::FILE* stream = open_memstream(&buffer, &size);
  node_print_function(stream, node, true);
  // open_memstream sets the buffer and its size only on a flush or close, so the stream is closed
  // before they are read. The buffer then belongs to the caller and is freed after the copy.
  std::fclose(stream);
  std::string text(buffer, size);
  std::free(buffer);
  return text;
}

// A node's function print leads with the free flag of the don't-care BDD its
// full-simplification record holds, and with nothing when it holds none.
TEST_F(FullSimplify, FunctionPrintShowsTheDontCareBddFreeFlag) {
  load(".model m\n.inputs a b\n.outputs y\n.names a b y\n11 1\n.end\n");
  node_record* y = node("y")->fanin[0];
  EXPECT_EQ(printed(y), "a b");
  // Value initialisation leaves dont_care null, which covers a record that exists but holds no
  // BDD. The record lives on the stack, so the node must let go of it before the test ends.
  full_simplify_slot record{};
  y->full_simplify_slot = &record;
  EXPECT_EQ(printed(y), "a b");
  bdd_manager_record* manager = ntbdd_manager_create(2);
  record.dont_care = bdd_one(manager);
  // The flag is printed directly against the function, with no separator between the 0 and "a b".
  EXPECT_EQ(printed(y), "bdd_free=0a b");
  record.dont_care->free = 1;
  EXPECT_EQ(printed(y), "bdd_free=1a b");
  // The flag was set by hand just for the print. It goes back to 0 so that the release gets the
  // BDD as bdd_one returned it.
  record.dont_care->free = 0;
  bdd_release(record.dont_care);
  // Detaches the stack record before it goes out of scope; the network outlives this function and
  // would otherwise keep a dangling pointer.
  y->full_simplify_slot = nullptr;
  ntbdd_manager_free(manager);
}

}  // namespace
