// PAL mapping: decomposition into gates within the product-term and
// sum-term limits, PAL elimination with its estimate, the term-limit check
// and clustering with asynchronous cuts.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <regex>
#include <set>

#include "frame/syTermination.h"
#include "network/Node_func_c.h"
#include "network/fan_c.h"
#include "network_kit.h"
#include "optimise/Cluster_c.h"
#include "optimise/Pal_decomp_c.h"
#include "optimise/Pal_eliminate_c.h"
#include "optimise/sweep_c.h"
#include "pal_kit.h"
#include "random_network.h"

namespace {

// The product terms bound a node's cubes and the sum terms bound its fanins.
struct Limits {
  int product_terms, sum_terms;
};
const Limits device_limits[] = {{8, 16}, {7, 22}, {16, 40}, {4, 6}, {2, 3}};

std::string limits_text(const Limits& l) {
  return std::to_string(l.product_terms) + "," + std::to_string(l.sum_terms);
}

// Wider nodes than the algebraic tests use, so that the small limits are
// met only by splitting.
const randomnet::node_shape wide_nodes{9, 14, "0011-"};

// Holds the network under test in net, which the fixture owns. Tests that build several networks
// free each one and set net back to null, so that TearDown frees just what the last one, or an
// early return from a failed assertion, left behind.
class PalTest : public ::testing::Test {
 protected:
  void SetUp() override { cover_work_state_reset(); }
  void TearDown() override {
    network_free(net);
    cover_work_state_reset();
  }
  // An internal node by name, or the driver of the output of that name.
  node_record* node(const char* name) {
    // A name that is not found comes back as null, and an output is replaced by the node that
    // drives it, which is what the tests want to inspect.
    node_record* x = network_node_by_name(net, name);
    return x && x->type == NODE_PRIMARY_OUTPUT ? x->fanin[0] : x;
  }
  // Each of the random networks at every device's limits: the body
  // transforms net, which must then be consistent and, with the cuts'
  // latches taken as wires, compute what the original does.
  template <class Body>
  void for_random_networks(unsigned seed, int trials, int nodes, Body body) {
    // The seed is fixed, so a failure repeats. Each text is used at all five limits, which makes
    // trials * 5 networks in a call.
    std::mt19937 rng(seed);
    for (int trial = 0; trial < trials; ++trial) {
      std::string text = randomnet::random_blif(rng, 12, nodes, wide_nodes);
      for (const Limits& l : device_limits) {
        SCOPED_TRACE(std::to_string(trial) + " at " + limits_text(l));
        cover_work_state_reset();
        // Reading the same text twice gives a reference that the body cannot touch, since the body
        // changes net in place.
        network_record* reference = kit::read_blif(text);
        net = kit::read_blif(text);
        body(l);
        EXPECT_EQ(kit::check_invariants(net), "");
        // The invariants are checked on the network as the pass left it. The latches become wires
        // after that, because the comparison is of combinational functions.
        palkit::wire_asynchronous_latches(net);
        randomnet::expect_same_function(reference, net, "");
        network_free(reference);
        network_free(net);
        // A null net keeps TearDown from freeing the same network a second time.
        net = nullptr;
      }
    }
  }
  kit::SinkCapture sink;
  network_record* net = nullptr;
};

// One gate of n inputs x0..x(n-1), every third complemented, driving f.
std::string wide_gate_blif(int n, bool is_and) {
  // An AND needs a single row and an OR needs one row per input. For n = 3 the AND is "110 1" and
  // the OR is "1-- 1", "-1- 1" and "--0 1", so both the cube count and the fanin count of the node
  // can be chosen through n.
  std::string text = ".model w\n.inputs", names = ".names";
  for (int i = 0; i < n; ++i) {
    text += " x" + std::to_string(i);
    names += " x" + std::to_string(i);
  }
  text += "\n.outputs f\n" + names + " f\n";
  for (int i = 0; i < n; ++i) {
    // The inputs x2, x5, x8 and so on are complemented, so a split that loses the phase of a
    // literal changes the function and is noticed.
    char literal = i % 3 == 2 ? '0' : '1';
    if (is_and) {
      text += literal;
      continue;
    }
    text += std::string(std::size_t(i), '-') + literal + std::string(std::size_t(n - i - 1), '-') + " 1\n";
  }
  // The AND's literals were appended without an output column, so its single row is completed
  // here. The OR's rows are already complete.
  return text + (is_and ? " 1\n" : "") + ".end\n";
}

// The PAL mapping pass in the mapper's order.
void pal_map(network_record* network, const Limits& l, int32_t* levels, int32_t* inserted) {
  // The steps depend on their order. Decomposition brings the nodes within the limits, elimination
  // merges them again where that fits, and the sweep tidies up before the limits are checked. The
  // check throws when a node is too large, so clustering, here with cluster size 1, sees only
  // networks that passed.
  pal_decompose_network(network, l.product_terms, l.sum_terms);
  pal_eliminate(network, l.product_terms, l.sum_terms);
  network_sweep(network);
  pal_check_term_limits(network, l.product_terms, l.sum_terms);
  pal_cluster_network(network, levels, inserted, 1);
}

// The primary inputs a gate's cone reads.
std::set<std::string> inputs_under(const node_record* node) {
  // Recursion ends at the primary inputs. An input reached along several paths is listed once,
  // because the results are merged as sets, and a constant without fanins adds nothing.
  if (node->type == NODE_PRIMARY_INPUT) return {node->name};
  std::set<std::string> inputs;
  for (int i = 0; i < node->fanin_count; ++i) inputs.merge(inputs_under(node->fanin[i]));
  return inputs;
}

// The range is half open: input_range(32, 40) gives x32 to x39.
std::set<std::string> input_range(int first, int last) {
  std::set<std::string> names;
  for (int i = first; i < last; ++i) names.insert("x" + std::to_string(i));
  return names;
}

// The kit's text with generated names ("[id]") numbered by first use, so
// that two networks built apart compare.
std::string with_generated_names_renumbered(const std::string& text) {
  // Matches a decimal number in square brackets, which is the form of a generated name.
  static const std::regex generated("\\[\\d+\\]");
  std::map<std::string, int> number;
  std::string result;
  auto last = text.cbegin();
  for (std::sregex_iterator it(text.begin(), text.end(), generated), end; it != end; ++it) {
    result.append(last, text.cbegin() + it->position());
    // The number offered is the map's size before the insertion, so new names get 0, 1, 2 and so
    // on. For a name seen before, emplace leaves the old entry alone and returns it: "[17] [4]
    // [17]" becomes "[0] [1] [0]".
    auto [entry, added] = number.emplace(it->str(), int(number.size()));
    result += "[" + std::to_string(entry->second) + "]";
    last = text.cbegin() + it->position() + it->length();
  }
  // Copies the text after the last match, or the whole text when there was no match.
  return result.append(last, text.cend());
}

// ---- decomposition ----

TEST_F(PalTest, AndOf40WithLimit16GroupsBy16In16And16And8) {
  // 40 inputs at 16 per gate need three groups, and three is within the limit, so one round of
  // splitting is enough and f keeps three fanins.
  std::string text = wide_gate_blif(40, true);
  network_record* reference = kit::read_blif(text);
  net = kit::read_blif(text);
  node_record* f = node("f");
  EXPECT_EQ(pal_decomp_and(net, f, 16), 3);
  ASSERT_EQ(f->fanin_count, 3);
  // A set of sets, because the order in which the groups become fanins of f is left open. What
  // counts is that inputs are grouped in runs and none is lost or shared.
  std::set<std::set<std::string>> groups;
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(node_function(f->fanin[i]), NODE_FUNC_AND);
    groups.insert(inputs_under(f->fanin[i]));
  }
  EXPECT_EQ(groups, (std::set<std::set<std::string>>{input_range(0, 16), input_range(16, 32), input_range(32, 40)}));
  EXPECT_EQ(kit::check_invariants(net), "");
  randomnet::expect_same_function(reference, net, "and of 40");
  network_free(reference);
}

