// Moving functions between nodes and fanin arrays.
#include "network/nodemisc_c.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "frame/ErrorMsg_c.h"
#include "frame/MemManage.h"
#include "frame/MessageSink.h"
#include "frame/qsort_c.h"
#include "network/Names_c.h"
#include "network/Network_util_c.h"
#include "network/fan_c.h"
#include "network/network_internal.h"
#include "optimise/Cube_order_c.h"
#include "optimise/Cube_set_c.h"

// Takes over the cover and the fanin array without copying them, so the caller must not release
// either. No fanout entries are made here.
node_record* node_from_cover(sf_family* cover, node_record** fanins, int32_t count) {
  node_record* node = node_new();
  node->function = cover;
  node->fanin = fanins;
  node->fanin_count = count;
  return node;
}

// Takes over fanins and cover and releases the node's old ones, so neither argument may be the
// node's own.
void node_put_function(node_record* node, node_record** fanins, int32_t count, sf_family* cover) {
  network_record* network = node->network;
  if (node->type == NODE_PRIMARY_INPUT) {
    if (network)
      network_change_node_type(network, node, NODE_INTERNAL);
    else
      node->type = NODE_UNASSIGNED;
  }
  // Must come before the release: unlinking still reads the old fanin array and its count.
  if (network) node_unlink_fanins(node);
  mem_release(node->fanin);
  if (node->function) sf_release(node->function);
  node->fanin = fanins;
  node->fanin_count = count;
  node->function = cover;
  if (network) node_link_fanins(node);
  node_invalidate_function(node);
  // Ends a fanin walk that is running over this node.
  node->flags |= NODE_FANIN_CHANGED;
}

// ---- fanin arrays ----

namespace {

node_record* entry_node(const void* entry) { return *static_cast<node_record* const*>(entry); }


// Position of every fanin of the node in the target array, -1 when absent.
template <class Same>
sf_family* cover_on_fanins_with(node_record* node, node_record* const* fanins, int32_t count, Same same) {
  // Settles whether two fanins are the same node when the flag does not say so; the answer decides
  // below whether the permutation has to merge columns.
  if (!(node->flags & NODE_DUPLICATE_FREE)) {
    if (node_has_duplicate_fanins(node))
      node->flags &= ~NODE_DUPLICATE_FREE;
    else
      node->flags |= NODE_DUPLICATE_FREE;
  }
  const sf_family* cover = node->function;
  if (count == 0) {
    Assert(node->fanin_count == 0 || (node->flags & NODE_DUPLICATE_FREE), "nodemisc_c", __LINE__);
    // With no columns left a cube is constant 1, so the number of cubes is kept: no cube stays 0,
    // one or more stay 1.
    sf_family* result = sf_alloc(cover->count, 0);
    word_set empty = set_alloc_empty(0);
    for (int32_t c = 0; c < cover->count; ++c) sf_push_set(result, empty);
    set_release(empty);
    return result;
  }
  bool identical = node->fanin_count == count;
  for (int32_t i = 0; identical && i < count; ++i) identical = node->fanin[i] == fanins[i];
  if (identical) return sf_clone(cover);
  // Fanins (y, x) on the target (x, y, z) give the map {1, 0}. A fanin missing from the target
  // keeps -1 and loses its column.
  std::vector<int32_t> map(node->fanin_count > 0 ? node->fanin_count : 1, -1);
  for (int32_t i = 0; i < node->fanin_count; ++i)
    for (int32_t j = 0; j < count; ++j)
      if (same(node->fanin[i], fanins[j])) {
        map[i] = j;
        break;
      }
  return do_sf_permute(cover, map.data(), count, !(node->flags & NODE_DUPLICATE_FREE));
}

template <class Cover>
void unify_with(node_record* a, node_record* b, node_record*** fanins, int32_t* count, sf_family** cover_a,
                sf_family** cover_b, int (*compare)(const void*, const void*), Cover cover_on) {
  // Both covers end up on one common array, so their columns can be compared directly. The array
  // and the two covers belong to the caller.
  node_record* both[2] = {a, b};
  *count = merge_fanin_arrays(both, 2, fanins, compare);
  *cover_a = cover_on(a, *fanins, *count);
  *cover_b = cover_on(b, *fanins, *count);
}

bool same_node(const node_record* x, const node_record* y) { return x == y; }
bool same_name(const node_record* x, const node_record* y) { return std::strcmp(x->name, y->name) == 0; }

}  // namespace

