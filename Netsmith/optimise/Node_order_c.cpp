/*
 * Ranks network nodes by depth or by factored size, and tabulates their levels. The elimination
 * order walks one depth-first array backwards for depths, then forwards to factor fanouts, and
 * sorts the nodes that are not primary outputs. The literal order rearranges the caller's array in
 * place. The level table is filled through the same lookup that its readers use.
 */
#include "optimise/Node_order_c.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "frame/DynArray.h"
#include "frame/ST.h"
#include "frame/qsort_c.h"
#include "network/DFS_c.h"
#include "network/fan_c.h"
#include "optimise/Factor_c.h"
#include "optimise/Node_value_c.h"

namespace {

struct elimination_rank {
  node_record* node;
  int32_t position;  // in the depth-first order from the inputs
  int32_t depth;
};

// Also true for a node with no fanouts, so factor_fanouts skips such a node too.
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
    // A node without fanins that is not a primary input gets depth 1, not 0; fanins at depths 0
    // and 2 give 3.
    depth[node] = node->type == NODE_PRIMARY_INPUT ? 0 : d + 1;
  }
  for (int32_t i = 0; i < count; ++i) {
    node_record* node = dfs_node_at(order, i);
    factor_fanouts(node);
    if (node->type != NODE_PRIMARY_OUTPUT) ranks.push_back({node, i, depth[node]});
  }
  // The ranks hold the node pointers themselves, so the array can go before the sort.
  array_free(order);
  // Positions are unique, so no two ranks tie and the unstable sort still gives one fixed result:
  // (depth 1, position 2), (1, 5), (2, 0) come out as positions 5, 2, 0.
  std::sort(ranks.begin(), ranks.end(), [](const elimination_rank& a, const elimination_rank& b) {
    return a.depth != b.depth ? a.depth < b.depth : a.position > b.position;
  });
  dyn_array* result = array_create(sizeof(node_record*), int(ranks.size()) + 3);
  for (const elimination_rank& rank : ranks) array_push(result, rank.node);
  return result;
}

namespace {

struct literal_rank {
  node_record* node;
  int32_t literals;
};

int more_literals_first(const void* a, const void* b) {
  int32_t la = static_cast<const literal_rank*>(a)->literals, lb = static_cast<const literal_rank*>(b)->literals;
  return la > lb ? -1 : la < lb ? 1 : 0;
}

}  // namespace

void order_by_factored_literals(dyn_array* nodes) {
  // Each count once: counting factors the node.
  std::vector<literal_rank> ranks;
  for (int32_t i = 0; i < array_count(nodes); ++i) {
    node_record* node = array_get<node_record*>(nodes, i);
    ranks.push_back({node, ft_leaf_count(node)});
  }
  sort_records(ranks.data(), int(ranks.size()), int(sizeof(literal_rank)), more_literals_first);
  for (std::size_t i = 0; i < ranks.size(); ++i) array_store(nodes, int(i), ranks[i].node);
}

hash_table* node_level_table(network_record* network) {
  hash_table* levels = hash_table_create(compare_pointer_keys, hash_pointer_key);
  dyn_array* order = network_dfs(network);
  for (int32_t i = 0; i < array_count(order); ++i) {
    node_record* node = dfs_node_at(order, i);
    intptr_t level = 0;
    if (node->type != NODE_PRIMARY_INPUT) {
      // Relies on fanins preceding their fanouts in the order: a fanin not yet in the table reads
      // as -1 and would count as level 0.
      for (int32_t k = 0; k < node->fanin_count; ++k) level = std::max<intptr_t>(level, node_level(levels, node->fanin[k]));
      ++level;
    }
    // The level is stored in the pointer itself, so level 0 is a null value.
    hash_table_insert(levels, node, reinterpret_cast<void*>(level));
  }
  array_free(order);
  return levels;
}

int32_t node_level(hash_table* levels, const node_record* node) {
  void* value = nullptr;
  // Presence is decided by the lookup's result, since a null value is a valid level 0.
  if (!hash_table_lookup(levels, node, &value)) return -1;
  return int32_t(reinterpret_cast<intptr_t>(value));
}
