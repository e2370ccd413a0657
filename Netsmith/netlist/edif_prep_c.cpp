#include "netlist/edif_prep_c.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "frame/DynArray.h"
#include "frame/ErrorMsg_c.h"
#include "frame/LIST.h"
#include "frame/MemManage.h"
#include "frame/ST.h"
#include "netlist/Ph_network.h"
#include "netlist/RD_blif_c.h"
#include "netlist/edif_lib_c.h"
#include "netlist/syEdifVendor.h"
#include "netlist/wr_edif_c.h"
#include "netlist/wr_qz_c.h"
#include "netlist/Reg_rewrite_c.h"
#include "network/Net_seq_c.h"
#include "vhdl/Namecmp_c.h"
#include "network/syLogicNetwork.h"
#include "network/Latch_c.h"
#include "network/Network_util_c.h"
#include "network/Node_func_c.h"
#include "network/fan_c.h"
#include "network/network_internal.h"
#include "network/nodemisc_c.h"
#include "optimise/Cube_set_c.h"

namespace {

bool is_internal_inverter(const node_record* node) {
  return node->type == NODE_INTERNAL && node_function(node) == NODE_FUNC_INVERTER;
}

// Every load of from reads to instead.
void move_fanouts(node_record* from, node_record* to) {
  for (node_record* fanout : fanout_nodes(from))
    Assert(node_patch_fanin(fanout, from, to) == 1, "edif_prep_c", __LINE__);
}

// Feeds the node's input at position through a new inverter and makes
// every complemented literal of that input positive; a positive literal
// of it becomes complemented, so the function stays.
void invert_input(network_record* network, node_record* node, int32_t position) {
  node_record* fanin = node->fanin[position];
  node_record* inverter = node_make_literal(fanin, 0);
  network_add_node(network, inverter);
  sf_family* cover = node->function;
  for (int32_t c = 0; c < cover->count; ++c) {
    unsigned* cube = sf_set_at(cover, c);
    int value = cube_input_value(cube, position);
    if (value == 1 || value == 2) cube_set_input_value(cube, position, 3 - value);
  }
  node_invalidate_function(node);
  Assert(node_patch_fanin(node, fanin, inverter) == 1, "edif_prep_c", __LINE__);
}

// A latch's signal name: its own, else its output's.
const char* signal_name(const latch_record* latch) {
  const char* name = latch_signal_name(latch);
  return name ? name : latch->output ? latch->output->name : nullptr;
}

bool complemented_somewhere(const node_record* node, int32_t position) {
  for (int32_t c = 0; c < node->function->count; ++c)
    if (cube_input_value(sf_set_at(node->function, c), position) == 1) return true;
  return false;
}

}  // namespace

void edif_merge_constant_nodes(network_record* network) {
  node_record* kept[2] = {};
  for (node_record* node : nodes_of_list(network->nodes)) {
    if (node->type != NODE_INTERNAL) continue;
    int function = node_function(node);
    if (function != NODE_FUNC_CONSTANT_0 && function != NODE_FUNC_CONSTANT_1) continue;
    node_record*& first = kept[function == NODE_FUNC_CONSTANT_1];
    if (!first) {
      first = node;
      continue;
    }
    move_fanouts(node, first);
    network_delete_node(network, node);
  }
}

void edif_extract_input_inverters(network_record* network, int32_t limit) {
  for (node_record* node : nodes_of_list(network->nodes)) {
    if (node->type != NODE_INTERNAL) continue;
    int function = node_function(node);
    if (function != NODE_FUNC_AND && function != NODE_FUNC_OR) continue;
    if (limit > 0 && node->fanin_count <= limit) continue;
    for (int32_t i = 0; i < node->fanin_count; ++i)
      if (complemented_somewhere(node, i)) invert_input(network, node, i);
  }
}

void edif_extract_mux_inversions(network_record* network) {
  for (node_record* node : nodes_of_list(network->nodes)) {
    if (node->type != NODE_INTERNAL || node->fanin_count != 3 || node_function(node) != NODE_FUNC_COMPLEX) continue;
    if (!node_is_mux_any_phase(node) || node->function->count != 2) continue;
    for (int32_t i = 0; i < 3; ++i) {
      int a = cube_input_value(sf_set_at(node->function, 0), i);
      int b = cube_input_value(sf_set_at(node->function, 1), i);
      if ((a == 1 && b == 3) || (a == 3 && b == 1)) invert_input(network, node, i);
    }
  }
}

