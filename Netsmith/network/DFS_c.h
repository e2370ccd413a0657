#pragma once
// Depth-first orders over a network. Each result is a new dyn_array of
// node_record* that the caller frees.
#include <cstdint>

#include "network/Network_util_c.h"

struct dyn_array;

// Every node reachable from the roots, each after all of its fanins.
dyn_array* network_dfs(network_record* network);
// Every node reachable from the roots, each after all of its fanouts.
dyn_array* network_dfs_from_input(network_record* network);
// The transitive fanin (fanout) of node, itself excluded, at most limit levels.
dyn_array* network_tfi(node_record* node, int32_t limit);
dyn_array* network_tfo(node_record* node, int32_t limit);

// The i-th node of a traversal result.
node_record* dfs_node_at(dyn_array* order, int32_t index);
