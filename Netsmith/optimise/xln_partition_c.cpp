/*
 * Reduces a network by collapsing nodes into their fanouts while each fanout's counted fanins stay
 * within n. xln_partition_network alternates two steps until neither finds work: a trivial
 * collapse, which removes a node by merging it into all its fanouts, and a pairwise collapse,
 * which merges a node into single fanouts and leaves the clearing up to the sweep. Before a
 * trivial collapse, fanins can optionally be moved from a node into one of its fanins by way of
 * k_decomp, which makes the node smaller.
 */
#include "optimise/xln_partition_c.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "frame/DynArray.h"
#include "frame/MemManage.h"
#include "frame/MessageSink.h"
#include "frame/syTermination.h"
#include "network/Collapse_c.h"
#include "network/DFS_c.h"
#include "network/Node_func_c.h"
#include "network/fan_c.h"
#include "network/network_internal.h"
#include "network/nodemisc_c.h"
#include "optimise/Cube_set_c.h"
#include "optimise/sweep_c.h"
#include "optimise/xln_k_decomp_c.h"

namespace {

constexpr int simplify_with_off_set = 2;

const char* name_of(const node_record* node) { return node->name ? node->name : ""; }

std::string pair_text(const char* before, const node_record* a, const char* between, const node_record* b) {
  return std::string(before) + name_of(a) + between + name_of(b);
}

void to_stdout(const std::string& text) { sink_write_stream(1, text.c_str()); }

// The node's fanouts, each once, in fanout-list order.
std::vector<node_record*> distinct_fanouts(const node_record* node) {
  std::vector<node_record*> result;
  for (node_record* fanout : fanout_nodes(node))
    if (std::find(result.begin(), result.end(), fanout) == result.end()) result.push_back(fanout);
  return result;
}

void simplify_in_place(node_record* node) {
  node_record* simplified = node_simplify(node, nullptr, simplify_with_off_set);
  if (simplified) node_replace(node, simplified);
}

// How many of u's fanins the fanouts of u lack, summed over the fanouts.
int32_t missing_fanin_total(const node_record* u) {
  // For u(a, b) with fanouts w1(u, a) and w2(u, c), w1 lacks b and w2 lacks both, so the total is
  // 3.
  int32_t total = 0;
  for (const node_record* w : fanout_nodes(u))
    for (int32_t i = 0; i < u->fanin_count; ++i)
      if (node_find_fanin(w, u->fanin[i]) < 0) ++total;
  return total;
}

struct collapse_pair {
  node_record* fanin;   // u
  node_record* fanout;  // v
  int32_t total;
};

std::vector<collapse_pair> feasible_pairs(network_record* network, int32_t n) {
  std::vector<collapse_pair> pairs;
  std::unordered_map<const node_record*, int32_t> totals;
  for (node_record* v : nodes_of_list(network->nodes)) {
    if (v->type != NODE_INTERNAL) continue;
    for (int32_t i = 0; i < v->fanin_count; ++i) {
      node_record* u = v->fanin[i];
      if (u->type == NODE_PRIMARY_INPUT || xln_composite_fanin(v, u) > n) continue;
      // The total depends on u alone and the network does not change during this scan, so one
      // value per u serves all its pairs.
      auto known = totals.find(u);
      if (known == totals.end()) known = totals.emplace(u, missing_fanin_total(u)).first;
      pairs.push_back({u, v, known->second});
    }
  }
  return pairs;
}

// Pairs in order of increasing total, none whose fanin or fanout is the
// fanout of a pair taken before it.
std::vector<collapse_pair> chosen_pairs(std::vector<collapse_pair> pairs) {
  // A stable sort keeps pairs with equal totals in network order, so the choice among them does
  // not depend on the sort.
  std::stable_sort(pairs.begin(), pairs.end(),
                   [](const collapse_pair& a, const collapse_pair& b) { return a.total < b.total; });
  std::unordered_set<const node_record*> marked;
  std::vector<collapse_pair> taken;
  for (const collapse_pair& pair : pairs) {
    if (marked.count(pair.fanin) || marked.count(pair.fanout)) continue;
    // Only the fanout is marked, as it is the node whose function changes. Of (u, v), (u, w), (v,
    // x) in that order the first two are taken, and the third is refused because v no longer has
    // the fanins its count was based on.
    marked.insert(pair.fanout);
    taken.push_back(pair);
  }
  return taken;
}

void collapse_pairs(const std::vector<collapse_pair>& pairs, int32_t n) {
  for (const collapse_pair& pair : pairs) {
    // chosen_pairs refuses pairs touching an already changed node, so the count from
    // feasible_pairs should still hold; a larger one here ends the run.
    if (xln_composite_fanin(pair.fanout, pair.fanin) > n) {
      to_stdout(pair_text("composite fanin of (", pair.fanout, ", ", pair.fanin) + ") > " + std::to_string(n));
      terminate_run(1);
    }
    if (!node_collapse(pair.fanout, pair.fanin)) {
      to_stdout(pair_text("could not collapse ", pair.fanin, " into ", pair.fanout));
      terminate_run(1);
    }
    if (xln_verbosity > 1) sink_fail(pair_text("collapsed ", pair.fanin, " into ", pair.fanout).c_str());
  }
}

// A copy of the node in its network, without its names.
node_record* network_copy_of(node_record* node) {
  node_record* copy = node_clone(node);
  // The original keeps its names in the same network, so the copy must not carry them as well.
  mem_release(copy->name);
  mem_release(copy->short_name);
  copy->name = copy->short_name = nullptr;
  copy->type = NODE_UNASSIGNED;
  network_add_node(node->network, copy);
  return copy;
}

// The bound set of moving fanin into q: the fanin, then the fanins q brings
// into the collapsed copy that the node did not have.
std::vector<int32_t> move_bound_set(const node_record* node, node_record* fanin, const node_record* q,
                                    const node_record* copy) {
  std::vector<int32_t> bound;
  int32_t at = node_find_fanin(copy, fanin);
  if (at < 0) return bound;
  bound.push_back(at);
  for (int32_t i = 0; i < q->fanin_count; ++i) {
    node_record* x = q->fanin[i];
    // A fanin the node already had stays outside the bound set, since the root can read it
    // directly. For node(q, f, a) and q(a, b, c) the bound set is f, b, c; afterwards q computes
    // G(f, b, c) and node reads only a and q.
    if (node_find_fanin(node, x) >= 0) continue;
    int32_t position = node_find_fanin(copy, x);
    if (position >= 0 && std::find(bound.begin(), bound.end(), position) == bound.end()) bound.push_back(position);
  }
  return bound;
}

// node := F with its fanin G read from q instead; q := G.
void install_move(node_record* node, node_record* q, std::vector<node_record*>& parts) {
  node_record* root = parts[0];
  node_record* code = parts[1];
  node_record** fanins = fanin_array_copy(root->fanin, root->fanin_count);
  for (int32_t i = 0; i < root->fanin_count; ++i)
    if (fanins[i] == code) fanins[i] = q;
  // The root's cover is cloned before the root is freed, and the root goes before code is handed
  // to q because it still has code as a fanin.
  node_put_function(node, fanins, root->fanin_count, sf_clone(root->function));
  node_free(root);
  node_replace(q, code);
  for (std::size_t i = 2; i < parts.size(); ++i) node_free(parts[i]);
}

}  // namespace

