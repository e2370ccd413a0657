/*
 * Breaks a network into AND and OR gates of bounded fanin. tech_decomp first simplifies, then
 * makes three walks over the internal nodes: complex nodes are split into cube nodes under an OR,
 * gate kinds without a limit are inverted into the other kind, and the remaining ANDs and ORs are
 * cut into trees; a sweep ends it. A tree is built in two stages, first its shape with empty
 * leaves, then the leaves are replaced by what the gate's cover reads, so gate_tree_build serves
 * either kind through the op it is given.
 */
#include "optimise/Tech_decomp_c.h"

#include "frame/DynArray.h"
#include "frame/LIST.h"
#include "frame/MessageSink.h"
#include "network/DFS_c.h"
#include "network/Input_phase_c.h"
#include "network/Node_func_c.h"
#include "network/invert_c.h"
#include "network/nodemisc_c.h"
#include "optimise/Cube_set_c.h"
#include "optimise/Decomp_c.h"
#include "optimise/sweep_c.h"

namespace {

template <class Visit>
void for_each_internal_backwards(network_record* network, Visit visit) {
  // The list is taken once before the walk, so nodes that visit adds are not visited in it.
  for (node_record* node : internal_nodes_backwards(network)) visit(node);
}

using keep_fn = bool (*)(const node_record* node);

bool keep_none(const node_record*) { return false; }
bool keep_xor(const node_record* node) { return node_is_exor(node); }
bool keep_xor_xnor(const node_record* node) { return node_is_exor(node) || node_is_exnor(node); }
bool keep_xor_xnor_mux(const node_record* node) { return keep_xor_xnor(node) || node_is_mux_any_phase(node); }

int tech_decomp(network_record* network, int32_t and_limit, int32_t or_limit, keep_fn keep) {
  network_simplify_twice(network);
  for_each_internal_backwards(network, [&](node_record* node) {
    if (!keep(node)) node_to_sum_of_cube_nodes(network, node);
  });
  // A gate kind without a limit is turned into the other kind.
  for_each_internal_backwards(network, [&](node_record* node) {
    int kind = node_function(node);
    if ((kind == NODE_FUNC_OR && or_limit <= 0) || (kind == NODE_FUNC_AND && and_limit <= 0)) node_invert(node);
  });
  for_each_internal_backwards(network, [&](node_record* node) {
    // The kind is asked again, as the walk before may have turned this node from an OR into an AND
    // or back.
    int kind = node_function(node);
    if (kind == NODE_FUNC_AND) decomp_and(network, node, and_limit);
    if (kind == NODE_FUNC_OR) decomp_or(network, node, or_limit);
  });
  return network_sweep(network);
}

// Replaces *root by op(*root, positive literal of x), freeing what it replaces.
void gate_combine(node_record* root, node_record* x, gate_op op) {
  node_record* literal = node_make_literal(x, 1);
  node_record* combined = op(root, literal);
  node_free(literal);
  node_replace(root, combined);
}

void tree_build(int32_t n, int32_t limit, gate_op op, std::vector<node_record*>& leaves,
                std::vector<node_record*>& nodes, node_record** root) {
  if (n == 1) {
    *root = node_new();
    leaves.push_back(*root);
    nodes.push_back(*root);
    return;
  }
  // In 64 bits: n + limit must not wrap for a huge limit.
  auto group = int32_t((int64_t(n) + limit - 1) / limit);
  std::size_t root_slot = nodes.size();
  nodes.push_back(nullptr);  // the root goes first
  // With n = 10 and limit 4, group is 13 / 4 = 3, giving subtrees of 3, 3, 3 and 1 inputs, so the
  // root has 4 fanins. A limit of 1 would give group = n and the same call again.
  for (int32_t first = 0; first < n; first += group) {
    node_record* subtree_root = nullptr;
    tree_build(std::min(group, n - first), limit, op, leaves, nodes, &subtree_root);
    if (first == 0)
      *root = node_make_literal(subtree_root, 1);
    else
      gate_combine(*root, subtree_root, op);
  }
  // The slot reserved above is filled once the root exists, which keeps it ahead of its subtrees.
  nodes[root_slot] = *root;
}

// What the gate reads at one fanin position: the literal of its phase there,
// both phases in an OR (constant 1), or none (the gate's identity constant).
node_record* position_function(const node_record* node, int32_t position, const gate_kind& kind) {
  bool positive = false, negative = false;
  for (int32_t c = 0; c < node->function->count; ++c) {
    int value = cube_input_value(sf_set_at(node->function, c), position);
    positive = positive || value == 2;
    negative = negative || value == 1;
  }
  bool is_and = kind.function == NODE_FUNC_AND;
  if (positive != negative) return node_make_literal(node->fanin[position], positive ? 1 : 0);
  // Here both flags agree. Both phases at one position make an AND constant 0; a position no cube
  // uses gives 1 for an AND and 0 for an OR, which leaves the result to the gate's other inputs.
  return node_constant(positive ? (is_and ? 0 : 1) : (is_and ? 1 : 0));
}

void decomp_gate(network_record* network, node_record* node, int32_t limit, const gate_kind& kind) {
  if (limit < 2) {
    sink_fail(kind.limit_error);
    return;
  }
  if (node_function(node) != kind.function) {
    sink_fail(kind.kind_error);
    return;
  }
  std::vector<node_record*> leaves, nodes;
  node_record* root = nullptr;
  if (!gate_tree_build(node->fanin_count, limit, kind.op, &leaves, &nodes, &root)) return;
  // The leaves are filled while the node still has its old cover and fanins, which
  // position_function reads; node_replace at the end takes them away.
  gate_give_leaves_literals(node, leaves, kind);
  // nodes lists readers before what they read, so going backwards adds fanins first. Index 0, the
  // root, is left out because its function moves into the node itself.
  for (std::size_t i = nodes.size(); i-- > 1;) network_add_node(network, nodes[i]);
  node_replace(node, root);
}

}  // namespace

