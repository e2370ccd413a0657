#pragma once
// Helpers that several network units share; not part of any unit's interface.
#include <vector>

#include "frame/LIST.h"
#include "frame/ST.h"
#include "network/Network_util_c.h"
#include "network/fan_c.h"

struct latch_record;

// The nodes of a node list, in order.
inline std::vector<node_record*> nodes_of_list(linked_list* list) { return list_to_vector<node_record*>(list); }

// Primary inputs and outputs have no function of their own.
inline bool is_terminal_node(const node_record* node) {
  return node->type == NODE_PRIMARY_INPUT || node->type == NODE_PRIMARY_OUTPUT;
}

// Copies of the node's fanout entries, and the fanout nodes, in list order.
inline std::vector<fanout_entry> fanout_entries(const node_record* node) {
  std::vector<fanout_entry> entries;
  node_visit_fanouts(node, [&](const fanout_entry* entry) { entries.push_back(*entry); });
  return entries;
}

inline std::vector<node_record*> fanout_nodes(const node_record* node) {
  std::vector<node_record*> nodes;
  node_visit_fanouts(node, [&](const fanout_entry* entry) { nodes.push_back(entry->fanout); });
  return nodes;
}

// True when the node has an entry in the latch table (whose latch may be
// nil); the latch goes to *latch when asked for.
inline bool latch_table_entry(const network_record* network, const node_record* node,
                              latch_record** latch = nullptr) {
  void* value = nullptr;
  if (!network || !network->latch_table ||
      !hash_table_lookup(network->latch_table, const_cast<node_record*>(node), &value))
    return false;
  if (latch) *latch = static_cast<latch_record*>(value);
  return true;
}
