/*
 * Orders the leaves under a set of roots for use as variable indices, placing leaves that sit deep
 * in the factored logic first. One walk down from the roots finds the reachable nodes, one walk up
 * from the leaves sorts them so that levels can be passed down, and a last walk numbers the leaves
 * by the resulting depths. The walks use explicit stacks, so deep networks do not exhaust the call
 * stack. The leaves table is both input and output: its keys stop the descent and its values
 * receive the indices. A pseudo-random numbering is offered as well.
 */
#include "network/DFS_Order.h"

#include <algorithm>
#include <random>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "frame/ErrorMsg_c.h"
#include "frame/LIST.h"
#include "network/Node_func_c.h"
#include "network/fan_c.h"
#include "network/nodemisc_c.h"
#include "network/network_internal.h"
#include "optimise/Factor_c.h"

namespace {

// level is the longest distance from the roots, counted in factored steps; depth is the largest
// level among the leaves below the node.
struct order_record {
  int32_t level;
  int32_t depth;
};

bool is_leaf(hash_table* leaves, const node_record* node) { return hash_table_contains(leaves, node); }

bool is_constant(const node_record* node) {
  return node->type == NODE_INTERNAL && node->fanin_count == 0 && node->function;
}

}  // namespace

dyn_array* dfs_variable_order(dyn_array* roots, hash_table* leaves, int root_order) {
  int root_count = roots ? array_count(roots) : 0;
  if (root_count == 0) {
    Assert(hash_table_count(leaves) == 0, "DFS_Order", __LINE__);
    return nullptr;
  }
  std::vector<node_record*> R;
  for (int i = 0; i < root_count; ++i) {
    node_record* root = array_get<node_record*>(roots, i);
    // A primary output stands for its driver, so the output node itself does not appear in the
    // result.
    if (root->type == NODE_PRIMARY_OUTPUT) root = root->fanin[0];
    R.push_back(root);
  }

  // Post-order of everything reached from the roots, not below leaves and constants.
  std::vector<node_record*> V;
  std::unordered_set<const node_record*> visited;
  for (node_record* root : R) {
    if (!visited.insert(root).second) continue;
    std::vector<std::pair<node_record*, int>> stack{{root, 0}};
    while (!stack.empty()) {
      // These names refer into the stack, and a push may move it, so the entry is not touched
      // again after the push.
      auto& [node, next] = stack.back();
      bool stop = is_leaf(leaves, node) || is_constant(node);
      // A node without fanins must be a leaf or a constant; a primary input missing from the table
      // stops here.
      if (next == 0 && !stop) Assert(node->fanin_count > 0, "DFS_Order", __LINE__);
      if (!stop && next < node->fanin_count) {
        node_record* fanin = node->fanin[next++];
        if (visited.insert(fanin).second) stack.push_back({fanin, 0});
        continue;
      }
      V.push_back(node);
      stack.pop_back();
    }
  }

  // From the reached leaves up through their fanouts, nodes nearer the roots first.
  std::vector<node_record*> W;
  std::unordered_set<const node_record*> placed;
  hash_generator* gen = hash_gen_start(leaves);
  node_record* leaf = nullptr;
  while (hash_gen_next(gen, &leaf)) {
    if (!visited.count(leaf) || !placed.insert(leaf).second) continue;
    struct frame {
      node_record* node;
      std::vector<node_record*> fanouts;
      std::size_t next;
    };
    std::vector<frame> stack;
    stack.push_back({leaf, fanout_nodes(leaf), 0});
    while (!stack.empty()) {
      frame& top = stack.back();
      if (top.next < top.fanouts.size()) {
        node_record* fanout = top.fanouts[top.next++];
        if (visited.count(fanout) && placed.insert(fanout).second) stack.push_back({fanout, fanout_nodes(fanout), 0});
        continue;
      }
      // Pushed after its reached fanouts, so walking W forward meets a node's readers before the
      // node itself.
      W.push_back(top.node);
      stack.pop_back();
    }
  }
  hash_gen_free(gen);

  // Levels: how far below the roots a node sits in the factored forms.
  std::unordered_map<const node_record*, order_record> record;
  for (node_record* node : V) record[node] = {0, 0};
  for (node_record* node : W) {
    if (is_leaf(leaves, node)) continue;
    dyn_array* factors = node_factor_into_nodes(node);
    std::unordered_set<const node_record*> tree;
    for (int i = 0; i < array_count(factors); ++i) tree.insert(array_get<node_record*>(factors, i));
    // The base is final because the node's readers came earlier in W. If a root factors as a(b +
    // c), a gets level 1, while b and c, one part further down, get level 2.
    const int32_t base = record[node].level;
    std::vector<std::pair<node_record*, int32_t>> stack{{array_get<node_record*>(factors, 0), 0}};
    while (!stack.empty()) {
      auto [part, depth] = stack.back();
      stack.pop_back();
      for (int i = 0; i < part->fanin_count; ++i) {
        node_record* fanin = part->fanin[i];
        if (tree.count(fanin)) {
          stack.push_back({fanin, depth + 1});
        } else if (auto found = record.find(fanin); found != record.end()) {
          found->second.level = std::max(found->second.level, base + depth + 1);
        }
      }
    }
    for (int i = 0; i < array_count(factors); ++i) node_free(array_get<node_record*>(factors, i));
    array_free(factors);
  }

  // Depths: a leaf's level, carried up as the largest among the fanins.
  for (node_record* node : V) {
    // V lists fanins before their readers, so their depths are ready. In the example the root gets
    // depth 2 from b and c, which are then numbered 0 and 1, and a gets 2.
    order_record& r = record[node];
    if (is_leaf(leaves, node)) {
      r.depth = r.level;
      continue;
    }
    r.depth = 0;
    if (is_constant(node)) continue;
    for (int i = 0; i < node->fanin_count; ++i) r.depth = std::max(r.depth, record[node->fanin[i]].depth);
  }
  // Equal depths of 0 leave the level, now the list position, to decide among the roots. This must
  // follow the depth pass, which would otherwise carry these values upwards.
  if (root_order)
    for (std::size_t i = 0; i < R.size(); ++i) record[R[i]] = {int32_t(i), 0};

  // Deepest first, then shallower level; leaves are numbered as they are met.
  std::unordered_set<const node_record*> done;
  auto sorted = [&](node_record* const* list, int count) {
    std::vector<node_record*> nodes;
    for (int i = 0; i < count; ++i)
      if (!done.count(list[i])) nodes.push_back(list[i]);
    std::stable_sort(nodes.begin(), nodes.end(), [&](const node_record* x, const node_record* y) {
      const order_record &a = record[x], &b = record[y];
      return a.depth != b.depth ? a.depth > b.depth : a.level < b.level;
    });
    return nodes;
  };
  struct walk_frame {
    node_record* owner;  // appended once its list is done; nil for the roots
    std::vector<node_record*> nodes;
    std::size_t next;
  };
  dyn_array* result = array_create(sizeof(node_record*), int(V.size()));
  int32_t counter = 0;
  std::vector<walk_frame> frames;
  frames.push_back({nullptr, sorted(R.data(), int(R.size())), 0});
  while (!frames.empty()) {
    walk_frame& top = frames.back();
    if (top.next == top.nodes.size()) {
      node_record* owner = top.owner;
      frames.pop_back();
      if (owner) {
        array_push(result, owner);
        done.insert(owner);
      }
      continue;
    }
    node_record* node = top.nodes[top.next++];
    // A node may have been finished by a sibling's walk after this list was built, so the filter
    // in sorted is not enough.
    if (done.count(node)) continue;
    if (is_leaf(leaves, node)) {
      // Overwrites the value of an existing key; leaves not reached from the roots keep what they
      // had.
      hash_table_insert(leaves, node, cell_to_word(counter++));
      array_push(result, node);
      done.insert(node);
      continue;
    }
    bool descend = !is_constant(node);
    frames.push_back({node, descend ? sorted(node->fanin, node->fanin_count) : std::vector<node_record*>{}, 0});
  }
  if (counter > hash_table_count(leaves)) {
    array_free(result);
    Assert(false, "DFS_Order", __LINE__);
  }
  return result;
}

dyn_array* order_random(dyn_array*, hash_table* leaves) {
  // Keys are collected first, so the table is not written while the generator runs over it.
  std::vector<node_record*> keys;
  hash_generator* gen = hash_gen_start(leaves);
  node_record* key = nullptr;
  while (hash_gen_next(gen, &key)) keys.push_back(key);
  hash_gen_free(gen);
  std::vector<int32_t> permutation(keys.size());
  for (std::size_t i = 0; i < permutation.size(); ++i) permutation[i] = int32_t(i);
  // Seeded by the table's address: the same address and key count give the same permutation, but
  // another run may differ.
  std::minstd_rand random(static_cast<std::minstd_rand::result_type>(reinterpret_cast<uintptr_t>(leaves)));
  // Fisher-Yates shuffle: with 3 keys, slot 2 swaps with one of 0..2, then slot 1 with one of
  // 0..1, so each index is used once.
  for (std::size_t i = permutation.size(); i > 1; --i)
    std::swap(permutation[i - 1], permutation[random() % i]);
  for (std::size_t i = 0; i < keys.size(); ++i) hash_table_insert(leaves, keys[i], cell_to_word(permutation[i]));
  return nullptr;
}
