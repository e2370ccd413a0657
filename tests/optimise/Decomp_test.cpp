// Divisors and decomposition: the worked cases, then random networks whose
// outputs must keep their functions (truth tables; a SAT miter above 16
// inputs) through every decomposition variant.
#include <gtest/gtest.h>

#include "algebra_kit.h"
#include "frame/DynArray.h"
#include "frame/Sparse.h"
#include "network_kit.h"
#include "optimise/Decomp_c.h"
#include "optimise/Divisor_c.h"
#include "optimise/Factor_c.h"
#include "random_network.h"

namespace {

using algebra::sop_text;
using randomnet::random_blif;

// Copies just the pointers; the nodes still belong to whoever holds the array.
std::vector<node_record*> array_nodes(dyn_array* nodes) {
  std::vector<node_record*> out;
  for (int i = 0; i < array_count(nodes); ++i) out.push_back(array_get<node_record*>(nodes, i));
  return out;
}

// For results whose nodes have not joined a network. Once nodes are added to a network, only the
// array itself may be freed, as decompose does.
void free_array(dyn_array* nodes) {
  for (node_record* n : array_nodes(nodes)) node_free(n);
  array_free(nodes);
}

class DecompTest : public algebra::LeafFixture {};

TEST_F(DecompTest, QuickDivisorIsALevel0Kernel) {
  node_record* f = sop("abcd", {"11--", "1-1-", "1--1"});
  // f is ab + ac + ad = a(b + c + d). The literal a is in all three cubes, and dividing by it
  // leaves b + c + d, in which no literal repeats.
  node_record* d = quick_divisor(f);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(sop_text(d), "b + c + d");
  node_free(d);
  // In ab + cd no literal occurs in two cubes, so there is nothing to divide out and the result is
  // null.
  node_record* once = sop("abcd", {"11--", "--11"});
  EXPECT_EQ(quick_divisor(once), nullptr);
  EXPECT_EQ(good_divisor(once, 1, 1), nullptr) << "the node is its only kernel";
  node_free(once);
  node_free(f);
}

TEST_F(DecompTest, GoodDivisorIsTheBestKernelRectangle) {
  // (a + b)(c + d) + e: the kernels a + b and c + d; c + d is met first
  // and both save the same, so it stays.
  node_record* f = sop("abcde", {"1-1--", "1--1-", "-11--", "-1-1-", "----1"});
  node_record* d = good_divisor(f, 1, 1);
  ASSERT_NE(d, nullptr);
  // Both factors save the same amount, so either is accepted and the test does not depend on the
  // order in which kernels are met.
  EXPECT_TRUE(sop_text(d) == "c + d" || sop_text(d) == "a + b") << sop_text(d);
  node_free(d);
  node_free(f);
}

TEST_F(DecompTest, SingleLiteralDivisorIsNotSubstituted) {
  // The best rectangle here is the kernel cube a, shared by the kernels
  // a + b (of c) and a + d (of e): substituting it would only rename a,
  // and the same divisor would be found again and again.
  node_record* f = sop("abcde", {"1-1--", "-11--", "1---1", "---11"});
  node_record* d = good_divisor(f, 1, 1);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(sop_text(d), "a");
  node_free(d);
  // good_divisor may return the lone literal a, but divisor_of must turn it into null, which is
  // what ends the recursion.
  EXPECT_EQ(divisor_of(f, good_divisor_default), nullptr);
  // The clone is given away, because f is still needed for the comparison. One node in the result
  // means that nothing was split off.
  dyn_array* result = decomp_recursive(node_clone(f), good_divisor_default);
  ASSERT_EQ(array_count(result), 1);
  EXPECT_EQ(eval(array_get<node_record*>(result, 0)), eval(f));
  free_array(result);
  node_free(f);
}

TEST_F(DecompTest, CubeNodeIsTheAndOfItsLiterals) {
  node_record* f = sop("abc", {"10-", "--1"});
  // Cube 0 of ab' + c is ab'; the result is a node of its own and f keeps both cubes.
  node_record* cube = node_cube_node(f, 0);
  EXPECT_EQ(sop_text(cube), "ab'");
  node_free(cube);
  node_free(f);
}

TEST_F(DecompTest, DisjointBlocks) {
  // Cubes belong to one block when they are linked by shared variables: ab and bc meet in b and
  // stay together, while de shares nothing with them and stands alone.
  struct Case {
    std::vector<std::string> cubes;
    std::vector<std::string> blocks;
  } cases[] = {
      {{"11---", "--11-"}, {"ab", "cd"}},
      {{"11---", "-11--", "---11"}, {"ab + bc", "de"}},
      {{"1----", "-1---", "--1--"}, {"a", "b", "c"}},
  };
  for (auto& c : cases) {
    node_record* f = sop("abcde", c.cubes);
    dyn_array* result = decomp_disjoint(f);
    auto nodes = array_nodes(result);
    // The root comes first and the blocks follow, so there is one node more than there are blocks
    // and block i is node i + 1.
    ASSERT_EQ(nodes.size(), c.blocks.size() + 1);
    for (std::size_t i = 0; i < c.blocks.size(); ++i) EXPECT_EQ(sop_text(nodes[i + 1]), c.blocks[i]);
    // The root is the OR of the block literals.
    node_record* root = nodes[0];
    EXPECT_EQ(node_num_cube(root), int(c.blocks.size()));
    for (std::size_t i = 1; i < nodes.size(); ++i) EXPECT_GE(node_find_fanin(root, nodes[i]), 0);
    EXPECT_EQ(eval(root), eval(f));
    free_array(result);
    node_free(f);
  }
  // A cube without literals makes the node 1: it is not split.
  node_record* with_one = sop("abcd", {"11--", "--11", "----"});
  dyn_array* kept = decomp_disjoint(with_one);
  ASSERT_EQ(array_count(kept), 1);
  EXPECT_EQ(eval(array_get<node_record*>(kept, 0)), eval(with_one));
  free_array(kept);
  node_free(with_one);

  node_record* cube = sop("ab", {"11"});
  dyn_array* alone = decomp_disjoint(cube);
  // A single cube is a single block, so the result is just that function, without a root above it.
  ASSERT_EQ(array_count(alone), 1);
  EXPECT_EQ(sop_text(array_get<node_record*>(alone, 0)), "ab");
  free_array(alone);
  node_free(cube);
}

TEST(BlockPartition, CopiesUserWordsAndKeepsRowNumbers) {
  sparse_matrix* m = sm_matrix_new();
  int tag = 0;
  sm_element_set_data(sm_matrix_insert(m, 0, 0), &tag);
  sm_matrix_insert(m, 0, 1);
  sm_matrix_insert(m, 2, 1);
  sm_matrix_insert(m, 1, 3);
  sm_matrix_col(m, 3)->user_word = &tag;
  sparse_matrix *first = nullptr, *second = nullptr;
  // Rows 0 and 2 meet in column 1 and form the first block; row 1 has only column 3 and forms the
  // second.
  ASSERT_EQ(sm_block_partition(m, &first, &second), 1);
  EXPECT_EQ(first->nrows, 2);
  // The rows of a block keep their old numbers: the first block has rows 0 and 2, not 0 and 1.
  EXPECT_NE(sm_matrix_row(first, 2), nullptr);
  EXPECT_EQ(sm_element_data(sm_matrix_find(first, 0, 0)), &tag);
  EXPECT_EQ(second->nrows, 1);
  EXPECT_EQ(sm_matrix_col(second, 3)->user_word, &tag);
  sparse_matrix *again1 = nullptr, *again2 = nullptr;
  // One connected block cannot be split, nor can an empty matrix. Both return 0, and no matrices
  // from these calls are released below.
  EXPECT_EQ(sm_block_partition(first, &again1, &again2), 0);
  sparse_matrix* empty = sm_matrix_new();
  EXPECT_EQ(sm_block_partition(empty, &again1, &again2), 0);
  for (sparse_matrix* x : {m, first, second, empty}) sm_matrix_free(x);
}

// A primary output only passes on its one fanin, so the node that computes the function is
// returned instead. An unknown name throws, which ends the test with a clear message.
node_record* driver(network_record* net, const char* name) {
  node_record* node = network_node_by_name(net, name);
  if (!node) throw std::runtime_error(std::string("no node ") + name);
  return node->type == NODE_PRIMARY_OUTPUT ? node->fanin[0] : node;
}

TEST(DecompNetwork, QuickDecompositionAddsTheKernel) {
  cover_work_state_reset();
  network_record* net = kit::read_blif(
      ".model t\n.inputs a b c d\n.outputs f g\n"
      ".names a b c d f\n11-- 1\n1-1- 1\n1--1 1\n"
      ".names a b c d g\n11-- 1\n--11 1\n.end\n");
  // Taken before any change, because the decomposition rewrites the network in place.
  auto before = kit::truth_tables(net);
  int32_t nodes = network_count_internal(net);
  node_record* f = driver(net, "f");
  decomp_node_quick(net, f);
  ASSERT_EQ(network_count_internal(net), nodes + 1);
  ASSERT_EQ(f->fanin_count, 2);
  // f is now a times the new node. The order of the two fanins is not fixed, so the new node is
  // found as the one that is not a primary input.
  node_record* x = f->fanin[0]->type == NODE_PRIMARY_INPUT ? f->fanin[1] : f->fanin[0];
  EXPECT_EQ(sop_text(x), "b + c + d");
  EXPECT_EQ(node_num_cube(f), 1);
  node_record* g = driver(net, "g");
  std::string g_text = sop_text(g);
  decomp_node_quick(net, g);  // no literal in two cubes
  // g is ab + cd: the quick step finds no divisor, but the disjoint step adds one node for ab and
  // one for cd. With the node split from f that makes three new ones.
  decomp_node_disjoint(net, g);
  EXPECT_EQ(network_count_internal(net), nodes + 1 + 2);
  EXPECT_EQ(kit::check_invariants(net), "");
  EXPECT_EQ(kit::truth_tables(net).tables, before.tables);
  network_free(net);
  cover_work_state_reset();
}

TEST(DecompNetwork, NodesThatDoNotSplitStayAsTheyAre) {
  cover_work_state_reset();
  network_record* net = kit::read_blif(
      ".model t\n.inputs a b c d\n.outputs g h\n"
      ".names a b c d g\n11-- 1\n--11 1\n"
      ".names a b h\n11 1\n.end\n");
  int32_t nodes = network_count_internal(net);
  node_record* g = driver(net, "g");
  node_record* h = driver(net, "h");
  // g has no literal in two cubes, so neither kernel method changes it, and h is a single cube,
  // which has no disjoint blocks to separate.
  decomp_node_quick(net, g);
  decomp_node_good(net, g);
  decomp_node_disjoint(net, h);
  decomp_node_quick(net, net->inputs->first ? kit::nodes_of(net->inputs)[0] : g);  // a primary input: left alone
  EXPECT_EQ(network_count_internal(net), nodes);
  EXPECT_EQ(sop_text(g), "ab + cd");
  EXPECT_EQ(sop_text(h), "ab");
  network_free(net);
  cover_work_state_reset();
}

enum Variant { kQuick, kGood, kDisjoint, kNetworkQuick, kFactorNodes };

// kNetworkQuick works on the whole network in one call; the other variants go node by node.
void decompose(network_record* net, Variant variant) {
  if (variant == kNetworkQuick) {
    network_decompose_quick(net);
    return;
  }
  for (node_record* node : kit::nodes_of(net->nodes)) {
    if (variant == kFactorNodes && node->type == NODE_INTERNAL) {
      // As a mapper does: the node takes the root, the other factor nodes join.
      dyn_array* nodes = node_factor_into_nodes(node);
      // Entry 0 is the root and replaces the contents of node, so the readers of node stay
      // connected. The rest join the network from index 1, after which only the array is freed.
      node_replace(node, array_get<node_record*>(nodes, 0));
      for (int i = 1; i < array_count(nodes); ++i) network_add_node(net, array_get<node_record*>(nodes, i));
      array_free(nodes);
    }
    if (variant == kQuick) decomp_node_quick(net, node);
    if (variant == kGood) decomp_node_good(net, node);
    if (variant == kDisjoint) decomp_node_disjoint(net, node);
  }
}

TEST(DecompNetwork, RandomNetworksKeepTheirOutputs) {
  std::mt19937 rng(2024);
  int grown = 0;
  for (int trial = 0; trial < 60; ++trial) {
    for (Variant variant : {kQuick, kGood, kDisjoint, kNetworkQuick, kFactorNodes}) {
      SCOPED_TRACE(std::to_string(trial) + " variant " + std::to_string(variant));
      cover_work_state_reset();
      // Each run gets its own generator, seeded by one draw, so the draws used to build one
      // network do not shift the ones after it.
      std::mt19937 same(rng());
      network_record* net = kit::read_blif(random_blif(same, 8, 12));
      auto before = kit::truth_tables(net);
      int32_t nodes = network_count_internal(net);
      decompose(net, variant);
      grown += network_count_internal(net) > nodes;
      EXPECT_EQ(kit::check_invariants(net), "");
      EXPECT_EQ(kit::truth_tables(net).tables, before.tables);
      network_free(net);
    }
  }
  // There are 60 * 5 = 300 runs, and more than 100 must have added nodes. Without this the
  // equality checks would also pass if nothing were ever decomposed.
  EXPECT_GT(grown, 100);
  cover_work_state_reset();
}

TEST(DecompNetwork, WideNetworksProvedEqualBySat) {
  SKIP_WITHOUT_CADICAL();
  std::mt19937 rng(99);
  for (int trial = 0; trial < 4; ++trial) {
    for (Variant variant : {kGood, kNetworkQuick, kFactorNodes}) {
      SCOPED_TRACE(trial);
      cover_work_state_reset();
      std::mt19937 same(rng());
      network_record* net = kit::read_blif(random_blif(same, 20, 30));
      // The copy must be made before decompose changes net; the proof then compares the two
      // networks. With 20 inputs a full table would need over a million rows per output.
      network_record* reference = network_clone(net);
      decompose(net, variant);
      EXPECT_EQ(kit::prove(net, reference), kit::Verdict::Equal);
      network_free(net);
      network_free(reference);
    }
  }
  cover_work_state_reset();
}

}  // namespace
