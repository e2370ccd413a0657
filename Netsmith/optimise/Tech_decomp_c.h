#pragma once
// Technology decomposition: every complex node becomes an OR of single-cube
// nodes, and every AND and OR node a balanced tree of gates within a fanin
// limit. Variants leave exclusive-or, equivalence or multiplexer nodes whole
// for targets that have such cells. Also the simplify-and-sweep loops of the
// optimiser scripts.
#include <cstdint>
#include <vector>

#include "network/Network_util_c.h"

// Two passes of: unate-recursive re-minimisation of every internal node
// (kept only when smaller), then a sweep.
void network_simplify_twice(network_record* network);
// A sweep, then network_simplify_twice for as long as each pass lowers the
// number of internal nodes.
void network_simplify_repeat(network_record* network);

// A limit of 0 or less leaves that gate kind out: its nodes are complemented
// into the other kind first. Limits of 1 are refused like 0 (a tree of
// one-input gates never ends).
void network_tech_decomp(network_record* network, int32_t and_limit, int32_t or_limit);
// The same, keeping two-input XOR and XNOR nodes whole; the result of the
// final sweep.
int network_tech_decomp_keep_xor_xnor(network_record* network, int32_t and_limit, int32_t or_limit);
int network_tech_decomp_keep_xor(network_record* network, int32_t and_limit, int32_t or_limit);
// Also keeps 2:1 multiplexers with data inputs of either phase.
int network_tech_decomp_keep_xor_xnor_mux(network_record* network, int32_t and_limit, int32_t or_limit);

// A complex node becomes the OR of new single-cube nodes added to the
// network; other nodes are left alone.
void node_to_sum_of_cube_nodes(network_record* network, node_record* node);

// Splits an AND (OR) node of the network into a tree of gates with at most
// limit fanins each; the new gates join the network. A limit below 2 or a
// node of another kind is reported and the node is left as it was; a fanin
// that is not unate is reported and its leaf reads what the cover reads at
// its position.
void decomp_and(network_record* network, node_record* node, int32_t limit);
void decomp_or(network_record* network, node_record* node, int32_t limit);

using gate_op = node_record* (*)(node_record*, node_record*);
// The shape of a gate tree over n inputs: the leaves (new empty nodes, in
// input order), every new node (the root first, every node before the nodes
// it reads) and the root. False, with nothing built, for n < 1 or a limit
// below 2.
bool gate_tree_build(int32_t n, int32_t limit, gate_op op, std::vector<node_record*>* leaves,
                     std::vector<node_record*>* nodes, node_record** root);