// The expected result is the size of the top gate once splitting has ended. 65 OR terms at 8 make
// 9 groups, still too many, and those make 2; 5 at 2 make 3, then 2. A gate of 16 at limit 16
// already fits and reports its own size.
TEST_F(PalTest, WideGatesAreSplitAgainUntilTheyFit) {
  struct Case {
    int n;
    bool is_and;
    int limit, result;
  } cases[] = {
      {300, true, 16, 2},  // 19 groups, then 16 + 3
      {17, true, 16, 2},   {16, true, 16, 16}, {40, false, 8, 5}, {65, false, 8, 2}, {5, false, 2, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.n) + (c.is_and ? " and" : " or") + " limit " + std::to_string(c.limit));
    std::string text = wide_gate_blif(c.n, c.is_and);
    network_record* reference = kit::read_blif(text);
    net = kit::read_blif(text);
    node_record* f = node("f");
    int32_t result = c.is_and ? pal_decomp_and(net, f, c.limit) : pal_decomp_or(net, f, c.limit);
    EXPECT_EQ(result, c.result);
    for (node_record* n : kit::nodes_of(net->nodes)) {
      if (n->type != NODE_INTERNAL) continue;
      // An AND is measured by its fanins and an OR by its cubes. Every internal node is looked at,
      // since the gates created on the way must fit as well as f.
      EXPECT_LE(c.is_and ? n->fanin_count : node_num_cube(n), c.limit) << n->name;
    }
    EXPECT_EQ(kit::check_invariants(net), "");
    randomnet::expect_same_function(reference, net, "");
    network_free(reference);
    network_free(net);
    net = nullptr;
  }
}

