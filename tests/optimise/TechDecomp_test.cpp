// Technology decomposition: gate-tree shapes, AND/OR splitting with its
// refusals, the four network variants (structure and function on random
// networks) and the network object's forwarders.
#include <gtest/gtest.h>

#include <climits>
#include <random>

#include "frame/LIST.h"
#include "network/Node_func_c.h"
#include "network/fan_c.h"
#include "network/syLogicNetwork.h"
#include "network_kit.h"
#include "optimise/Tech_decomp_c.h"
#include "optimise/sweep_c.h"
#include "random_network.h"

namespace {

// Builds small or random networks, runs one decomposition step in place, then checks two things:
// the outputs compute what they did before, and the gates left have the allowed kind and width. A
// test takes truth tables first or reads the same text twice, keeping one copy as a reference. The
// messages caught in sink show which refusals and reports took place. The fixture shares net with
// the test bodies: TearDown frees whatever it still points to, so a test that frees a network
// itself must set net to null before it ends. The cover work state is reset before and after each
// test.
class TechDecompTest : public ::testing::Test {
 protected:
  void SetUp() override { cover_work_state_reset(); }
  void TearDown() override {
    network_free(net);
    cover_work_state_reset();
  }
  // An output name resolves to the node that drives it, so a test can name a gate by the output it
  // feeds. An unknown name gives null, which the callers don't check.
  node_record* node(const char* name) {
    node_record* x = network_node_by_name(net, name);
    return x && x->type == NODE_PRIMARY_OUTPUT ? x->fanin[0] : x;
  }
  kit::SinkCapture sink;
  network_record* net = nullptr;
};

// A gate as its fanins in brackets, a leaf by its name.
std::string tree_text(const node_record* gate, bool top = true) {
  // A name ends the recursion, so leaves must be named before the text is taken. Gates are told
  // apart by having no name.
  if (gate->name) return gate->name;
  std::string text;
  for (int i = 0; i < gate->fanin_count; ++i) text += (i ? " " : "") + tree_text(gate->fanin[i], false);
  return top ? text : "(" + text + ")";
}

TEST_F(TechDecompTest, GateTreeShapes) {
  // The shapes fit a rule of ceil(n / limit) leaves per fanin until they run out. 7 by 3 gives 3,
  // 3 and 1; 9 by 2 gives 5 and 4, and the 5 then gives 3 and 2. The INT32_MAX case must still
  // yield one flat gate, though a sum such as n + limit - 1 would overflow 32 bits there.
  struct Case {
    int n, limit;
    std::string shape;
  } cases[] = {
      {5, 2, "((1 2) 3) (4 5)"}, {4, 4, "1 2 3 4"},           {2, 2, "1 2"},
      {3, 2, "(1 2) 3"},         {7, 3, "(1 2 3) (4 5 6) 7"}, {9, 2, "(((1 2) 3) (4 5)) ((6 7) (8 9))"},
      {1, 2, "1"},               {5, INT32_MAX, "1 2 3 4 5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.n) + " by " + std::to_string(c.limit));
    std::vector<node_record*> leaves, nodes;
    node_record* root = nullptr;
    ASSERT_TRUE(gate_tree_build(c.n, c.limit, node_and, &leaves, &nodes, &root));
    ASSERT_EQ(int(leaves.size()), c.n);
    // Numbering the leaves in list order lets the expected text check their left to right order as
    // well as the grouping.
    for (int i = 0; i < c.n; ++i) leaves[i]->name = save_string(std::to_string(i + 1).c_str());
    EXPECT_EQ(tree_text(root), c.shape);
    ASSERT_FALSE(nodes.empty());
    EXPECT_EQ(nodes[0], root);
    std::set<node_record*> seen;
    for (node_record* made : nodes) {
      EXPECT_TRUE(seen.insert(made).second) << "listed twice";
      // A fanin must not have been seen when its gate comes up, so the list runs from the root
      // down, each gate ahead of the nodes it reads.
      for (int i = 0; i < made->fanin_count; ++i) EXPECT_FALSE(seen.count(made->fanin[i])) << "read before it";
      if (!made->name) {
        EXPECT_LE(made->fanin_count, c.limit);
        // With one leaf, the text "1" fits both a bare leaf and an unnamed node above it. Such an
        // unnamed node must not have a function yet, while the gates of larger trees are ANDs.
        EXPECT_EQ(node_function(made), c.n == 1 ? NODE_FUNC_UNDEFINED : NODE_FUNC_AND);
      }
    }
    EXPECT_EQ(seen.size(), nodes.size());
    // Only nodes is walked, not leaves as well, since a node found in both lists would be freed
    // twice.
    for (node_record* made : nodes) node_free(made);
  }
}

TEST_F(TechDecompTest, GateTreeRefusesLimitsBelowTwo) {
  std::vector<node_record*> leaves, nodes;
  node_record* root = nullptr;
  // With a limit of 1 a split would hand all 5 leaves to a single fanin and never get smaller, so
  // the build has to refuse before it starts. No leaves at all is refused too, and the shared
  // output arguments must come through all four calls untouched.
  for (int limit : {1, 0, -3}) EXPECT_FALSE(gate_tree_build(5, limit, node_or, &leaves, &nodes, &root));
  EXPECT_FALSE(gate_tree_build(0, 2, node_or, &leaves, &nodes, &root));
  EXPECT_TRUE(leaves.empty() && nodes.empty() && root == nullptr);
}

TEST_F(TechDecompTest, AndAndOrNodesSplitIntoGatesWithinTheLimit) {
  // f is a b' c d e' and g is a + b' + c + d' + e. The mixed phases make the splits carry
  // complemented inputs into the gates and not just group plain ones.
  net = kit::read_blif(
      ".model g\n.inputs a b c d e\n.outputs f g\n"
      ".names a b c d e f\n10110 1\n"
      ".names a b c d e g\n1---- 1\n-0--- 1\n--1-- 1\n---0- 1\n----1 1\n.end\n");
  auto before = kit::truth_tables(net);
  decomp_and(net, node("f"), 2);
  decomp_or(net, node("g"), 3);
  // The kind check below accepts only AND and OR nodes, so any buffer or inverter left by the
  // splits has to be swept away first.
  network_sweep(net);
  EXPECT_EQ(sink.lines, std::vector<std::string>{});
  for (node_record* n : kit::nodes_of(net->nodes)) {
    if (n->type != NODE_INTERNAL) continue;
    int kind = node_function(n);
    EXPECT_TRUE(kind == NODE_FUNC_AND || kind == NODE_FUNC_OR) << n->name;
    EXPECT_LE(n->fanin_count, kind == NODE_FUNC_AND ? 2 : 3) << n->name;
  }
  EXPECT_EQ(kit::check_invariants(net), "");
  EXPECT_EQ(kit::truth_tables(net).tables, before.tables);
}

TEST_F(TechDecompTest, RefusalsLeaveTheNodeAsItWas) {
  net = kit::read_blif(
      ".model r\n.inputs a b c\n.outputs and or xor\n"
      ".names a b c and\n111 1\n.names a b or\n1- 1\n-1 1\n"
      ".names a b xor\n10 1\n01 1\n.end\n");
  // is_and picks the function to call, not the kind of the node. The last two rows use the valid
  // limit 2 with a node of the wrong kind, so the function check is what refuses them; the first
  // four have the right kind and a limit below 2.
  struct Case {
    const char* node;
    bool is_and;
    int limit;
    const char* message;
  } cases[] = {
      {"and", true, 0, "Error: wrong fanin limit for AND gate"},
      {"and", true, 1, "Error: wrong fanin limit for AND gate"},
      {"or", false, -2, "Error: wrong fanin limit for OR gate"},
      {"or", false, 1, "Error: wrong fanin limit for OR gate"},
      {"or", true, 2, "Error: function type is not AND in decomp_and"},
      {"xor", false, 2, "Error: function type is not OR in decomp_or"},
  };
  auto before = kit::truth_tables(net);
  int32_t nodes = list_length(net->nodes);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.node);
    sink.lines.clear();
    node_record* target = node(c.node);
    // The rows are copied as text before the call, because the node is edited in place and would
    // otherwise be compared with itself.
    std::string rows = kit::cover_rows(target);
    c.is_and ? decomp_and(net, target, c.limit) : decomp_or(net, target, c.limit);
    EXPECT_EQ(sink.lines, std::vector<std::string>{c.message});
    EXPECT_EQ(kit::cover_rows(target), rows);
  }
  // An unchanged node count shows that no refusal left a half-built gate behind in the network.
  EXPECT_EQ(list_length(net->nodes), nodes);
  EXPECT_EQ(kit::check_invariants(net), "");
  EXPECT_EQ(kit::truth_tables(net).tables, before.tables);
}

