/*
 * Turns the cube covers of network nodes into BDDs, with the leaves table mapping a node to its
 * variable index. One path walks the fanin cone down to the leaves and keeps each result in the
 * node's slot; the other treats the direct fanins as variables and hands back a handle that is not
 * stored. Both multiply out covers with the same cube routine and treat constants alike. Handles
 * are counted, so each path has its own rule about who releases what.
 */
#include "network/Node_to_bdd_c.h"

#include <vector>

#include "frame/ErrorMsg_c.h"
#include "frame/MessageSink.h"
#include "network/BDD_UTIL_c.h"
#include "network/BOOL_OPS_c.h"
#include "network/Ntbdd_c.h"
#include "optimise/Cube_set_c.h"

namespace {

// The index may be used only when this returns true.
bool leaf_index(hash_table* leaves, const node_record* node, int32_t* index) {
  return hash_table_lookup(leaves, node, index) != 0;
}

// A slot may hold a BDD of another manager; that counts as not built, and node_to_bdd then
// replaces it.
bool held_by(const node_record* node, const bdd_manager_record* m) {
  const bdd_t* bdd = bdd_at_node_get(node);
  return bdd && bdd->manager == m;
}

// Sum of the node's cubes; input i is the BDD inputs[i] (not released here).
bdd_t* cube_sum(const node_record* node, bdd_manager_record* m, const std::vector<bdd_t*>& inputs) {
  // Starting from zero makes an empty cover the constant 0, and starting each product from one
  // makes a cube without literals the constant 1. Values (2, 1) and (3, 2) over a and b give a b'
  // + b. The caller owns the returned handle.
  bdd_t* sum = bdd_zero(m);
  const sf_family* cover = node->function;
  for (int c = 0; c < cover->count; ++c) {
    const unsigned* cube = sf_set_at(cover, c);
    bdd_t* product = bdd_one(m);
    for (int i = 0; i < node->fanin_count && product; ++i) {
      int value = cube_input_value(cube, i);
      if (value == 3) continue;
      if (value == 0) {  // an empty literal: the cube has no minterm
        bdd_release(product);
        product = nullptr;
        break;
      }
      // The last argument is the phase of the input: value 2 passes 1 and uses it as it is, value
      // 1 passes 0 and complements it.
      bdd_t* next = bdd_and(product, inputs[i], 1, value == 2 ? 1 : 0);
      bdd_release(product);
      product = next;
    }
    if (!product) continue;
    bdd_t* next = bdd_or(sum, product, 1, 1);
    bdd_release(sum);
    bdd_release(product);
    sum = next;
  }
  return sum;
}

// A constant: internal, or free-standing as node_constant makes it.
bool is_constant_node(const node_record* node) {
  return node->fanin_count == 0 && node->function && node->type != NODE_PRIMARY_INPUT &&
         node->type != NODE_PRIMARY_OUTPUT;
}

// Without fanins a cube has no literals, so one cube or more means 1 and no cubes means 0.
bdd_t* constant_of(const node_record* node, bdd_manager_record* m) {
  return node->function->count > 0 ? bdd_one(m) : bdd_zero(m);
}

// The BDD of a node whose fanins (if any) already hold theirs.
bdd_t* build(node_record* node, bdd_manager_record* m) {
  // The output needs a handle of its own: each slot owns its handle, and sharing the driver's
  // would release it twice.
  if (node->type == NODE_PRIMARY_OUTPUT && node->fanin_count == 1) return bdd_dup(bdd_at_node_get(node->fanin[0]));
  if (node->fanin_count > 0 && node->function) {
    std::vector<bdd_t*> inputs;
    for (int i = 0; i < node->fanin_count; ++i) inputs.push_back(bdd_at_node_get(node->fanin[i]));
    return cube_sum(node, m, inputs);
  }
  if (is_constant_node(node)) return constant_of(node, m);
  sink_fail("variable not listed in the leaves table");
  return nullptr;
}

void store_leaf(node_record* node, bdd_manager_record* m, int32_t index) {
  bdd_at_node_set(node, bdd_get_variable(m, index));
}

}  // namespace

// The leaf test comes before the slot test, so a listed node gets its variable even if its slot
// already holds a BDD of its function. The result still belongs to the slot, so callers must not
// release it.
bdd_t* node_to_bdd(node_record* node, bdd_manager_record* m, hash_table* leaves) {
  int32_t index = -1;
  if (leaf_index(leaves, node, &index)) {
    store_leaf(node, m, index);
    return bdd_at_node_get(node);
  }
  if (held_by(node, m)) return bdd_at_node_get(node);
  // Post-order over the part of the cone that has no BDD of this manager
  // yet, with an explicit stack so that long chains do not exhaust it.
  std::vector<std::pair<node_record*, int>> stack{{node, 0}};
  // Each entry pairs a node with the next fanin position to visit; a node is built once that
  // position reaches its fanin count. A fanin shared by several nodes is built once, as held_by
  // finds it afterwards. The walk relies on the cone having no cycles.
  while (!stack.empty()) {
    auto& [current, next] = stack.back();
    if (next < current->fanin_count) {
      node_record* fanin = current->fanin[next++];
      if (leaf_index(leaves, fanin, &index)) {
        store_leaf(fanin, m, index);
      } else if (!held_by(fanin, m)) {
        // The push may move the stack's storage and leave current and next dangling, so the
        // position is advanced before it and neither is used after it.
        stack.push_back({fanin, 0});
      }
      continue;
    }
    // current refers to the entry about to be popped, so the pointer is copied out first.
    node_record* done = current;
    stack.pop_back();
    bdd_at_node_set(done, build(done, m));
  }
  return bdd_at_node_get(node);
}

bdd_t* ntbdd_node_to_local_bdd(node_record* node, bdd_manager_record* m, hash_table* leaves) {
  int32_t index = -1;
  auto variable_of = [&](const node_record* leaf) {
    bool found = leaf_index(leaves, leaf, &index);
    Assert(found, "Node_to_bdd_c", __LINE__);
    return bdd_get_variable(m, index);
  };
  if (node->type == NODE_PRIMARY_OUTPUT && node->fanin_count == 1) return variable_of(node->fanin[0]);
  if (node->fanin_count > 0 && node->function) {
    std::vector<bdd_t*> inputs;
    for (int i = 0; i < node->fanin_count; ++i) inputs.push_back(variable_of(node->fanin[i]));
    bdd_t* sum = cube_sum(node, m, inputs);
    // These variable handles were created for this call and are released here, whereas build
    // borrows its inputs from the fanins' slots and must leave them alone.
    for (bdd_t* input : inputs) bdd_release(input);
    return sum;
  }
  if (is_constant_node(node)) return constant_of(node, m);
  // Constants are tested first, so a constant that is also listed as a leaf comes out as a
  // constant here but as its variable in node_to_bdd.
  if (node->fanin_count == 0 && leaf_index(leaves, node, &index)) return bdd_get_variable(m, index);
  sink_fail("variable not listed in the leaves table");
  return nullptr;
}

// Ownership differs by kind: kind 1 returns the handle held by the node's slot, kind 0 a new one
// for the caller to release.
bdd_t* get_node_bdd(node_record* node, bdd_manager_record* m, hash_table* leaves, int kind) {
  if (kind == 1) return node_to_bdd(node, m, leaves);
  if (kind == 0) {
    int32_t index = -1;
    return leaf_index(leaves, node, &index) ? bdd_get_variable(m, index) : nullptr;
  }
  sink_fail("get_node_bdd: unknown bdd_type");
  return nullptr;
}