int32_t xln_composite_fanin(const node_record* v, const node_record* u) {
  int32_t lacking = 0;
  for (int32_t i = 0; i < u->fanin_count; ++i)
    if (node_find_fanin(v, u->fanin[i]) < 0) ++lacking;
  // The -1 is u itself, which must be a fanin of v. For v(u, a, b) and u(a, c, d) the result is 3
  // - 1 + 2 = 4.
  return v->fanin_count - 1 + lacking;
}

int move_one_fanin(node_record* node, node_record* fanin, int32_t n) {
  network_record* network = node->network;
  for (node_record* q : std::vector<node_record*>(node->fanin, node->fanin + node->fanin_count)) {
    // q gets a new function, so no node but this one may read it. The single fanout also means
    // that fanin cannot depend on q, so no cycle arises. q may gain one fanin, hence the need for
    // fewer than n now.
    if (q == fanin || q->type != NODE_INTERNAL || node_num_fanout(q) != 1 || q->fanin_count >= n) continue;
    node_record* copy = network_copy_of(node);
    if (!node_collapse(copy, q)) {
      network_delete_node(network, copy);
      continue;
    }
    simplify_in_place(copy);
    std::vector<int32_t> bound = move_bound_set(node, fanin, q, copy);
    if (bound.size() <= 1) {
      network_delete_node(network, copy);
      continue;
    }
    // Only one code function is allowed because q is the one node that can hold it. k_decomp
    // rewrites the node it is given, so it works on the copy and a failed try leaves node as it
    // was.
    std::vector<node_record*> parts = k_decomp(copy, bound.data(), int32_t(bound.size()), 1);
    network_delete_node(network, copy);
    if (parts.size() < 2) {
      for (node_record* part : parts) node_free(part);
      continue;
    }
    install_move(node, q, parts);
    return 1;
  }
  return 0;
}

