// Latch records and their accessors.
#include "network/Latch_c.h"

#include "frame/MemManage.h"
#include "frame/MessageSink.h"
#include "frame/ST.h"
#include "netlist/RD_blif_c.h"
#include "network/Network_util_c.h"

latch_record* latch_alloc() {
  auto* latch = static_cast<latch_record*>(mem_alloc_array(1, sizeof(latch_record)));
  // Zero is a real value for these fields (LATCH_INIT_0, LATCH_ACTIVE_HIGH), so the unknown state
  // is stored explicitly.
  latch->initial_value = LATCH_INIT_UNDEFINED;
  latch->present_value = LATCH_INIT_UNDEFINED;
  latch->kind = LATCH_UNKNOWN;
  return latch;
}

// Nil is accepted. The strings and attributes belong to the latch and go before the record that
// points to them; nodes and the library gate are left alone.
void latch_free(latch_record* latch) {
  if (!latch) return;
  mem_release(latch->source_file);
  mem_release(latch->signal_name);
  blif_attributes_free(static_cast<dyn_array*>(latch->attributes));
  mem_release(latch);
}

node_record* latch_get_input(const latch_record* latch) { return latch->input; }
// Stores the pointer only. The network's latch table is not touched, so latch_from_node finds the
// latch only once the table has an entry for the node.
void latch_put_input(latch_record* latch, node_record* node) { latch->input = node; }
node_record* latch_get_output(const latch_record* latch) { return latch->output; }
void latch_put_output(latch_record* latch, node_record* node) { latch->output = node; }
int32_t latch_initial_value(const latch_record* latch) { return latch->initial_value; }
void latch_put_initial_value(latch_record* latch, int32_t value) { latch->initial_value = value; }
int32_t latch_present_value(const latch_record* latch) { return latch->present_value; }
void latch_put_present_value(latch_record* latch, int32_t value) { latch->present_value = value; }
unsigned char latch_synch_type(const latch_record* latch) { return latch->kind; }
void latch_put_synch_type(latch_record* latch, unsigned char kind) { latch->kind = kind; }
void* latch_library_gate(const latch_record* latch) { return latch->library_gate; }
void latch_put_library_gate(latch_record* latch, void* gate) { latch->library_gate = gate; }
int32_t latch_is_clatch(const latch_record* latch) { return latch->clatch; }
void latch_put_clatch(latch_record* latch, int32_t flag) { latch->clatch = flag; }
// The string still belongs to the latch: it is released when the name is replaced or the latch is
// freed.
const char* latch_source_file(const latch_record* latch) { return latch->source_file; }
int32_t latch_source_line(const latch_record* latch) { return latch->source_line; }
void latch_put_source_line(latch_record* latch, int32_t line) { latch->source_line = line; }
const char* latch_signal_name(const latch_record* latch) { return latch->signal_name; }
node_record* latch_get_control(const latch_record* latch) { return latch->control; }
node_record* latch_get_init(const latch_record* latch) { return latch->init; }
node_record* latch_get_init2(const latch_record* latch) { return latch->init2; }
node_record* Latch_Get_Clkena(const latch_record* latch) { return latch->clock_enable; }

// The latch keeps its own copy and releases the old one. Nil is ignored, so it cannot be used to
// clear the field.
void latch_put_source_file(latch_record* latch, const char* file) {
  if (!file) return;
  mem_release(latch->source_file);
  latch->source_file = save_string(file);
}

void latch_put_signal_name(latch_record* latch, const char* name) {
  if (!name) return;
  mem_release(latch->signal_name);
  latch->signal_name = save_string(name);
}

namespace {

// Enters a control-side node with no latch. A node that already maps to a
// latch (a terminal) keeps that entry, so latch_from_node stays right.
bool register_control(node_record* node, const char* failure) {
  // Nil needs no entry and counts as success, so the setters below can clear their field with it.
  if (!node) return true;
  // The table belongs to the network, so a node outside one cannot be entered; false makes the
  // setter leave its field as it was.
  if (!node->network) {
    sink_fail(failure);
    return false;
  }
  if (!hash_table_contains(node->network->latch_table, node)) hash_table_insert(node->network->latch_table, node, nullptr);
  return true;
}

}  // namespace

// The field changes only after the node is in the table. The entry of the node it replaces is not
// removed.
void latch_set_control(latch_record* latch, node_record* node) {
  if (register_control(node, "latch_set_control:  node not part of network")) latch->control = node;
}
void latch_set_init(latch_record* latch, node_record* node) {
  if (register_control(node, "latch_set_init:  node not part of network")) latch->init = node;
}
void latch_set_init2(latch_record* latch, node_record* node) {
  if (register_control(node, "latch_set_init2:  node not part of network")) latch->init2 = node;
}
void latch_set_clkena(latch_record* latch, node_record* node) {
  if (register_control(node, "latch_set_clkena:  node not part of network")) latch->clock_enable = node;
}

// Nil has several meanings: no node, no network, no table entry, or a control-side node entered
// without a latch.
latch_record* latch_from_node(const node_record* node) {
  if (!node) return nullptr;
  if (!node->network) {
    sink_fail("latch_from_node: node not part of a network");
    return nullptr;
  }
  latch_record* latch = nullptr;
  hash_table_lookup(node->network->latch_table, node, &latch);
  return latch;
}

// Crosses the latch from its input (a primary output) to its output (a primary input), or back.
// The node must not be nil.
node_record* latch_end(const node_record* node) {
  if (!node->network) {
    sink_fail("latch_end: node not part of a network");
    return nullptr;
  }
  if (node->type != NODE_PRIMARY_INPUT && node->type != NODE_PRIMARY_OUTPUT) return nullptr;
  latch_record* latch = latch_from_node(node);
  if (!latch) return nullptr;
  if (latch->input == node) return latch->output;
  if (latch->output == node) return latch->input;
  return nullptr;
}
