/*
 * Collapses cheap nodes of a network into their fanouts, pass after pass, until a pass changes
 * nothing. Each pass cleans the network, takes a fresh elimination order, lowers the cube limit,
 * and tests a node against its fanouts before collapsing it into them. A node that fails a test is
 * remembered by id and skipped until a collapse alters it or a node it feeds. The cube test works
 * on factored forms and falls back to a trial collapse on a copy.
 */
#include "optimise/Eliminate_c.h"

#include <algorithm>
#include <unordered_set>
#include <vector>

#include "frame/DynArray.h"
#include "network/Collapse_c.h"
#include "network/DFS_c.h"
#include "network/Input_phase_c.h"
#include "network/Node_func_c.h"
#include "network/fan_c.h"
#include "optimise/Factor_c.h"
#include "optimise/Node_order_c.h"
#include "optimise/Node_value_c.h"
#include "optimise/sweep_c.h"

namespace {

// Size limits of one collapse.
constexpr int64_t max_cube_fanin_product = 500;
constexpr int32_t max_joint_fanins = 28;

int64_t saturate(int64_t x) { return std::clamp<int64_t>(x, -INFINITY_VALUE, INFINITY_VALUE); }

// Returns a snapshot, so that a caller can collapse nodes, which relinks fanouts, without walking
// a list that changes under it.
std::vector<node_record*> fanouts_of(const node_record* node) {
  std::vector<node_record*> fanouts;
  node_visit_fanouts(node, [&](const fanout_entry* entry) { fanouts.push_back(entry->fanout); });
  return fanouts;
}

bool drives_output(const node_record* node) {
  for (node_record* fanout : fanouts_of(node))
    if (fanout->type == NODE_PRIMARY_OUTPUT) return true;
  return false;
}

int64_t cube_fanin_product(const node_record* node) { return int64_t(node_num_cube(node)) * node->fanin_count; }

// Size of the union of both fanin sets. With node as a and its fanout as b, node itself is
// counted, since it is one of b's fanins: 3 and 4 fanins with 1 shared give 6, though at most 5
// remain after the collapse.
int32_t joint_fanins(const node_record* a, const node_record* b) {
  std::unordered_set<const node_record*> of_a(a->fanin, a->fanin + a->fanin_count);
  int32_t shared = 0;
  for (int32_t i = 0; i < b->fanin_count; ++i) shared += of_a.count(b->fanin[i]) ? 1 : 0;
  return a->fanin_count + b->fanin_count - shared;
}

// Evaluates fanout's form with node's leaves counting node's cubes and its
// inverted leaves counting the complement estimate.
struct estimate_walk {
  const node_record* fanout;
  const node_record* node;
  int64_t node_cubes;
  int64_t complement_cubes;

  bool is_node_leaf(const ft_node* ft) const {
    return ft && ft->type == FT_LEAF && fanout->fanin[ft->index] == node;
  }

  int64_t child(const ft_node* ft, unsigned char parent) const {
    switch (ft->type) {
      case FT_ZERO:
      case FT_ONE:
        return parent == FT_AND ? 0 : 1;
      case FT_LEAF:
        return is_node_leaf(ft) ? node_cubes : 1;
      case FT_INV:
        return is_node_leaf(ft->first_child) ? complement_cubes : 1;
      case FT_AND:
      case FT_OR:
        return operation(ft);
      default:
        return 1;
    }
  }

  // An AND multiplies its children and an OR adds them, as multiplying out would. For (n + b)(c +
  // d) with 3 cubes in n this gives (3 + 1) * (1 + 1) = 8. Clamping at each step keeps long
  // products from overflowing.
  int64_t operation(const ft_node* ft) const {
    int64_t total = ft->type == FT_AND ? 1 : 0;
    for (const ft_node* c = ft->first_child; c; c = c->next_sibling)
      total = saturate(ft->type == FT_AND ? total * child(c, ft->type) : total + child(c, ft->type));
    return total;
  }

