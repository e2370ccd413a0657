// Look-up-table mapping: gate trees, fanin splitting, partitioning and the
// functional decomposition that moves fanins. Functions are checked against
// truth tables of the network before the change.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "algebra_kit.h"
#include "lut_kit.h"
#include "network_kit.h"
#include "network/Node_func_c.h"
#include "network/fan_c.h"
#include "optimise/Addcom_c.h"
#include "optimise/Com_line_c.h"
#include "optimise/xln_k_decomp_c.h"
#include "optimise/xln_partition_c.h"
#include "optimise/xln_split_c.h"
#include "random_network.h"

namespace {

using Lines = std::vector<std::string>;

// ---- gate trees ----

void free_tree(gate_tree_record& tree) {
  // The leaves are in tree_nodes too, so this one pass frees them along with the gates; freeing
  // tree.leaves as well would free them twice.
  for (node_record* node : tree.tree_nodes) node_free(node);
}

// With a limit of 4 the ten leaves go into four groups of 3, 3, 3 and 1. The 14 nodes are the ten
// leaves, three group gates and the root; the single leaf gets no gate of its own and hangs
// directly under the root.
TEST(GateTree, TenLeavesUnderFourGroupsOfThreeThreeThreeAndOne) {
  gate_tree_record tree = gate_tree(10, 4, GATE_AND);
  ASSERT_EQ(tree.leaves.size(), 10u);
  ASSERT_EQ(tree.tree_nodes.size(), 14u);
  EXPECT_EQ(tree.tree_nodes[0], tree.root);
  ASSERT_EQ(tree.root->fanin_count, 4);
  // A multiset, because the test doesn't fix which of the root's fanins is the small group.
  std::multiset<int> group_sizes;
  std::vector<node_record*> reached;
  for (int32_t i = 0; i < 4; ++i) {
    node_record* group = tree.root->fanin[i];
    // A root fanin found among the leaves is a group of one. It has to be told apart first, since
    // its own fanin_count says nothing about the group's size.
    bool is_leaf = std::count(tree.leaves.begin(), tree.leaves.end(), group) == 1;
    group_sizes.insert(is_leaf ? 1 : group->fanin_count);
    if (is_leaf) reached.push_back(group);
    for (int32_t j = 0; !is_leaf && j < group->fanin_count; ++j) reached.push_back(group->fanin[j]);
  }
  EXPECT_EQ(group_sizes, (std::multiset<int>{1, 3, 3, 3}));
  std::sort(reached.begin(), reached.end());
  std::vector<node_record*> leaves = tree.leaves;
  std::sort(leaves.begin(), leaves.end());
  EXPECT_EQ(reached, leaves);
  // The root is an AND of its group roots, all positive.
  ASSERT_EQ(node_num_cube(tree.root), 1);
  EXPECT_EQ(node_num_literal(tree.root), 4);
  free_tree(tree);
}

// Tries each leaf count from 1 to 40 with each limit from 2 to 6, so full trees, nearly full trees
// and trees of several levels all come up.
TEST(GateTree, NoNodeAboveTheLimitAndEveryLeafUsedOnce) {
  for (int k = 2; k <= 6; ++k)
    for (int n = 1; n <= 40; ++n) {
      for (int operation : {GATE_AND, GATE_OR}) {
        gate_tree_record tree = gate_tree(n, k, operation);
        EXPECT_EQ(int(tree.leaves.size()), n);
        // Collects the fanins of all nodes with repeats, so a leaf read by two gates shows up as a
        // count of 2.
        std::multiset<node_record*> used;
        for (node_record* node : tree.tree_nodes) {
          EXPECT_LE(node->fanin_count, k) << "n " << n << " k " << k;
          used.insert(node->fanin, node->fanin + node->fanin_count);
          if (node->fanin_count > 1) {
            // An AND of positive literals is a single cube, while an OR of m fanins needs m cubes
            // of one literal each.
            EXPECT_EQ(node_num_cube(node), operation == GATE_AND ? 1 : node->fanin_count);
          }
        }
        // With n = 1 the tree has no gate that reads the leaf, so its count is 0; in larger trees
        // each leaf has exactly one reader.
        for (node_record* leaf : tree.leaves) EXPECT_EQ(used.count(leaf), n == 1 ? 0u : 1u);
        free_tree(tree);
      }
    }
}

// ---- shell fixture ----

class XlnFixture : public ::testing::Test {
 protected:
  void SetUp() override { command_packages_init(); }
  void TearDown() override {
    network_free(network);
    network_free(reference);
    command_packages_end();
    cover_work_state_reset();
  }
  // Parses the text twice, so that reference shares no node with the network the commands change
  // and can serve as the truth to compare with.
  void load(const std::string& blif) {
    network_free(network);
    network_free(reference);
    network = kit::read_blif(blif);
    reference = kit::read_blif(blif);
  }
  // The command receives the address of the pointer and so can put another network in its place.
  // Tests therefore look their nodes up again after a run instead of keeping old node pointers.
  int32_t run(const std::string& line) { return com_run_line(&network, line.c_str()); }
  // Equal outputs alone don't show that the links between nodes are still sound, so the structural
  // check runs as well; it returns an empty text when it finds nothing.
  void expect_function_kept(const std::string& what) {
    randomnet::expect_same_function(reference, network, what);
    EXPECT_EQ(kit::check_invariants(network), "") << what;
  }
  int32_t widest_node() {
    int32_t widest = 0;
    for (node_record* node : kit::nodes_of(network->nodes))
      if (node->type == NODE_INTERNAL) widest = std::max(widest, node->fanin_count);
    return widest;
  }
  int32_t internal_count() { return network_count_internal(network); }

