// Logic networks: lists, name tables and node maintenance.
#include "network/Network_util_c.h"

#include <cstring>
#include <map>
#include <unordered_map>
#include <vector>

#include "frame/LIST.h"
#include "frame/MemManage.h"
#include "frame/MessageSink.h"
#include "frame/DynArray.h"
#include "frame/ErrorMsg_c.h"
#include "frame/ST.h"
#include "netlist/RD_blif_c.h"
#include "network/Clock_c.h"
#include "network/DFS_c.h"
#include "network/Latch_c.h"
#include "network/Node_func_c.h"
#include "network/Names_c.h"
#include "network/STG_c.h"
#include "network/Trace_c.h"
#include "network/fan_c.h"
#include "network/nodemisc_c.h"
#include "network/network_internal.h"
#include "optimise/Cube_set_c.h"

// cond is evaluated in any build, so calls with side effects may stand inside it, as in
// network_exchange_names.
#define NETWORK_ASSERT(cond) ((cond) ? (void)0 : Assert(false, "Network_util_c", __LINE__))

namespace {

// Short chains keep lookups quick in networks of a million nodes.
hash_table* new_name_table() { return hash_table_create_ex(compare_string_keys, hash_string_key, 11, 2, 2.0, 0); }

void checkpoint(const char* label, const network_record* network, const char* node_label, const node_record* node) {
  trace_network_checkpoint(label, network);
  trace_node_checkpoint(node_label, node);
}

// Removes the entry of key only when it belongs to node, so that a rejected
// duplicate never loses the other node's entry.
bool remove_name(hash_table* table, const char* key, const node_record* node) {
  if (!key) return false;
  void* value = nullptr;
  if (!hash_table_lookup(table, const_cast<char*>(key), &value) || value != node) return false;
  // hash_table_delete takes the address of the key, so it gets a local copy of the pointer.
  void* stored = const_cast<char*>(key);
  hash_table_delete(table, &stored, nullptr);
  return true;
}

// Enters key -> node unless the key is taken; true when entered.
bool enter_name(hash_table* table, const char* key, node_record* node) {
  // hash_table_insert_absent expects a key that is not yet in the table, which this test
  // establishes. A null key is refused as well.
  if (!key || hash_table_contains(table, const_cast<char*>(key))) return false;
  hash_table_insert_absent(table, const_cast<char*>(key), node);
  return true;
}

bool name_taken(const network_record* network, const char* name) {
  return hash_table_contains(network->name_table, const_cast<char*>(name));
}

bool remove_from_list(linked_list* list, const node_record* node) {
  list_generator* gen = list_gen_start(list);
  void* data = nullptr;
  bool found = false;
  // list_gen_next answers 0 while it delivers an item, and list_gen_delete_prev removes the item
  // just delivered. Only the first match is removed.
  while (list_gen_next(gen, &data, nullptr) == 0) {
    if (data == node) {
      list_gen_delete_prev(gen, &data);
      found = true;
      break;
    }
  }
  list_gen_free(gen);
  return found;
}

void free_node_data(void* node) { node_free(static_cast<node_record*>(node)); }

void free_network_data(network_record* network) { network_free(network); }

void free_latch_data(void* latch) { latch_free(static_cast<latch_record*>(latch)); }

// Valid only after network_clone has set the copy fields of the source nodes. Optional latch nodes
// may be null and stay null.
node_record* copy_of(const node_record* node) { return node ? node->copy : nullptr; }

// Latches of the copy, with every node mapped through the copy fields, and
// the latch table in the same order.
void clone_latches(const network_record* network, network_record* copy) {
  // Leads from each old latch to its clone, so the table pass below can translate the values.
  std::unordered_map<const void*, latch_record*> clone_of;
  list_generator* gen = list_gen_start(network->latches);
  void* data = nullptr;
  while (list_gen_next(gen, &data) == 0) {
    auto* latch = static_cast<latch_record*>(data);
    latch_record* clone = latch_alloc();
    *clone = *latch;
    // The structure copy above still points to the source's nodes, strings and attributes. Each of
    // these is replaced here, so that the two networks can be changed and freed independently.
    clone->input = copy_of(latch->input);
    clone->output = copy_of(latch->output);
    clone->control = copy_of(latch->control);
    clone->init = copy_of(latch->init);
    clone->init2 = copy_of(latch->init2);
    clone->clock_enable = copy_of(latch->clock_enable);
    clone->source_file = save_string(latch->source_file);
    clone->signal_name = save_string(latch->signal_name);
    clone->attributes = blif_attributes_copy(static_cast<dyn_array*>(latch->attributes));
    clone->further = nullptr;
    list_append(copy->latches, clone);
    clone_of[latch] = clone;
  }
  list_gen_free(gen);
  // The table is walked separately because a latch appears in it under both ends and some entries
  // have no latch. A null value is not in clone_of, so a control output keeps its null entry in
  // the copy.
  hash_generator* entries = hash_gen_start(network->latch_table);
  void *key = nullptr, *value = nullptr;
  while (hash_gen_next(entries, &key, &value)) {
    auto mapped = clone_of.find(value);
    hash_table_insert(copy->latch_table, copy_of(static_cast<node_record*>(key)),
                      mapped == clone_of.end() ? nullptr : mapped->second);
  }
  hash_gen_free(entries);
}

}  // namespace

