#include "optimise/Cut_cycles_c.h"

#include <utility>
#include <vector>

#include "frame/ErrorMsg_c.h"
#include "frame/LIST.h"
#include "network/Latch_c.h"
#include "network/Net_seq_c.h"
#include "network/Node_func_c.h"
#include "network/fan_c.h"

namespace {

// One depth-first search over the fanins. A node on the current path is
// marked on-path, a finished one done; the path itself is the stack, in the
// order the nodes were entered. The marks live in the nodes' scratch words,
// which the search gives back as it found them.
class cycle_search {
 public:
  cycle_search() = default;
  cycle_search(const cycle_search&) = delete;
  cycle_search& operator=(const cycle_search&) = delete;
  ~cycle_search() {
    for (auto& [node, scratch] : touched_) node->scratch = scratch;
  }

  // True when a cycle was met; the path then runs from the search's start
  // to the node met again.
  bool visit(node_record* root) {
    if (marked(root)) return false;
    enter(root);
    while (!path_.empty()) {
      frame& top = path_.back();
      if (top.next == top.node->fanin_count) {
        top.node->scratch = done();
        path_.pop_back();
        continue;
      }
      node_record* fanin = top.node->fanin[top.next++];
      if (!marked(fanin))
        enter(fanin);
      else if (fanin->scratch == on_path())
        return true;
    }
    return false;
  }

  // The node on the path with the most fanouts, the earliest on a tie.
  node_record* cut_point() const {
    node_record* best = nullptr;
    int most = -1;
    for (const frame& f : path_) {
      int fanouts = node_num_fanout(f.node);
      if (fanouts > most) {
        most = fanouts;
        best = f.node;
      }
    }
    return best;
  }

 private:
  struct frame {
    node_record* node;
    int32_t next;
  };
  void* on_path() { return &path_; }
  void* done() { return &touched_; }
  bool marked(const node_record* node) { return node->scratch == on_path() || node->scratch == done(); }
  void enter(node_record* node) {
    touched_.emplace_back(node, node->scratch);
    node->scratch = on_path();
    path_.push_back({node, 0});
  }
  std::vector<std::pair<node_record*, void*>> touched_;
  std::vector<frame> path_;
};

// The node's readers read a buffer fed through a new cut register instead.
void cut_at(network_record* network, node_record* node) {
  node_record* buffer = node_make_literal(node, 1);
  network_add_node(network, buffer);
  std::vector<node_record*> readers;
  node_visit_fanouts(node, [&](const fanout_entry* entry) {
    if (entry->fanout != buffer) readers.push_back(entry->fanout);
  });
  for (node_record* reader : readers) node_patch_fanin(reader, node, buffer);
  latch_record* latch = nullptr;
  network_create_latch(network, &latch, node, buffer);
  // Without the register the search would find the same cycle forever.
  Assert(latch != nullptr, "Cut_cycles_c", __LINE__);
  latch_put_synch_type(latch, LATCH_CO);
  latch_put_initial_value(latch, LATCH_INIT_DONT_CARE);
}

}  // namespace

int network_find_cycle_and_cut(network_record* network) {
  cycle_search search;
  bool found = false;
  for (node_record* output : list_to_vector<node_record*>(network->outputs))
    if (!found) found = search.visit(output->fanin[0]);
  for (node_record* node : list_to_vector<node_record*>(network->nodes))
    if (!found) found = search.visit(node);
  if (!found) return 1;
  if (node_record* node = search.cut_point()) cut_at(network, node);
  return 0;
}

int network_cut_cycles(network_record* network) {
  while (!network_find_cycle_and_cut(network)) {
  }
  return 1;
}