// A refused call reports one message, returns the size the gate already has, which is 6 here, and
// leaves the network text as it was. Both kinds of refusal are covered: a limit below two, and a
// gate of the other type under a valid limit.
TEST_F(PalTest, LimitsBelowTwoAndWrongGatesAreRefusedUnchanged) {
  struct Case {
    bool is_and, node_is_and;
    int limit;
    std::string message;
  } cases[] = {
      {true, true, 1, "Error: wrong fanin limit for AND gate"},
      {true, true, 0, "Error: wrong fanin limit for AND gate"},
      {true, true, -5, "Error: wrong fanin limit for AND gate"},
      {false, false, 1, "Error: wrong fanin limit for OR gate"},
      {false, false, 0, "Error: wrong fanin limit for OR gate"},
      {true, false, 2, "Error: function type is not AND in decomp_and"},
      {false, true, 2, "Error: function type is not OR in decomp_or"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message + " " + std::to_string(c.limit));
    net = kit::read_blif(wide_gate_blif(6, c.node_is_and));
    std::string before = kit::write_blif(net);
    // The messages of earlier cases are dropped, so that the comparison below proves that exactly
    // one message came from this call.
    sink.lines.clear();
    node_record* f = node("f");
    int32_t result = c.is_and ? pal_decomp_and(net, f, c.limit) : pal_decomp_or(net, f, c.limit);
    EXPECT_EQ(result, c.is_and ? f->fanin_count : node_num_cube(f));
    EXPECT_EQ(sink.lines, std::vector<std::string>{c.message});
    EXPECT_EQ(kit::write_blif(net), before);
    network_free(net);
    net = nullptr;
  }
}