network_record* network_create() {
  // Fields not assigned below, such as exdc and stg, depend on this memory arriving cleared, since
  // network_free reads them.
  auto* network = static_cast<network_record*>(mem_alloc_array(1, sizeof(network_record)));
  network->name_table = new_name_table();
  network->short_name_table = new_name_table();
  network->nodes = list_create();
  network->inputs = list_create();
  network->outputs = list_create();
  network->auxiliary = list_create();
  network->latch_table = hash_table_create(compare_pointer_keys, hash_pointer_key);
  network->latches = list_create();
  network->clock_info = static_cast<clock_block*>(mem_alloc_array(1, sizeof(clock_block)));
  network->clock_info->cycle_time[0] = -1.0;
  network->clock_info->cycle_time[1] = -1.0;
  network->clock_info->clocks = list_create();
  return network;
}

// Null is accepted, which ends the recursion through reference and exdc.
void network_free(network_record* network) {
  if (!network) return;
  mem_release(network->name);
  hash_table_free(network->name_table);
  hash_table_free(network->short_name_table);
  // The terminals are on the node list as well, so this list and the output list are freed without
  // their data. Each node is freed once, through the node list.
  list_free(network->inputs, nullptr);
  list_free(network->outputs, nullptr);
  list_free(network->nodes, free_node_data);
  free_network_data(network->reference);
  free_network_data(network->exdc);
  list_free(network->auxiliary, nullptr);
  hash_table_free(network->latch_table);
  list_free(network->latches, free_latch_data);
  stg_free(network->stg);
  if (network->control_outputs) hash_table_free(network->control_outputs);
  network_free_clocks(network);
  mem_release(network);
}

void network_relink_copied_fanins(network_record* copy) {
  list_generator* gen = list_gen_start(copy->nodes);
  void* data = nullptr;
  while (list_gen_next(gen, &data, nullptr) == 0) {
    auto* node = static_cast<node_record*>(data);
    // The cloned nodes still point to fanins in the source, and their copy fields lead to the
    // counterparts. This needs all nodes to be cloned already and must run just once, because
    // afterwards the fanins are nodes of the copy.
    for (int32_t i = 0; i < node->fanin_count; ++i) node->fanin[i] = node->fanin[i]->copy;
    node_link_fanins(node);
  }
  list_gen_free(gen);
}

