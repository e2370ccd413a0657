// Don't-care sets, filters and node orders, and the simplify commands: hand
// computed don't cares and filter results, then every command form on random
// networks, which must keep every output's function (the satisfiability and
// observability don't cares are exact for the network).
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "algebra_kit.h"
#include "frame/DynArray.h"
#include "frame/ST.h"
#include "network/Network_util_c.h"
#include "network/Node_func_c.h"
#include "network/nodemisc_c.h"
#include "network_kit.h"
#include "optimise/Addcom_c.h"
#include "optimise/Com_line_c.h"
#include "optimise/Dont_care_c.h"
#include "optimise/Factor_c.h"
#include "optimise/Node_order_c.h"
#include "optimise/Simplify_c.h"
#include "random_network.h"

namespace {

using algebra::sop_text;

// The value of a node's own cover at an assignment of its fanins.
bool cover_value(const node_record* node, const std::map<const node_record*, bool>& values) {
  // The cubes are ORed. A cover without cubes is constant 0, and a cube without literals makes it
  // constant 1.
  for (int c = 0; c < node->function->count; ++c) {
    const unsigned* cube = sf_set_at(node->function, c);
    bool all = true;
    for (int i = 0; all && i < node->fanin_count; ++i) {
      // The value 3 means the cube does not depend on this input, 2 asks for a 1 there, and what
      // remains asks for a 0. For the cube 1-0 the assignment a = 1, c = 0 fits whatever b is.
      int literal = cube_input_value(cube, i);
      if (literal == 3) continue;
      all = values.at(node->fanin[i]) == (literal == 2);
    }
    if (all) return true;
  }
  return false;
}

// Every assignment of the variables, as maps.
std::vector<std::map<const node_record*, bool>> assignments(const std::vector<const node_record*>& variables) {
  std::vector<std::map<const node_record*, bool>> all;
  // With n variables this gives 2^n maps, so n must stay small. An empty list gives a single empty
  // map.
  for (unsigned bits = 0; bits < (1u << variables.size()); ++bits) {
    std::map<const node_record*, bool> values;
    // Bit i belongs to variable i: with three variables, bits = 5 sets the first and the third.
    for (std::size_t i = 0; i < variables.size(); ++i) values[variables[i]] = (bits >> i) & 1;
    all.push_back(values);
  }
  return all;
}

// ---- don't-care nodes on hand-sized cases ----

class DontCare : public algebra::LeafFixture {
 protected:
  // Puts a loose node into the fixture's network under a fixed name. The network holds it from
  // then on, so the tests free only the nodes that stay outside it, such as the don't-care
  // results. The name is passed as an allocated copy.
  node_record* add(node_record* node, const char* name) {
    network_add_node(net, node);
    network_change_name(net, node, save_string(name));
    return node;
  }
};

TEST_F(DontCare, SatisfiabilityDontCareIsWhereTheNodeDisagreesWithItsFunction) {
  // x = ab + c'.
  node_record* x = add(sop("abc", {"11-", "--0"}), "x");
  node_record* sdc = node_sdc(x);
  std::set<const node_record*> fanins(sdc->fanin, sdc->fanin + sdc->fanin_count);
  EXPECT_EQ(fanins, (std::set<const node_record*>{leaf('a'), leaf('b'), leaf('c'), x}));
  // The set must be the exclusive or of x and its function, checked on all 16 assignments. With a
  // = b = c = 1 the function is 1, so x = 0 belongs to the don't cares and x = 1 does not.
  for (auto& values : assignments({leaf('a'), leaf('b'), leaf('c'), x}))
    EXPECT_EQ(cover_value(sdc, values), values.at(x) != cover_value(x, values));
  node_free(sdc);
}

TEST_F(DontCare, LocalObservabilityDontCare) {
  // y = x + c hides x where c is 1; an output fanout hides nothing.
  node_record* x = add(sop("ab", {"11"}), "x");
  node_record* y = add(raw({x, leaf('c')}, {"1-", "-1"}), "y");
  network_add_primary_output(net, y);
  node_record* odc = node_local_odc(x);
  EXPECT_EQ(sop_text(odc), "c");
  node_free(odc);
  // The only fanout of y is a primary output, where each change is visible, so the result is
  // constant 0.
  node_record* hidden = node_local_odc(y);
  EXPECT_EQ(sop_text(hidden), "0");
  node_free(hidden);
  // Two fanouts: hidden only where both hide it.
  node_record* z = add(raw({x, leaf('d')}, {"11"}), "z");
  network_add_primary_output(net, z);
  // z = xd hides x where d is 0 and y = x + c hides it where c is 1. The intersection of the two
  // is cd'.
  node_record* both = node_local_odc(x);
  EXPECT_EQ(sop_text(both), "cd'");
  node_free(both);
}

TEST_F(DontCare, ExactFilterKeepsOnlyCubesLinkedToTheNodeWithoutItsBusiestColumn) {
  // f = ab + ac. Column a holds two literals while b and c hold one each, so a is the column left
  // out of the linking.
  node_record* f = add(sop("abc", {"11-", "1-1"}), "f");
  // b c' links through b and c; a d only through a, the longest column;
  // d e shares nothing with f.
  node_record* dc = sop("abcde", {"-10--", "1--1-", "---11"});
  node_record* kept = dc_filter(f, dc, DC_FILTER_EXACT);
  EXPECT_EQ(sop_text(kept), "bc'");
  node_free(kept);
  node_record* constant = node_constant(1);
  // This compares pointers, not functions: the very node passed in is returned, so it is freed
  // only once.
  EXPECT_EQ(dc_filter(f, constant, DC_FILTER_EXACT), constant) << "a constant comes back unchanged";
  node_free(constant);
}

TEST_F(DontCare, FilterKinds) {
  // f = ab + cd; every don't-care cube below reaches f's rows without the
  // column the exact filter excludes.
  node_record* f = add(sop("abcd", {"11--", "--11"}), "f");
  // One filter kind applied to one don't-care cover. The expected text lists cubes in the order
  // sop_text gives them, which need not be the order of dc: ace is first in the list below but
  // second in its text.
  struct Case {
    int kind;
    std::vector<std::string> dc;  // over abcdefgh
    std::string kept;
  };
  const std::vector<std::string> three = {"1-1-1---", "1-0-01--", "----111-"};  // ace, ac'e'f, efg
  // In the exact case ac is linked through c, but ae only through a, so a is the column left out
  // although all four columns of f hold one literal. For the outside distance acef has e and f
  // outside f's fanins and stays, while ac'ef'g has three such literals and goes. For the cube
  // distance ac' scores 0, a'c'e scores one conflict plus one outside literal, 2, and a'c'e'f
  // scores 1 + 2 = 3 and goes.
  const std::vector<Case> cases = {
      {DC_FILTER_NONE, {"--11--11"}, "cdgh"},
      {DC_FILTER_EXACT, {"1-1-----", "1---1---"}, "ac"},
      // Disjoint support: efg meets f only through the other cubes.
      {DC_FILTER_DISJOINT_SUPPORT, three, "ac'e'f + ace"},
      // Size: more than 3 literals, one outside f's fanins, goes.
      {DC_FILTER_SIZE, three, "ace + efg"},
      {DC_FILTER_ALL, three, "ace"},
      // Outside distance: more than 2 literals outside f's fanins goes.
      {DC_FILTER_OUTSIDE_DISTANCE, {"1-1-11--", "1-0-101-"}, "acef"},
      // Cube distance: conflicts with the nearest cube of f plus outside
      // literals, at most 2.
      {DC_FILTER_CUBE_DISTANCE, {"1-0-----", "0-0-1---", "0-0-01--"}, "a'c'e + ac'"},
  };
  for (const Case& c : cases) {
    // A new cover is built for each row, and only the filter's result is used and freed after the
    // call.
    node_record* dc = sop("abcdefgh", c.dc);
    node_record* kept = dc_filter(f, dc, c.kind);
    EXPECT_EQ(sop_text(kept), c.kept) << "filter " << c.kind;
    node_free(kept);
  }
}

TEST_F(DontCare, LimitOutsideDropsCubesFarOutsideTheSupport) {
  node_record* f = add(sop("ab", {"11"}), "f");
  node_record* dc = sop("abcde", {"1-1--", "1-11-", "-1111"});
  // At most one literal may lie outside {a, b}. ac has one and stays, acd has two and bcde has
  // three.
  node_record* limited = dc_limit_outside(dc, f, 1);
  EXPECT_EQ(sop_text(limited), "ac");
  node_free(limited);
  // The cube limit: support of the product of a and b plus extra's fanins.
  node_record* extra = sop("c", {"1"});
  node_record* table[] = {leaf('a'), leaf('b')};
  node_record* dc2 = sop("abcde", {"1-1--", "1-11-", "-1111", "11---", "10---"});
  // The cubes may use a and b from the table and c from extra. The table holds the fixture's
  // leaves, so only extra and the result are freed here.
  node_record* cut = dc_limit_to_cube(dc2, table, 2, 0, 0, extra);
  EXPECT_EQ(sop_text(cut), "a") << "ab + ab' merged to a, which holds ac and acd; bcde reaches outside";
  node_free(cut);
  node_free(extra);
}

TEST(DontCareSubsets, SupportSubsetStopsOnceWideNodesCollectFiftyLiterals) {
  // A 60-input AND and thirty 2-input ANDs over its inputs: each candidate
  // adds a few literals; 60 x L > 3000 stops the walk past 50 literals.
  std::string text = ".model w\n.inputs";
  for (int i = 0; i < 60; ++i) text += " x" + std::to_string(i);
  text += "\n.outputs f";
  // The gates pair up the inputs, x0 with x1 up to x58 with x59, so each one lies wholly within
  // the support of f and is a candidate.
  for (int k = 0; k < 30; ++k) text += " g" + std::to_string(k);
  text += "\n.names";
  for (int i = 0; i < 60; ++i) text += " x" + std::to_string(i);
  text += " f\n" + std::string(60, '1') + " 1\n";
  for (int k = 0; k < 30; ++k)
    text += ".names x" + std::to_string(2 * k) + " x" + std::to_string(2 * k + 1) + " g" + std::to_string(k) + "\n11 1\n";
  network_record* net = kit::read_blif(text + ".end\n");
  // The output's driver is the node under test, not the output itself.
  node_record* f = network_node_by_name(net, "f")->fanin[0];
  node_record* g0 = network_node_by_name(net, "g0")->fanin[0];
  node_record* one = node_sdc(g0);
  // The size of one candidate is measured, so the bound below does not depend on how the cover is
  // written. A form such as ga' + gb' + g'ab has 7 literals.
  int32_t each = node_num_literal(one);
  node_free(one);
  node_record* dc = dc_support_subset(f);
  EXPECT_GT(node_num_literal(dc), 50);
  // The limit is tested between candidates, so the total can pass 50 by at most one candidate.
  // With 7 literals each, eight candidates give 56 and the walk ends; all thirty would give 210.
  EXPECT_LE(node_num_literal(dc), 50 + each);
  node_free(dc);
  network_free(net);
  cover_work_state_reset();
}

TEST(DontCareSubsets, OrderedSubsetUsesOnlyLowerLevels) {
  // p = ab sits on f's level, so f may not use its SDC (the support subset
  // does); g, a level up, may.
  network_record* net = kit::read_blif(
      ".model l\n.inputs a b c\n.outputs f g\n.names a b p\n11 1\n.names a b c f\n11- 1\n--1 1\n"
      ".names a b p g\n--1 1\n10- 1\n.end\n");
  // Levels count from the inputs at 0, and a node lies one above its highest fanin. A primary
  // output counts as well, so output g is at 3 above its driver at 2.
  hash_table* levels = node_level_table(net);
  node_record* p = network_node_by_name(net, "p");
  node_record* f = network_node_by_name(net, "f")->fanin[0];
  node_record* g = network_node_by_name(net, "g")->fanin[0];
  EXPECT_EQ(node_level(levels, network_node_by_name(net, "a")), 0);
  EXPECT_EQ(node_level(levels, p), 1);
  EXPECT_EQ(node_level(levels, f), 1);
  EXPECT_EQ(node_level(levels, g), 2);
  EXPECT_EQ(node_level(levels, network_node_by_name(net, "g")), 3);
  // Tells whether a don't-care node has p among its fanins, and frees the node, so each result can
  // be passed in directly.
  auto reads_p = [&](node_record* dc) {
    bool found = node_find_fanin(dc, p) >= 0;
    node_free(dc);
    return found;
  };
  // p and f are both on level 1 and the ordered subset wants strictly lower nodes. This is what
  // keeps two nodes of a level from using each other's don't cares.
  EXPECT_FALSE(reads_p(dc_ordered_subset(f, levels)));
  EXPECT_TRUE(reads_p(dc_support_subset(f)));
  EXPECT_TRUE(reads_p(dc_ordered_subset(g, levels)));
  hash_table_free(levels);
  network_free(net);
  cover_work_state_reset();
}

TEST(DontCareSubsets, FaninSubsetTakesTheLevelsAndLeavesTheOwnFanoutOut) {
  // q = a b feeds n = q c; s = a b' is a sibling of q over a; n's fanout
  // t = n + s must never be used for n.
  network_record* net = kit::read_blif(
      ".model s\n.inputs a b c\n.outputs t\n.names a b q\n11 1\n.names a b s\n10 1\n.names q c n\n11 1\n"
      ".names n s t\n1- 1\n-1 1\n.end\n");
  node_record* n = network_node_by_name(net, "n");
  // Copies the fanin names into a set, so their order does not matter, and frees the node.
  auto fanins_of = [](node_record* dc) {
    std::set<std::string> names;
    for (int i = 0; i < dc->fanin_count; ++i) names.insert(dc->fanin[i]->name);
    node_free(dc);
    return names;
  };
  // One level back reaches q and c. Only q has a function, and its don't cares read a, b and q
  // itself.
  EXPECT_EQ(fanins_of(dc_fanin_fanout_subset(n, 1, 0)), (std::set<std::string>{"a", "b", "q"}));
  // With no levels in either direction nothing is collected, so the result has no fanins.
  EXPECT_EQ(fanins_of(dc_fanin_fanout_subset(n, 0, 0)), (std::set<std::string>{}));
  // The second level back reaches a and b, and one level forward from there adds s. t reads n, so
  // using it to simplify n could close a cycle, and it must stay out even though s leads to it.
  EXPECT_EQ(fanins_of(dc_fanin_fanout_subset(n, 2, 1)), (std::set<std::string>{"a", "b", "q", "s"}));
  network_free(net);
  cover_work_state_reset();
}

TEST(ExternalDontCares, GlobalFunctionsMatchTheOutputDontCare) {
  network_record* net = kit::read_blif(".model e\n.inputs a b c\n.outputs f g\n.names a b f\n11 1\n.names b c g\n1- 1\n-1 1\n.end\n");
  // The don't-care network lists its inputs in another order, leaves out b and has no output g, so
  // inputs and outputs have to be matched by name.
  network_record* dc = kit::read_blif(".model d\n.inputs c a\n.outputs f\n.names a c t\n10 1\n.names t c f\n1- 1\n-1 1\n.end\n");
  // From here on the don't-care network hangs on net and is not freed by itself below.
  net->exdc = dc;
  hash_table* io_map = network_exdc_io_map(net);
  // The global functions must be built before exdc_for_output is asked for one.
  exdc_globals_build(net);
  node_record* f = network_node_by_name(net, "f");
  node_record* g = network_node_by_name(net, "g");
  node_record* global = exdc_for_output(f, io_map);
  // The same function reached by another route. For f it is t + c with t = ac', so ac' + c.
  node_record* reference = network_exdc_output_function(f, io_map);
  EXPECT_TRUE(node_same_function(global, reference)) << sop_text(global);
  EXPECT_EQ(sop_text(global), "ac' + c");
  node_free(global);
  node_free(reference);
  node_record* none = exdc_for_output(g, io_map);
  // An output that the don't-care network does not mention has an empty don't-care set.
  EXPECT_EQ(sop_text(none), "0");
  node_free(none);
  exdc_globals_free(net);
  node_record* after = exdc_for_output(f, io_map);
  // Once the globals are freed the answer falls back to constant 0, so a forgotten build step
  // shows up as lost don't cares and not as an error.
  EXPECT_EQ(sop_text(after), "0") << "freed";
  node_free(after);
  hash_table_free(io_map);
  network_free(net);
  cover_work_state_reset();
}

TEST(NodeOrders, FactoredLiteralsLargestFirst) {
  network_record* net = kit::read_blif(
      ".model o\n.inputs a b c d\n.outputs x y z\n.names a b x\n11 1\n.names a b c d y\n11-- 1\n--11 1\n"
      ".names a b c z\n1-- 1\n-1- 1\n--1 1\n.end\n");
  dyn_array* nodes = array_create(sizeof(node_record*), 0);
  // The literal counts are 2 for x, 3 for z and 4 for y. Pushing them in ascending order means
  // that the sort has to reverse the list.
  for (const char* name : {"x", "z", "y"}) array_push(nodes, network_node_by_name(net, name)->fanin[0]);
  order_by_factored_literals(nodes);
  std::vector<int32_t> counts;
  for (int i = 0; i < array_count(nodes); ++i) counts.push_back(ft_leaf_count(array_get<node_record*>(nodes, i)));
  EXPECT_EQ(counts, (std::vector<int32_t>{4, 3, 2}));
  array_free(nodes);
  network_free(net);
  cover_work_state_reset();
}

// ---- the simplify record ----

TEST(SimplifyRecord, DaemonsKeepTheRecordInStep) {
  // The packages must be started before the node is created, since the record is kept in step by
  // what they set up.
  command_packages_init();
  node_record* node = node_new();
  simplify_record fresh = simplify_record_of(node);
  EXPECT_EQ(fresh.method, 7);
  EXPECT_EQ(fresh.acceptance, 4);
  EXPECT_EQ(fresh.dc_kind, 7);
  // The values differ from those of a fresh record in each field, so both the copy and the reset
  // below can be told apart.
  simplify_record_put(node, {5, 0, 6});
  node_record* copy = node_clone(node);
  EXPECT_EQ(simplify_record_of(copy).dc_kind, 6) << "duplication copies";
  // A cover without cubes over no fanins is enough here: it is the setting of a function that
  // resets the record, whatever the function is.
  node_put_function(copy, nullptr, 0, sf_alloc(1, 0));
  EXPECT_EQ(simplify_record_of(copy).method, 7) << "a new function resets";
  node_free(copy);
  node_free(node);
  command_packages_end();
  cover_work_state_reset();
}

// ---- the commands ----

class SimplifyCommands : public ::testing::Test {
 protected:
  void SetUp() override { command_packages_init(); }
  void TearDown() override {
    // The network goes first, while the packages that keep records on its nodes are still up.
    network_free(network);
    command_packages_end();
    cover_work_state_reset();
  }
  // The network is passed by address, so a command may put another one in its place. Tests should
  // look nodes up again after a run and not hold on to pointers.
  int32_t run(const std::string& line) { return com_run_line(&network, line.c_str()); }
  // Gives null for a name that is gone, which the sharing tests rely on.
  node_record* node(const char* name) { return network_node_by_name(network, name); }