// A fanin at two positions of an AND, a fanin the OR's cover does not use:
// reported, and the leaves read what the cover reads there.
TEST_F(TechDecompTest, FaninsThatAreNotUnateAreReportedAndKeepTheFunction) {
  // binate asks for a = 1 and a = 0 at once, so it is constant 0. both is a + b + a', so it is
  // constant 1. absent is a + b + d' and has c as a fanin that no row reads.
  net = kit::read_blif(
      ".model p\n.inputs a b c d\n.outputs binate absent both\n"
      ".names a a b binate\n101 1\n.names a b c d absent\n1--- 1\n-1-- 1\n---0 1\n"
      ".names a b a both\n1-- 1\n-1- 1\n--0 1\n.end\n");
  auto before = kit::truth_tables(net);
  decomp_and(net, node("binate"), 2);
  // Two lines, one for each position that a takes; b is used in one phase and adds none. absent
  // gives a single line, for c.
  EXPECT_EQ(sink.lines, std::vector<std::string>(2, "Error: wrong phase of a input in decomp_and"));
  sink.lines.clear();
  decomp_or(net, node("absent"), 2);
  EXPECT_EQ(sink.lines, std::vector<std::string>{"Error: wrong phase of a input in decomp_or"});
  sink.lines.clear();
  decomp_or(net, node("both"), 2);
  EXPECT_EQ(sink.lines, std::vector<std::string>(2, "Error: wrong phase of a input in decomp_or"));
  network_sweep(net);
  EXPECT_EQ(kit::check_invariants(net), "");
  EXPECT_EQ(kit::truth_tables(net).tables, before.tables);
  for (node_record* n : kit::nodes_of(net->nodes)) {
    if (n->type != NODE_INTERNAL) continue;
    // Only the width is checked, not the kind, because two of the three outputs are constants and
    // need not end as AND or OR gates.
    EXPECT_LE(n->fanin_count, 2) << n->name;
  }
}