// Works in passes: clone the nodes, rebuild the terminal lists and name tables, then connect the
// fanins. A null network gives null, so a missing don't-care network needs no test. The source is
// not const because its nodes' copy fields are written.
network_record* network_clone(network_record* network) {
  if (!network) return nullptr;
  network_record* copy = network_create();
  copy->name = save_string(network->name);
  list_generator* gen = list_gen_start(network->nodes);
  void* data = nullptr;
  while (list_gen_next(gen, &data, nullptr) == 0) {
    auto* node = static_cast<node_record*>(data);
    node_record* clone = node_clone(node);
    node->copy = clone;
    clone->network = copy;
    // The clone needs a handle into its own list; the source's handle would lead to the wrong
    // list.
    list_append(copy->nodes, clone, &clone->node_list_handle);
  }
  list_gen_free(gen);
  // Terminals are appended in the source's order, so positions given to network_pi_at and
  // network_po_at mean the same in the copy.
  for (auto [from, to] : {std::pair{network->inputs, copy->inputs}, std::pair{network->outputs, copy->outputs}}) {
    gen = list_gen_start(from);
    while (list_gen_next(gen, &data, nullptr) == 0) list_append(to, static_cast<node_record*>(data)->copy, nullptr);
    list_gen_free(gen);
  }
  network_rebuild_name_tables(copy, true, true);
  // Comes after the node loop because a fanin may stand later in the list than its reader.
  network_relink_copied_fanins(copy);
  copy->exdc = network_clone(network->exdc);
  // Relies on the copy fields set above. Cloning exdc writes the fields of that network's own
  // nodes.
  clone_latches(network, copy);
  copy->stg = stg_copy(network->stg);
  network_copy_clocks(network, copy);
  return copy;
}

int32_t network_count_pi(const network_record* network) { return list_length(network->inputs); }
int32_t network_count_po(const network_record* network) { return list_length(network->outputs); }
// Whatever is on neither terminal list counts as internal: 10 nodes with 3 inputs and 2 outputs
// give 5.
int32_t network_count_internal(const network_record* network) {
  return list_length(network->nodes) - list_length(network->inputs) - list_length(network->outputs);
}
int32_t network_count_latches(const network_record* network) { return list_length(network->latches); }

namespace {
node_record* list_at(linked_list* list, int32_t position) {
  // Null is the answer for a negative position and for one past the end. The list is walked from
  // the start, so the cost grows with the position.
  if (position < 0) return nullptr;
  list_generator* gen = list_gen_start(list);
  void* data = nullptr;
  node_record* found = nullptr;
  for (int32_t i = 0; list_gen_next(gen, &data, nullptr) == 0; ++i) {
    if (i == position) {
      found = static_cast<node_record*>(data);
      break;
    }
  }
  list_gen_free(gen);
  return found;
}
}  // namespace

node_record* network_pi_at(const network_record* network, int32_t position) { return list_at(network->inputs, position); }
node_record* network_po_at(const network_record* network, int32_t position) { return list_at(network->outputs, position); }

node_record* network_node_by_name(const network_record* network, const char* name) {
  void* value = nullptr;
  if (!name || !hash_table_lookup(network->name_table, const_cast<char*>(name), &value)) return nullptr;
  return static_cast<node_record*>(value);
}

const char* network_get_name(const network_record* network) { return network->name ? network->name : "unknown"; }

void network_set_name(network_record* network, const char* text) {
  // The old name is released before text is saved, so text must not be the network's current name.
  mem_release(network->name);
  network->name = save_string(text);
}

network_record* network_get_exdc(const network_record* network) { return network->exdc; }

