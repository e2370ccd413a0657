#pragma once
// Factored forms: an expression tree of AND, OR and inverters over a node's
// fanins, built by recursive algebraic factoring with a divisor function.
// The tree is owned by its node (factored_form slot) and kept sound by four
// node daemons: cleared on allocation, freed on freeing and on every
// function change, deep-copied on duplication.
#include <cstdint>

#include "network/Nodeutil_c.h"

struct dyn_array;

enum : unsigned char { FT_ZERO = 0, FT_ONE = 1, FT_AND = 2, FT_OR = 3, FT_INV = 4, FT_LEAF = 5 };

struct ft_node {
  unsigned char type;
  int32_t index;  // leaf: position in the owning node's fanin array; else -1
  int32_t spare;
  ft_node* first_child;
  ft_node* next_sibling;
};

// Registers the four daemons once (again after the daemon lists were cleared).
void factor_daemons_init();

inline ft_node* node_factored_form(const node_record* node) { return static_cast<ft_node*>(node->factored_form); }
// (Re)builds the node's factored form with the quick / good divisor. A node
// without a function (a primary input) gets none.
void factor_quick(node_record* node);
void factor_good(node_record* node);
void factor_if_needed(node_record* node);

// Visit fn: 1 stops the walk.
using ft_visit_fn = int (*)(node_record* node, ft_node* ft, void* data);
// Factors when needed, then visits the tree: order 0 pre-order, 1 post-order.
void ft_foreach(node_record* node, ft_visit_fn fn, void* data, int order);

// New nodes realising the factored form, element 0 the root (the caller
// frees them); a buffer (or a primary output) gives the one positive literal
// of its fanin; a node without a function gives none.
dyn_array* node_factor_into_nodes(node_record* node);
// New nodes of a subtree of node's form; *root is the node standing for it
// (a fanin of node itself for a leaf).
dyn_array* factor_to_nodes(node_record* node, const ft_node* ft, node_record** root);
// Leaves of the factored form; 0 for primary inputs and outputs.
int32_t ft_leaf_count(node_record* node);
