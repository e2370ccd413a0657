/*
 * Collapses fanins into the internal nodes of a network, walking it in depth-first order and
 * cleaning up once the order array is freed.
 */
#include "optimise/Net_collapse_c.h"

#include "frame/DynArray.h"
#include "network/Collapse_c.h"
#include "network/DFS_c.h"
#include "optimise/sweep_c.h"

int node_collapse_fanins(node_record* node) {
  int collapsed = 0;
  for (bool again = true; again;) {
    again = false;
    // A collapse changes the fanin list, so the scan stops there and starts again from index 0; a
    // pass without a collapse ends it.
    for (int32_t i = 0; i < node->fanin_count && !again; ++i) again = node_collapse(node, node->fanin[i]) != 0;
    collapsed |= again;
  }
  return collapsed;
}

int network_collapse_all(network_record* network) {
  int changed = 0;
  // Fanins first: each node then takes in fanins that are two-level already.
  dyn_array* order = network_dfs(network);
  for (int32_t i = 0; i < array_count(order); ++i) {
    node_record* node = dfs_node_at(order, i);
    if (node->type == NODE_INTERNAL) changed |= node_collapse_fanins(node);
  }
  array_free(order);
  changed |= network_cleanup(network);
  return changed;
}
