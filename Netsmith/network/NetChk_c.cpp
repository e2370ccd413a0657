// Node and network consistency checks.
#include "network/NetChk_c.h"

#include <string>
#include <vector>

#include "frame/LIST.h"
#include "frame/MessageSink.h"
#include "frame/ST.h"
#include "network/Names_c.h"
#include "network/Node_func_c.h"
#include "network/fan_c.h"
#include "network/network_internal.h"
#include "optimise/Cube_order_c.h"
#include "optimise/Cube_set_c.h"
#include "optimise/Unate_c.h"

namespace {

// Returns 0 so that a check can end with its result directly. A null node leaves out the "at"
// part, as for the table counts, which point to no single node. The display name is copied into
// line at once, because a later call may overwrite it.
int finding(const char* check, node_record* node, const char* text) {
  std::string line = std::string(check) + ": inconsistency detected";
  if (node) line += std::string(" at ") + node_display_name(node);
  line += std::string(" -- ") + text + "\\n";
  error_buffer_append(line.c_str());
  return 0;
}

int node_finding(node_record* node, const char* text) { return finding("node_check", node, text); }
int network_finding(node_record* node, const char* text) { return finding("network_check", node, text); }

// A value of 0 allows neither phase of the fanin, so such a cube could never be true; 1, 2 and 3
// pass.
bool valid_literals(const sf_family* cover, int32_t n) {
  for (int32_t c = 0; c < cover->count; ++c)
    for (int32_t i = 0; i < n; ++i)
      if (cube_input_value(sf_set_at(cover, c), i) == 0) return false;
  return true;
}

// True when cube a contains cube b over n fanins.
bool contains(const unsigned* a, const unsigned* b, int32_t n) {
  for (int32_t i = 0; i < n; ++i) {
    int va = cube_input_value(a, i), vb = cube_input_value(b, i);
    // A value is a set of allowed phases, and a must allow whatever b allows. With va = 3 and vb =
    // 1 the result is 1 and the loop goes on; with va = 1 and vb = 3 it is 1 instead of 3, so a
    // does not contain b.
    if ((va & vb) != vb) return false;
  }
  return true;
}

bool in_list(linked_list* list, const node_record* node) {
  for (node_record* member : nodes_of_list(list))
    if (member == node) return true;
  return false;
}

// Without fanins a cover is constant 1 exactly when it has a cube.
bool off_set_disjoint(const sf_family* on, const sf_family* off, int32_t n) {
  if (n == 0) return on->count == 0 || off->count == 0;
  // cubes_intersect is not told n, so the cube size has to be set before the first call.
  cube_size_for_inputs(n);
  for (int32_t p = 0; p < on->count; ++p)
    for (int32_t q = 0; q < off->count; ++q)
      if (cubes_intersect(sf_set_at(on, p), sf_set_at(off, q))) return false;
  return true;
}

bool covers_everything(const sf_family* on, const sf_family* off, int32_t n) {
  // Without fanins there is a single minterm, and a cube on either side covers it.
  if (n == 0) return on->count > 0 || off->count > 0;
  cube_size_for_inputs(n);
  // Both covers go into one cube list; nothing is missing when their union is a tautology.
  return tautology(cubelist_from_two_covers(on, off)) == UNATE_TRUE;
}

}  // namespace

// Stops at the first finding. The off-set is optional, and its comparison with the cover comes
// last, after both are known to have valid literals.
int node_check(node_record* node) {
  if (node->type != NODE_INTERNAL) return 1;
  const sf_family* cover = node->function;
  if (!cover) return node_finding(node, "internal node does not have a logic function");
  int32_t n = node->fanin_count;
  if (n > 0) {
    for (int32_t i = 0; i < n; ++i) {
      bool used = false;
      // A value of 3 means the cube does not depend on fanin i, so a fanin with 3 in each cube is
      // superfluous. An empty cover that still has fanins fails here too, since no cube uses fanin
      // 0.
      for (int32_t c = 0; c < cover->count && !used; ++c) used = cube_input_value(sf_set_at(cover, c), i) != 3;
      if (!used) return node_finding(node, "node is not minimum base");
    }
  }
  // Ordered pairs are tried, so containment is found whichever cube comes first. With n = 0
  // contains answers true for two cubes, so a constant may have one cube at most.
  for (int32_t p = 0; p < cover->count; ++p)
    for (int32_t q = 0; q < cover->count; ++q) {
      const unsigned *a = sf_set_at(cover, p), *b = sf_set_at(cover, q);
      // a cube twice is not SCC-minimal either
      if (p != q && contains(a, b, n)) return node_finding(node, "node is not SCC-minimal");
    }
  if (!valid_literals(cover, n)) return node_finding(node, "node cube has a bad literal");
  if (node->off_set && !valid_literals(node->off_set, n)) return node_finding(node, "node offset cube has a bad literal");
  if (node->off_set) {
    if (!off_set_disjoint(cover, node->off_set, n)) return node_finding(node, "node onset and offset are not disjoint");
    if (!covers_everything(cover, node->off_set, n)) return node_finding(node, "missing minterms from onset union offset");
  }
  return 1;
}

