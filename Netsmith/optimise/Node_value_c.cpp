/*
 * Estimates how many literals a network gains or loses when a node is substituted into its
 * readers. node_value first sorts out the nodes that cannot be eliminated, then takes the use
 * count from node_factored_uses and weighs it against the node's own leaf count. The query is not
 * free of side effects, since node_factored_uses may factor fanouts again.
 */
#include "optimise/Node_value_c.h"

#include <vector>

#include "network/fan_c.h"
#include "optimise/Factor_c.h"

namespace {

bool is_terminal(const node_record* node) { return node->type == NODE_PRIMARY_INPUT || node->type == NODE_PRIMARY_OUTPUT; }

std::vector<node_record*> fanouts_of(node_record* node) {
  std::vector<node_record*> fanouts;
  fanout_walk* walk = fanout_loop_start(node);
  node_record* fanout = nullptr;
  while (fanout_loop_next(walk, &fanout)) fanouts.push_back(fanout);
  return fanouts;
}

// An internal fanout that has the node twice among its fanins, nil when none.
node_record* repeated_fanout(node_record* node) {
  std::vector<node_record*> fanouts = fanouts_of(node);
  for (std::size_t i = 0; i < fanouts.size(); ++i)
    for (std::size_t j = i + 1; j < fanouts.size(); ++j)
      if (fanouts[i] == fanouts[j] && fanouts[i]->type != NODE_PRIMARY_OUTPUT) return fanouts[i];
  return nullptr;
}

struct leaf_count {
  node_record* of;
  int32_t count;
};

int count_leaves_of(node_record* owner, ft_node* ft, void* data) {
  auto* leaves = static_cast<leaf_count*>(data);
  // A leaf names its variable by position in the owner's fanin array, so the match goes through
  // that array.
  if (ft->type == FT_LEAF && owner->fanin[ft->index] == leaves->of) ++leaves->count;
  return 0;
}

}  // namespace

int32_t node_factored_uses(node_record* node) {
  std::vector<node_record*> fanouts = fanouts_of(node);
  // Factoring again merges the repeated fanin; each pass removes one.
  for (std::size_t pass = 0; pass < fanouts.size(); ++pass) {
    node_record* repeated = repeated_fanout(node);
    if (!repeated) break;
    factor_quick(repeated);
  }
  int32_t uses = 0;
  // The fanouts are read afresh because factoring again can change which connections exist.
  for (node_record* fanout : fanouts_of(node)) {
    if (fanout->type == NODE_PRIMARY_OUTPUT) continue;
    leaf_count leaves{node, 0};
    ft_foreach(fanout, count_leaves_of, &leaves, 0);
    uses += leaves.count;
  }
  return uses;
}

int32_t node_value(node_record* node) {
  if (is_terminal(node)) return INFINITY_VALUE;
  std::vector<node_record*> fanouts = fanouts_of(node);
  bool any_internal = false, drives_output = false;
  for (node_record* fanout : fanouts) {
    any_internal = any_internal || fanout->type == NODE_INTERNAL;
    drives_output = drives_output || fanout->type == NODE_PRIMARY_OUTPUT;
  }
  if (!any_internal) return INFINITY_VALUE;
  // With one fanout, which must be internal here, the answer is fixed and no fanout is factored
  // again.
  if (fanouts.size() == 1) return -1;
  int32_t uses = node_factored_uses(node);
  int32_t literals = ft_leaf_count(node);
  // The node must stay for the output, so its own literals are not saved.
  if (drives_output) return uses * literals - uses;
  // With 3 uses and 4 literals, 12 literals appear while 3 leaves and the node's own 4 vanish,
  // giving 5.
  return uses * literals - uses - literals;
}