// Settles type and names first, then enters the node in tables and lists, and links its fanins
// last. The fanin array must therefore be complete before the call. The terminal type must be set
// beforehand too, since it decides which list the node joins.
void network_add_node(network_record* network, node_record* node) {
  checkpoint("network_add_node1", network, "NODEnetwork_add_node1", node);
  if (node->type == NODE_UNASSIGNED) node->type = NODE_INTERNAL;
  checkpoint("network_add_node2", network, "NODEnetwork_add_node2", node);
  if (!node->name) node_make_default_name(node);
  checkpoint("network_add_node3", network, "NODEnetwork_add_node3", node);
  if (!node->short_name) node_make_short_name(node);
  checkpoint("network_add_node4", network, "NODEnetwork_add_node4", node);
  // Only a name of the generated form may be replaced without asking. If "[12]" is already taken,
  // the loop below makes new default names until one is free. It also avoids the names in exdc,
  // whose terminals network_exdc_io_map pairs by name.
  bool free_name = parse_default_name(node->name, nullptr);  // then known to be absent below
  checkpoint("network_add_node5", network, "NODEnetwork_add_node5", node);
  if (free_name)
    while ((network->exdc && name_taken(network->exdc, node->name)) || name_taken(network, node->name))
      node_make_default_name(node);
  checkpoint("network_add_node6", network, "NODEnetwork_add_node6", node);
  if (free_name)
    hash_table_insert_absent(network->name_table, node->name, node);
  else if (!enter_name(network->name_table, node->name, node))
    sink_fail("attempt to add node with same name as some existing node");
  checkpoint("network_add_node7", network, "NODEnetwork_add_node7", node);
  while (hash_table_contains(network->short_name_table, node->short_name)) node_make_short_name(node);
  checkpoint("network_add_node8", network, "NODEnetwork_add_node8", node);
  // Short names are renewed until one is free, whatever their form, so the key is known to be
  // absent here.
  hash_table_insert_absent(network->short_name_table, node->short_name, node);
  checkpoint("network_add_node9", network, "NODEnetwork_add_node9", node);
  if (node->type == NODE_PRIMARY_INPUT) list_append(network->inputs, node, nullptr);
  checkpoint("network_add_node10", network, "NODEnetwork_add_node10", node);
  if (node->type == NODE_PRIMARY_OUTPUT) list_append(network->outputs, node, nullptr);
  checkpoint("network_add_node11", network, "NODEnetwork_add_node11", node);
  // Keeps the place in the list, so that network_delete_node can remove the node without searching
  // for it.
  list_append(network->nodes, node, &node->node_list_handle);
  checkpoint("network_add_node12", network, "NODEnetwork_add_node12", node);
  node->network = network;
  checkpoint("network_add_node13", network, "NODEnetwork_add_node13", node);
  node_link_fanins(node);
  checkpoint("network_add_node14", network, "NODEnetwork_add_node14", node);
}

void network_make_primary_input(network_record* network, node_record* node) {
  node->type = NODE_PRIMARY_INPUT;
  node->fanin_count = 0;
  // The fanin array is released without unlinking, so the node must not yet be registered with the
  // fanins it had.
  mem_release(node->fanin);
  node->fanin = nullptr;
  network_add_node(network, node);
}

// The driver must already be in the network under its names, because the exchange at the end
// enters them again under assertions.
node_record* network_add_primary_output(network_record* network, node_record* driver) {
  trace_network_checkpoint("network_add_primary_output1", network);
  node_record* output = node_new();
  output->type = NODE_PRIMARY_OUTPUT;
  output->fanin_count = 1;
  output->fanin = static_cast<node_record**>(mem_alloc_array(1, sizeof(node_record*)));
  output->fanin[0] = driver;
  network_add_node(network, output);
  trace_network_checkpoint("network_add_primary_output2", network);
  // The output takes over the driver's name, and the driver gets the generated one. With driver
  // "f" and a new output "[7]", the output becomes "f" and the driver "[7]".
  network_exchange_names(network, driver, output);
  trace_network_checkpoint("network_add_primary_output3", network);
  return output;
}

node_record* network_add_unnamed_output(network_record* network, node_record* node) {
  node_record* output = network_add_primary_output(network, node);
  // A second exchange undoes the first: the driver is "f" again and the output keeps "[7]".
  network_exchange_names(network, node, output);
  return output;
}

void network_delete_node(network_record* network, node_record* node) {
  if (!node || node->network != network || !node->node_list_handle) {
    sink_fail("network_delete_node: attempt to delete node not in network");
    return;
  }
  void* data = nullptr;
  // The generator is placed so that this node is the item just passed, which is the one
  // network_delete_node_gen removes.
  list_generator* gen = list_gen_at(node->node_list_handle, &data, 2);
  network_delete_node_gen(network, gen);
  list_gen_free(gen);
}

