// Connections through primary terminals.
#include "network/Net_seq_c.h"

#include <vector>

#include "frame/DynArray.h"
#include "frame/ErrorMsg_c.h"
#include "frame/MessageSink.h"
#include "frame/LIST.h"
#include "frame/ST.h"
#include "network/DFS_c.h"
#include "network/Latch_c.h"
#include "network/fan_c.h"
#include "network/network_internal.h"

namespace {

// Reports and answers false unless both nodes are in one network.
bool same_network(const node_record* node1, const node_record* node2, const char* operation) {
  // sink_fail may return, so the answer is false and the caller has to leave by itself.
  if (!node1->network || !node2->network) {
    sink_fail((std::string(operation) + ": node1 and node2 do not belong to a network").c_str());
    return false;
  }
  if (node1->network != node2->network) {
    sink_fail((std::string(operation) + ": node1 and node2 do not belong to the same network").c_str());
    return false;
  }
  return true;
}

}  // namespace

// Makes the readers of input read the driver of output instead, then removes both terminals. All
// cycle tests run before the first patch, so a refusal leaves the connections as they were.
void network_connect(node_record* output, node_record* input) {
  if (!same_network(output, input, "network_connect")) return;
  if (output->type != NODE_PRIMARY_OUTPUT) {
    sink_fail("network_connect: node1 not a PRIMARY OUTPUT");
    return;
  }
  if (input->type != NODE_PRIMARY_INPUT) {
    sink_fail("network_connect: node2 not a PRIMARY INPUT");
    return;
  }
  network_record* network = output->network;
  node_record* driver = output->fanin[0];
  // The three counts add up to the length of the node list, and a path without a cycle cannot be
  // longer than that.
  int32_t limit = network_count_pi(network) + network_count_po(network) + network_count_internal(network);
  // Taken as a vector beforehand, because patching below changes the fanouts of input.
  std::vector<node_record*> fanouts = fanout_nodes(input);
  for (node_record* fanout : fanouts) {
    // The fanout itself is part of the transitive fanout.
    bool cycle = fanout == driver;
    // A cycle would arise if driver can be reached from a node that is about to read it.
    dyn_array* cone = network_tfo(fanout, limit);
    for (int32_t i = 0; !cycle && i < array_count(cone); ++i) cycle = dfs_node_at(cone, i) == driver;
    array_free(cone);
    if (cycle) {
      sink_fail("network_connect: connection would result in combinational cycles");
      return;
    }
  }
  // Must precede the deletions, since these nodes still read input until they are patched.
  for (node_record* fanout : fanouts) node_patch_fanin(fanout, input, driver);
  network_delete_node(network, output);
  network_delete_node(network, input);
}

void network_disconnect(node_record* node1, node_record* node2, node_record** new_output, node_record** new_input) {
  // Cleared first, so a caller sees null in both when the nodes are refused.
  if (new_output) *new_output = nullptr;
  if (new_input) *new_input = nullptr;
  if (!same_network(node1, node2, "network_disconnect")) return;
  network_record* network = node1->network;
  // The unnamed variant is used so that node1 keeps its own name. Other readers of node1 stay
  // connected to it; just node2 is moved to the new input.
  node_record* output = network_add_unnamed_output(network, node1);
  node_record* input = node_new();
  network_make_primary_input(network, input);
  node_patch_fanin(node2, node1, input);
  if (new_output) *new_output = output;
  if (new_input) *new_input = input;
}

void network_create_latch(network_record* network, latch_record** latch, node_record* a, node_record* b) {
  *latch = nullptr;
  if (a->network != network || b->network != network) {
    sink_fail("network_create_latch: nodes must both belong to the given network");
    return;
  }
  bool b_reads_a = false;
  // Decides between two cases: a direct connection from a to b is cut and the latch put in the
  // gap, otherwise a and b must themselves be the terminals.
  node_visit_fanouts(a, [&](const fanout_entry* entry) { b_reads_a = b_reads_a || entry->fanout == b; });
  node_record *input = a, *output = b;
  if (b_reads_a) {
    // Replaces input and output by the new primary output and input. Both nodes were just found to
    // be in network, so network_disconnect does not refuse them.
    network_disconnect(a, b, &input, &output);
  } else {
    if (a->type != NODE_PRIMARY_OUTPUT || b->type != NODE_PRIMARY_INPUT) {
      sink_fail("network_create_latch: latch cannot be added between those two node types");
      return;
    }
    latch_record* existing = nullptr;
    // The entry may hold null, which marks a control output and not a latch. Asking again for the
    // same pair returns the latch that is already there.
    if (latch_table_entry(network, a, &existing) && existing) {
      if (latch_end(a) == b) {
        *latch = existing;
        return;
      }
      // A second latch would take over a's table entry.
      sink_fail("network_create_latch: input node is already part of a latch");
      return;
    }
  }
  latch_record* created = latch_alloc();
  created->input = input;
  created->output = output;
  // Both ends are keys of the same latch, so it can be looked up from either terminal.
  hash_table_insert(network->latch_table, input, created);
  hash_table_insert(network->latch_table, output, created);
  list_append(network->latches, created);
  *latch = created;
}

// Takes the latch out of the table and the list but does not free it, and both terminals stay in
// the network. The result is 0 only when the latch input is null or belongs elsewhere.
int network_remove_latch(network_record* network, latch_record* latch) {
  if (!latch->input || latch->input->network != network) return 0;
  void* key = latch->input;
  hash_table_delete(network->latch_table, &key);
  key = latch->output;
  hash_table_delete(network->latch_table, &key);
  list_generator* gen = list_gen_start(network->latches);
  void* data = nullptr;
  while (list_gen_next(gen, &data) == 0) {
    if (data == latch) {
      list_gen_delete_prev(gen, &data);
      break;
    }
  }
  list_gen_free(gen);
  return 1;
}

bool network_is_true_pi(const network_record* network, const node_record* node) {
  return node->type == NODE_PRIMARY_INPUT && !latch_table_entry(network, node, nullptr);
}

// A control output has a table entry too, with a null latch, so it is excluded here just like the
// input of a latch.
bool network_is_true_po(const network_record* network, const node_record* node) {
  return node->type == NODE_PRIMARY_OUTPUT && !latch_table_entry(network, node, nullptr);
}

// Three cases are told apart: no entry is a true output, an entry with a latch is a latch end, and
// an entry with null is a control output.
bool network_is_control_output(const network_record* network, const node_record* node) {
  latch_record* latch = nullptr;
  return node->type == NODE_PRIMARY_OUTPUT && latch_table_entry(network, node, &latch) && !latch;
}

// An output stands for its driver, whose fanouts are searched. The visitor cannot stop the walk,
// so the test of found keeps the first match.
node_record* network_find_control_output(const network_record* network, node_record* node) {
  if (node->type == NODE_PRIMARY_OUTPUT) node = node->fanin[0];
  node_record* found = nullptr;
  node_visit_fanouts(node, [&](const fanout_entry* entry) {
    if (!found && network_is_control_output(network, entry->fanout)) found = entry->fanout;
  });
  return found;
}