int compare_nodes_by_id(const void* a, const void* b) { return entry_node(a)->id - entry_node(b)->id; }

int compare_nodes_by_name(const void* a, const void* b) {
  node_record* x = entry_node(a);
  node_record* y = entry_node(b);
  // Names are made on demand, so sorting by name may write to the nodes.
  if (!x->name) node_make_default_name(x);
  if (!y->name) node_make_default_name(y);
  return std::strcmp(x->name, y->name);
}

int32_t merge_fanin_arrays(node_record* const* nodes, int32_t count, node_record*** out,
                           int (*compare)(const void*, const void*)) {
  int32_t total = 0;
  for (int32_t k = 0; k < count; ++k) total += nodes[k]->fanin_count;
  auto* all = static_cast<node_record**>(mem_alloc_array(total > 0 ? total : 1, sizeof(node_record*)));
  int32_t n = 0;
  for (int32_t k = count - 1; k >= 0; --k)
    for (int32_t i = nodes[k]->fanin_count - 1; i >= 0; --i) all[n++] = nodes[k]->fanin[i];
  sort_records(all, n, sizeof(node_record*), compare);
  int32_t kept = 0;
  // After the sort equal entries are neighbours, so comparing with the last kept one is enough.
  // For fanin ids (3, 1) and (1, 2) the array is 2, 1, 1, 3, sorted 1, 1, 2, 3, and 3 entries are
  // kept.
  for (int32_t i = 0; i < n; ++i)
    if (kept == 0 || compare(&all[i], &all[kept - 1]) != 0) all[kept++] = all[i];
  *out = all;
  return kept;
}

void node_unify_fanins(node_record* a, node_record* b, node_record*** fanins, int32_t* count, sf_family** cover_a,
                       sf_family** cover_b) {
  unify_with(a, b, fanins, count, cover_a, cover_b, compare_nodes_by_id, node_cover_on_fanins);
}

void node_unify_fanins_by_name(node_record* a, node_record* b, node_record*** fanins, int32_t* count,
                               sf_family** cover_a, sf_family** cover_b) {
  unify_with(a, b, fanins, count, cover_a, cover_b, compare_nodes_by_name, node_cover_on_fanins_by_name);
}

sf_family* node_cover_on_fanins(node_record* node, node_record* const* fanins, int32_t count) {
  return cover_on_fanins_with(node, fanins, count, same_node);
}

sf_family* node_cover_on_fanins_by_name(node_record* node, node_record* const* fanins, int32_t count) {
  return cover_on_fanins_with(node, fanins, count, same_name);
}

// Moves column i to column map[i]. A new cube starts full, meaning no literals, and an old literal
// clears one bit: value 1 mapped to v = 3 clears bit 7, value 2 clears bit 6. Columns mapped to -1
// are left out.
sf_family* do_sf_permute(const sf_family* cover, const int32_t* map, int32_t count, bool merge) {
  if (merge) cube_size_for_inputs(count);
  int32_t old_count = cover->bits_per_set / 2;
  sf_family* result = sf_alloc(cover->count, 2 * count);
  word_set cube = set_alloc_empty(2 * count);
  for (int32_t c = 0; c < cover->count; ++c) {
    const unsigned* old = sf_set_at(cover, c);
    set_make_full(cube, 2 * count);
    for (int32_t i = old_count - 1; i >= 0; --i) {
      int32_t v = map[i];
      if (v < 0) continue;
      switch (cube_input_value(old, i)) {
        case 1: set_bit_off(cube, 2 * v + 1); break;
        case 2: set_bit_off(cube, 2 * v); break;
        case 3: break;
        default: sink_fail("do_sf_permute: improper set encountered\\n");
      }
    }
    bool empty = false;
    // Two old columns may share a target; literals 1 and 2 there clear both bits, so the cube is
    // empty and is dropped. Without merge the targets must be distinct.
    for (int32_t v = 0; merge && v < count && !empty; ++v) empty = cube_input_value(cube, v) == 0;
    if (!empty) sf_push_set(result, cube);
  }
  set_release(cube);
  return result;
}