  int64_t root(const ft_node* ft) const { return ft->type == FT_AND || ft->type == FT_OR ? operation(ft) : 0; }
};

int32_t collapsed_copy_cubes(node_record* fanout, node_record* node) {
  node_record* copy = node_clone(fanout);
  node_collapse(copy, node);
  int32_t cubes = node_num_cube(copy);
  node_free(copy);
  return cubes;
}

// Why node may not go into fanout; false when it may.
bool rejects(node_record* fanout, node_record* node, int32_t cube_limit) {
  if (fanout->type == NODE_PRIMARY_OUTPUT) return true;
  if ((node_is_exor(fanout) || node_is_exnor(fanout)) && drives_output(fanout)) return true;
  if (cube_fanin_product(fanout) > max_cube_fanin_product) return true;
  if (cube_fanin_product(node) > max_cube_fanin_product) return true;
  if (joint_fanins(node, fanout) > max_joint_fanins) return true;
  // The estimate comes last because it may have to clone and collapse; an estimate equal to the
  // limit still passes.
  return elim_cube_estimate(fanout, node) > cube_limit;
}

// Collapses node into every fanout; true when one took it.
bool collapse_into_fanouts(node_record* node, std::unordered_set<int32_t>& kept) {
  bool changed = false;
  for (node_record* fanout : fanouts_of(node)) {
    if (!node_collapse(fanout, node)) continue;
    // The fanout and the nodes that feed it now face different sizes, so earlier rejections no
    // longer hold and these nodes may be tried again.
    kept.erase(fanout->id);
    for (int32_t i = 0; i < fanout->fanin_count; ++i) kept.erase(fanout->fanin[i]->id);
    changed = true;
  }
  return changed;
}

int32_t largest_cube_count(dyn_array* order) {
  int32_t largest = 0;
  for (int32_t i = 0; i < array_count(order); ++i) largest = std::max(largest, node_num_cube(dfs_node_at(order, i)));
  return largest;
}

}  // namespace

// By De Morgan, the complement of an OR is a product of complements and that of an AND is a sum.
// For ab + c the AND gives 2 and the OR 2 * 1 = 2, matching a'c' + b'c'.
int32_t ft_complement_estimate(const ft_node* ft) {
  switch (ft->type) {
    case FT_ONE:
      return 0;
    case FT_ZERO:
      return 1;
    case FT_LEAF:
    case FT_INV:
      return 1;
    case FT_AND:
    case FT_OR: {
      int64_t total = ft->type == FT_OR ? 1 : 0;
      for (const ft_node* c = ft->first_child; c; c = c->next_sibling)
        total = saturate(ft->type == FT_OR ? total * ft_complement_estimate(c) : total + ft_complement_estimate(c));
      return int32_t(total);
    }
    default:
      return -1;
  }
}

int32_t elim_cube_estimate(node_record* fanout, node_record* node) {
  const ft_node* fanout_form = node_factored_form(fanout);
  const ft_node* node_form = node_factored_form(node);
  if (!fanout_form || !node_form) return collapsed_copy_cubes(fanout, node);
  int phase = node_input_phase(fanout, node);
  if (phase == PHASE_UNKNOWN) return node_num_cube(fanout);
  estimate_walk walk{fanout, node, node_num_cube(node), phase == PHASE_POSITIVE ? 0 : ft_complement_estimate(node_form)};
  return int32_t(walk.root(fanout_form));
}

void order_nodes_elim(network_record* network, int32_t threshold, int32_t cube_limit) {
  std::unordered_set<int32_t> kept;  // ids: a deleted node's address may come back
  for (bool changed = true; changed;) {
    changed = false;
    network_cleanup(network);
    dyn_array* order = order_nodes_for_elimination(network);
    // The limit carries over between passes: a start of 100 with a largest count of 12 becomes 24,
    // and stays 24 even if a later pass finds a count of 30.
    cube_limit = std::min<int64_t>(cube_limit, 2 * int64_t(largest_cube_count(order)));
    for (int32_t i = 0; i < array_count(order); ++i) {
      node_record* node = dfs_node_at(order, i);
      if (node->type == NODE_PRIMARY_INPUT || node->type == NODE_PRIMARY_OUTPUT) continue;
      if (kept.count(node->id) || node_value(node) > threshold) continue;
      bool rejected = false;
      for (node_record* fanout : fanouts_of(node)) {
        rejected = rejects(fanout, node, cube_limit);
        if (rejected) break;
      }
      if (rejected) {
        kept.insert(node->id);
        continue;
      }
      if (collapse_into_fanouts(node, kept)) changed = true;
    }
    array_free(order);
  }
}