void edif_merge_duplicate_inverters(network_record* network) {
  std::vector<node_record*> merged;
  for (node_record* signal : nodes_of_list(network->nodes)) {
    if (signal->type == NODE_PRIMARY_OUTPUT || node_num_fanout(signal) < 2) continue;
    node_record* kept = nullptr;
    for (node_record* fanout : fanout_nodes(signal)) {
      if (!is_internal_inverter(fanout)) continue;
      if (!kept) {
        kept = fanout;
      } else if (node_num_fanout(fanout) > 0) {
        move_fanouts(fanout, kept);
        merged.push_back(fanout);
      }
    }
  }
  for (node_record* inverter : merged) network_delete_node(network, inverter);
}

void edif_network_connect(network_record* network, node_record* output, node_record* input) {
  // Rewiring nodes of the wrong type would corrupt the network.
  source_position here{"edif_prep_c", __LINE__};
  if (!output || output->type != NODE_PRIMARY_OUTPUT)
    msg_internal_error("network_connect: node1 not a PRIMARY OUTPUT", &here);
  if (!input || input->type != NODE_PRIMARY_INPUT) msg_internal_error("network_connect: node2 not a PRIMARY INPUT", &here);
  node_record* driver = output->fanin[0];
  move_fanouts(input, driver);
  network_delete_node(network, output);
  network_delete_node(network, input);
}

std::string edif_unique_name(network_record* network, const char* base, const char* suffix) {
  if (*base == '*') ++base;
  std::unordered_set<std::string> latch_names;
  for (latch_record* latch : list_to_vector<latch_record*>(network->latches))
    if (const char* name = signal_name(latch)) latch_names.insert(name);
  std::string stem = base;
  for (;;) {
    std::string name = stem + suffix;
    if (!network_node_by_name(network, name.c_str()) && !latch_names.count(name)) return name;
    stem += '_';
  }
}

node_record* edif_add_buffer_node(network_record* network, node_record* fanin) {
  node_record* buffer = node_make_literal(fanin, 1);
  network_add_node(network, buffer);
  return buffer;
}

namespace {

// The node that an instance's formal names inside the instance's model.
node_record* inside_node(network_record* inside, const char* formal) {
  if (node_record* found = network_node_by_name(inside, formal)) return found;
  char* translated = name_to_target(formal, NAME_STYLE_EDIF, inside);
  node_record* found = network_node_by_name(inside, translated);
  mem_release(translated);
  return found;
}

// The weight of an instance pin: the loads it has inside, scaled down by
// the limit when they exceed it; 1 when the pin is not found.
int32_t pin_weight(ewBaseVendor* vendor, node_record* pin, blif_instance* instance, int32_t limit) {
  blif_model* model = nullptr;
  if (!vendor->network_pack || !hash_table_lookup(vendor->network_pack->models, instance->model_name, &model) ||
      !model->network)
    return 1;
  network_record* inside = model->network->GetNetwork();
  for (int32_t i = 0; instance->actuals && i < array_count(instance->actuals); ++i) {
    if (array_get<node_record*>(instance->actuals, i) != pin) continue;
    node_record* s = inside_node(inside, array_get<char*>(instance->formals, i));
    if (!s) return 1;
    int32_t weight = node_num_fanout(s);
    if (vendor->CountsXorFanout())
      for (node_record* f : fanout_nodes(s))
        weight += f->type == NODE_INTERNAL && (node_is_exor(f) || node_is_exnor(f));
    return weight > limit ? std::max<int32_t>(1, weight / limit) : weight;
  }
  return 1;
}

struct Load {
  node_record* fanout;
  int32_t weight;
};

// Moves the loads of n, in order, to new buffers of at most the limit
// each: ceil(total / limit) groups of even size, the last two splitting
// what remains in half. A load heavier than the limit on its own stays on
// n; the walk ends when a buffer would receive nothing.
void spread(network_record* network, node_record* n, const std::vector<Load>& loads, int32_t total, int32_t limit) {
  int32_t groups = (total + limit - 1) / limit;
  int32_t per_group = (total + groups - 1) / groups;
  std::size_t next = 0;
  for (int32_t left = groups;; --left) {
    int32_t chunk = left == 2 ? total / 2 : std::min(total, per_group);
    if (chunk <= 0) return;
    node_record* buffer = edif_add_buffer_node(network, n);
    int32_t taken = 0;
    for (; next < loads.size() && taken < chunk; ++next) {
      const Load& load = loads[next];
      if (load.weight == 0 || (taken == 0 && load.weight > limit)) continue;
      if (taken + load.weight > limit) break;
      Assert(node_patch_fanin(load.fanout, n, buffer) == 1, "edif_prep_c", __LINE__);
      taken += load.weight;
    }
    if (taken == 0) {
      network_delete_node(network, buffer);
      return;
    }
    total -= taken;
  }
}

}  // namespace

