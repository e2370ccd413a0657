#include "optimise/Cluster_c.h"

#include <algorithm>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "frame/DynArray.h"
#include "network/DFS_c.h"
#include "network/Latch_c.h"
#include "network/Net_seq_c.h"
#include "network/Node_func_c.h"
#include "network/fan_c.h"
#include "optimise/sweep_c.h"

namespace {

// A fanout that is an output: the node ends a cluster whatever its label.
constexpr int32_t output_label = 1 << 30;

struct pal_cluster {
  int32_t number = 0;
  std::unordered_set<node_record*> members;
  node_record* root = nullptr;
  int32_t label = 0;
};

struct pal_label_record {
  int32_t label = -1;
  int32_t new_label = -1;
  int32_t weight = 1;  // 0 for an inverter: it costs a PAL stage nothing
  unsigned char root = 0;
  std::vector<pal_cluster*> clusters;
};

std::vector<node_record*> fanouts_of(const node_record* node) {
  std::vector<node_record*> fanouts;
  node_visit_fanouts(node, [&](const fanout_entry* entry) { fanouts.push_back(entry->fanout); });
  return fanouts;
}

class clustering {
 public:
  clustering(network_record* network, int32_t cluster_size) : network_(network), size_(cluster_size) {
    dyn_array* order = network_dfs(network);
    for (int32_t i = 0; i < array_count(order); ++i) {
      node_record* node = dfs_node_at(order, i);
      if (node->type != NODE_INTERNAL) continue;
      internal_.push_back(node);
      records_[node].weight = node_function(node) == NODE_FUNC_INVERTER ? 0 : 1;
    }
    array_free(order);
  }

  int32_t label_nodes() {
    int32_t levels = 0;
    for (node_record* node : internal_) {
      int32_t base = -1;
      for (int32_t i = 0; i < node->fanin_count; ++i) base = std::max(base, label_of(node->fanin[i]));
      pal_label_record& record = records_[node];
      record.label = base < 0 ? 0 : base;
      if (base >= 0 && weight(node, base, size_) > size_) record.label = base + 1;
      levels = std::max(levels, record.label);
    }
    return levels;
  }

  void merge_clusters() {
    for (auto it = internal_.rbegin(); it != internal_.rend(); ++it) {
      node_record* node = *it;
      int32_t label = label_of(node);
      if (label <= 0 || label >= cluster_end(node)) continue;
      int32_t budget = weight(node, label, size_);
      if (budget >= size_) continue;
      for (int32_t i = 0; i < node->fanin_count; ++i) merge_visit(node->fanin[i], label, budget);
    }
  }

  void form_clusters() {
    for (auto it = internal_.rbegin(); it != internal_.rend(); ++it) {
      node_record* root = *it;
      int32_t label = label_of(root);
      if (label >= cluster_end(root)) continue;
      clusters_.push_back(std::make_unique<pal_cluster>());
      pal_cluster* cluster = clusters_.back().get();
      cluster->root = root;
      cluster->label = label;
      records_[root].root = 1;
      for (node_record* member : reach(root, label)) {
        cluster->members.insert(member);
        records_[member].clusters.push_back(cluster);
      }
    }
    records_.clear();
  }

  int32_t cut_clusters() {
    int32_t inserted = 0;
    for (const auto& cluster : clusters_)
      if (cut(cluster->root)) ++inserted;
    return inserted;
  }

 private:
  // -1 for a primary input or a node without a record.
  int32_t label_of(const node_record* node) const {
    auto found = records_.find(const_cast<node_record*>(node));
    return found == records_.end() ? -1 : found->second.label;
  }

  // The node's label raised to its fanouts' labels: a node below it is the
  // root of a cluster.
  int32_t cluster_end(const node_record* node) const {
    int32_t end = label_of(node);
    for (node_record* fanout : fanouts_of(node))
      end = std::max(end, fanout->type == NODE_PRIMARY_OUTPUT ? output_label : label_of(fanout));
    return end;
  }

