#include "netlist/wr_edif_c.h"

#include "frame/MemManage.h"
#include "frame/ST.h"
#include "netlist/RD_blif_c.h"
#include "network/Nodeutil_c.h"
#include "netlist/edif_prep_c.h"

namespace {

edif_writer_state state;

void free_table(hash_table*& table, bool owned_values) {
  if (!table) return;
  if (owned_values) {
    hash_generator* gen = hash_loop_start(table);
    void* key = nullptr;
    void* value = nullptr;
    while (hash_loop_next(gen, &key, &value)) mem_release(value);
  }
  hash_table_free(table);
  table = nullptr;
}

bool contains(hash_table* table, const void* key) { return table && hash_table_contains(table, key); }

}  // namespace

edif_writer_state& edif_state() { return state; }

void wr_edif_reset_globals() {
  edif_free_bus_ports();
  free_table(state.pairs, false);
  free_table(state.latch_names, true);
  free_table(state.tristate_pad_latches, false);
  free_table(state.inhibited_pads, false);
  for (auto& [node, properties] : state.net_properties) blif_attributes_free(properties);
  state = edif_writer_state{};
}

node_record* edif_pair_partner(const node_record* port) {
  node_record* partner = nullptr;
  if (state.pairs) hash_table_lookup(state.pairs, port, &partner);
  return partner;
}

bool edif_is_tristate_pad_latch(const latch_record* latch) { return contains(state.tristate_pad_latches, latch); }

bool edif_is_inhibited_pad(const node_record* port) { return contains(state.inhibited_pads, port); }

const char* edif_latch_table_name(const latch_record* latch) {
  const char* name = nullptr;
  if (state.latch_names) hash_table_lookup(state.latch_names, latch, &name);
  return name;
}

void edif_set_latch_table_name(latch_record* latch, const char* name) {
  if (!state.latch_names) state.latch_names = hash_table_create(compare_pointer_keys, hash_pointer_key);
  char** slot = nullptr;
  if (hash_table_lookup_slot(state.latch_names, latch, reinterpret_cast<void***>(&slot))) {
    mem_release(*slot);
    *slot = save_string(name);
    return;
  }
  hash_table_insert_absent(state.latch_names, latch, save_string(name));
}

std::string edif_net_name(const node_record* node) {
  auto found = state.net_names.find(node);
  if (found != state.net_names.end()) return found->second;
  const char* name = node->name ? node->name : "";
  return name[0] == '*' ? name + 1 : name;
}

std::string edif_node_net_name(const node_record* node) {
  return state.net_names_made ? edif_net_name(node) : std::string();
}

void edif_set_net_name(const node_record* node, const std::string& name) {
  state.net_names_made = true;
  state.net_names[node] = name;
}

dyn_array* edif_net_properties(const node_record* node) {
  auto found = state.net_properties.find(node);
  return found == state.net_properties.end() ? nullptr : found->second;
}

bool edif_is_tristate_pad_output(const node_record* node) { return state.tristate_pad_outputs.count(node) > 0; }

bool edif_is_tristate_driver(const node_record* node, node_record** value) {
  auto found = state.tristate_drivers.find(node);
  if (found == state.tristate_drivers.end()) return false;
  if (value) *value = found->second;
  return true;
}

const std::vector<std::string>* edif_alien_port_names(const blif_instance* instance) {
  auto found = state.alien_port_names.find(instance);
  return found == state.alien_port_names.end() ? nullptr : &found->second;
}