const gate_kind and_gate_kind{NODE_FUNC_AND, node_and, "Error: wrong fanin limit for AND gate",
                              "Error: function type is not AND in decomp_and",
                              "Error: wrong phase of a input in decomp_and"};
const gate_kind or_gate_kind{NODE_FUNC_OR, node_or, "Error: wrong fanin limit for OR gate",
                             "Error: function type is not OR in decomp_or",
                             "Error: wrong phase of a input in decomp_or"};

std::vector<node_record*> internal_nodes_backwards(network_record* network) {
  dyn_array* order = network_dfs(network);
  std::vector<node_record*> nodes;
  for (int32_t i = array_count(order) - 1; i >= 0; --i)
    if (dfs_node_at(order, i)->type == NODE_INTERNAL) nodes.push_back(dfs_node_at(order, i));
  array_free(order);
  return nodes;
}

// A fanin that is not unate in the node (it stands at two positions, or at
// one the cover does not use) is reported; its leaf takes what the cover
// reads at that position, so the tree keeps the function.
void gate_give_leaves_literals(node_record* node, const std::vector<node_record*>& leaves, const gate_kind& kind) {
  for (int32_t i = node->fanin_count - 1; i >= 0; --i) {
    int phase = node_input_phase(node, node->fanin[i]);
    if (phase != PHASE_POSITIVE && phase != PHASE_NEGATIVE) sink_fail(kind.phase_error);
    node_replace(leaves[std::size_t(i)], position_function(node, i, kind));
  }
}

void network_simplify_twice(network_record* network) {
  for (int pass = 0; pass < 2; ++pass) {
    for (node_record* node : list_to_vector<node_record*>(network->nodes))
      if (node->type == NODE_INTERNAL) node_simplify_if_better(node, nullptr, 1);
    network_sweep(network);
  }
}

void network_simplify_repeat(network_record* network) {
  network_sweep(network);
  // The count must fall strictly, so the loop ends: 10 nodes going to 8 and then 8 again stops
  // after the second round.
  for (int32_t count = network_count_internal(network);;) {
    network_simplify_twice(network);
    int32_t now = network_count_internal(network);
    if (now >= count) return;
    count = now;
  }
}

void network_tech_decomp(network_record* network, int32_t and_limit, int32_t or_limit) {
  tech_decomp(network, and_limit, or_limit, keep_none);
}

int network_tech_decomp_keep_xor_xnor(network_record* network, int32_t and_limit, int32_t or_limit) {
  return tech_decomp(network, and_limit, or_limit, keep_xor_xnor);
}

int network_tech_decomp_keep_xor(network_record* network, int32_t and_limit, int32_t or_limit) {
  return tech_decomp(network, and_limit, or_limit, keep_xor);
}

int network_tech_decomp_keep_xor_xnor_mux(network_record* network, int32_t and_limit, int32_t or_limit) {
  return tech_decomp(network, and_limit, or_limit, keep_xor_xnor_mux);
}

void node_to_sum_of_cube_nodes(network_record* network, node_record* node) {
  // AND and OR nodes are not of the complex kind, so they reach the later tree step unsplit.
  if (node_function(node) != NODE_FUNC_COMPLEX) return;
  // Constant 0 is the identity of OR, so the first cube is combined like the others. For ab + cd
  // two cube nodes join the network and the node becomes the OR of both.
  node_record* sum = node_constant(0);
  for (int32_t i = node_num_cube(node) - 1; i >= 0; --i) {
    node_record* cube = node_cube_node(node, i);
    network_add_node(network, cube);
    node_combine_literal(&sum, cube, 1, node_or);
  }
  node_replace(node, sum);
}

void decomp_and(network_record* network, node_record* node, int32_t limit) {
  decomp_gate(network, node, limit, and_gate_kind);
}

void decomp_or(network_record* network, node_record* node, int32_t limit) {
  decomp_gate(network, node, limit, or_gate_kind);
}

bool gate_tree_build(int32_t n, int32_t limit, gate_op op, std::vector<node_record*>* leaves,
                     std::vector<node_record*>* nodes, node_record** root) {
  // Cleared before the check, so a refused call leaves empty lists and a null root, not the
  // results of an earlier one.
  leaves->clear();
  nodes->clear();
  *root = nullptr;
  if (n < 1 || limit < 2) return false;
  tree_build(n, limit, op, *leaves, *nodes, root);
  return true;
}