bool node_has_duplicate_fanins(node_record* node) {
  node_record** distinct = nullptr;
  // The merged array lacks repeated nodes, so a shorter result shows a duplicate.
  int32_t kept = merge_fanin_arrays(&node, 1, &distinct, compare_nodes_by_id);
  mem_release(distinct);
  return kept < node->fanin_count;
}

void node_remove_duplicate_fanins(node_record* node) {
  if (node_has_duplicate_fanins(node)) {
    node_record** distinct = nullptr;
    int32_t kept = merge_fanin_arrays(&node, 1, &distinct, compare_nodes_by_id);
    // Makes node_cover_on_fanins check again, find the duplicate and merge its columns.
    node->flags &= ~NODE_DUPLICATE_FREE;
    sf_family* cover = node_cover_on_fanins(node, distinct, kept);
    node_put_function(node, distinct, kept, cover);
  }
  node->flags |= NODE_DUPLICATE_FREE;
}

void node_minimum_base(node_record* node) {
  if (is_terminal_node(node)) return;
  if (!node->function) {
    sink_fail("node_minimum_base: node does not have a function");
    return;
  }
  // This may replace function and fanin, so both are read afterwards.
  if (!(node->flags & NODE_DUPLICATE_FREE)) node_remove_duplicate_fanins(node);
  if (node->fanin_count == 0) {
    // Without fanins, more than one cube still means constant 1.
    if (node->function->count > 1) node->function->count = 1;
    return;
  }
  if (!(node->flags & NODE_SCC_MINIMAL)) node->function = sf_contain(node->function);
  word_set used = sf_and_all(node->function);
  std::vector<node_record*> kept;
  // The intersection holds 3 for a fanin just when it is 3 in each cube: 3 and 3 give 3, 1 and 3
  // give 1.
  for (int32_t i = 0; i < node->fanin_count; ++i)
    if (cube_input_value(used, i) != 3) kept.push_back(node->fanin[i]);
  set_release(used);
  if (int32_t(kept.size()) < node->fanin_count) {
    int32_t count = int32_t(kept.size());
    node_record** fanins = fanin_array_copy(kept.data(), count);
    sf_family* cover = node_cover_on_fanins(node, fanins, count);
    node_put_function(node, fanins, count, cover);
  }
  node->flags |= NODE_DUPLICATE_FREE | NODE_SCC_MINIMAL;
}