  // The internal nodes reached from x backwards through fanins, x included,
  // stopping at inputs and at labels below the given one.
  std::vector<node_record*> reach(node_record* x, int32_t label) const {
    std::vector<node_record*> found{x}, stack{x};
    std::unordered_set<node_record*> seen{x};
    while (!stack.empty()) {
      node_record* node = stack.back();
      stack.pop_back();
      for (int32_t i = 0; i < node->fanin_count; ++i) {
        node_record* fanin = node->fanin[i];
        if (fanin->type == NODE_PRIMARY_INPUT || label_of(fanin) < label || !seen.insert(fanin).second) continue;
        found.push_back(fanin);
        stack.push_back(fanin);
      }
    }
    return found;
  }

  // The cluster weight of x at the label; the walk stops as soon as the sum
  // passes cap, which is all any caller needs to know.
  int32_t weight(node_record* x, int32_t label, int32_t cap) const {
    std::vector<node_record*> stack{x};
    std::unordered_set<node_record*> seen{x};
    int32_t total = 0;
    while (!stack.empty()) {
      node_record* node = stack.back();
      stack.pop_back();
      total += records_.at(node).weight;
      if (total > cap) return total;
      for (int32_t i = 0; i < node->fanin_count; ++i) {
        node_record* fanin = node->fanin[i];
        if (fanin->type == NODE_PRIMARY_INPUT || label_of(fanin) < label || !seen.insert(fanin).second) continue;
        stack.push_back(fanin);
      }
    }
    return total;
  }

  // A cone may join the cluster above only when nothing in it, nor any of
  // its fanins, is shared with other logic.
  bool cone_unshared(const std::vector<node_record*>& cone) const {
    for (node_record* node : cone) {
      if (node_num_fanout(node) > 1) return false;
      for (int32_t i = 0; i < node->fanin_count; ++i)
        if (node_num_fanout(node->fanin[i]) > 1) return false;
    }
    return true;
  }

  void merge_visit(node_record* q, int32_t label, int32_t& budget) {
    if (q->type != NODE_INTERNAL || !records_.count(q)) return;
    int32_t own = label_of(q);
    if (own >= label) {
      for (int32_t i = 0; i < q->fanin_count; ++i) merge_visit(q->fanin[i], label, budget);
      return;
    }
    std::vector<node_record*> cone = reach(q, own);
    if (!cone_unshared(cone)) return;
    int32_t joined = weight(q, own, size_ - budget - 1);
    if (joined + budget >= size_) return;
    budget += joined;
    for (node_record* node : cone) records_[node].new_label = label;
    for (node_record* node : cone) records_[node].label = records_[node].new_label;
  }

  // The root's readers switch to a new input, fed from a new output on the
  // root through an asynchronous latch.
  bool cut(node_record* root) {
    std::vector<node_record*> fanouts = fanouts_of(root);
    bool feeds_logic = std::any_of(fanouts.begin(), fanouts.end(),
                                   [](const node_record* fanout) { return fanout->type != NODE_PRIMARY_OUTPUT; });
    if (!feeds_logic) return false;
    node_record* input = node_new();
    network_make_primary_input(network_, input);
    for (node_record* fanout : fanouts) node_patch_fanin(fanout, root, input);
    node_record* output = network_add_primary_output(network_, root);
    latch_record* latch = nullptr;
    network_create_latch(network_, &latch, output, input);
    if (!latch) return false;
    latch_put_synch_type(latch, LATCH_ASYNCH);
    return true;
  }

  network_record* network_;
  int32_t size_;
  std::vector<node_record*> internal_;  // depth-first, fanins first
  std::unordered_map<node_record*, pal_label_record> records_;
  std::vector<std::unique_ptr<pal_cluster>> clusters_;
};

}  // namespace

network_record* pal_cluster_network(network_record* network, int32_t* levels, int32_t* inserted,
                                    int32_t cluster_size) {
  clustering work(network, cluster_size);
  *levels = work.label_nodes();
  work.merge_clusters();
  work.form_clusters();
  *inserted = work.cut_clusters();
  network_sweep(network);
  return network;
}
