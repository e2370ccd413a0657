#pragma once
// Decomposition of a node into a tree of simpler nodes: recursively by a
// divisor function, or into blocks of cubes with disjoint supports. A
// result is an array of new nodes (node_record*): element 0 the rewritten
// root, then the nodes it refers to.
#include "network/Nodeutil_c.h"
#include "optimise/Divisor_c.h"

struct dyn_array;
struct sparse_matrix;

// *acc := op(*acc, literal of x in the phase, 1 positive); the old *acc is freed.
void node_combine_literal(node_record** acc, node_record* x, int phase, node_record* (*op)(node_record*, node_record*));
// AND of the literals of cube i, starting from the constant 1.
node_record* node_cube_node(node_record* node, int32_t i);
// Takes the node; nil when a found divisor could not be substituted.
dyn_array* decomp_recursive(node_record* node, divisor_fn fn);
// Rows are cubes, columns fanin positions (user word the fanin); element
// data 1 for a positive, 0 for a complemented literal.
sparse_matrix* decomp_node_matrix(node_record* node);
node_record* decomp_matrix_node(const sparse_matrix* matrix);
// 1 with two new matrices when the rows split into two groups sharing no
// column, else 0.
int sm_block_partition(sparse_matrix* matrix, sparse_matrix** first, sparse_matrix** second);
dyn_array* decomp_disjoint(node_record* node);

// Decompose one internal node in place; the new nodes join the network.
void decomp_node_quick(network_record* network, node_record* node);
void decomp_node_good(network_record* network, node_record* node);
void decomp_node_disjoint(network_record* network, node_record* node);
void network_decompose_quick(network_record* network);