// Deletes and frees the node that gen delivered last, so a walk over the node list can drop nodes
// as it goes. Readers of the node are not changed here; they have to be patched by the caller
// first.
void network_delete_node_gen(network_record* network, list_generator* gen) {
  void* data = nullptr;
  NETWORK_ASSERT(list_gen_delete_prev(gen, &data) == 0);
  auto* node = static_cast<node_record*>(data);
  node->node_list_handle = nullptr;
  // Turning the node internal takes it off the input or output list, which would otherwise keep a
  // pointer to freed memory.
  network_change_node_type(network, node, NODE_INTERNAL);
  if (!remove_name(network->name_table, node->name, node))
    sink_fail("network_delete_node_gen: node name not in name table");
  if (!remove_name(network->short_name_table, node->short_name, node))
    sink_fail("network_delete_node_gen: node short name not in name table");
  // A later node at the same address must not inherit the latch entry.
  void* key = node;
  hash_table_delete(network->latch_table, &key, nullptr);
  // Must come before node_free, while the fanin array that tells where to unlink still exists.
  node_unlink_fanins(node);
  node->network = nullptr;
  node_free(node);
}

// Leaves the old terminal list before joining the new one, so giving an input its own type again
// moves it to the end of the inputs. The fanins are not touched.
void network_change_node_type(network_record* network, node_record* node, unsigned char type) {
  if (node->type == NODE_PRIMARY_INPUT && !remove_from_list(network->inputs, node))
    sink_fail("network_change_node_type: PI node not in PI list");
  if (node->type == NODE_PRIMARY_OUTPUT && !remove_from_list(network->outputs, node))
    sink_fail("network_change_node_type: PO node not in PO list");
  node->type = type;
  if (type == NODE_PRIMARY_INPUT) list_append(network->inputs, node, nullptr);
  if (type == NODE_PRIMARY_OUTPUT) list_append(network->outputs, node, nullptr);
}

// Takes ownership of new_name: it is released on a clash and otherwise becomes the node's name. A
// holder that is the node itself is not a clash.
void network_change_name(network_record* network, node_record* node, char* new_name) {
  void* holder = nullptr;
  if (new_name && hash_table_lookup(network->name_table, new_name, &holder) && holder != node) {
    sink_fail("network_change_name: node with same name already exists");
    mem_release(new_name);
    return;
  }
  // The entry is looked up by the old string, so it has to go before that string is released.
  if (!remove_name(network->name_table, node->name, node)) sink_fail("network_change_name: node not found in name table");
  mem_release(node->name);
  node->name = new_name;
  enter_name(network->name_table, node->name, node);
}

// Both nodes must have long and short names that are entered in the tables; otherwise an assertion
// below fails.
void network_exchange_names(network_record* network, node_record* node1, node_record* node2) {
  // All four entries go before the swap. remove_name only deletes a key that leads to the given
  // node, and enter_name refuses a key that is still present.
  remove_name(network->name_table, node1->name, node1);
  remove_name(network->name_table, node2->name, node2);
  remove_name(network->short_name_table, node1->short_name, node1);
  remove_name(network->short_name_table, node2->short_name, node2);
  std::swap(node1->name, node2->name);
  std::swap(node1->short_name, node2->short_name);
  // The calls inside the assertions do the entering, with each name now leading to its new owner.
  NETWORK_ASSERT(enter_name(network->name_table, node1->name, node1));
  NETWORK_ASSERT(enter_name(network->name_table, node2->name, node2));
  NETWORK_ASSERT(enter_name(network->short_name_table, node1->short_name, node1));
  NETWORK_ASSERT(enter_name(network->short_name_table, node2->short_name, node2));
}

