#pragma once
// Conversion between nodes and cube-literal matrices: one row per cube, the
// literal of the node with index i in column 2i (positive) or 2i+1
// (complemented). The conversion state (the node index, optional node
// copies) is one module-level instance: start, use, end in one sequence.
#include <cstdint>

#include "network/Nodeutil_c.h"

struct nodeindex;
struct sparse_matrix;

// Indexes every node of the network except primary outputs, in node-list
// order; with keep_copies each node's copy is kept at its index.
void conv_network_start(network_record* network, int keep_copies);
// Indexes the node's fanins in fanin order, then the node.
void conv_node_start(node_record* node);
void conv_end(int keep_copies);
// conv_node_start for a scope; ends the conversion also when the run ends
// inside it, so that the next run can convert again.
struct conv_node_scope {
  explicit conv_node_scope(node_record* node);
  ~conv_node_scope();
  conv_node_scope(const conv_node_scope&) = delete;
  conv_node_scope& operator=(const conv_node_scope&) = delete;
};
nodeindex* conv_nodeindex();
// The copy kept at index i (conv_network_start with keep_copies).
node_record* conv_node_copy(int32_t i);

// Appends one row per cube of the node's cover, each element holding a new
// value cell {1, index of the node, row}.
void node_to_cube_matrix(node_record* node, sparse_matrix* matrix);
// A new node with one cube per row of the matrix, in row order.
node_record* ex_sm_to_node(const sparse_matrix* matrix);