namespace {

// Whether some fanin is absent from every cube (all of them for an empty
// cover), without building the cover's intersection.
bool has_unused_fanin(const node_record* node) {
  const sf_family* cover = node->function;
  if (cover->count == 0) return true;
  int32_t words = (node->fanin_count + 15) / 16;
  // Fanin bits start at word 1, 16 fanins to a word. With 20 fanins there are (20 + 15) / 16 = 2
  // words.
  for (int32_t w = 1; w <= words; ++w) {
    unsigned all = ~0u;
    for (int32_t c = 0; c < cover->count && all; ++c) all &= sf_set_at(cover, c)[w];
    // A fanin is unused when both of its bits survive.
    unsigned pairs = all & (all >> 1) & 0x55555555u;
    int32_t first = (w - 1) * 16, left = node->fanin_count - first;
    // Bits past the last fanin must not count as unused. With 20 fanins, 4 are left in word 2 and
    // the mask is 0xFF; a full word is not masked, as a shift by 32 is undefined.
    if (left < 16) pairs &= (1u << (2 * left)) - 1;
    if (pairs) return true;
  }
  return false;
}

bool repeats_a_fanin(node_record* node) {
  int32_t n = node->fanin_count;
  // Up to 16 fanins take at most 120 pointer comparisons and no allocation; larger nodes are
  // sorted instead.
  if (n > 16) return node_has_duplicate_fanins(node);
  for (int32_t i = 1; i < n; ++i)
    for (int32_t j = 0; j < i; ++j)
      if (node->fanin[i] == node->fanin[j]) return true;
  return false;
}

// Drops the fanins that no cube reads; the cubes stay as they are (taking
// out a column every cube leaves open changes no containment).
void drop_unused_fanins(node_record* node) {
  const sf_family* cover = node->function;
  std::vector<int32_t> map(std::size_t(node->fanin_count), -1);
  std::vector<node_record*> kept;
  for (int32_t i = 0; i < node->fanin_count; ++i) {
    bool used = false;
    for (int32_t c = 0; c < cover->count && !used; ++c) used = cube_input_value(sf_set_at(cover, c), i) != 3;
    if (!used) continue;
    // Kept fanins close up: with the middle one of three unused the map is {0, -1, 1}.
    map[std::size_t(i)] = int32_t(kept.size());
    kept.push_back(node->fanin[i]);
  }
  const int32_t count = int32_t(kept.size());
  sf_family* reduced = do_sf_permute(cover, map.data(), count, false);
  // Without fanins a cover is constant: one cube is 1, none 0.
  if (count == 0 && reduced->count > 1) reduced->count = 1;
  node_put_function(node, fanin_array_copy(kept.data(), count), count, reduced);
}

}  // namespace

// Gives true when the node was rewritten; a terminal node or one without function or fanins gives
// false and stays untouched.
bool node_ensure_minimum_base(node_record* node) {
  if (is_terminal_node(node) || !node->function || node->fanin_count == 0) return false;
  if (repeats_a_fanin(node)) {
    // Stale flags would make node_minimum_base skip the duplicate and containment passes.
    node->flags &= ~(NODE_DUPLICATE_FREE | NODE_SCC_MINIMAL);
    node_minimum_base(node);
    return true;
  }
  if (!has_unused_fanin(node)) return false;
  drop_unused_fanins(node);
  return true;
}

void node_replace(node_record* node, node_record* other) {
  if (!other->function) {
    sink_fail("node_replace: node does not have a function");
    return;
  }
  node_put_function(node, other->fanin, other->fanin_count, other->function);
  // These flags describe the function, so they come over with it.
  node->flags = (node->flags & ~(NODE_DUPLICATE_FREE | NODE_SCC_MINIMAL)) |
                (other->flags & (NODE_DUPLICATE_FREE | NODE_SCC_MINIMAL));
  // The parts now belong to node and are cleared here so that node_free does not release them. The
  // other node is gone after the call.
  other->fanin = nullptr;
  other->fanin_count = 0;
  other->function = nullptr;
  node_free(other);
}

bool node_fanins_include(const node_record* a, const node_record* b) {
  if (a->fanin_count < b->fanin_count) return false;
  std::vector<int32_t> ids_a, ids_b;
  for (int32_t i = 0; i < a->fanin_count; ++i) ids_a.push_back(a->fanin[i]->id);
  for (int32_t i = 0; i < b->fanin_count; ++i) ids_b.push_back(b->fanin[i]->id);
  // std::includes needs both ranges sorted. Ids (3, 1, 2) against (3, 3) become {1, 2, 3} and {3},
  // which gives true.
  std::sort(ids_a.begin(), ids_a.end());
  std::sort(ids_b.begin(), ids_b.end());
  // a fanin that b repeats is one fanin of a all the same
  ids_b.erase(std::unique(ids_b.begin(), ids_b.end()), ids_b.end());
  return std::includes(ids_a.begin(), ids_a.end(), ids_b.begin(), ids_b.end());
}