// Tables are filled in list order, so of two nodes with the same name the first gets the entry and
// the second is left out without a message. Nodes without a name are skipped.
void network_rebuild_name_tables(network_record* network, bool long_names, bool short_names) {
  if (long_names) {
    hash_table_free(network->name_table);
    network->name_table = new_name_table();
  }
  if (short_names) {
    hash_table_free(network->short_name_table);
    network->short_name_table = new_name_table();
  }
  list_generator* gen = list_gen_start(network->nodes);
  void* data = nullptr;
  while (list_gen_next(gen, &data, nullptr) == 0) {
    auto* node = static_cast<node_record*>(data);
    if (long_names) enter_name(network->name_table, node->name, node);
    if (short_names) enter_name(network->short_name_table, node->short_name, node);
  }
  list_gen_free(gen);
}

void network_rename_blank_names(network_record* network) {
  list_generator* gen = list_gen_start(network->nodes);
  void* data = nullptr;
  while (list_gen_next(gen, &data, nullptr) == 0) {
    auto* node = static_cast<node_record*>(data);
    // Only a leading space counts; an empty name starts with the terminating zero and is left
    // alone.
    if (!node->name || node->name[0] != ' ') continue;
    // The old entry goes first, while the node still has the name it is filed under.
    remove_name(network->name_table, node->name, node);
    // The node has no entry during this loop, so name_taken can only find other nodes.
    do node_make_default_name(node);
    while (name_taken(network, node->name));
    enter_name(network->name_table, node->name, node);
  }
  list_gen_free(gen);
}

// ---- don't-care network ----

namespace {

template <class Fn>
void for_each_node(linked_list* list, Fn fn) {
  // nodes_of_list returns a vector, so fn may change the list without disturbing the walk.
  for (node_record* node : nodes_of_list(list)) fn(node);
}

// Null covers both a missing map and a node without counterpart, so callers need a single test.
node_record* mapped(hash_table* io_map, const node_record* node) {
  node_record* value = nullptr;
  if (io_map && hash_table_lookup(io_map, node, &value)) return value;
  return nullptr;
}

// value is a positive literal of a primary input, or a function node.
node_record* as_function(node_record* node, node_record*& temporary) {
  // A function node is returned as it is and temporary is left untouched. The caller frees
  // temporary, never the returned node.
  if (node->type != NODE_PRIMARY_INPUT) return node;
  temporary = node_make_literal(node, 1);
  return temporary;
}

}  // namespace

// One table holds two directions: outputs of the network lead to don't-care outputs, and
// don't-care inputs lead to inputs of the network. Keys are node addresses, so the two groups
// cannot collide. The caller frees the table; null means there is no don't-care network.
hash_table* network_exdc_io_map(network_record* network) {
  if (!network || !network->exdc) return nullptr;
  network_record* dc = network->exdc;
  hash_table* map = hash_table_create(compare_pointer_keys, hash_pointer_key);
  for_each_node(network->outputs, [&](node_record* output) {
    node_record* match = network_node_by_name(dc, output->name);
    // A name shared by nodes of different kinds makes no pair, so such a node counts as having no
    // counterpart.
    if (match && match->type == NODE_PRIMARY_OUTPUT) hash_table_insert(map, output, match);
  });
  for_each_node(dc->inputs, [&](node_record* input) {
    node_record* match = network_node_by_name(network, input->name);
    if (match && match->type == NODE_PRIMARY_INPUT) hash_table_insert(map, input, match);
  });
  return map;
}

