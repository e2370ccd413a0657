/*
 * Cuts each internal node with more than k fanins into smaller nodes, in place, so existing
 * fanouts keep pointing at the same node. split_node tries a kernel divisor first and recurses on
 * the divisor, quotient, remainder and node; and_or_decomp is the way out when no divisor serves,
 * building gate trees cube by cube. New nodes join the network as they are made, and a final sweep
 * tidies up. Callers must pass k of at least 2, since the recursion relies on groups getting
 * smaller.
 */
#include "optimise/xln_split_c.h"

#include <cassert>
#include <string>

#include "frame/DynArray.h"
#include "frame/MessageSink.h"
#include "network/DFS_c.h"
#include "network/Input_phase_c.h"
#include "network/Node_func_c.h"
#include "network/nodemisc_c.h"
#include "network/network_internal.h"
#include "optimise/Decomp_c.h"
#include "optimise/Divide_c.h"
#include "optimise/Divisor_c.h"
#include "optimise/Kernel_c.h"
#include "optimise/sweep_c.h"

bool xln_split_debug = false;

namespace {

constexpr int32_t no_candidate_cost = 100000;
constexpr int32_t exact_fit_bonus = 100000;

void debug_report(const std::string& text) {
  if (xln_split_debug) sink_fail(text.c_str());
}

// The best divisor found so far; a later one replaces it only when
// strictly cheaper.
struct candidate {
  // Holds its own clone, so the offered node stays with the caller; whoever reads the final
  // divisor takes it over, and nil means no offer was accepted.
  node_record* divisor = nullptr;
  int32_t cost = no_candidate_cost;

  void offer(const node_record* node, int32_t node_fanins, int32_t offered_cost) {
    // A divisor needs at least two fanins and fewer than the node being split, or splitting by it
    // would make no progress.
    if (node->fanin_count <= 1 || node->fanin_count >= node_fanins) return;
    if (offered_cost >= cost) return;
    node_free(divisor);
    divisor = node_clone(node);
    cost = offered_cost;
  }
};

int collect_kernel(node_record* kernel, node_record* cokernel, void* data) {
  // Only the kernel is kept, now owned by the vector; score_kernel gets the matching quotient
  // again by division.
  node_free(cokernel);
  static_cast<std::vector<node_record*>*>(data)->push_back(kernel);
  return 1;
}

// Every kernel of both enumerations, in the order they come.
std::vector<node_record*> node_kernels(node_record* node) {
  std::vector<node_record*> kernels;
  node_foreach_rectangle_kernel(node, collect_kernel, &kernels);
  node_foreach_kernel_rectangle(node, collect_kernel, 1, &kernels);
  return kernels;
}

// Scores f = Q K + R: the fewer fanins in all three the better, and three
// parts of exactly k fanins each best of all.
void score_kernel(node_record* node, node_record* kernel, int32_t k, candidate& best) {
  // With k = 4, parts of 4, 4 and 4 fanins cost 12 - 100000 = -99988, which beats any plain sum
  // such as 2 + 3 + 1 = 6.
  node_record* remainder = nullptr;
  node_record* quotient = node_div(node, kernel, &remainder);
  if (!quotient) return;
  int32_t q = quotient->fanin_count, d = kernel->fanin_count, r = remainder->fanin_count;
  int32_t cost = q + d + r;
  if (q == k && d == k && r == k) cost -= exact_fit_bonus;
  // The quotient is offered first, so at equal cost the kernel wins only when the quotient's fanin
  // count ruled it out.
  best.offer(quotient, node->fanin_count, cost);
  best.offer(kernel, node->fanin_count, cost);
  node_free(quotient);
  node_free(remainder);
}

node_record* best_kernel_divisor(node_record* node, int32_t k) {
  candidate best;
  for (node_record* kernel : node_kernels(node)) {
    score_kernel(node, kernel, k, best);
    node_free(kernel);
  }
  return best.divisor;
}

node_record* literal_product(node_record* a, node_record* b) {
  node_record* la = node_make_literal(a, 1);
  node_record* lb = node_make_literal(b, 1);
  node_record* product = node_and(la, lb);
  node_free(la);
  node_free(lb);
  return product;
}

// node := D Q + R over three new nodes, then each part is split in turn.
void split_by_divisor(network_record* network, node_record* node, node_record* divisor, int32_t k) {
  // Takes over the divisor: it either joins the network or is freed on the fallback path.
  node_record* remainder = nullptr;
  node_record* quotient = node_div(node, divisor, &remainder);
  if (!quotient || node_function(quotient) == NODE_FUNC_CONSTANT_0) {
    // Nothing divides out: the node would come back unchanged.
    node_free(quotient);
    node_free(remainder);
    node_free(divisor);
    and_or_decomp(network, node, k);
    return;
  }
  network_add_node(network, divisor);
  debug_report(std::string("Node ") + divisor->name + " has been added to the network");
  network_add_node(network, quotient);
  debug_report("cokernel");
  network_add_node(network, remainder);
  debug_report("remainder");
  node_record* function = literal_product(divisor, quotient);
  node_combine_literal(&function, remainder, 1, node_or);
  node_replace(node, function);
  // The parts are split before the node itself, which now has at most the three of them as fanins
  // and so needs another split only when k is 2.
  split_node(network, remainder, k);
  split_node(network, quotient, k);
  split_node(network, divisor, k);
  split_node(network, node, k);
}

void xln_decomp(network_record* network, node_record* node, int32_t k, int operation) {
  // Works on a clone, so a function that merges down to a constant leaves the node as it was.
  node_record* merged = node_clone(node);
  node_merge_adjacent_cubes(merged);
  int kind = node_function(merged);
  if (kind == NODE_FUNC_CONSTANT_0 || kind == NODE_FUNC_CONSTANT_1) {
    sink_fail("redundancy in logic, advise u to \\n minimise logic and proceed\\n");
    node_free(merged);
    return;
  }
  node_replace(node, merged);
  gate_tree_record tree = gate_tree(node->fanin_count, k, operation);
  // Leaf i stands for fanin i, inverted where the node uses it in negative phase. This must come
  // before the root replaces the node, which changes the fanin list being read.
  for (int32_t i = 0; i < node->fanin_count; ++i) {
    int phase = node_input_phase(node, node->fanin[i]) == PHASE_NEGATIVE ? 0 : 1;
    node_replace(tree.leaves[i], node_make_literal(node->fanin[i], phase));
  }
  node_replace(node, tree.root);
  // Starts at 1 because entry 0 is the root, whose function the node has just taken over.
  for (std::size_t i = 1; i < tree.tree_nodes.size(); ++i) network_add_node(network, tree.tree_nodes[i]);
}

}  // namespace