void move_fanins(node_record* node, int32_t n, int32_t max_fanins) {
  if (node->type != NODE_INTERNAL || node->fanin_count > max_fanins) return;
  // Iterates over a snapshot because a successful move replaces the node's fanin array; the lookup
  // skips fanins that an earlier move took away.
  for (node_record* fanin : std::vector<node_record*>(node->fanin, node->fanin + node->fanin_count))
    if (node_find_fanin(node, fanin) >= 0) move_one_fanin(node, fanin, n);
}

int xln_do_trivial_collapse_node(node_record* node, int32_t n, bool move, int32_t max_fanins) {
  if (move) move_fanins(node, n, max_fanins);
  if (node->type != NODE_INTERNAL) return 0;
  std::vector<node_record*> fanouts = distinct_fanouts(node);
  for (const node_record* w : fanouts)
    if (w->type == NODE_PRIMARY_OUTPUT) return 0;
  // Every fanout is checked before the first is changed, so the node is merged into all of them or
  // none. On 1 the caller has to delete it.
  for (const node_record* w : fanouts)
    if (xln_composite_fanin(w, node) > n) return 0;
  if (fanouts.empty()) {
    if (xln_verbosity >= 1)
      sink_fail((std::string("warning-- node ") + name_of(node) + " does not fanout anywhere").c_str());
    return 0;
  }
  for (node_record* w : fanouts) {
    node_collapse(w, node);
    simplify_in_place(w);
  }
  return 1;
}

int32_t xln_do_trivial_collapse_network(network_record* network, int32_t n, bool move, int32_t max_fanins) {
  int32_t total = 0;
  for (;;) {
    int32_t collapsed = 0;
    dyn_array* order = network_dfs(network);
    for (int32_t i = 0; i < array_count(order); ++i) {
      node_record* node = dfs_node_at(order, i);
      if (!xln_do_trivial_collapse_node(node, n, move, max_fanins)) continue;
      // Only the node just visited is deleted, so the entries still ahead in order stay valid.
      network_delete_node(network, node);
      ++collapsed;
    }
    array_free(order);
    if (xln_verbosity > 1)
      to_stdout("---collapsed " + std::to_string(collapsed) + " nodes in trivial collapse one iter");
    total += collapsed;
    // Moves alone do not count as progress. Each further pass needs a deleted node, so the loop
    // ends.
    if (collapsed == 0) break;
  }
  if (xln_verbosity > 1) to_stdout("---collapsed " + std::to_string(total) + " nodes in trivial collapse");
  return total;
}

void xln_partition_network(network_record* network, int32_t n, bool move, int32_t max_fanins) {
  for (;;) {
    bool changed = xln_do_trivial_collapse_network(network, n, move, max_fanins) > 0;
    std::vector<collapse_pair> pairs = feasible_pairs(network, n);
    if (!pairs.empty()) {
      collapse_pairs(chosen_pairs(std::move(pairs)), n);
      // collapse_pairs leaves the merged fanins in the network, even those that have lost their
      // last fanout; the sweep deletes them before the next round.
      network_sweep(network);
      changed = true;
    }
    if (!changed) return;
  }
}