// Goes from the single nodes to their links, then the terminal lists, the fanin and fanout pins,
// and last the two name tables.
int network_check(network_record* network) {
  std::vector<node_record*> nodes = nodes_of_list(network->nodes);
  for (node_record* node : nodes)
    if (!node_check(node)) return 0;
  for (node_record* node : nodes) {
    if (node->network != network) return network_finding(node, "node on network list not in network");
    // The handle must lead back to this node, because network_delete_node uses it to find the list
    // item to remove.
    if (!node->node_list_handle || node->node_list_handle->data != node) return network_finding(node, "net handle messed up");
    for (int32_t i = 0; i < node->fanin_count; ++i)
      if (node->fanin[i]->network != network) return network_finding(node, "a fanin of a node is not in network");
    // Cleared before the walk and tested after it, so error 5 reports a flag that was set while
    // the fanouts were being read. The check therefore writes to the nodes it inspects.
    node->flags &= ~NODE_FANOUT_CHANGED;
    for (const fanout_entry& entry : fanout_entries(node))
      if (entry.fanout->network != network) return network_finding(node, "a fanout of a node is not in network");
    if (node->flags & NODE_FANOUT_CHANGED) node_report_error(5);
  }
  // This loop and the next go from list to type; the switch further down goes from type to list.
  // Both directions are needed to show that lists and types agree.
  for (node_record* node : nodes_of_list(network->outputs)) {
    if (node->type != NODE_PRIMARY_OUTPUT) return network_finding(node, "node on PO list is not type PO");
    if (node->fanin_count != 1) return network_finding(node, "node on PO list has fanin not 1");
    if (list_length(node->fanouts) != 0) return network_finding(node, "node on PO list has fanout not 0");
  }
  for (node_record* node : nodes_of_list(network->inputs)) {
    if (node->type != NODE_PRIMARY_INPUT) return network_finding(node, "node on PI list is not type PI");
    if (node->fanin_count != 0) return network_finding(node, "node on PI list has fanin not 0");
  }
  for (node_record* node : nodes) {
    switch (node->type) {
      case NODE_PRIMARY_INPUT:
        if (!in_list(network->inputs, node)) return network_finding(node, "node has type PI, but is not on PI list");
        break;
      case NODE_PRIMARY_OUTPUT:
        if (!in_list(network->outputs, node)) return network_finding(node, "node has type PO, but is not on PO list");
        break;
      case NODE_INTERNAL: {
        // The fanin's fanout list must hold exactly one entry for this node and pin i. A node
        // reading x on pins 0 and 1 has two entries there: for i = 0, same is 1 and other_pin is
        // 1, which passes. With only the entry for pin 1, same is 0 and other_pin is 1, so the pin
        // is reported.
        for (int32_t i = 0; i < node->fanin_count; ++i) {
          int same = 0, other_pin = 0;
          for (const fanout_entry& entry : fanout_entries(node->fanin[i])) {
            if (entry.fanout != node) continue;
            if (entry.position == i)
              ++same;
            else
              ++other_pin;
          }
          if (same > 1) return network_finding(node, "fanout duplicated for some node");
          if (same == 0 && other_pin == 0) return network_finding(node, "fanout list of some fanin is corrupted");
          if (same == 0) return network_finding(node, "fanout pin of some fanin is corrupted");
        }
        // The opposite direction: each entry in the node's own fanout list must be unique and lead
        // to a pin that reads this node.
        std::vector<fanout_entry> entries = fanout_entries(node);
        for (std::size_t e = 0; e < entries.size(); ++e) {
          const fanout_entry& entry = entries[e];
          for (std::size_t d = 0; d < e; ++d)
            if (entries[d].fanout == entry.fanout && entries[d].position == entry.position)
              return network_finding(node, "fanout duplicated for some node");
          if (node_find_fanin(entry.fanout, node) < 0) return network_finding(node, "fanin list of some fanout is corrupted");
          // The range tests come first, so fanin is not indexed with a bad position.
          if (entry.position < 0 || entry.position >= entry.fanout->fanin_count || entry.fanout->fanin[entry.position] != node)
            return network_finding(node, "fanin pin of some fanout is corrupted");
        }
        break;
      }
      default: return network_finding(node, "node type is not PI, PO, or INTERNAL");
    }
  }
  for (node_record* node : nodes) {
    void* value = nullptr;
    if (!node->name || !hash_table_lookup(network->name_table, node->name, &value))
      return network_finding(node, "node name is not in name_table");
    if (value != node) return network_finding(node, "node doesn't match in name_table");
  }
  // Each node was found under its own name with itself as the value, so the nodes account for that
  // many distinct entries. A larger count means leftovers of other nodes.
  if (hash_table_count(network->name_table) != int(nodes.size()))
    return network_finding(nullptr, "name_table contains superfluous entries");
  for (node_record* node : nodes) {
    void* value = nullptr;
    if (!node->short_name || !hash_table_lookup(network->short_name_table, node->short_name, &value))
      return network_finding(node, "node short_name is not in short_name_table");
    if (value != node) return network_finding(node, "node doesn't match in short_name_table");
  }
  if (hash_table_count(network->short_name_table) != int(nodes.size()))
    return network_finding(nullptr, "short_name_table contains superfluous entries");
  return 1;
}