void edif_buffer_fanout(ewBaseVendor* vendor, network_record* network, hash_table* pins) {
  int32_t limit = vendor->library.fanout_limit;
  if (limit <= 0) return;
  struct Heavy {
    node_record* node;
    std::vector<Load> loads;
    int32_t total;
  };
  std::vector<Heavy> heavy;
  for (node_record* n : nodes_of_list(network->nodes)) {
    if (n->type == NODE_PRIMARY_OUTPUT) continue;
    std::vector<node_record*> fanouts = fanout_nodes(n);
    std::vector<Load> loads;
    int32_t total = 0;
    for (node_record* f : fanouts) {
      blif_instance* instance = nullptr;
      int32_t weight;
      if (fanouts.size() > 1 && f->type == NODE_PRIMARY_OUTPUT && pins && hash_table_lookup(pins, f, &instance))
        weight = pin_weight(vendor, f, instance, limit);
      else
        weight = vendor->CountsTwoLuts(network, f) ? 2 : 1;
      loads.push_back({f, weight});
      total += weight;
    }
    if (total > limit && !edif_is_clock_buffered(n)) heavy.push_back({n, std::move(loads), total});
  }
  for (const Heavy& h : heavy) spread(network, h.node, h.loads, h.total, limit);
}

void edif_remove_latches_of_type(network_record* network, hash_table* pins, int32_t kind, bool keep_input_fed) {
  std::vector<latch_record*> taken;
  for (latch_record* latch : list_to_vector<latch_record*>(network->latches)) {
    if ((latch->kind & 0x7f) != kind) continue;
    node_record* data = latch->input->fanin[0];
    if (kind == LATCH_KE && keep_input_fed && data->type == NODE_PRIMARY_INPUT) continue;
    taken.push_back(latch);
  }
  for (latch_record* latch : taken) {
    std::string name = kind == LATCH_KE && signal_name(latch) ? signal_name(latch) : "";
    node_record* driver = latch->input->fanin[0];
    Assert(network_remove_latch(network, latch) == 1, "edif_prep_c", __LINE__);
    release_latch_terminals(network, latch);
    edif_network_connect(network, latch->input, latch->output);
    latch_free(latch);
    bool true_input = driver->type == NODE_PRIMARY_INPUT && !latch_from_node(driver) &&
                      !(pins && hash_table_contains(pins, driver));
    if (!name.empty() && !network_node_by_name(network, name.c_str()) && !true_input)
      network_change_name(network, driver, save_string(name.c_str()));
  }
}

void edif_pair_bidirectional_ports(network_record* network) {
  edif_writer_state& state = edif_state();
  if (!state.pairs) state.pairs = hash_table_create(compare_pointer_keys, hash_pointer_key);
  for (node_record* input : nodes_of_list(network->inputs)) {
    if (!input->name || input->name[0] != '*') continue;
    node_record* output = network_node_by_name(network, input->name + 1);
    if (!output || output->type != NODE_PRIMARY_OUTPUT) continue;
    hash_table_insert(state.pairs, input, output);
    hash_table_insert(state.pairs, output, input);
  }
}

void edif_collect_latch_names(network_record* network) {
  for (latch_record* latch : list_to_vector<latch_record*>(network->latches)) {
    const char* name = signal_name(latch);
    if (!name || !*name) continue;
    bool printable = true;
    for (const char* c = name; *c; ++c) printable = printable && *c >= 33 && *c <= 126;
    if (printable) edif_set_latch_table_name(latch, name);
  }
}

