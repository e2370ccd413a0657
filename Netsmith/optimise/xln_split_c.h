#pragma once
// Splitting nodes down to a fanin limit k for look-up-table mapping: by
// algebraic division with the best-scoring kernel where one helps, else into
// a tree of AND and OR gates of at most k inputs each.
#include <cstdint>
#include <vector>

#include "network/Network_util_c.h"

// Set by "xl_split -d"; it only adds reports.
extern bool xln_split_debug;

// Reduces every internal node to minimum base, splits every node above k
// fanins (fanins first) and sweeps. k must be at least 2.
void split_network(network_record* network, int32_t k);
// 0 when the node already has at most k fanins, else 1 after splitting it.
int split_node(network_record* network, node_record* node, int32_t k);
int and_or_decomp(network_record* network, node_record* node, int32_t k);
void xln_decomp_and(network_record* network, node_record* node, int32_t k);
void xln_decomp_or(network_record* network, node_record* node, int32_t k);

enum gate_operation : int { GATE_AND = 0, GATE_OR = 1 };

// A balanced-by-groups tree of new free-standing nodes. The leaves are empty
// nodes (the caller gives them functions); every tree node other than a
// leaf combines at most k others.
struct gate_tree_record {
  std::vector<node_record*> leaves;      // in order
  std::vector<node_record*> tree_nodes;  // every node of the tree, root first
  node_record* root = nullptr;
};
gate_tree_record gate_tree(int32_t leaf_count, int32_t k, int operation);