  kit::SinkCapture sink;
  network_record* network = nullptr;
  network_record* reference = nullptr;
};

// Networks with wide nodes (up to 12 fanins), several outputs.
std::string wide_blif(std::mt19937& rng, int inputs, int nodes) {
  // Signals a node may read: the inputs and the nodes written before it. A node's own name is
  // added only after its rows are done, so the network can't contain a cycle.
  std::vector<std::string> signals;
  std::string text = ".model w\n.inputs";
  for (int i = 0; i < inputs; ++i) {
    signals.push_back("x" + std::to_string(i));
    text += " " + signals.back();
  }
  std::string body;
  for (int k = 0; k < nodes; ++k) {
    std::vector<std::string> pool = signals;
    std::shuffle(pool.begin(), pool.end(), rng);
    // Keeps 2 to 12 of the shuffled signals, or all of them if there are fewer. The shuffle
    // followed by a cut gives distinct fanins.
    pool.resize(std::min<std::size_t>(pool.size(), 2 + rng() % 11));
    std::string name = "n" + std::to_string(k);
    body += ".names";
    for (auto& f : pool) body += " " + f;
    body += " " + name + "\n";
    int cubes = 1 + int(rng() % 6);
    for (int c = 0; c < cubes; ++c) {
      std::string row;
      // Three of the five characters are dashes, so about 60 percent of the positions carry no
      // literal and wide nodes still have short cubes. A row of dashes only is possible and makes
      // the node constant 1.
      for (std::size_t i = 0; i < pool.size(); ++i) row += "01---"[rng() % 5];
      body += row + " 1\n";
    }
    signals.push_back(name);
  }
  text += "\n.outputs";
  // The last three nodes become outputs, or all of them if there are fewer than three. Earlier
  // nodes may end up with no reader at all.
  for (int k = std::max(0, nodes - 3); k < nodes; ++k) text += " n" + std::to_string(k);
  return text + "\n" + body + ".end\n";
}

// ---- xl_split ----

TEST_F(XlnFixture, SplitHoldsEveryLimitAndKeepsTheFunction) {
  // The seed is fixed, so a failing round comes back with the same networks on the next run.
  std::mt19937 rng(29);
  for (int round = 0; round < 12; ++round) {
    for (int k = 2; k <= 6; ++k) {
      load(wide_blif(rng, 12, 6));
      std::string line = "xl_split -n " + std::to_string(k);
      ASSERT_EQ(run(line), 0);
      EXPECT_LE(widest_node(), k) << line << " round " << round;
      expect_function_kept(line);
      network_free(network);
      network_free(reference);
      // load and TearDown free whatever these pointers hold, so they must be cleared once the
      // networks are gone.
      network = reference = nullptr;
    }
  }
}

TEST_F(XlnFixture, SplitPrefersADivisionIntoThreeExactFits) {
  // f = (a+b+c)(d+e+g) + h+i+j: divisor, quotient and remainder of 3 fanins.
  load(".model m\n.inputs a b c d e g h i j\n.outputs f\n.names a b c d e g h i j f\n"
       "1--1----- 1\n1---1---- 1\n1----1--- 1\n-1-1----- 1\n-1--1---- 1\n-1---1--- 1\n"
       "--11----- 1\n--1-1---- 1\n--1--1--- 1\n------1-- 1\n-------1- 1\n--------1 1\n.end\n");
  ASSERT_EQ(run("xl_split -n 3"), 0);
  expect_function_kept("exact fit");
  // The four nodes are the divisor a+b+c, the quotient d+e+g, the remainder h+i+j and the root
  // that joins them. Each has exactly three fanins, so no further split is needed.
  ASSERT_EQ(internal_count(), 4);
  node_record* root = network_po_at(network, 0)->fanin[0];
  ASSERT_EQ(root->fanin_count, 3);
  for (int32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(root->fanin[i]->type, NODE_INTERNAL);
    EXPECT_EQ(root->fanin[i]->fanin_count, 3);
  }
}

TEST_F(XlnFixture, SplitOfAWideAndBecomesAGateTree) {
  // The cube alternates positive and complemented literals, so the test also covers leaves that
  // enter the tree inverted.
  load(".model m\n.inputs a b c d e f g h i j\n.outputs o\n.names a b c d e f g h i j o\n1010101010 1\n.end\n");
  ASSERT_EQ(run("xl_split -n 4"), 0);
  expect_function_kept("and tree");
  EXPECT_LE(widest_node(), 4);
  // Three groups of three leaves and one leaf: the leaves' inverters go
  // into their readers.
  EXPECT_EQ(internal_count(), 4);
  EXPECT_EQ(network_po_at(network, 0)->fanin[0]->fanin_count, 4);
}

TEST_F(XlnFixture, SplitParametersBelowTwoAreRefusedAndChangeNothing) {
  const std::string blif = ".model m\n.inputs a b c d e f\n.outputs o\n.names a b c d e f o\n111111 1\n.end\n";
  // The texts contain a backslash followed by the letter n as two characters, not a line break.
  // After a refused number the usage lines end in that pair; after an unreadable option they
  // don't.
  const Lines refusal = {"Error, split parameter must be greater than zero\\n", "usage: xl_split -n -d \\n",
                         "\\t-n upper limit on number of fanins (Default  :=  5)\\n", "\\t-d turns debug on\\n"};
  const Lines usage = {"usage: xl_split -n -d ", "\\t-n upper limit on number of fanins (Default  :=  5)",
                       "\\t-d turns debug on"};
  struct Case {
    std::string line;
    Lines lines;
  };
  const std::vector<Case> cases = {
      {"xl_split -n 0", refusal},
      {"xl_split -n 1", refusal},
      {"xl_split -n -4", refusal},
      {"xl_split -n abc", usage},
      {"xl_split -n 4x", usage},
      {"xl_split -x", [&] {
         // Builds the expected list in place: the line about the unknown option comes first, then
         // the plain usage.
         Lines lines{"xl_split: unknown option x"};
         lines.insert(lines.end(), usage.begin(), usage.end());
         return lines;
       }()},
  };
  for (const Case& c : cases) {
    load(blif);
    // Drops what earlier cases have printed, so that the comparison sees this command alone.
    sink.lines.clear();
    // A refused command still returns 0, so the return value can't show the refusal; the printed
    // lines and the unchanged network do.
    EXPECT_EQ(run(c.line), 0) << c.line;
    EXPECT_EQ(sink.lines, c.lines) << c.line;
    // Compares the written text rather than the function, which also catches a split that rebuilds
    // the network without changing what it computes.
    EXPECT_EQ(kit::write_blif(network), kit::write_blif(reference)) << c.line;
    network_free(network);
    network_free(reference);
    network = reference = nullptr;
  }
}

TEST_F(XlnFixture, WithoutANetworkBothCommandsDoNothing) {
  // The fixture starts with a null network and this test never calls load, so each command gets a
  // pointer to null. It has to return 0 and leave the pointer null.
  EXPECT_EQ(run("xl_split -n 4; xl_partition -n 4; xl_partition -t -m"), 0);
  EXPECT_EQ(network, nullptr);
}

TEST_F(XlnFixture, SplitTakesHugeLimitsAndTheDefault) {
  load(".model m\n.inputs a b c d e f\n.outputs o\n.names a b c d e f o\n111111 1\n.end\n");
  // The number has twenty digits and doesn't fit in 64 bits. It must still act as a very high
  // limit and not wrap to a small or negative one, so the node with six fanins stays whole.
  EXPECT_EQ(run("xl_split -n 99999999999999999999"), 0);
  EXPECT_EQ(widest_node(), 6);
  // Without -n the limit is 5, one less than the fanins of the node, so this run has to split it.
  EXPECT_EQ(run("xl_split"), 0);
  EXPECT_LE(widest_node(), 5);
  expect_function_kept("default limit");
}

TEST_F(XlnFixture, SplitDebugReportsTheDivisors) {
  // The function is (a+b)(d+e) + h+i+j; c and g appear in no cube. The product gives the split a
  // divisor to report.
  load(".model m\n.inputs a b c d e g h i j\n.outputs f\n.names a b c d e g h i j f\n"
       "1--1----- 1\n1---1---- 1\n-1-1----- 1\n-1--1---- 1\n------1-- 1\n-------1- 1\n--------1 1\n.end\n");
  ASSERT_EQ(run("xl_split -d -n 3"), 0);
  bool added = std::any_of(sink.lines.begin(), sink.lines.end(), [](const std::string& line) {
    return line.rfind("Node ", 0) == 0 && line.find(" has been added to the network") != std::string::npos;
  });
  EXPECT_TRUE(added);
  EXPECT_NE(std::find(sink.lines.begin(), sink.lines.end(), "cokernel"), sink.lines.end());
  expect_function_kept("debug");
  sink.lines.clear();
  // The limit of 2 leaves this run work to do on the nodes of the first one. That no cokernel is
  // printed shows that -d holds for its own command only.
  ASSERT_EQ(run("xl_split -n 2"), 0);
  EXPECT_TRUE(std::none_of(sink.lines.begin(), sink.lines.end(),
                           [](const std::string& line) { return line == "cokernel"; }));
}

TEST_F(XlnFixture, ConstantAfterMergingIsReportedAndLeftAlone) {
  // The first two rows are a and a', which together cover everything, so the node is constant 1
  // although it lists six fanins.
  load(".model m\n.inputs a b c d e f\n.outputs o\n.names a b c d e f o\n1----- 1\n0----- 1\n-1---- 1\n--1--- 1\n"
       "---1-- 1\n----1- 1\n-----1 1\n.end\n");
  ASSERT_EQ(run("xl_split -n 3"), 0);
  EXPECT_NE(std::find(sink.lines.begin(), sink.lines.end(),
                      "redundancy in logic, advise u to \\n minimise logic and proceed\\n"),
            sink.lines.end());
  expect_function_kept("tautology");
}

// ---- xl_partition ----

TEST_F(XlnFixture, PartitionOptionErrorsPrintTheUsage) {
  // One node with two fanins gives the partitioning nothing to merge, so the lines in the sink
  // come from option handling alone. All cases share this network, and the function is checked
  // once at the end.
  load(".model m\n.inputs a b\n.outputs o\n.names a b o\n11 1\n.end\n");
  const Lines usage = {"usage: xl_partition [-n support] [-m (MOVE_FANINS)] [-M MAX_FANINS] [-t]",
                       "n - #of inputs to each partition",
                       "m - moves fanins of the node if collapsing is not feasible",
                       "M - if m option used, moves fanins only if number of fanins at most the number (Default:15)",
                       "t - collapse a node into all fanouts, if all of them remain feasible, delete node"};
  auto with = [&](Lines head) {
    head.insert(head.end(), usage.begin(), usage.end());
    return head;
  };
  struct Case {
    std::string line;
    Lines lines;
  };
  const std::vector<Case> cases = {
      {"xl_partition -n 1", with({"Error, the partition parameter must be > 1\\n"})},
      {"xl_partition -n -7", with({"Error, the partition parameter must be > 1\\n"})},
      {"xl_partition -q", with({"xl_partition: unknown option q"})},
      {"xl_partition -n", with({"xl_partition: n requires an argument"})},
      {"xl_partition -n four", usage},
      {"xl_partition -M 40", {"**warning, MAX_FANINS > 31, making it 31"}},
      {"xl_partition -M 31 -m -v 0", {}},
  };
  for (const Case& c : cases) {
    sink.lines.clear();
    EXPECT_EQ(run(c.line), 0) << c.line;
    EXPECT_EQ(sink.lines, c.lines) << c.line;
  }
  expect_function_kept("options");
}

TEST_F(XlnFixture, PartitionLeavesFullNodesThatCannotMergeAlone) {
  // Merging u into o would give it the fanins a b c d v i j, seven against a limit of 4, and v is
  // the same case. No pair fits, so the text must stay identical.
  load(".model m\n.inputs a b c d e f g h i j\n.outputs o\n"
       ".names a b c d u\n1111 1\n.names e f g h v\n0000 1\n.names u v i j o\n1--1 1\n-11- 1\n.end\n");
  const std::string before = kit::write_blif(network);
  ASSERT_EQ(run("xl_partition -n 4"), 0);
  EXPECT_EQ(kit::write_blif(network), before);
}

TEST_F(XlnFixture, TrivialCollapseRemovesANodeThatFitsAllItsFanouts) {
  // With u put into both readers, v reads a b c and w reads a b d. Both stay within the limit of
  // 3, so u has no reader left and can be deleted.
  load(".model m\n.inputs a b c d\n.outputs v w\n.names a b u\n10 1\n01 1\n"
       ".names u c v\n11 1\n.names u d w\n1- 1\n-1 1\n.end\n");
  ASSERT_EQ(internal_count(), 3);
  ASSERT_EQ(run("xl_partition -n 3"), 0);
  EXPECT_EQ(internal_count(), 2);
  EXPECT_EQ(network_node_by_name(network, "u"), nullptr);
  EXPECT_LE(widest_node(), 3);
  expect_function_kept("trivial collapse");
}

TEST_F(XlnFixture, TrivialOnlyLeavesPairCollapsesUndone) {
  // u feeds an output, so only the pair (u, v) can go.
  const std::string blif =
      ".model m\n.inputs a b c\n.outputs u v\n.names a b u\n11 1\n.names u c v\n1- 1\n-1 1\n.end\n";
  load(blif);
  int32_t before = internal_count();
  // With -t a node goes only if it can be collapsed into all its fanouts, and the output needs u.
  // So v keeps reading u and c.
  ASSERT_EQ(run("xl_partition -n 3 -t"), 0);
  EXPECT_EQ(internal_count(), before);
  node_record* v = network_po_at(network, 1)->fanin[0];
  EXPECT_EQ(v->fanin_count, 2);
  // Without -t the pair may merge: v becomes ab + c with three fanins, while u stays for its
  // output.
  ASSERT_EQ(run("xl_partition -n 3"), 0);
  v = network_po_at(network, 1)->fanin[0];
  EXPECT_EQ(v->fanin_count, 3);
  expect_function_kept("pair collapse");
}

TEST_F(XlnFixture, SplitThenPartitionKeepsTheFunctionWithAndWithoutMoves) {
  std::mt19937 rng(2029);
  for (int round = 0; round < 8; ++round) {
    for (int k : {3, 4, 5}) {
      for (const char* move : {"", " -m", " -m -M 3"}) {
        // Odd rounds use networks with wide nodes, even rounds the general random ones, so both
        // kinds meet each limit and each move option.
        std::string blif = round % 2 ? wide_blif(rng, 10, 8) : randomnet::random_blif(rng, 9, 14);
        load(blif);
        std::string n = std::to_string(k);
        // The split comes first because the partitioning is then given nodes that already fit the
        // limit; the test checks that merging and moving fanins don't push one above it again.
        std::string line = "xl_split -n " + n + "; sweep; xl_partition -n " + n + move + "; sweep";
        ASSERT_EQ(run(line), 0) << line;
        EXPECT_LE(widest_node(), k) << line;
        expect_function_kept(line + " round " + std::to_string(round));
        network_free(network);
        network_free(reference);
        network = reference = nullptr;
      }
    }
  }
}

TEST_F(XlnFixture, LutScriptsOnRandomNetworks) {
  std::mt19937 rng(800801);
  for (int round = 0; round < 6; ++round) {
    for (int style : {800, 801}) {
      load(round % 2 ? wide_blif(rng, 11, 8) : randomnet::random_blif(rng, 10, 16));
      // Each line of the script must succeed before the next one runs, since later commands work
      // on the network the earlier ones leave.
      for (const std::string& line : lutkit::lut_script(style)) ASSERT_EQ(run(line), 0) << line;
      lutkit::LutFigures figures = lutkit::lut_figures(network, lutkit::lut_size(style));
      EXPECT_EQ(figures.over_limit, 0);
      expect_function_kept("style " + std::to_string(style) + " round " + std::to_string(round));
      network_free(network);
      network_free(reference);
      network = reference = nullptr;
    }
  }
}

TEST_F(XlnFixture, MovingAFaninIntoASingleFanoutFanin) {
  // v = q F + z with q = x y: F moves into q, which becomes F x y, and v
  // reads q and z only.
  load(".model m\n.inputs F x y z\n.outputs o\n.names x y q\n11 1\n.names q F z v\n11- 1\n--1 1\n"
       ".names v o\n1 1\n.end\n");
  node_record* v = network_node_by_name(network, "v");
  node_record* q = network_node_by_name(network, "q");
  node_record* f = network_node_by_name(network, "F");
  ASSERT_TRUE(v && q && f);
  // After the move q is F x y and v is q + z, so v drops from three fanins to two and q grows from
  // two to three, just within the limit of 3.
  EXPECT_EQ(move_one_fanin(v, f, 3), 1);
  EXPECT_LT(node_find_fanin(v, f), 0);
  EXPECT_EQ(v->fanin_count, 2);
  EXPECT_GE(node_find_fanin(v, q), 0);
  EXPECT_EQ(q->fanin_count, 3);
  EXPECT_GE(node_find_fanin(q, f), 0);
  expect_function_kept("moved fanin");
  // A limit that q cannot grow into stops the move.
  load(".model m\n.inputs F x y z\n.outputs o\n.names x y q\n11 1\n.names q F z v\n11- 1\n--1 1\n"
       ".names v o\n1 1\n.end\n");
  // load has freed the network that v pointed into, so the node must be looked up again. With F
  // added q would need three fanins, and a limit of 2 forbids that.
  v = network_node_by_name(network, "v");
  EXPECT_EQ(move_one_fanin(v, network_node_by_name(network, "F"), 2), 0);
}

// ---- k_decomp ----

class KDecomp : public algebra::LeafFixture {
 protected:
  // Adds N's fanins' functions and F, G1..Gc to one expression: F over the
  // free fanins and the G nodes, evaluated recursively.
  algebra::Table rebuilt(std::vector<node_record*>& parts) { return eval(parts[0]); }
  // The nodes returned by k_decomp belong to the caller. parts[0] reads the others as fanins, so
  // evaluate it before this call.
  static void free_parts(std::vector<node_record*>& parts) {
    for (node_record* p : parts) node_free(p);
  }
};

TEST_F(KDecomp, RebuildsRandomNodesFromTheirParts) {
  int decomposed = 0;
  for (int round = 0; round < 300; ++round) {
    node_record* node = random_minimal(6, 6);
    // The bound set takes up to three fanins, so a node needs at least four to leave one free.
    if (node->fanin_count < 4) {
      node_free(node);
      continue;
    }
    algebra::Table before = eval(node);
    // Picks a bound set of two or three fanins. Cutting the shuffled positions to d entries gives
    // distinct ones in random order.
    int32_t d = 2 + int32_t(rng() % 2);
    std::vector<int32_t> positions(node->fanin_count);
    for (int32_t i = 0; i < node->fanin_count; ++i) positions[i] = i;
    std::shuffle(positions.begin(), positions.end(), rng);
    positions.resize(d);
    for (int32_t g = 1; g <= 2; ++g) {
      // k_decomp may drop fanins from the node it is given, so each try works on a fresh clone and
      // the positions stay valid for the next.
      node_record* copy = node_clone(node);
      std::vector<node_record*> parts = k_decomp(copy, positions.data(), d, g);
      EXPECT_EQ(eval(copy), before) << "the node keeps its function";
      if (!parts.empty()) {
        ++decomposed;
        EXPECT_LE(int32_t(parts.size()) - 1, g);
        // As many code functions as bound fanins would save F no input, so such a result must not
        // be returned.
        EXPECT_LT(int32_t(parts.size()) - 1, d);
        EXPECT_EQ(rebuilt(parts), before) << algebra::sop_text(node);
        for (std::size_t b = 1; b < parts.size(); ++b)
          for (int32_t i = 0; i < parts[b]->fanin_count; ++i)
            EXPECT_GE(node_find_fanin(copy, parts[b]->fanin[i]), 0) << "a code function reads the bound set only";
      }
      free_parts(parts);
      node_free(copy);
    }
    node_free(node);
  }
  // An empty result is allowed for any single node, so without this count the test would pass even
  // if no node were ever decomposed.
  EXPECT_GT(decomposed, 30);
}

// Two settings of the bound fanins are in one class if they leave the same function of the free
// fanins. The codes must tell the classes apart, so c of them serve at most 2^c classes.
TEST_F(KDecomp, ClassCountGivesTheNumberOfCodeFunctions) {
  struct Case {
    std::string fanins;
    std::vector<std::string> cubes;
    int32_t d;
    uint32_t classes;
  };
  // Bound set = the first d fanins.
  const std::vector<Case> cases = {
      // ab + c over {a, b}: 11 -> 1, the rest -> c.
      {"abc", {"11-", "--1"}, 2, 2},
      // c (a^b^e) + d a b e over {a, b, e}: odd -> c, 111 -> c + d, the rest 0.
      {"abecd", {"100 1-", "010 1-", "001 1-", "111 1-", "111 -1"}, 3, 3},
      // ... and h a' b' e' gives a fourth class.
      {"abecdh", {"100 1--", "010 1--", "001 1--", "111 1--", "111 -1-", "000 --1"}, 3, 4},
  };
  // At this level k_decomp prints its class count, which is how the test gets to see it.
  xln_verbosity = 1;
  for (const Case& c : cases) {
    std::vector<std::string> rows;
    for (std::string row : c.cubes) {
      // The blanks only set the bound columns apart from the free ones for the reader; the cover
      // builder takes one character per fanin, so they must go.
      row.erase(std::remove(row.begin(), row.end(), ' '), row.end());
      rows.push_back(row);
    }
    node_record* node = sop(c.fanins, rows);
    algebra::Table before = eval(node);
    std::vector<int32_t> positions;
    for (int32_t i = 0; i < c.d; ++i) positions.push_back(i);
    kit::SinkCapture sink;
    node_record* copy = node_clone(node);
    std::vector<node_record*> parts = k_decomp(copy, positions.data(), c.d, 2);
    EXPECT_EQ(sink.lines, Lines{"number of equivalence classes  :=  " + std::to_string(c.classes)}) << c.fanins;
    // Two classes need one bit, three or four need two. The third case fills both bits: odd
    // settings leave c, 111 leaves c + d, 000 leaves h and the rest leave 0.
    uint32_t bits = c.classes <= 2 ? 1 : 2;
    ASSERT_EQ(parts.size(), 1 + bits) << c.fanins;
    EXPECT_EQ(rebuilt(parts), before) << c.fanins;
    free_parts(parts);
    // With one code function only two classes fit.
    node_free(copy);
    copy = node_clone(node);
    std::vector<node_record*> one = k_decomp(copy, positions.data(), c.d, 1);
    EXPECT_EQ(one.empty(), bits > 1) << c.fanins;
    free_parts(one);
    node_free(copy);
    node_free(node);
  }
  // The level is a global, so it is put back for the tests that follow.
  xln_verbosity = 0;
}

TEST_F(KDecomp, ABoundSetThatLosesFaninsToMinimisationIsNoGood) {
  // ab + ab' is a: b goes.
  node_record* node = sop("abc", {"11-", "10-", "--1"});
  std::vector<int32_t> positions{0, 1};
  kit::SinkCapture sink;
  std::vector<node_record*> parts = k_decomp(node, positions.data(), 2, 1);
  EXPECT_TRUE(parts.empty());
  EXPECT_EQ(sink.lines, (Lines{"warning---- node was not expressed on minimal support",
                               "warning---- changing node ", "warning---- a fanin of the node deleted after simplifying",
                               "warning---- new lambda set is of cardinality 1 (not 2),", "the lambda set is no good"}));
  // The call changes the node itself: ab + ab' + c has become a + c. Only a is left of the bound
  // set, and one fanin is too few to encode.
  EXPECT_EQ(node->fanin_count, 2);
  node_free(node);
}

TEST_F(KDecomp, AConstantOverFaninsHasNoBoundSetLeft) {
  // No cubes over four fanins is constant 0, so minimising removes all the fanins and with them
  // the whole bound set.
  node_record* node = sop("abcd", {});
  std::vector<int32_t> positions{0, 1, 2};
  kit::SinkCapture sink;
  EXPECT_TRUE(k_decomp(node, positions.data(), 3, 1).empty());
  EXPECT_EQ(sink.lines.back(), "the lambda set is no good");
  EXPECT_EQ(node->fanin_count, 0);
  node_free(node);
}

TEST(KDecompLimits, ABoundSetPastTheMatrixLimitIsRefused) {
  cover_work_state_reset();
  network_record* net = network_create();
  std::vector<node_record*> inputs;
  // Sixteen inputs form the bound set and one stays free, which is more than the eight leaves of
  // the fixture can supply.
  for (int i = 0; i < 17; ++i) {
    node_record* input = node_new();
    network_make_primary_input(net, input);
    inputs.push_back(input);
  }
  node_record* sum = node_constant(0);
  for (node_record* input : inputs) {
    node_record* literal = node_make_literal(input, 1);
    // node_or yields a new node, so the literal and the previous sum are freed only after it has
    // read them.
    node_record* next = node_or(sum, literal);
    node_free(literal);
    node_free(sum);
    sum = next;
  }
  std::vector<int32_t> positions;
  for (int32_t i = 0; i < 16; ++i) positions.push_back(i);
  kit::SinkCapture sink;
  std::vector<node_record*> parts = k_decomp(sum, positions.data(), 16, 1);
  EXPECT_TRUE(parts.empty());
  EXPECT_EQ(sink.lines, Lines{"warning---- lambda set of 16 fanins is too large (at most 15), not decomposed"});
  node_free(sum);
  network_free(net);
  cover_work_state_reset();
}

}  // namespace
