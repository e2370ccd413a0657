#include "optimise/Pal_decomp_c.h"

#include <algorithm>
#include <vector>

#include "frame/LIST.h"
#include "frame/MessageSink.h"
#include "network/Node_func_c.h"
#include "network/invert_c.h"
#include "network/nodemisc_c.h"
#include "optimise/Cube_set_c.h"
#include "optimise/Decomp_c.h"
#include "optimise/Tech_decomp_c.h"

namespace {

bool over_limits(const node_record* node, int32_t product_terms, int32_t sum_terms) {
  return node_num_cube(node) > product_terms || node->fanin_count > sum_terms;
}

// What the gate counts against its limit.
int32_t gate_size(const node_record* node, const gate_kind& gate) {
  return gate.function == NODE_FUNC_AND ? node->fanin_count : node_num_cube(node);
}

struct pal_tree {
  std::vector<node_record*> leaves;  // new empty nodes, in input order
  std::vector<node_record*> nodes;   // every new node, each before the nodes it reads
};

// Groups of `limit` inputs under one root; a group that fits has one leaf
// per input. With a limit of at least 2 the depth is at most two.
node_record* build_tree(int32_t n, int32_t limit, gate_op op, pal_tree& tree) {
  if (n == 1) {
    node_record* leaf = node_new();
    tree.leaves.push_back(leaf);
    tree.nodes.push_back(leaf);
    return leaf;
  }
  int32_t group = limit >= n ? 1 : limit;
  std::size_t root_slot = tree.nodes.size();
  tree.nodes.push_back(nullptr);
  node_record* root = nullptr;
  for (int32_t first = 0; first < n; first += group) {
    node_record* subtree = build_tree(std::min(group, n - first), limit, op, tree);
    if (first == 0)
      root = node_make_literal(subtree, 1);
    else
      node_combine_literal(&root, subtree, 1, op);
  }
  tree.nodes[root_slot] = root;
  return root;
}

void split_once(network_record* network, node_record* node, int32_t limit, const gate_kind& gate) {
  pal_tree tree;
  node_record* root = build_tree(node->fanin_count, limit, gate.op, tree);
  gate_give_leaves_literals(node, tree.leaves, gate);
  for (std::size_t i = tree.nodes.size(); i-- > 1;) network_add_node(network, tree.nodes[i]);
  node_replace(node, root);
}

int32_t pal_decomp_gate(network_record* network, node_record* node, int32_t limit, const gate_kind& gate) {
  for (;;) {
    // A limit of 1 makes a root of as many inputs as before: no end.
    if (limit < 2) {
      sink_fail(gate.limit_error);
      return gate_size(node, gate);
    }
    if (node_function(node) != gate.function) {
      sink_fail(gate.kind_error);
      return gate_size(node, gate);
    }
    split_once(network, node, limit, gate);
    if (gate_size(node, gate) <= limit) return gate_size(node, gate);
  }
}

}  // namespace

int32_t pal_decomp_and(network_record* network, node_record* node, int32_t limit) {
  return pal_decomp_gate(network, node, limit, and_gate_kind);
}

int32_t pal_decomp_or(network_record* network, node_record* node, int32_t limit) {
  return pal_decomp_gate(network, node, limit, or_gate_kind);
}

void pal_decompose_network(network_record* network, int32_t product_terms, int32_t sum_terms) {
  for (node_record* node : list_to_vector<node_record*>(network->nodes))
    if (node->type == NODE_INTERNAL) node_simplify_if_better(node, nullptr, 1);
  // Only wide devices gain from the complement.
  for (node_record* node : internal_nodes_backwards(network)) {
    if (!over_limits(node, product_terms, sum_terms) || node->fanin_count > product_terms || product_terms <= 15)
      continue;
    node_complement(node);
    if (node->off_set && node->off_set->count < node_num_cube(node)) node_invert(node);
  }
  for (node_record* node : internal_nodes_backwards(network))
    if (over_limits(node, product_terms, sum_terms)) node_to_sum_of_cube_nodes(network, node);
  for (node_record* node : internal_nodes_backwards(network)) {
    if (!over_limits(node, product_terms, sum_terms)) continue;
    int kind = node_function(node);
    if (kind == NODE_FUNC_AND) pal_decomp_and(network, node, sum_terms);
    if (kind == NODE_FUNC_OR) pal_decomp_or(network, node, product_terms);
  }
}