// Groups of one input give back as many groups as there were inputs, so repeated splitting at
// limit 1 would make no progress. The pass has to give up with the message instead and still leave
// a network that computes the same outputs. Two of the cases have just one bad limit.
TEST_F(PalTest, DecompositionWithLimitsBelowTwoEndsAndKeepsTheFunction) {
  std::mt19937 rng(4);
  const std::string text = randomnet::random_blif(rng, 8, 10, wide_nodes);
  for (Limits l : {Limits{1, 1}, Limits{0, 16}, Limits{8, 0}, Limits{-1, -1}}) {
    SCOPED_TRACE(limits_text(l));
    network_record* reference = kit::read_blif(text);
    net = kit::read_blif(text);
    sink.lines.clear();
    pal_decompose_network(net, l.product_terms, l.sum_terms);
    EXPECT_NE(std::find_if(sink.lines.begin(), sink.lines.end(),
                           [](const std::string& line) { return line.find("wrong fanin limit") != std::string::npos; }),
              sink.lines.end());
    EXPECT_EQ(kit::check_invariants(net), "");
    randomnet::expect_same_function(reference, net, "");
    network_free(reference);
    network_free(net);
    net = nullptr;
  }
}

// f = (a'+b'+c')(d'+e'+f'), 9 cubes whose complement has 2, and
// g = the complement of abc + def + ghi, 27 cubes whose complement has 3.
const char* complement_blif =
    ".model c\n.inputs a b c d e f g h i\n.outputs y\n"
    ".names a b c d e f g h i y\n111------ 0\n---111--- 0\n------111 0\n.end\n";
// The rows end in 0, so they list where y is false, and y is the complement of the two cubes.
// Multiplying out two sums of three literals gives the 3 * 3 = 9 cubes.
const char* small_complement_blif =
    ".model c\n.inputs a b c d e f\n.outputs y\n.names a b c d e f y\n111--- 0\n---111 0\n.end\n";

