/*
 * Ties the BDD handles kept in node slots to the lifetime of their manager. Storing a handle
 * records the node's network in the manager's registry, and freeing the manager walks the recorded
 * networks to clear its handles before the manager ends. The support routine is separate and only
 * reads the graph.
 */
#include "network/Ntbdd_c.h"

#include <unordered_set>
#include <vector>

#include "frame/LIST.h"
#include "frame/MemManage.h"
#include "frame/MessageSink.h"
#include "frame/ST.h"
#include "network/BDD_UTIL_c.h"
#include "network/bdd_end_c.h"
#include "network/bdd_start_c.h"

namespace {

// Does nothing for a manager without a registry. Remembering the last network saves a table
// insertion when many nodes of one network are set in a row.
void register_network(bdd_manager_record* m, network_record* network) {
  network_registry* registry = m->registry;
  if (!registry || registry->last == network) return;
  hash_table_insert(registry->networks, network, nullptr);
  registry->last = network;
}

}  // namespace

bdd_manager_record* ntbdd_manager_create(int number_of_variables) {
  bdd_manager_record* m = bdd_start(number_of_variables);
  auto* registry = static_cast<network_registry*>(mem_alloc_array(1, sizeof(network_registry)));
  registry->networks = hash_table_create(compare_pointer_keys, hash_pointer_key);
  m->registry = registry;
  return m;
}

// The order matters: handles are released while the manager still exists, then the registry goes,
// then the manager. Registered networks must still exist, as their node lists are walked.
void ntbdd_manager_free(bdd_manager_record* m) {
  if (!m) return;
  if (network_registry* registry = m->registry) {
    hash_generator* gen = hash_gen_start(registry->networks);
    network_record* network = nullptr;
    while (hash_gen_next(gen, &network)) {
      list_generator* nodes = list_gen_start(network->nodes);
      void* data = nullptr;
      while (list_gen_next(nodes, &data, nullptr) == 0) {
        auto* node = static_cast<node_record*>(data);
        auto* bdd = static_cast<bdd_t*>(node->bdd_slot);
        // Slots that hold a BDD of another manager are left untouched.
        if (bdd && bdd->manager == m) bdd_at_node_free(node);
      }
      list_gen_free(nodes);
    }
    hash_gen_free(gen);
    hash_table_free(registry->networks);
    mem_release(registry);
    m->registry = nullptr;
  }
  bdd_end(m);
}

void ntbdd_manager_destroy(bdd_manager_record* m) { ntbdd_manager_free(m); }

bdd_t* bdd_at_node_get(const node_record* node) { return static_cast<bdd_t*>(node->bdd_slot); }

// Takes over the handle. Storing the one already there returns early, since releasing it would
// destroy the value being kept.
void bdd_at_node_set(node_record* node, bdd_t* bdd) {
  auto* old = static_cast<bdd_t*>(node->bdd_slot);
  if (old == bdd) return;
  bdd_release(old);
  node->bdd_slot = bdd;
  // A free-standing node is not registered, so ntbdd_manager_free does not reach its slot and its
  // owner has to clear it.
  if (bdd && node->network) register_network(bdd->manager, node->network);
}

void bdd_at_node_free(node_record* node) {
  bdd_release(static_cast<bdd_t*>(node->bdd_slot));
  node->bdd_slot = nullptr;
}

var_set* bdd_support_set(bdd_t* f) {
  if (!f) {
    sink_fail("bdd_support_set: invalid BDD");
    return nullptr;
  }
  bdd_manager_record* m = f->manager;
  var_set* support = var_set_create(m->variable_count);
  std::unordered_set<bdd_node*> visited;
  // Edges are stripped of their complement mark, so a function and its complement visit the same
  // nodes and have the same support.
  std::vector<bdd_node*> stack{bdd_regular(f->node)};
  while (!stack.empty()) {
    bdd_node* node = stack.back();
    stack.pop_back();
    // The terminal carries no variable, so a constant gives an empty set. The visited set expands
    // shared subgraphs once instead of once per path.
    if (node == m->terminal || !visited.insert(node).second) continue;
    var_set_insert(support, node->id);
    stack.push_back(bdd_regular(node->then_edge));
    stack.push_back(bdd_regular(node->else_edge));
  }
  return support;
}
