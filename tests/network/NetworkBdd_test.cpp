// The network BDD layer: variable orders, node BDDs against the kit's
// evaluator, BDDs back into networks, variable sets against std::bitset,
// supports, variable ids and the lifetime of node BDDs.
#include <gtest/gtest.h>

#include <bitset>
#include <random>
#include <set>

#include "BddTestKit.h"
#include "NtbddTestKit.h"
#include "frame/syTermination.h"
#include "network/BDD_TOVR_C.h"
#include "network/Bdd_to_ntwk_c.h"
#include "network/DFS_Order.h"
#include "network/Node_func_c.h"
#include "network/Node_to_bdd_c.h"
#include "network/Ntbdd_c.h"
#include "network/Var_set_c.h"
#include "network/bdd.h"
#include "optimise/Addcom_c.h"
#include "optimise/Cube_set_c.h"
#include "network_kit.h"

namespace {

hash_table* new_leaves() { return hash_table_create(compare_pointer_keys, hash_pointer_key); }

// Tells three cases apart: -2 survives when the lookup finds no entry, -1 is a leaf that is listed
// but not yet numbered, and 0 or more is the variable index.
int32_t index_of(hash_table* leaves, node_record* node) {
  int32_t index = -2;
  hash_table_lookup(leaves, node, &index);
  return index;
}

hash_table* input_leaves(network_record* network) {
  hash_table* leaves = new_leaves();
  for (node_record* input : kit::nodes_of(network->inputs)) hash_table_insert(leaves, input, cell_to_word(int32_t(-1)));
  return leaves;
}

dyn_array* output_roots(network_record* network) {
  dyn_array* roots = array_create(sizeof(node_record*), 0);
  for (node_record* output : kit::nodes_of(network->outputs)) array_push(roots, output);
  return roots;
}

// Input names by variable index.
std::vector<std::string> names_by_index(network_record* network, hash_table* leaves) {
  std::vector<node_record*> inputs = kit::nodes_of(network->inputs);
  std::vector<std::string> names(inputs.size());
  // at() needs each input to be numbered from 0 to the input count less one: an input left at -1
  // or missing from the table would throw here. Call number_inputs first.
  for (node_record* input : inputs) names.at(index_of(leaves, input)) = input->name;
  return names;
}

// Numbers the inputs: those the order reaches first, the rest after them.
void number_inputs(network_record* network, hash_table* leaves) {
  dyn_array* roots = output_roots(network);
  // The returned array is dropped at once, as the result wanted here is the indices that the call
  // leaves in the table.
  array_free(dfs_variable_order(roots, leaves));
  array_free(roots);
  int32_t next = 0;
  // Continues after the highest index in use. With four inputs at 0, 2, -1 and 1, next becomes 3
  // and the third input gets 3. If no input was reached, -1 + 1 keeps next at 0.
  for (node_record* input : kit::nodes_of(network->inputs)) next = std::max(next, index_of(leaves, input) + 1);
  for (node_record* input : kit::nodes_of(network->inputs))
    if (index_of(leaves, input) == -1) hash_table_insert(leaves, input, cell_to_word(next++));
}

// Character m is the function value for minterm m, where bit v of m is the value of variable v.
// kit::table_text has the same layout when its inputs are given in index order, so the two strings
// can be compared directly.
std::string tt_text(const bddkit::TT& t) {
  std::string text;
  for (uint64_t m = 0; m < t.minterms(); ++m) text += t.bit(m) ? '1' : '0';
  return text;
}

network_record* chain_network(int length) {
  network_record* network = network_create();
  node_record* input = node_new();
  network_make_primary_input(network, input);
  node_record* last = input;
  for (int k = 0; k < length; ++k) {
    // Phase 0 makes an inverter and phase 1 a buffer, so each even k inverts: a chain of n nodes
    // has (n + 1) / 2 inversions.
    node_record* next = node_make_literal(last, k % 2);
    network_add_node(network, next);
    last = next;
  }
  network_add_primary_output(network, last);
  return network;
}

// ---- variable sets ----

TEST(VarSet, MatchesBitsetAcrossWordBoundaries) {
  std::mt19937 rng(7);
  for (int n : {1, 31, 32, 33, 63, 64, 65, 100}) {
    std::bitset<128> x, y;
    var_set* a = var_set_create(n);
    var_set* b = var_set_create(n);
    // A word holds 32 elements and the count rounds up: 32 elements need 63 / 32 = 1 word, 33 need
    // 64 / 32 = 2.
    EXPECT_EQ(a->n_words, (n + 31) / 32) << n;
    // The + 1 gives even a set of one element an insertion. Indices can repeat and must then count
    // once, as they do in the bitset. b gets about a third as many insertions as a, so the two
    // sets differ.
    for (int k = 0; k < n / 2 + 1; ++k) {
      int i = int(rng() % unsigned(n)), j = int(rng() % unsigned(n));
      var_set_insert(a, i);
      x.set(i);
      if (k % 3 == 0) {
        var_set_insert(b, j);
        y.set(j);
      }
    }
    for (int i = 0; i < n; ++i) EXPECT_EQ(var_set_test(a, i), int(x[i])) << n << " bit " << i;
    EXPECT_EQ(var_set_count(a), int(x.count())) << n;
    EXPECT_EQ(var_set_intersects(a, b), (x & y).any()) << n;
    var_set* u = var_set_create(n);
    EXPECT_EQ(var_set_union(u, a, b), u);
    EXPECT_EQ(var_set_count(u), int((x | y).count())) << n;
    var_set* copy = var_set_clone(u);
    var_set_clear(u);
    EXPECT_EQ(var_set_count(u), 0);
    EXPECT_EQ(var_set_count(copy), int((x | y).count()));
    EXPECT_FALSE(var_set_intersects(u, copy));
    for (var_set* s : {a, b, u}) var_set_free(s);
    var_set_destroy(copy);
  }
}

TEST(VarSet, EdgeCasesAndAssertions) {
  var_set* s = var_set_create(33);
  EXPECT_EQ(s->n_words, 2);
  var_set_insert(s, 0);
  var_set_insert(s, 32);
  EXPECT_EQ(var_set_count(s), 2);
  // Valid indices run from 0 to 32. Index 33 would still fall inside the second word, so the check
  // has to be against the element count and not the words. The failed assertion arrives as
  // ELongJmpException.
  EXPECT_THROW(var_set_test(s, 33), ELongJmpException);
  EXPECT_THROW(var_set_insert(s, -1), ELongJmpException);
  var_set* other = var_set_create(32);
  EXPECT_THROW(var_set_union(s, s, other), ELongJmpException);
  EXPECT_THROW(var_set_intersects(s, other), ELongJmpException);
  var_set_free(s);
  var_set_free(other);
}

// ---- supports and variable ids ----

TEST(Support, OfProductAndAgainstTruthTableDependence) {
  bdd_manager_record* m = ntbdd_manager_create(3);
  bdd_t* x = bdd_get_variable(m, 0);
  bdd_t* y = bdd_get_variable(m, 1);
  bdd_t* z = bdd_get_variable(m, 2);
  bdd_t* xz = bdd_and(x, z, 1, 1);
  var_set* s = bdd_support_set(xz);
  // n_elts is the number of variables in the manager, not the size of the support: y has its place
  // in the set, but its bit stays 0.
  EXPECT_EQ(s->n_elts, 3);
  EXPECT_EQ(var_set_test(s, 0), 1);
  EXPECT_EQ(var_set_test(s, 1), 0);
  EXPECT_EQ(var_set_test(s, 2), 1);
  var_set_free(s);
  bdd_t* one = bdd_one(m);
  s = bdd_support_set(one);
  EXPECT_EQ(var_set_count(s), 0);
  var_set_free(s);
  for (bdd_t* h : {x, y, z, xz, one}) bdd_release(h);
  ntbdd_manager_free(m);

  // Node BDDs of random networks: a variable is in the support exactly when
  // flipping it changes the kit's truth table somewhere.
  std::mt19937 rng(11);
  for (int round = 0; round < 30; ++round) {
    network_record* net = kit::read_blif(ntkit::random_blif(rng, {6, 10, 3, 3, 3}));
    hash_table* leaves = input_leaves(net);
    number_inputs(net, leaves);
    // The names are passed in variable order, so bit v of a table position is BDD variable v; in
    // another order the flips below would test the wrong input.
    kit::TruthTables tables = kit::truth_tables(net, names_by_index(net, leaves));
    bdd_manager_record* mm = ntbdd_manager_create(6);
    std::vector<node_record*> outputs = kit::nodes_of(net->outputs);
    for (std::size_t o = 0; o < outputs.size(); ++o) {
      var_set* support = bdd_support_set(node_to_bdd(outputs[o]->fanin[0], mm, leaves));
      std::string table = kit::table_text(tables, o);
      for (int v = 0; v < 6; ++v) {
        bool depends = false;
        // Compares each position with the partner that differs in variable v alone: for v = 1,
        // position 5 (101) is paired with 7 (111). One differing pair is enough to make the
        // function depend on v.
        for (std::size_t p = 0; p < table.size(); ++p) depends |= table[p] != table[p ^ (std::size_t(1) << v)];
        EXPECT_EQ(var_set_test(support, v), int(depends)) << round << " output " << o << " var " << v;
      }
      var_set_free(support);
    }
    // The manager goes before the network, since freeing it empties the slots of the nodes that
    // hold its BDDs.
    ntbdd_manager_free(mm);
    hash_table_free(leaves);
    network_free(net);
  }
}

TEST(VarIds, SortedAndOnlyOfPlainVariables) {
  bdd_manager_record* m = bdd_start(4);
  dyn_array* vars = array_create(sizeof(bdd_t*), 0);
  for (int id : {3, 0, 2}) array_push(vars, bdd_get_variable(m, id));
  dyn_array* ids = bdd_get_varids(vars);
  ASSERT_EQ(array_count(ids), 3);
  EXPECT_EQ(array_get<int32_t>(ids, 0), 0);
  EXPECT_EQ(array_get<int32_t>(ids, 1), 2);
  EXPECT_EQ(array_get<int32_t>(ids, 2), 3);
  array_free(ids);
  // Element 0 is variable 3. Its complement is a literal but not a plain variable, so
  // bdd_get_varids asserts. It is pushed into vars, so the release loop covers it together with
  // the three variables.
  bdd_t* complement = bdd_not(array_get<bdd_t*>(vars, 0));
  array_push(vars, complement);
  EXPECT_THROW(bdd_get_varids(vars), ELongJmpException);
  for (int i = 0; i < array_count(vars); ++i) bdd_release(array_get<bdd_t*>(vars, i));
  array_free(vars);
  bdd_end(m);
}

// ---- variable orders ----

TEST(DfsOrder, ProductOfTwoInputs) {
  network_record* net = kit::read_blif(".model p\n.inputs a b\n.outputs f\n.names a b f\n11 1\n.end\n");
  hash_table* leaves = input_leaves(net);
  dyn_array* roots = output_roots(net);
  dyn_array* order = dfs_variable_order(roots, leaves);
  node_record* a = network_node_by_name(net, "a");
  node_record* b = network_node_by_name(net, "b");
  // Compared as a set, because either input may be visited first; what counts is that the two get
  // 0 and 1.
  EXPECT_EQ(std::set<int32_t>({index_of(leaves, a), index_of(leaves, b)}), std::set<int32_t>({0, 1}));
  ASSERT_EQ(array_count(order), 3);
  EXPECT_EQ(array_get<node_record*>(order, 2), kit::nodes_of(net->outputs)[0]->fanin[0]);
  array_free(order);
  array_free(roots);
  hash_table_free(leaves);
  network_free(net);
}

TEST(DfsOrder, NoRootsNeedsAnEmptyTable) {
  hash_table* leaves = new_leaves();
  EXPECT_EQ(dfs_variable_order(nullptr, leaves), nullptr);
  node_record* x = node_new();
  hash_table_insert(leaves, x, cell_to_word(int32_t(-1)));
  EXPECT_THROW(dfs_variable_order(nullptr, leaves), ELongJmpException);
  node_free(x);
  hash_table_free(leaves);
}

TEST(DfsOrder, NonLeafWithoutFaninsIsAnAssertion) {
  network_record* net = kit::read_blif(".model p\n.inputs a b\n.outputs f\n.names a b f\n11 1\n.end\n");
  hash_table* leaves = new_leaves();  // b is not listed
  hash_table_insert(leaves, network_node_by_name(net, "a"), cell_to_word(int32_t(-1)));
  dyn_array* roots = output_roots(net);
  EXPECT_THROW(dfs_variable_order(roots, leaves), ELongJmpException);
  array_free(roots);
  hash_table_free(leaves);
  network_free(net);
}

// Properties on random networks: the reached inputs get 0..k-1, the
// result is a post-order of the reached nodes, each once; the root-order
// flag changes at most the order.
TEST(DfsOrder, RandomNetworksGivePostOrderAndDenseIndices) {
  std::mt19937 rng(5);
  for (int round = 0; round < 60; ++round) {
    network_record* net = kit::read_blif(ntkit::random_blif(rng, {7, 14, 4, 3, 4}));
    for (int flag : {0, 1}) {
      // Each flag gets a fresh table, since a run replaces -1 entries with indices and the second
      // run would otherwise start from numbered leaves.
      hash_table* leaves = input_leaves(net);
      dyn_array* roots = output_roots(net);
      dyn_array* order = dfs_variable_order(roots, leaves, flag);
      std::set<node_record*> seen;
      std::set<int32_t> indices;
      int32_t reached = 0;
      for (int i = 0; i < array_count(order); ++i) {
        node_record* node = array_get<node_record*>(order, i);
        EXPECT_TRUE(seen.insert(node).second) << "node twice";
        if (node->type == NODE_PRIMARY_INPUT) {
          ++reached;
          indices.insert(index_of(leaves, node));
          continue;
        }
        // seen holds the nodes earlier in the order, so each fanin must already be there. This is
        // what would let a reader of the order handle the nodes in a single pass from front to
        // back.
        for (int f = 0; f < node->fanin_count; ++f) EXPECT_TRUE(seen.count(node->fanin[f])) << "fanin after node";
      }
      // As many distinct indices as reached inputs, with 0 the smallest and reached - 1 the
      // largest: together these leave just the dense range, for instance 0, 1, 2 for three inputs.
      // The guard covers a network in which no input is reached.
      EXPECT_EQ(int32_t(indices.size()), reached);
      if (!indices.empty()) {
        EXPECT_EQ(*indices.begin(), 0);
        EXPECT_EQ(*indices.rbegin(), reached - 1);
      }
      for (node_record* input : kit::nodes_of(net->inputs)) {
        if (!seen.count(input)) {
          EXPECT_EQ(index_of(leaves, input), -1);
        }
      }
      for (node_record* output : kit::nodes_of(net->outputs)) EXPECT_TRUE(seen.count(output->fanin[0]));
      array_free(order);
      array_free(roots);
      hash_table_free(leaves);
    }
    network_free(net);
  }
}

TEST(DfsOrder, RandomOrderIsAPermutation) {
  std::mt19937 rng(3);
  network_record* net = kit::read_blif(ntkit::random_blif(rng, {9, 5, 2, 3, 2}));
  hash_table* leaves = input_leaves(net);
  // The result is nil and no roots are needed; the indices come back in the table. Nine distinct
  // values from 0 to 8 make a permutation.
  EXPECT_EQ(order_random(nullptr, leaves), nullptr);
  std::set<int32_t> indices;
  for (node_record* input : kit::nodes_of(net->inputs)) indices.insert(index_of(leaves, input));
  EXPECT_EQ(indices.size(), 9u);
  EXPECT_EQ(*indices.begin(), 0);
  EXPECT_EQ(*indices.rbegin(), 8);
  hash_table_free(leaves);
  network_free(net);
}

// ---- node BDDs ----

class NodeBdd : public ::testing::Test {
 protected:
  // Node BDDs are released when their node is freed, as in a run: the BDD
  // command package registers the daemons.
  void SetUp() override { command_packages_init(); }
  // gtest also runs this after a failed ASSERT has ended the test body, so command_packages_init
  // is matched by an end before the next test starts.
  void TearDown() override {
    command_packages_end();
    cover_work_state_reset();
  }
};

TEST_F(NodeBdd, OutputDriversEqualTheEvaluatorsTables) {
  std::mt19937 rng(21);
  for (int round = 0; round < 80; ++round) {
    ntkit::RandomShape shape{2 + round % 7, 4 + round % 12, 3, 4, 4};
    network_record* net = kit::read_blif(ntkit::random_blif(rng, shape));
    hash_table* leaves = input_leaves(net);
    number_inputs(net, leaves);
    std::vector<std::string> names = names_by_index(net, leaves);
    kit::TruthTables tables = kit::truth_tables(net, names);
    bdd_manager_record* m = ntbdd_manager_create(shape.inputs);
    std::vector<node_record*> outputs = kit::nodes_of(net->outputs);
    for (std::size_t o = 0; o < outputs.size(); ++o) {
      node_record* driver = outputs[o]->fanin[0];
      // The handle stays stored on the node, so the test does not release it and gets the same one
      // on the second call; ntbdd_manager_free takes it back.
      bdd_t* f = node_to_bdd(driver, m, leaves);
      ASSERT_NE(f, nullptr);
      EXPECT_EQ(tt_text(bddkit::tt_of(f, shape.inputs)), kit::table_text(tables, o)) << round << " output " << o;
      EXPECT_EQ(node_to_bdd(driver, m, leaves), f) << "second call, same handle";
      EXPECT_EQ(bdd_at_node_get(driver), f);
      // The output node itself holds a copy of its driver's function.
      bdd_t* po = node_to_bdd(outputs[o], m, leaves);
      EXPECT_NE(po, f);
      EXPECT_TRUE(bdd_equal(po, f));

      // Back into a network: the evaluator gives the BDD's function again.
      dyn_array* name_array = array_create(sizeof(const char*), 0);
      // Position v in the array names variable v. The array holds pointers into the strings of
      // names, so names must stay unchanged while the array is in use.
      for (auto& name : names) array_push(name_array, name.c_str());
      network_record* back = bdd_to_network(f, name_array);
      ASSERT_NE(back, nullptr);
      EXPECT_EQ(kit::check_invariants(back), "");
      std::vector<node_record*> back_outputs = kit::nodes_of(back->outputs);
      ASSERT_EQ(back_outputs.size(), 1u);
      EXPECT_STREQ(back_outputs[0]->name, "bdd_out");
      // back has inputs just for variables that occur in f, so it can have fewer than the
      // original. truth_tables is still given the full name list, which keeps the table at the
      // original size and makes the two comparable.
      EXPECT_LE(network_count_pi(back), shape.inputs);
      EXPECT_EQ(kit::table_text(kit::truth_tables(back, names), 0), kit::table_text(tables, o)) << round;
      network_free(back);
      array_free(name_array);
    }
    ntbdd_manager_free(m);
    hash_table_free(leaves);
    network_free(net);
  }
}

TEST_F(NodeBdd, LocalBddsFollowTheCoverOverTheFanins) {
  std::mt19937 rng(8);
  for (int round = 0; round < 40; ++round) {
    network_record* net = kit::read_blif(ntkit::random_blif(rng, {4, 6, 2, 4, 4}));
    bdd_manager_record* m = ntbdd_manager_create(4);
    for (node_record* node : kit::nodes_of(net->nodes)) {
      if (node->type != NODE_INTERNAL || node->fanin_count == 0) continue;
      // Leaves: the fanins in order of first appearance.
      hash_table* leaves = new_leaves();
      std::vector<node_record*> distinct;
      // A fanin that appears twice shares one variable: fanins x, y, x give x index 0, y index 1
      // and n = 2.
      for (int i = 0; i < node->fanin_count; ++i)
        if (!hash_table_contains(leaves, node->fanin[i])) {
          hash_table_insert(leaves, node->fanin[i], cell_to_word(int32_t(distinct.size())));
          distinct.push_back(node->fanin[i]);
        }
      int n = int(distinct.size());
      bdd_t* f = ntbdd_node_to_local_bdd(node, m, leaves);
      EXPECT_EQ(bdd_at_node_get(node), nullptr) << "local BDDs are not stored";
      bddkit::TT t = bddkit::tt_of(f, n);
      for (uint64_t p = 0; p < t.minterms(); ++p) {
        bool value = false;
        // Evaluates the cover by hand as an or of cubes. Within a cube, 3 ignores the input, 2
        // needs it to be 1, 1 needs it to be 0, and a 0 makes the term false. Values 2, 1 over two
        // distinct fanins hold just at p = 1. A cover without cubes gives 0.
        for (int c = 0; c < node->function->count; ++c) {
          const unsigned* cube = sf_set_at(node->function, c);
          bool term = true;
          for (int i = 0; i < node->fanin_count; ++i) {
            int v = cube_input_value(cube, i);
            bool x = (p >> index_of(leaves, node->fanin[i])) & 1;
            term &= v == 3 || (v == 2 && x) || (v == 1 && !x);
          }
          value |= term;
        }
        EXPECT_EQ(t.bit(p), value) << round << " minterm " << p;
      }
      bdd_release(f);
      hash_table_free(leaves);
    }
    // A node whose fanin is not a leaf is an assertion.
    hash_table* empty = new_leaves();
    for (node_record* node : kit::nodes_of(net->nodes))
      if (node->type == NODE_INTERNAL && node->fanin_count > 0) {
        EXPECT_THROW(ntbdd_node_to_local_bdd(node, m, empty), ELongJmpException);
        break;
      }
    hash_table_free(empty);
    ntbdd_manager_free(m);
    network_free(net);
  }
}

TEST_F(NodeBdd, KindsConstantsAndUnlistedInputs) {
  network_record* net = kit::read_blif(
      ".model k\n.inputs a b\n.outputs one zero f\n.names one\n1\n.names zero\n.names a b f\n10 1\n.end\n");
  hash_table* leaves = new_leaves();
  node_record* a = network_node_by_name(net, "a");
  node_record* b = network_node_by_name(net, "b");
  hash_table_insert(leaves, a, cell_to_word(int32_t(0)));
  bdd_manager_record* m = ntbdd_manager_create(2);
  std::vector<node_record*> outputs = kit::nodes_of(net->outputs);
  EXPECT_TRUE(bdd_is_tautology(node_to_bdd(outputs[0]->fanin[0], m, leaves), 1));
  EXPECT_TRUE(bdd_is_tautology(node_to_bdd(outputs[1]->fanin[0], m, leaves), 0));

  // Kind 0 gives the variable of a listed leaf, as a handle the caller releases; for the driver of
  // f, which is not in the table, it gives nil.
  bdd_t* variable = get_node_bdd(a, m, leaves, 0);
  ASSERT_NE(variable, nullptr);
  EXPECT_EQ(bdd_edge_id(variable->node), 0);
  bdd_release(variable);
  EXPECT_EQ(get_node_bdd(outputs[2]->fanin[0], m, leaves, 0), nullptr);
  {
    kit::SinkCapture sink;
    EXPECT_EQ(get_node_bdd(a, m, leaves, 7), nullptr);
    EXPECT_EQ(sink.lines, std::vector<std::string>{"get_node_bdd: unknown bdd_type"});
  }
  {
    kit::SinkCapture sink;
    node_to_bdd(b, m, leaves);
    ASSERT_FALSE(sink.lines.empty());
    EXPECT_EQ(sink.lines[0], "variable not listed in the leaves table");
  }
  hash_table_insert(leaves, b, cell_to_word(int32_t(1)));
  bdd_t* f = get_node_bdd(outputs[2]->fanin[0], m, leaves, 1);
  // a is bit 0 and b is bit 1, so "a and not b" holds just at minterm 1, the second character. In
  // the checks below, b alone holds at minterms 2 and 3, which gives "0011".
  EXPECT_EQ(tt_text(bddkit::tt_of(f, 2)), "0100");
  // Local BDDs of a leaf, of a constant and of an output over a leaf.
  node_record* wire = network_add_primary_output(net, b);
  network_exchange_names(net, b, wire);
  for (auto [node, table] : std::vector<std::pair<node_record*, const char*>>{
           {b, "0011"}, {outputs[0]->fanin[0], "1111"}, {wire, "0011"}}) {
    bdd_t* local = ntbdd_node_to_local_bdd(node, m, leaves);
    ASSERT_NE(local, nullptr);
    EXPECT_EQ(tt_text(bddkit::tt_of(local, 2)), table) << node->name;
    bdd_release(local);
  }
  // Free-standing constants, as node_constant makes them.
  for (int phase : {0, 1}) {
    node_record* constant = node_constant(phase);
    kit::SinkCapture sink;
    EXPECT_TRUE(bdd_is_tautology(node_to_bdd(constant, m, leaves), phase));
    bdd_t* local = ntbdd_node_to_local_bdd(constant, m, leaves);
    EXPECT_TRUE(bdd_is_tautology(local, phase));
    bdd_release(local);
    // The streamed lines[0] is evaluated only when the check fails, that is when lines has an
    // entry, so an empty capture is not indexed.
    EXPECT_TRUE(sink.lines.empty()) << sink.lines[0];
    // node_to_bdd left a handle on this node. A free-standing node is not registered with the
    // manager, so the slot is emptied here, before the node goes.
    bdd_at_node_free(constant);
    node_free(constant);
  }
  ntbdd_manager_free(m);
  hash_table_free(leaves);
  network_free(net);
}

TEST_F(NodeBdd, LongChainsNeedNoDeepStack) {
  network_record* net = chain_network(30000);
  hash_table* leaves = input_leaves(net);
  dyn_array* roots = output_roots(net);
  dyn_array* order = dfs_variable_order(roots, leaves);
  EXPECT_EQ(array_count(order), 30001);
  EXPECT_EQ(index_of(leaves, kit::nodes_of(net->inputs)[0]), 0);
  bdd_manager_record* m = ntbdd_manager_create(1);
  // Starting at the output makes one call cover the whole depth of 30000 nodes; a recursion with a
  // frame for each node could run out of stack. The order built above puts the same demand on
  // dfs_variable_order.
  bdd_t* f = node_to_bdd(kit::nodes_of(net->outputs)[0], m, leaves);
  // 30000 alternating inverters and buffers: 15000 inversions, the input itself.
  EXPECT_EQ(tt_text(bddkit::tt_of(f, 1)), "01");
  ntbdd_manager_free(m);
  array_free(order);
  array_free(roots);
  hash_table_free(leaves);
  network_free(net);
}

// ---- BDDs back into networks ----

TEST(BddToNetwork, ConstantsVariablesAndNil) {
  bdd_manager_record* m = bdd_start(2);
  dyn_array* names = array_create(sizeof(const char*), 0);
  array_push<const char*>(names, "x");
  array_push<const char*>(names, "y");
  EXPECT_EQ(bdd_to_network(nullptr, names), nullptr);
  for (int value : {0, 1}) {
    bdd_t* c = value ? bdd_one(m) : bdd_zero(m);
    network_record* net = bdd_to_network(c, names);
    EXPECT_EQ(network_count_pi(net), 0);
    EXPECT_EQ(network_count_internal(net), 1);
    node_record* output = kit::nodes_of(net->outputs)[0];
    EXPECT_STREQ(output->name, "bdd_out");
    EXPECT_EQ(node_function(output->fanin[0]), value ? NODE_FUNC_CONSTANT_1 : NODE_FUNC_CONSTANT_0);
    network_free(net);
    bdd_release(c);
  }
  bdd_t* y = bdd_get_variable(m, 1);
  bdd_t* not_y = bdd_not(y);
  network_record* net = bdd_to_network(not_y, names);
  // The name array has two entries, but not_y uses variable 1 alone, so y is the one input made,
  // and its name is found by variable index.
  ASSERT_EQ(network_count_pi(net), 1);
  EXPECT_STREQ(kit::nodes_of(net->inputs)[0]->name, "y");
  EXPECT_EQ(node_function(kit::nodes_of(net->outputs)[0]->fanin[0]), NODE_FUNC_INVERTER);
  network_free(net);
  bdd_release(y);
  bdd_release(not_y);
  array_free(names);
  bdd_end(m);
}

// ---- lifetime ----

TEST_F(NodeBdd, FreeingTheManagerClearsEverySlotOfIt) {
  std::mt19937 rng(2);
  network_record* first = kit::read_blif(ntkit::random_blif(rng, {5, 10, 3, 3, 3}));
  network_record* second = kit::read_blif(ntkit::random_blif(rng, {5, 10, 3, 3, 3}));
  hash_table* leaves_first = input_leaves(first);
  hash_table* leaves_second = input_leaves(second);
  number_inputs(first, leaves_first);
  number_inputs(second, leaves_second);
  bdd_manager_record* m = ntbdd_manager_create(5);
  bdd_manager_record* other = ntbdd_manager_create(5);
  for (node_record* output : kit::nodes_of(first->outputs)) node_to_bdd(output, m, leaves_first);
  for (node_record* output : kit::nodes_of(second->outputs)) node_to_bdd(output, m, leaves_second);
  // One node of the second network holds a BDD of the other manager.
  node_record* keeper = kit::nodes_of(second->inputs)[0];
  // The slot takes over the new handle, yet the node stays in a network that is registered with m.
  // Freeing m must therefore look at whose BDD a slot holds instead of clearing the slots of that
  // network outright.
  bdd_at_node_set(keeper, bdd_get_variable(other, 0));
  EXPECT_EQ(hash_table_count(m->registry->networks), 2);

  // Deleting a node releases its BDD through the daemon.
  node_record* victim = kit::nodes_of(first->outputs)[0];
  ASSERT_NE(bdd_at_node_get(victim), nullptr);
  // The count must rise by exactly one: the deletion releases the handle of the victim and leaves
  // those of its fanins in use.
  int32_t free_before = m->free_handles;
  network_delete_node(first, victim);
  EXPECT_EQ(m->free_handles, free_before + 1);

  int held = 0;
  for (network_record* net : {first, second})
    for (node_record* node : kit::nodes_of(net->nodes)) held += bdd_at_node_get(node) != nullptr;
  // Keeps the loop after ntbdd_manager_free from passing merely because the slots were empty to
  // begin with. keeper is part of this count.
  EXPECT_GT(held, 2);
  ntbdd_manager_free(m);
  for (network_record* net : {first, second})
    for (node_record* node : kit::nodes_of(net->nodes)) {
      if (node != keeper) {
        EXPECT_EQ(bdd_at_node_get(node), nullptr) << node->name;
      }
    }
  ASSERT_NE(bdd_at_node_get(keeper), nullptr);
  EXPECT_EQ(bdd_at_node_get(keeper)->manager, other);
  bdd_at_node_free(keeper);
  ntbdd_manager_free(other);
  hash_table_free(leaves_first);
  hash_table_free(leaves_second);
  network_free(first);
  network_free(second);
}

TEST(NodeBddSlot, SettingTheSameHandleKeepsIt) {
  bdd_manager_record* m = ntbdd_manager_create(1);
  node_record* node = node_new();
  bdd_t* v = bdd_get_variable(m, 0);
  bdd_at_node_set(node, v);
  // Replacing a handle releases the one held before. Done with the same handle, that would leave
  // the slot pointing at a released one, so the second call must change nothing.
  bdd_at_node_set(node, v);
  EXPECT_EQ(bdd_at_node_get(node), v);
  EXPECT_FALSE(v->free);
  bdd_at_node_set(node, bdd_one(m));  // releases v
  EXPECT_TRUE(v->free);
  EXPECT_EQ(hash_table_count(m->registry->networks), 0) << "a free-standing node registers nothing";
  bdd_at_node_free(node);
  EXPECT_EQ(bdd_at_node_get(node), nullptr);
  node_free(node);
  ntbdd_manager_destroy(m);
}

}  // namespace