// Both functions have more cubes than the device allows: 9 against 8, and 27 against 8 or 16. They
// must therefore be split, unless the node is replaced by its complement, which happens in the
// last case alone.
TEST_F(PalTest, OnlyWideDevicesComplementANodeWithASmallerComplement) {
  struct Case {
    const char* text;
    Limits limits;
    bool complemented;
  } cases[] = {
      {small_complement_blif, {8, 16}, false},  // P is not above 15
      {complement_blif, {8, 16}, false},
      {complement_blif, {16, 16}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(limits_text(c.limits));
    network_record* reference = kit::read_blif(c.text);
    net = kit::read_blif(c.text);
    pal_decompose_network(net, c.limits.product_terms, c.limits.sum_terms);
    int internal = 0, three_cubes = 0, complex = 0;
    for (node_record* n : kit::nodes_of(net->nodes)) {
      if (n->type != NODE_INTERNAL) continue;
      ++internal;
      // Recognises the complement of the wide function, three cubes over all nine inputs.
      three_cubes += node_num_cube(n) == 3 && n->fanin_count == 9 ? 1 : 0;
      complex += node_function(n) == NODE_FUNC_COMPLEX ? 1 : 0;
    }
    // Complementing leaves exactly two internal nodes, the three-cube complement and the node that
    // inverts it. Any other count or shape means the node was split.
    EXPECT_EQ(three_cubes == 1 && internal == 2, c.complemented) << kit::write_blif(net);
    EXPECT_EQ(palkit::over_pal_limits(net, c.limits.product_terms, c.limits.sum_terms), "");
    if (!c.complemented) {
      // A split node must end up as simple gates, whereas the three-cube complement would count as
      // complex.
      EXPECT_EQ(complex, 0);
    }
    randomnet::expect_same_function(reference, net, "");
    network_free(reference);
    network_free(net);
    net = nullptr;
  }
}

// Nothing needs splitting at 16 product terms and 40 sum terms, so the pass should have the effect
// of simplifying each node on its own. The expected network is built that way and compared as
// text, so that one extra node or one changed cube is enough to fail.
TEST_F(PalTest, NetworksWithinTheLimitsAreOnlySimplified) {
  std::mt19937 rng(11);
  for (int trial = 0; trial < 8; ++trial) {
    std::string text = randomnet::random_blif(rng, 8, 12);
    network_record* simplified = kit::read_blif(text);
    for (node_record* n : kit::nodes_of(simplified->nodes))
      if (n->type == NODE_INTERNAL) node_simplify_if_better(n, nullptr, 1);
    net = kit::read_blif(text);
    pal_decompose_network(net, 16, 40);
    // The two networks are built separately and may number their generated names differently, so
    // only the pattern of those names is compared.
    EXPECT_EQ(with_generated_names_renumbered(kit::write_blif(net)),
              with_generated_names_renumbered(kit::write_blif(simplified)))
        << text;
    network_free(simplified);
    network_free(net);
    net = nullptr;
  }
}

// Looks at both limits on each internal node directly, without allowing for a node whose
// complement would be small enough.
TEST_F(PalTest, DecompositionFitsRandomNetworksAndKeepsThem) {
  for_random_networks(3, 4, 12, [&](const Limits& l) {
    pal_decompose_network(net, l.product_terms, l.sum_terms);
    for (node_record* n : kit::nodes_of(net->nodes)) {
      if (n->type != NODE_INTERNAL) continue;
      EXPECT_LE(node_num_cube(n), l.product_terms) << n->name;
      EXPECT_LE(n->fanin_count, l.sum_terms) << n->name;
    }
  });
}

// ---- elimination and the term limits ----

TEST_F(PalTest, ProductTermEstimates) {
  // n = abcde + fghij; y = n' has 25 cubes, its complement 2; z = n' also
  // feeds w. m = abcde has more than 2P fanins for P = 2: u reads it
  // complemented, v positive.
  const std::string text =
      ".model e\n.inputs a b c d e f g h i j x\n.outputs y z w u v\n.names a b c d e f g h i j n\n11111----- 1\n"
      "-----11111 1\n.names n y\n0 1\n.names n z\n0 1\n.names z a w\n11 1\n.names a b c d e m\n11111 1\n"
      ".names m x u\n01 1\n.names m x v\n11 1\n.end\n";
  // y = n' is a product of two sums of five literals, which is where 5 * 5 = 25 cubes come from. v
  // = mx is one cube over a to e and x, hence 1 product term and 6 fanins.
  net = kit::read_blif(text);
  struct Case {
    const char *fanout, *node;
    int32_t limit, product_terms, fanins;
  } cases[] = {
      {"y", "n", 8, 2, 10},
      {"y", "n", 6, 2, 10},   // 10 fanins, at most P + 4
      {"y", "n", 5, 25, 10},  // more than P + 4 fanins: the cover as it is
      {"z", "n", 8, 25, 10},  // not an output stage
      {"u", "m", 2, PAL_REFUSED, PAL_REFUSED},
      {"v", "m", 2, 1, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.node) + " into " + c.fanout + " at " + std::to_string(c.limit));
    // The fanouts are named by their outputs and need the step from output to driver. n and m are
    // internal and are looked up directly.
    pal_term_estimate estimate = pal_product_term_estimate(node(c.fanout), network_node_by_name(net, c.node), c.limit);
    EXPECT_EQ(estimate.product_terms, c.product_terms);
    EXPECT_EQ(estimate.fanins, c.fanins);
  }
}

// A node that drives outputs has to stay, yet g could still absorb its logic. The test expects the
// driver to keep both outputs while g gets the logic by way of a copy.
TEST_F(PalTest, SharedOutputDriverGetsACopyForItsOtherReaders) {
  // n drives the outputs f1 and f2 and the node g.
  const std::string text =
      ".model s\n.inputs a b c\n.outputs f1 f2 g\n.names a b n\n11 1\n.names n f1\n1 1\n.names n f2\n1 1\n"
      ".names n c g\n1- 1\n-1 1\n.end\n";
  network_record* reference = kit::read_blif(text);
  net = kit::read_blif(text);
  // The sweep removes the buffers for f1 and f2, so that both outputs hang on n itself. The two
  // assertions below make sure that this starting point was reached.
  network_sweep(net);
  node_record* driver = node("f1");
  ASSERT_EQ(driver, node("f2"));
  ASSERT_EQ(node_num_fanout(driver), 3);
  pal_eliminate(net, 8, 16);
  // Looked up again, because elimination may have put another node in the old driver's place.
  driver = node("f1");
  EXPECT_EQ(driver, node("f2"));
  for (const fanout_entry& entry : kit::fanouts_of(driver)) EXPECT_EQ(entry.fanout->type, NODE_PRIMARY_OUTPUT);
  // The copy went into g.
  node_record* g = node("g");
  for (int i = 0; i < g->fanin_count; ++i) EXPECT_EQ(g->fanin[i]->type, NODE_PRIMARY_INPUT);
  EXPECT_EQ(kit::check_invariants(net), "");
  randomnet::expect_same_function(reference, net, "");
  network_free(reference);
}