TEST_F(TechDecompTest, ComplexNodesBecomeSumsOfCubeNodes) {
  // The three rows are ab, c'd and a'c, so f has to become an OR over three AND nodes, one for
  // each row.
  net = kit::read_blif(".model s\n.inputs a b c d\n.outputs f\n.names a b c d f\n11-- 1\n--01 1\n0-1- 1\n.end\n");
  auto before = kit::truth_tables(net);
  node_record* f = node("f");
  node_to_sum_of_cube_nodes(net, f);
  EXPECT_EQ(node_function(f), NODE_FUNC_OR);
  ASSERT_EQ(f->fanin_count, 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(node_function(f->fanin[i]), NODE_FUNC_AND);
  EXPECT_EQ(kit::truth_tables(net).tables, before.tables);
  int32_t nodes = list_length(net->nodes);
  node_to_sum_of_cube_nodes(net, f);  // an OR is left alone
  EXPECT_EQ(list_length(net->nodes), nodes);
}

// The last two variants take no limits, and run_variant ignores and_limit and or_limit for them.
enum Variant { kPlain, kKeepXorXnor, kKeepXor, kKeepMux, kSimplifyTwice, kSimplifyRepeat };

void run_variant(network_record* net, Variant variant, int and_limit, int or_limit) {
  switch (variant) {
    case kPlain: network_tech_decomp(net, and_limit, or_limit); break;
    case kKeepXorXnor: network_tech_decomp_keep_xor_xnor(net, and_limit, or_limit); break;
    case kKeepXor: network_tech_decomp_keep_xor(net, and_limit, or_limit); break;
    case kKeepMux: network_tech_decomp_keep_xor_xnor_mux(net, and_limit, or_limit); break;
    case kSimplifyTwice: network_simplify_twice(net); break;
    case kSimplifyRepeat: network_simplify_repeat(net); break;
  }
}

// Why a node breaks the gate structure of the limits; empty when it does not.
std::string off_structure(node_record* n, int and_limit, int or_limit, Variant variant) {
  int kind = node_function(n);
  if (kind == NODE_FUNC_BUFFER || kind == NODE_FUNC_INVERTER) return "";
  if (kind == NODE_FUNC_CONSTANT_0 || kind == NODE_FUNC_CONSTANT_1) return "";  // a constant output
  // The kept kinds are tested ahead of the limits, since an XOR or multiplexer is neither an AND
  // nor an OR and would otherwise be reported.
  if (variant == kKeepXorXnor && (node_is_exor(n) || node_is_exnor(n))) return "";
  if (variant == kKeepXor && node_is_exor(n)) return "";
  if (variant == kKeepMux && (node_is_exor(n) || node_is_exnor(n) || node_is_mux_any_phase(n))) return "";
  // A limit of 0 bars the kind altogether. Under {2, 0} an OR such as a + b has to appear as
  // (a'b')', built from an AND and inverters, and an OR node left over is reported.
  if (kind == NODE_FUNC_AND && and_limit > 0 && n->fanin_count <= and_limit) return "";
  if (kind == NODE_FUNC_OR && or_limit > 0 && n->fanin_count <= or_limit) return "";
  return std::string(n->name) + " is kind " + std::to_string(kind) + " with " + std::to_string(n->fanin_count) +
         " fanins";
}

TEST_F(TechDecompTest, RandomNetworksKeepTheirOutputsAndTakeGateShape) {
  struct Limits {
    int and_limit, or_limit;
  } limits[] = {{2, 2}, {2, 0}, {0, 3}, {3, 5}, {4, 2}};
  std::mt19937 rng(7);
  for (int trial = 0; trial < 12; ++trial) {
    // The text is made once per trial, so the 4 variants and 5 limit pairs, 20 runs in all, work
    // on the same network and can be compared.
    std::string text = randomnet::random_blif(rng, 8, 14);
    for (Variant variant : {kPlain, kKeepXorXnor, kKeepXor, kKeepMux})
      for (const Limits& l : limits) {
        SCOPED_TRACE(std::to_string(trial) + " variant " + std::to_string(variant) + " limits " +
                     std::to_string(l.and_limit) + "/" + std::to_string(l.or_limit));
        cover_work_state_reset();
        network_record* reference = kit::read_blif(text);
        net = kit::read_blif(text);
        run_variant(net, variant, l.and_limit, l.or_limit);
        EXPECT_EQ(kit::check_invariants(net), "");
        randomnet::expect_same_function(reference, net, "");
        for (node_record* n : kit::nodes_of(net->nodes)) {
          if (n->type != NODE_INTERNAL) continue;
          EXPECT_EQ(off_structure(n, l.and_limit, l.or_limit, variant), "");
        }
        network_free(reference);
        network_free(net);
        net = nullptr;
      }
  }
  // The random covers may leave a fanin unused, which the node code and the
  // gate splitting report.
  for (const std::string& line : sink.lines)
    EXPECT_TRUE(line == "Error: wrong phase of a input in decomp_and" ||
                line == "Error: wrong phase of a input in decomp_or" ||
                line == "node_function: function is not minimum-base")
        << line;
}

TEST_F(TechDecompTest, NoLimitAtAllIsReportedAndKeepsTheFunction) {
  const std::string text =
      ".model z\n.inputs a b c d\n.outputs f g h\n.names a b c f\n111 1\n.names a b c g\n1-- 1\n-1- 1\n--0 1\n"
      ".names f g d h\n11- 1\n--1 1\n.end\n";
  network_record* reference = kit::read_blif(text);
  net = kit::read_blif(text);
  network_tech_decomp(net, 0, 0);
  randomnet::expect_same_function(reference, net, "");
  // The loop below would pass on an empty list, so this line is what demands at least one report.
  EXPECT_FALSE(sink.lines.empty());
  for (const std::string& line : sink.lines)
    EXPECT_TRUE(line == "Error: wrong fanin limit for AND gate" || line == "Error: wrong fanin limit for OR gate")
        << line;
  network_free(reference);
}

TEST_F(TechDecompTest, SimplifyLoopsKeepTheOutputsAndNeverGrow) {
  std::mt19937 rng(5);
  for (int trial = 0; trial < 10; ++trial) {
    std::string text = randomnet::random_blif(rng, 8, 14);
    for (Variant variant : {kSimplifyTwice, kSimplifyRepeat}) {
      SCOPED_TRACE(trial);
      cover_work_state_reset();
      network_record* reference = kit::read_blif(text);
      net = kit::read_blif(text);
      // Sweeping first keeps the baseline fair: nodes that a plain sweep removes are not credited
      // to the simplify loop.
      network_sweep(net);
      int32_t swept = network_count_internal(net);
      run_variant(net, variant, 0, 0);
      EXPECT_LE(network_count_internal(net), swept);
      randomnet::expect_same_function(reference, net, "");
      if (variant == kSimplifyRepeat) {
        int32_t settled = network_count_internal(net);
        network_simplify_twice(net);
        // The repeat loop should have stopped at a count that further passes can't lower. An equal
        // or higher count passes; a drop shows that it ended too early.
        EXPECT_GE(network_count_internal(net), settled) << "the loop stopped while a pass still lowered the count";
      }
      network_free(reference);
      network_free(net);
      net = nullptr;
    }
  }
}

TEST_F(TechDecompTest, WideNetworksProvedEqualBySat) {
  // Placed ahead of everything else, so a skipped run has no networks to free.
  SKIP_WITHOUT_CADICAL();
  std::mt19937 rng(31);
  for (int trial = 0; trial < 3; ++trial) {
    std::string text = randomnet::random_blif(rng, 22, 40);
    network_record* reference = kit::read_blif(text);
    net = kit::read_blif(text);
    network_tech_decomp(net, 2, 2);
    EXPECT_EQ(kit::prove(net, reference), kit::Verdict::Equal);
    network_free(reference);
    network_free(net);
    net = nullptr;
  }
}

// XOR, XNOR and multiplexer nodes next to an AND of five: what each
// forwarder keeps whole.
TEST_F(TechDecompTest, NetworkObjectForwardsToTheVariants) {
  const std::string text =
      ".model o\n.inputs a b c d e s\n.outputs x q m w f\n"
      ".names a b x\n10 1\n01 1\n.names c d q\n11 1\n00 1\n"
      ".names s a b m\n01- 1\n1-1 1\n.names a b c d e w\n11111 1\n"
      ".names x q m w f\n1--- 1\n-1-- 1\n--1- 1\n---1 1\n.end\n";
  // By this table DecomposeAndOr is not the plain variant: it keeps XOR and XNOR whole and splits
  // only the multiplexer. The AND of five has to be split under all three methods.
  struct Case {
    int (TLogicNetwork::*method)(int32_t, int32_t);
    bool xor_kept, xnor_kept, mux_kept;
  } cases[] = {
      {&TLogicNetwork::DecomposeAndOr, true, true, false},
      {&TLogicNetwork::DecomposeAndOrKeepExor, true, false, false},
      {&TLogicNetwork::DecomposeAndOrKeepMux, true, true, true},
  };
  for (const Case& c : cases) {
    network_record* reference = kit::read_blif(text);
    TLogicNetwork* object = new TLogicNetwork(kit::read_blif(text));
    (object->*c.method)(2, 2);
    // net only borrows the object's network here, so that node() can search it. It is cleared
    // before Release, or TearDown would free a network that belonged to the object.
    net = object->GetNetwork();
    EXPECT_EQ(node_is_exor(node("x")), c.xor_kept);
    EXPECT_EQ(node_is_exnor(node("q")), c.xnor_kept);
    EXPECT_EQ(node_is_mux_any_phase(node("m")), c.mux_kept);
    EXPECT_LE(node("w")->fanin_count, 2);
    randomnet::expect_same_function(reference, net, "");
    net = nullptr;
    object->Release();
    network_free(reference);
  }
  network_record* reference = kit::read_blif(text);
  TLogicNetwork* object = new TLogicNetwork(kit::read_blif(text));
  // Only the function is compared, as this call takes no limits to hold the gates against.
  object->DecomposeAllNodes();
  randomnet::expect_same_function(reference, object->GetNetwork(), "quick decomposition");
  object->Release();
  network_free(reference);
}

}  // namespace
