#include "optimise/Resub_c.h"

#include <algorithm>
#include <vector>

#include "frame/DynArray.h"
#include "frame/LIST.h"
#include "frame/MessageSink.h"
#include "network/DFS_c.h"
#include "optimise/Cube_set_c.h"
#include "optimise/Divide_c.h"

namespace {

// The fanouts of every fanin, by id, each once.
std::vector<node_record*> resub_candidates(node_record* node) {
  std::vector<node_record*> candidates;
  for (int32_t i = 0; i < node->fanin_count; ++i) {
    dyn_array* fanouts = network_tfo(node->fanin[i], 1);
    for (int32_t k = 0; k < array_count(fanouts); ++k) candidates.push_back(dfs_node_at(fanouts, k));
    array_free(fanouts);
  }
  std::sort(candidates.begin(), candidates.end(),
            [](const node_record* a, const node_record* b) { return a->id < b->id; });
  candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
  return candidates;
}

// A node's fanins and cube words (headers left out): equal snapshots are
// the same function written the same way.
struct function_snapshot {
  std::vector<node_record*> fanins;
  std::vector<unsigned> words;

  explicit function_snapshot(const node_record* node) : fanins(node->fanin, node->fanin + node->fanin_count) {
    const sf_family* cover = node->function;
    for (int32_t c = 0; cover && c < cover->count; ++c) {
      const unsigned* cube = sf_set_at(cover, c);
      words.insert(words.end(), cube + 1, cube + cover->words_per_set);
    }
  }
  bool operator==(const function_snapshot&) const = default;
};

// Dividing by a divisor without literals (a constant over fanins) rewrites
// the node into itself; that is no change, or the passes would never end.
bool substitute_changes(node_record* node, node_record* candidate, int use_complement) {
  function_snapshot before(node);
  return node_substitute(node, candidate, use_complement) && !(function_snapshot(node) == before);
}

void warn_boolean() {
  sink_fail("WarningNot : Boolean resub has not been ");
  sink_fail("implemented, algebraic resub is used.\\n");
}

}  // namespace

int resub_node_alg(node_record* node, int use_complement) {
  if (node->type == NODE_PRIMARY_INPUT || node->type == NODE_PRIMARY_OUTPUT) return 0;
  int changed = 0;
  for (node_record* candidate : resub_candidates(node))
    if (substitute_changes(node, candidate, use_complement)) changed = 1;
  return changed;
}

void resub_network_alg(network_record* network, int use_complement) {
  for (bool changed = true; changed;) {
    changed = false;
    for (node_record* node : list_to_vector<node_record*>(network->nodes))
      if (resub_node_alg(node, use_complement)) changed = true;
  }
}

int resub_node_bool(node_record* node) {
  warn_boolean();
  return resub_node_alg(node, 1);
}

void resub_network_bool(network_record* network) {
  warn_boolean();
  resub_network_alg(network, 1);
}