// A node with too many cubes still passes when its complement fits. The complement has 3 cubes
// over 7 inputs, so 3 and 7 are the tightest limits that pass, and lowering either by one ends the
// run with the message for that limit.
TEST_F(PalTest, TermLimitCheckPassesOnASmallComplementAndEndsTheRunOtherwise) {
  // f = g'(a'+b'+c')(d'+e'+f'): 9 cubes, complement abc + def + g.
  const std::string text =
      ".model t\n.inputs a b c d e f g\n.outputs y\n.names a b c d e f g y\n111---- 0\n---111- 0\n------1 0\n.end\n";
  struct Case {
    Limits limits;
    std::string message;  // empty: passes
  } cases[] = {
      {{8, 16}, ""},
      {{3, 7}, ""},
      {{2, 16}, "Internal factoring error too many pterm {y}\\n"},
      {{8, 6}, "Internal factoring error too many sterm {y}\\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(limits_text(c.limits));
    net = kit::read_blif(text);
    // Confirms that the node holds the 9 cubes of the function and not the 3 rows of the text, as
    // otherwise limit 8 would pass without the complement being tried.
    ASSERT_EQ(node_num_cube(node("y")), 9);
    sink.lines.clear();
    // Stays -1 when nothing is thrown, which tells a normal return from the exit code 1 of an
    // ended run.
    int exit_code = -1;
    try {
      pal_check_term_limits(net, c.limits.product_terms, c.limits.sum_terms);
    } catch (const ELongJmpException& e) {
      exit_code = e.ExitCode;
    }
    EXPECT_EQ(exit_code, c.message.empty() ? -1 : 1);
    // The expected messages end in a backslash and the letter n, two characters and not a line
    // break.
    EXPECT_EQ(sink.lines, c.message.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.message});
    network_free(net);
    net = nullptr;
  }
}

// Elimination may merge nodes but must not undo the decomposition. The node count may not grow,
// and the limits are tested twice, by the program's own check, which throws, and by the kit's.
TEST_F(PalTest, EliminationKeepsRandomNetworksWithinTheLimits) {
  for_random_networks(5, 2, 14, [&](const Limits& l) {
    pal_decompose_network(net, l.product_terms, l.sum_terms);
    int32_t decomposed = network_count_internal(net);
    pal_eliminate(net, l.product_terms, l.sum_terms);
    network_sweep(net);
    EXPECT_LE(network_count_internal(net), decomposed);
    EXPECT_NO_THROW(pal_check_term_limits(net, l.product_terms, l.sum_terms));
    EXPECT_EQ(palkit::over_pal_limits(net, l.product_terms, l.sum_terms), "");
  });
}

// ---- clustering ----

struct ClusterCase {
  const char* what;
  const char* text;
  // The cluster size passed in, then the expected level count and number of latches inserted.
  int32_t size, levels, inserted;
};