node_record* network_exdc_output_function(node_record* output, hash_table* io_map) {
  node_record* dc_output = mapped(io_map, output);
  // An output without counterpart has no don't-cares, which is the constant 0 function.
  if (!dc_output) return node_constant(0);
  // Each node of the don't-care output's fanin cone as a function of the
  // network's inputs, fanins first; a don't-care input with no counterpart
  // in the network counts as 0.
  std::map<const node_record*, node_record*> value;
  auto value_of = [&](node_record* dc_node) -> node_record* {
    if (dc_node->type == NODE_PRIMARY_INPUT) {
      node_record* input = mapped(io_map, dc_node);
      return input ? node_make_literal(input, 1) : node_constant(0);
    }
    return node_sum_of_products(dc_node, [&](node_record* fanin, int phase) {
      // at throws if the fanin has no value yet, so the cone has to be worked through fanins
      // first.
      node_record* function = value.at(fanin);
      if (!phase) return node_not(function);
      // Each literal gets a node of its own, either the complement or this copy. The node in value
      // thus stays available for other readers and is freed once at the end.
      node_record* copy = node_from_cover(sf_clone(function->function), fanin_array_copy(function->fanin, function->fanin_count),
                                          function->fanin_count);
      copy->flags = function->flags;
      return copy;
    });
  };
  node_record* driver = dc_output->fanin[0];
  // The bound is large enough to take in the whole cone.
  dyn_array* cone = network_tfi(driver, 1 << 30);
  for (int32_t i = 0; i < array_count(cone); ++i) {
    node_record* dc_node = dfs_node_at(cone, i);
    value[dc_node] = value_of(dc_node);
  }
  array_free(cone);
  // Built apart from the nodes in value, so the loop that frees them does not touch the result.
  node_record* result = value_of(driver);
  for (auto& [dc_node, function] : value) node_free(function);
  return result;
}

// Returns a clone that the caller owns, with each output ORed with its don't-care function.
// Without a don't-care network it is a plain clone.
network_record* network_merge_exdc(network_record* network) {
  network_record* copy = network_clone(network);
  hash_table* io_map = network_exdc_io_map(copy);
  if (!io_map) return copy;
  network_record* dc = copy->exdc;
  // Scratch of each don't-care node: the node of the copy that computes it.
  dyn_array* order = network_dfs(dc);
  // The fanins must come first in order, because the scratch field of a fanin is read when its
  // reader is built.
  for (int32_t i = 0; i < array_count(order); ++i) {
    node_record* dc_node = dfs_node_at(order, i);
    if (dc_node->type == NODE_PRIMARY_INPUT) {
      node_record* input = mapped(io_map, dc_node);
      if (!input) {
        // A don't-care input without counterpart becomes a constant 0 node in the copy, matching
        // network_exdc_output_function.
        input = node_constant(0);
        network_add_node(copy, input);
      }
      dc_node->scratch = input;
    } else if (dc_node->type == NODE_PRIMARY_OUTPUT) {
      // An output adds no logic, so it passes on the node that computes its driver.
      dc_node->scratch = dc_node->fanin[0]->scratch;
    } else {
      // Rebuilds the node's cover over nodes of the copy: each literal reads the scratch node of
      // the original fanin in the same phase.
      node_record* built = node_sum_of_products(dc_node, [](node_record* fanin, int phase) {
        return node_make_literal(static_cast<node_record*>(fanin->scratch), phase);
      });
      network_add_node(copy, built);
      dc_node->scratch = built;
    }
  }
  for (node_record* output : nodes_of_list(copy->outputs)) {
    node_record* dc_output = mapped(io_map, output);
    if (!dc_output) continue;
    node_record* driver = output->fanin[0];
    node_record *temp_s = nullptr, *temp_d = nullptr;
    // With the output xy and the don't-care xy', merged computes x. Either operand may be a
    // primary input, which has no function of its own and is wrapped in a literal first.
    node_record* merged = node_or(as_function(static_cast<node_record*>(dc_output->scratch), temp_s),
                                  as_function(driver, temp_d));
    // The literals were never added to the network, so they are freed here; a pointer is null
    // where none was needed.
    node_free(temp_s);
    node_free(temp_d);
    network_add_node(copy, merged);
    // Only this output moves to merged. Other readers of driver keep the function without the
    // don't-cares.
    node_patch_fanin(output, driver, merged);
  }
  // The scratch pointers were needed only for this merge and are reset while order still lists the
  // nodes.
  for (int32_t i = 0; i < array_count(order); ++i) dfs_node_at(order, i)->scratch = nullptr;
  array_free(order);
  hash_table_free(io_map);
  return copy;
}