  int32_t factored_literals() {
    int32_t total = 0;
    for (node_record* n : kit::nodes_of(network->nodes))
      if (n->type == NODE_INTERNAL) total += ft_leaf_count(n);
    return total;
  }

  // Keyed by name and not by node pointer, so that a map taken before a command can be compared
  // with one taken after it.
  std::map<std::string, int32_t> levels() {
    hash_table* table = node_level_table(network);
    std::map<std::string, int32_t> named;
    for (node_record* n : kit::nodes_of(network->nodes))
      if (n->name) named[n->name] = node_level(table, n);
    hash_table_free(table);
    return named;
  }

  kit::SinkCapture sink;
  network_record* network = nullptr;
};

// Pairs of don't-care kinds with filters, and methods with acceptances.
std::vector<std::string> simplify_lines() {
  // 15 fixed forms, 6 x 7 = 42 pairs of don't-care kind and filter, and 7 x 4 = 28 pairs of method
  // and acceptance make 85 lines. Some of the fixed ones have two blanks after the command name.
  std::vector<std::string> lines = {
      "simplify",          "simplify -d",        "simplify -l",         "simplify  -l -m nocomp",
      "simplify  -m nocomp", "simplify -m dcsimp", "simplify -i 2",       "simplify -i 1:1",
      "simplify -i :2",    "simplify -i 0",      "simplify -f disj_sup", "simplify -t -l -f disj_sup",
      "_simp -d fanout -i 2", "_simp -i 1 -o 2 -d inout", "_simp -o 1"};
  for (const char* dc : {"none", "fanin", "fanout", "inout", "support", "all"})
    for (const char* filter : {"exact", "disj_sup", "size", "fdist", "sdist", "none", "all"})
      lines.push_back(std::string("_simp -d ") + dc + " -f " + filter);
  for (const char* method : {"simpcomp", "minimize", "exact", "min_lit", "dcsimp", "nocomp", "snocomp"})
    for (const char* accept : {"fct_lits", "sop_lits", "cubes", "always"})
      lines.push_back(std::string("_simp -d all -m ") + method + " -a " + accept);
  return lines;
}

TEST_F(SimplifyCommands, EveryFormKeepsEveryOutputOnRandomNetworks) {
  // The fixed seed makes the networks the same on each run, so a failure can be repeated from the
  // trial number and line in the trace.
  std::mt19937 rng(26);
  const std::vector<std::string> lines = simplify_lines();
  int improved = 0;
  for (int trial = 0; trial < 8; ++trial) {
    const std::string text = randomnet::random_blif(rng, 7, 14);
    network_record* reference = kit::read_blif(text);
    // The tables are computed once per trial from a copy that no command touches.
    const kit::TruthTables before = kit::truth_tables(reference);
    for (const std::string& line : lines) {
      SCOPED_TRACE(std::to_string(trial) + ": " + line);
      // On the first pass the pointer is still null, so this relies on network_free accepting
      // null. The network is then read again, because each line must start from the unsimplified
      // text.
      network_free(network);
      network = kit::read_blif(text);
      int32_t literals = factored_literals();
      auto levels_before = levels();
      ASSERT_EQ(run(line), 0);
      EXPECT_EQ(kit::check_invariants(network), "");
      // The order cannot be built if a command has made the network cyclic, which wrongly chosen
      // don't cares could cause.
      EXPECT_NO_THROW(kit::raw_topological_order(network));
      EXPECT_EQ(kit::truth_tables(network).tables, before.tables);
      // Without -a the acceptance is by factored literals, so such lines count too. The other
      // acceptances may raise the factored count while lowering their own measure, so nothing is
      // asked of them here.
      bool by_factored = line.find("-a ") == std::string::npos || line.find("fct_lits") != std::string::npos;
      if (by_factored) {
        EXPECT_LE(factored_literals(), literals);
      }
      // Adds 1 when the count fell, also for lines that accept by another measure.
      improved += factored_literals() < literals;
      if (line.find("-l") == std::string::npos) continue;
      // Only the forms with -l promise to keep levels. The lookup with at() also throws if a node
      // turns up under a name that was not there before.
      for (auto& [name, level] : levels()) EXPECT_LE(level, levels_before.at(name)) << name;
    }
    network_free(reference);
  }
  // There are 8 x 85 = 680 runs. A command that did nothing would pass all the equality checks, so
  // a minimum of real gains is required.
  EXPECT_GT(improved, 50);
}

TEST_F(SimplifyCommands, WideNetworksProvedEqualBySat) {
  // Ends the test as skipped when the solver is not available, before any network is built.
  SKIP_WITHOUT_CADICAL();
  std::mt19937 rng(2026);
  for (int trial = 0; trial < 3; ++trial) {
    const std::string text = randomnet::random_blif(rng, 20, 30);
    for (const char* line : {"simplify", "simplify  -l -m nocomp", "_simp -d all -f none", "simp_share"}) {
      SCOPED_TRACE(line);
      network_free(network);
      network = kit::read_blif(text);
      network_record* reference = kit::read_blif(text);
      ASSERT_EQ(run(line), 0);
      // A solver proves equality here, as truth tables grow as 2^n with the number of inputs.
      EXPECT_EQ(kit::prove(network, reference), kit::Verdict::Equal);
      network_free(reference);
    }
  }
}

TEST_F(SimplifyCommands, BadOptionsPrintTheUsageAndReturnOne) {
  network = kit::read_blif(".model u\n.inputs a b\n.outputs f\n.names a b f\n11 1\n.end\n");
  // The usage comes as 13 separate messages, and the checks below compare or count back by that
  // number.
  const std::vector<std::string> usage = {
      "usage: simplify [-d]",
      "[-i <num>[:<num>]] [-m method] [-f filter] ",
      "[node-list]\\n",
      "    -d\\tNo don't care set ",
      "  -l restricted don't care to preserve the level",
      "(default is a subset of the fanin don't cares)\\n",
      "    -i <num>[:<num>]\\tGenerate fanin don't-care",
      " for nodes specified in cone\\n",
      "    -m snocomp\\tSingle pass minimizer (default)\\n",
      "    -m nocomp\\tMultiple pass minimizer\\n",
      "    -m dcsimp\\tAnother single pass minimizer\\n",
      "    -f exact\\tExact filter (default)\\n",
      "    -f disj_sup\\tDisjoint support filter\\n",
  };
  // The forms cover empty, split, non-numeric, negative and overlong level arguments, a missing
  // argument and unknown letters. The exact method, the size filter and -a belong to _simp and
  // must be refused by simplify.
  for (const char* line : {"simplify -i \"\"", "simplify -i \"1 2\"", "simplify -i x", "simplify -i 1:x",
                           "simplify -i -1", "simplify -i 1:2:3", "simplify -m exact", "simplify -m",
                           "simplify -f size", "simplify -x", "simplify -a always"}) {
    sink.lines.clear();
    EXPECT_EQ(run(line), 1) << line;
    // The scanner names a bad letter or a missing argument first.
    ASSERT_GE(sink.lines.size(), usage.size()) << line;
    // Only the tail is compared, because the scanner may have put a message of its own in front of
    // the usage.
    EXPECT_EQ(std::vector<std::string>(sink.lines.end() - usage.size(), sink.lines.end()), usage) << line;
  }
  for (const char* line : {"_simp -d level", "_simp -a fewer", "_simp -m snocom", "_simp -f dist", "_simp -i x",
                           "_simp -o 1:2", "_simp -l", "_simp -i"}) {
    sink.lines.clear();
    EXPECT_EQ(run(line), 1) << line;
    ASSERT_GE(sink.lines.size(), usage.size()) << line;
    // Counting back by the length of the simplify usage finds the first line only while the _simp
    // usage has the same number of messages. A message added to one of them must be matched here.
    EXPECT_EQ(sink.lines[sink.lines.size() - usage.size()], "usage: _simp [-d]") << line;
  }
  // Huge level counts mean all levels.
  EXPECT_EQ(run("simplify -i 99999999999999999999:99999999999999999999"), 0);
  // Twenty nines exceed the range of a 64-bit integer, so the parser has to saturate and must not
  // wrap to a small or negative count.
  EXPECT_EQ(dc_fanin_levels, DC_ALL_LEVELS);
  EXPECT_EQ(dc_fanout_levels, DC_ALL_LEVELS);
  EXPECT_EQ(run("simplify " + std::string(5000, 'n')), 0) << "an unknown node is reported and skipped";
}

TEST_F(SimplifyCommands, RecordsSayHowEachNodeWasSimplified) {
  network = kit::read_blif(
      ".model r\n.inputs a b c\n.outputs f\n.names a b x\n11 1\n.names x c f\n1- 1\n-1 1\n.end\n");
  // Reads the record as plain numbers, method, acceptance and don't-care kind. The node is looked
  // up anew each time because a command may have replaced it.
  auto record = [&](const char* name) {
    simplify_record r = simplify_record_of(node(name));
    return std::vector<int>{r.method, r.acceptance, r.dc_kind};
  };
  // No command has run yet, so the node still carries the values of a fresh record.
  EXPECT_EQ(record("x"), (std::vector<int>{7, 4, 7}));
  ASSERT_EQ(run("simplify -d"), 0);
  EXPECT_EQ(record("x"), (std::vector<int>{SIMP_SNOCOMP, SIMP_ACCEPT_FCT_LITS, DC_NONE}));
  ASSERT_EQ(run("simplify  -l -m nocomp"), 0);
  EXPECT_EQ(record("x"), (std::vector<int>{SIMP_NOCOMP, SIMP_ACCEPT_FCT_LITS, DC_LEVEL}));
  // A fanout kind followed by levels reads both ways.
  ASSERT_EQ(run("_simp -d fanout -i 2 x"), 0);
  EXPECT_EQ(record("x"), (std::vector<int>{SIMP_SNOCOMP, SIMP_ACCEPT_FCT_LITS, DC_INOUT}));
  // The level counts are globals that keep their value after the command ends, so they can be read
  // here.
  EXPECT_EQ(dc_fanin_levels, 2);
  // Options act from left to right: -i first chooses a fanin kind, which the later -d overwrites.
  // In the run before, -i came second and widened fanout to both directions.
  ASSERT_EQ(run("_simp -i 3 -d fanout x"), 0);
  EXPECT_EQ(record("x"), (std::vector<int>{SIMP_SNOCOMP, SIMP_ACCEPT_FCT_LITS, DC_FANOUT})) << "the kind came last";
  ASSERT_EQ(run("_simp -d support -o 1 -m exact -a cubes x"), 0);
  // The -o after -d support changes the kind as well, and the record shows DC_FANIN.
  EXPECT_EQ(record("x"), (std::vector<int>{SIMP_EXACT, SIMP_ACCEPT_CUBES, DC_FANIN}));
  EXPECT_EQ(dc_fanout_levels, 1);
  // The run with -i 3 left the count at 3, so the value 1 shows that it was reset when the next
  // command began.
  EXPECT_EQ(dc_fanin_levels, 1) << "every command starts from the defaults";
}

TEST_F(SimplifyCommands, AlwaysReplacesEvenWithoutGain) {
  // n = ab(c + d + e) is minimal already.
  network = kit::read_blif(
      ".model a\n.inputs a b c d e\n.outputs f\n.names a b c d e n\n111-- 1\n11-1- 1\n11--1 1\n"
      ".names n f\n1 1\n.end\n");
  // The minimiser finds no cover with fewer than 5 factored literals, and the default acceptance
  // wants a gain, so the node is left alone.
  ASSERT_EQ(run("_simp -t -d none n"), 0);
  EXPECT_EQ(sink.lines.back(), " n not simplified\\n");
  // The next comparison covers the whole sink, so the lines of the first run must go.
  sink.lines.clear();
  ASSERT_EQ(run("_simp -t -a always -d none n"), 0);
  // The count stays at 5, yet the node is reported as simplified. Both don't-care triples are zero
  // because of -d none.
  const std::vector<std::string> trace = {"n      (  5): ", "DCb=(0,0,0)" + std::string(13, ' '),
                                          "DCa=(0,0,0)" + std::string(13, ' '), "simplified n (5)\\n"};
  EXPECT_EQ(sink.lines, trace);
  sink.lines.clear();
  ASSERT_EQ(run("_simp -D -d none n"), 0);
  // With -d none the don't-care set is constant 0, which prints as -0- before and after the
  // filter.
  EXPECT_EQ(sink.lines, (std::vector<std::string>{"DC(n) = -0-\\n", "simp_dc_filtered(n) = -0-\\n"}));
}

TEST_F(SimplifyCommands, SimplifyWithoutDontCaresKeepsOnlyFewerFactoredLiterals) {
  // x = ab + ab' is a; y's cover is minimal.
  network = kit::read_blif(
      ".model d\n.inputs a b c\n.outputs o p\n.names a b x\n11 1\n10 1\n.names a b c y\n11- 1\n--1 1\n"
      ".names x o\n1 1\n.names y p\n1 1\n.end\n");
  // x falls to the single literal a, while ab + c stays at 3 literals and so keeps its cover.
  ASSERT_EQ(run("simplify -t -d"), 0);
  EXPECT_EQ(sop_text(node("x")), "a");
  EXPECT_EQ(sop_text(node("y")), "ab + c");
  // The two messages are searched for separately, so the test does not depend on the order in
  // which the nodes are visited.
  EXPECT_NE(std::find(sink.lines.begin(), sink.lines.end(), "simplified x (1)\\n"), sink.lines.end());
  EXPECT_NE(std::find(sink.lines.begin(), sink.lines.end(), " y not simplified\\n"), sink.lines.end());
}

TEST_F(SimplifyCommands, ShareTurnsAComplementIntoAnInverterThatTheSweepRemoves) {
  network = kit::read_blif(
      ".model s\n.inputs a b c d\n.outputs p q\n.names a b x\n11 1\n.names a b y\n0- 1\n-0 1\n"
      ".names x c p\n11 1\n.names y d q\n11 1\n.end\n");
  // Writing the network out and reading it back gives an independent copy of the state before the
  // command.
  network_record* reference = kit::read_blif(kit::write_blif(network));
  ASSERT_EQ(run("simp_share"), 0);
  // x = ab and y = a' + b' are complements. Once x is just y inverted, p = xc can read y directly
  // as y'c, and x has no use left.
  EXPECT_EQ(node("x"), nullptr) << "x became y' and was swept into p";
  EXPECT_NE(node("y"), nullptr);
  EXPECT_EQ(kit::truth_tables(network).tables, kit::truth_tables(reference).tables);
  network_free(reference);
}

TEST_F(SimplifyCommands, ShareComparesWideNodesOnlyForEquality) {
  struct Case {
    int fanins;
    bool stored_off_set;
    bool merged;
  };
  // The limit lies between 13 and 14 fanins. Up to it a complement is worked out for the
  // comparison; beyond it the pair merges only if node_complement was run on x beforehand.
  for (Case c : std::vector<Case>{{13, false, true}, {14, false, false}, {14, true, true}}) {
    SCOPED_TRACE(c.fanins);
    // x is the AND of the inputs, y its complement (one cube per input);
    // e and f keep both inside the network.
    std::string inputs, ones, text = ".model w\n.inputs";
    for (int i = 0; i < c.fanins; ++i) inputs += " i" + std::to_string(i);
    text += inputs + " e\n.outputs p q\n.names" + inputs + " x\n" + std::string(c.fanins, '1') + " 1\n.names" + inputs +
            " y\n";
    // Row i has its single 0 at input i: with 13 inputs, i = 2 gives two dashes, the 0 and ten
    // dashes. Together the rows are the OR of the inverted inputs.
    for (int i = 0; i < c.fanins; ++i) text += std::string(i, '-') + "0" + std::string(c.fanins - i - 1, '-') + " 1\n";
    text += ".names x e p\n11 1\n.names y e q\n11 1\n.end\n";
    network_free(network);
    network = kit::read_blif(text);
    // This must come before the command, because it is the earlier call that makes the difference
    // between the second and the third row.
    if (c.stored_off_set) node_complement(node("x"));
    ASSERT_EQ(run("simp_share"), 0);
    EXPECT_EQ(node("x") == nullptr, c.merged);
  }
}

TEST_F(SimplifyCommands, EqualNodesBecomeOne) {
  // x and y are the same AND with the fanins listed in opposite order, so the match has to be made
  // on the function and not on the stored rows. q uses y with c inverted, which keeps p and q from
  // being equal too.
  network = kit::read_blif(
      ".model e\n.inputs a b c\n.outputs p q\n.names a b x\n11 1\n.names b a y\n11 1\n"
      ".names x c p\n1- 1\n-1 1\n.names y c q\n10 1\n.end\n");
  network_record* reference = kit::read_blif(kit::write_blif(network));
  ASSERT_EQ(run("simp_share"), 0);
  // Exactly one node goes. A larger drop would mean that p or q had been merged as well.
  EXPECT_EQ(network_count_internal(network), network_count_internal(reference) - 1);
  EXPECT_EQ(kit::truth_tables(network).tables, kit::truth_tables(reference).tables);
  network_free(reference);
}

}  // namespace