// At size 1 each AND is a cluster, so a chain of two has one cut. The inverter between them adds
// no level and no cut, and at size 2 the chain fits into one cluster. In the last case a, b and c
// fill a cluster of 3, so f starts the next level and takes in e. A second latch would appear if e
// were cut off too.
const ClusterCase cluster_cases[] = {
    {"nodes that feed outputs only", ".model c\n.inputs a b c\n.outputs f g\n.names a b f\n11 1\n.names b c g\n1- 1\n-1 1\n.end\n",
     1, 0, 0},
    {"two ANDs in a chain",
     ".model c\n.inputs a b c\n.outputs f\n.names a b n\n11 1\n.names n c f\n11 1\n.end\n", 1, 1, 1},
    {"an inverter between two ANDs",
     ".model c\n.inputs a b c\n.outputs f\n.names a b n\n11 1\n.names n m\n0 1\n.names m c f\n11 1\n.end\n", 1, 1, 1},
    {"a chain within the cluster size",
     ".model c\n.inputs a b c\n.outputs f\n.names a b n\n11 1\n.names n c f\n11 1\n.end\n", 2, 0, 0},
    // d sits one label above the chain a-b-c; e joins d's cluster, c is cut.
    {"a small unshared cone merged upwards",
     ".model c\n.inputs x1 x2 x3 x4 x5 x6\n.outputs f\n.names x1 x2 a\n11 1\n.names a x3 b\n11 1\n"
     ".names b x4 c\n11 1\n.names x5 x6 e\n11 1\n.names c e f\n11 1\n.end\n",
     3, 1, 1},
};

TEST_F(PalTest, ClusteringLabelsAndCutsTheCases) {
  for (const ClusterCase& c : cluster_cases) {
    SCOPED_TRACE(c.what);
    network_record* reference = kit::read_blif(c.text);
    net = kit::read_blif(c.text);
    // Zero is a valid result, so the start value -1 shows when a result was not written.
    int32_t levels = -1, inserted = -1;
    EXPECT_EQ(pal_cluster_network(net, &levels, &inserted, c.size), net);
    EXPECT_EQ(levels, c.levels);
    EXPECT_EQ(inserted, c.inserted);
    // The two counts together show that the asynchronous latches are the only ones in the network.
    // They are taken before the latches are turned into wires.
    EXPECT_EQ(palkit::asynchronous_latches(net), c.inserted);
    EXPECT_EQ(network_count_latches(net), c.inserted);
    EXPECT_EQ(kit::check_invariants(net), "");
    palkit::wire_asynchronous_latches(net);
    randomnet::expect_same_function(reference, net, "");
    network_free(reference);
    network_free(net);
    net = nullptr;
  }
}

TEST_F(PalTest, TheCutOfAChainFeedsTheSecondANDFromALatch) {
  // Refers to the table by position: entry 1 is the chain of two ANDs, and reordering
  // cluster_cases would change what is tested.
  net = kit::read_blif(cluster_cases[1].text);
  int32_t levels = 0, inserted = 0;
  pal_cluster_network(net, &levels, &inserted, 1);
  std::vector<latch_record*> latches = kit::latches_of(net);
  ASSERT_EQ(latches.size(), 1u);
  // The latch's input is a node of its own, and its first fanin is the gate whose signal is cut.
  node_record* first = latches[0]->input->fanin[0];
  EXPECT_EQ(node_function(first), NODE_FUNC_AND);
  EXPECT_EQ(inputs_under(first), (std::set<std::string>{"a", "b"}));
  node_record* second = node("f");
  // A result of -1 means no such fanin, so this shows that f reads the latch's output and not the
  // first AND directly.
  EXPECT_NE(node_find_fanin(second, latches[0]->output), -1);
}

TEST_F(PalTest, MappingRandomNetworksMeetsTheLimitsAndKeepsTheOutputs) {
  for_random_networks(9, 4, 14, [&](const Limits& l) {
    int32_t levels = -1, inserted = -1;
    // In this lambda a failed assertion leaves just the body, so for_random_networks still
    // compares and frees the networks.
    ASSERT_NO_THROW(pal_map(net, l, &levels, &inserted));
    EXPECT_GE(levels, 0);
    // The reported number is taken as an upper bound here, while the hand-made cases ask for
    // equality.
    EXPECT_LE(palkit::asynchronous_latches(net), inserted);
    EXPECT_EQ(palkit::over_pal_limits(net, l.product_terms, l.sum_terms), "");
  });
}

}  // namespace
