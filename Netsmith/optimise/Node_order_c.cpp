#include "optimise/Node_order_c.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "frame/DynArray.h"
#include "network/DFS_c.h"
#include "network/fan_c.h"
#include "optimise/Node_value_c.h"

namespace {

struct elimination_rank {
  node_record* node;
  int32_t position;  // in the depth-first order from the inputs
  int32_t depth;
};

bool fanouts_all_outputs(const node_record* node) {
  bool all = true;
  node_visit_fanouts(node, [&](const fanout_entry* entry) { all = all && entry->fanout->type == NODE_PRIMARY_OUTPUT; });
  return all;
}

// Counting a node's uses in its fanouts' factored forms factors them; the
// elimination estimates read those forms. The count itself orders nothing.
void factor_fanouts(node_record* node) {
  if (node->type == NODE_PRIMARY_OUTPUT || fanouts_all_outputs(node)) return;
  node_factored_uses(node);
}

}  // namespace

dyn_array* order_nodes_for_elimination(network_record* network) {
  dyn_array* order = network_dfs_from_input(network);
  int32_t count = array_count(order);
  // Every node comes after its fanouts, so walking backwards meets fanins first.
  std::unordered_map<const node_record*, int32_t> depth;
  std::vector<elimination_rank> ranks;
  for (int32_t i = count - 1; i >= 0; --i) {
    node_record* node = dfs_node_at(order, i);
    int32_t d = 0;
    for (int32_t k = 0; k < node->fanin_count; ++k) d = std::max(d, depth[node->fanin[k]]);
    depth[node] = node->type == NODE_PRIMARY_INPUT ? 0 : d + 1;
  }
  for (int32_t i = 0; i < count; ++i) {
    node_record* node = dfs_node_at(order, i);
    factor_fanouts(node);
    if (node->type != NODE_PRIMARY_OUTPUT) ranks.push_back({node, i, depth[node]});
  }
  array_free(order);
  std::sort(ranks.begin(), ranks.end(), [](const elimination_rank& a, const elimination_rank& b) {
    return a.depth != b.depth ? a.depth < b.depth : a.position > b.position;
  });
  dyn_array* result = array_create(sizeof(node_record*), int(ranks.size()) + 3);
  for (const elimination_rank& rank : ranks) array_push(result, rank.node);
  return result;
}