void split_network(network_record* network, int32_t k) {
  assert(k >= 2 && "split_network: a fanin limit below 2 never ends");
  for (node_record* node : nodes_of_list(network->nodes))
    if (node->type == NODE_INTERNAL && node->function) node_minimum_base(node);
  // The order is fixed before any split, so nodes added during the loop are not visited by it;
  // split_node and the decompositions handle those themselves.
  dyn_array* order = network_dfs(network);
  for (int32_t i = 0; i < array_count(order); ++i) {
    node_record* node = dfs_node_at(order, i);
    if (node->type == NODE_INTERNAL && node->fanin_count > k) split_node(network, node, k);
  }
  array_free(order);
  network_sweep(network);
}

int split_node(network_record* network, node_record* node, int32_t k) {
  if (node->fanin_count <= k) return 0;
  // The quick divisor only answers whether one exists; without it the full kernel enumeration is
  // skipped.
  node_record* quick = quick_divisor(node);
  if (!quick) return and_or_decomp(network, node, k);
  node_free(quick);
  node_record* divisor = best_kernel_divisor(node, k);
  if (!divisor) return and_or_decomp(network, node, k);
  split_by_divisor(network, node, divisor, k);
  return 1;
}

int and_or_decomp(network_record* network, node_record* node, int32_t k) {
  int kind = node_function(node);
  if (kind == NODE_FUNC_AND) xln_decomp_and(network, node, k);
  if (kind == NODE_FUNC_OR) xln_decomp_or(network, node, k);
  // A pure AND or OR is finished here. Otherwise each cube becomes a node and the node their OR:
  // with k = 2, ab + cde gives two cube nodes, the second split again, and a two-input OR.
  if (node_function(node) != NODE_FUNC_COMPLEX) return 1;
  node_record* sum = node_constant(0);
  for (int32_t c = node_num_cube(node) - 1; c >= 0; --c) {
    node_record* cube = node_cube_node(node, c);
    network_add_node(network, cube);
    if (cube->fanin_count > k) xln_decomp_and(network, cube, k);
    node_combine_literal(&sum, cube, 1, node_or);
  }
  node_replace(node, sum);
  if (node->fanin_count > k) xln_decomp_or(network, node, k);
  return 1;
}

void xln_decomp_and(network_record* network, node_record* node, int32_t k) { xln_decomp(network, node, k, GATE_AND); }

void xln_decomp_or(network_record* network, node_record* node, int32_t k) { xln_decomp(network, node, k, GATE_OR); }

gate_tree_record gate_tree(int32_t leaf_count, int32_t k, int operation) {
  assert(k >= 2 && leaf_count >= 1 && "gate_tree: needs a leaf and a fanin limit of at least 2");
  gate_tree_record tree;
  if (leaf_count == 1) {
    node_record* single = node_new();
    tree.leaves.push_back(single);
    tree.tree_nodes.push_back(single);
    tree.root = single;
    return tree;
  }
  // Rounded up, so there are at most k groups: 10 leaves with k = 4 give groups of 3, 3, 3 and 1.
  // With k = 1 the group would be as large as the whole and the recursion would not end.
  const int32_t group_size = (leaf_count + k - 1) / k;
  auto op = operation == GATE_AND ? node_and : node_or;
  node_record* root = nullptr;
  tree.tree_nodes.push_back(nullptr);  // the root goes first
  for (int32_t first = 0; first < leaf_count; first += group_size) {
    gate_tree_record group = gate_tree(std::min(group_size, leaf_count - first), k, operation);
    if (!root)
      root = node_make_literal(group.root, 1);
    else
      node_combine_literal(&root, group.root, 1, op);
    tree.leaves.insert(tree.leaves.end(), group.leaves.begin(), group.leaves.end());
    tree.tree_nodes.insert(tree.tree_nodes.end(), group.tree_nodes.begin(), group.tree_nodes.end());
  }
  // Filled in last, because combining a further group may put a different node in root.
  tree.tree_nodes[0] = root;
  tree.root = root;
  return tree;
}