namespace {

struct BusTable {
  // Bases compared case-insensitively; entries keep their addresses.
  std::map<std::string, std::unique_ptr<edif_bus_entry>> buses;
  std::unordered_map<const node_record*, edif_bus_port> ports;
};
BusTable* bus_table = nullptr;

std::string folded(std::string text) {
  for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

void enter_bus_port(node_record* port) {
  const char* name = port->name;
  const char* open = name ? std::strchr(name, '<') : nullptr;
  const char* close = open ? std::strchr(open, '>') : nullptr;
  if (!close) return;
  std::string base(name, open);
  int32_t index = int32_t(std::strtol(open + 1, nullptr, 10));
  std::unique_ptr<edif_bus_entry>& bus = bus_table->buses[folded(base)];
  if (!bus) {
    bus = std::make_unique<edif_bus_entry>();
    bus->base = base;
    bus->highest = bus->lowest = index;
  } else {
    if (index > bus->highest) bus->ascending = true;
    bus->highest = std::max(bus->highest, index);
    bus->lowest = std::min(bus->lowest, index);
  }
  bus_table->ports[port] = {bus.get(), index, name};
}

}  // namespace

void edif_collect_bus_ports(network_record* network, hash_table* pins) {
  if (!bus_table) bus_table = new BusTable;
  auto outside = [&](node_record* n) { return !latch_from_node(n) && !(pins && hash_table_contains(pins, n)); };
  for (node_record* input : nodes_of_list(network->inputs))
    if (outside(input) && !edif_pair_partner(input)) enter_bus_port(input);
  for (node_record* output : nodes_of_list(network->outputs))
    if (outside(output)) enter_bus_port(output);
}

const edif_bus_port* edif_bus_port_of(const node_record* port) {
  if (!bus_table) return nullptr;
  auto found = bus_table->ports.find(port);
  return found == bus_table->ports.end() ? nullptr : &found->second;
}

void edif_free_bus_ports() {
  delete bus_table;
  bus_table = nullptr;
}

void edif_network(ewBaseVendor* vendor, network_record* network, hash_table* pins) {
  const VendorLibrary& library = vendor->library;
  edif_merge_constant_nodes(network);
  int32_t limit = library.inverted_input_limit;
  if (limit == 0 || limit < library.and_fanin || limit < library.or_fanin)
    edif_extract_input_inverters(network, limit);
  edif_extract_mux_inversions(network);
  edif_merge_duplicate_inverters(network);
  edif_remove_latches_of_type(network, pins, LATCH_CO, false);
  if (library.fanout_limit > 0) edif_buffer_fanout(vendor, network, pins);
}

void edif_add_optimize_property(blif_model* model, int32_t goal) {
  static const char* const values[] = {"balance", "speed", "area", "off"};
  if (goal < 1 || goal > 4) return;
  if (!model->attributes) model->attributes = array_create(sizeof(blif_attribute*), 0);
  for (int32_t i = 0; i < array_count(model->attributes); ++i) {
    const blif_attribute* entry = array_get<blif_attribute*>(model->attributes, i);
    if (entry->kind == BLIF_ATTRIBUTE_STRING && entry->name && std::strcmp(entry->name, "optimize") == 0) return;
  }
  array_push(model->attributes, blif_attribute_new("optimize", BLIF_ATTRIBUTE_STRING, values[goal - 1]));
}

void edif_lpm_port_names(ewBaseVendor* vendor, const char* model_name, blif_model* model) {
  if (model->network) return;
  bool mux_suffix = vendor->LpmMuxDataSuffix() && vhdl_name_compare(model_name, "LPM_MUX") == 0;
  for (blif_instance* instance : list_to_vector<blif_instance*>(model->instances)) {
    if (instance->removed || (instance->form != BLIF_FORM_MACRO && instance->form != BLIF_FORM_PMACRO)) continue;
    for (int32_t i = array_count(instance->formals) - 1; i >= 0; --i) {
      char** slot = array_get_ref<char*>(instance->formals, i);
      std::string formal = *slot;
      for (std::size_t k = 1; k + 1 < formal.size();) {
        if (formal[k] == '_' && std::isdigit(static_cast<unsigned char>(formal[k + 1])))
          formal.erase(k, 1);
        else
          ++k;
      }
      if (mux_suffix && formal.compare(0, 4, "Data") == 0) formal += "_0";
      mem_release(*slot);
      *slot = save_string(formal.c_str());
    }
  }
}
