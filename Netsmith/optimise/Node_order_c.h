#pragma once
// Orders and levels of nodes for the optimisation loops.
#include <cstdint>

struct dyn_array;
struct hash_table;
struct network_record;
struct node_record;

// Every node but the primary outputs, shallowest first (depth 0 for primary
// inputs, else 1 + the deepest fanin), equal depths the later in the
// depth-first order from the inputs first. Computing it factors the fanouts
// (their forms are what the elimination estimates read). A new array of
// node_record* the caller frees.
dyn_array* order_nodes_for_elimination(network_record* network);

// Sorts an array of node_record* in place by decreasing literal count of
// the nodes' factored forms (equal counts as the record sort leaves them).
void order_by_factored_literals(dyn_array* nodes);

// Node -> level (an intptr_t value): primary inputs 0, every other node 1 +
// its highest fanin. A new pointer-keyed table the caller frees with
// hash_table_free.
hash_table* node_level_table(network_record* network);
// The node's level in the table; -1 when it is not in it.
int32_t node_level(hash_table* levels, const node_record* node);
