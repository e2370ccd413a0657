/*
 * Prepares a mapped netlist for the EDIF writer: it simplifies constants and inverters, turns some
 * latches into wires, splits heavy fanouts with buffers, and settles the names of ports, nets,
 * models and instance pins. munge_network runs these steps on one model in a fixed order, after
 * munge_network1 has decomposed its gates. Results that do not fit into the network itself go into
 * the shared record of edif_state(): net names, inout pairs, shared tristate nets and tristate
 * pads. Bus ports have a table of their own that lives until edif_free_bus_ports. The steps are
 * linked through these tables, so a step that looks up a pair, a pin or a net name needs the step
 * that enters it to have run first. Models without a network are black boxes, and for them just
 * the instance formals are worked on.
 */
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
#include "frame/syEnvironment.h"
#include "netlist/TechLibrary_c.h"
#include "network/Latch_c.h"
#include "network/Trace_c.h"
#include "optimise/Decomp_c.h"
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
  // A literal of phase 0 is an inverter. It reads the old fanin directly, so the later patch of
  // this node leaves the inverter's own input alone.
  node_record* inverter = node_make_literal(fanin, 0);
  network_add_node(network, inverter);
  sf_family* cover = node->function;
  for (int32_t c = 0; c < cover->count; ++c) {
    unsigned* cube = sf_set_at(cover, c);
    int value = cube_input_value(cube, position);
    // In a cube 1 means complemented, 2 positive and 3 absent, so 3 - value swaps the two phases
    // and an absent input stays absent. For D AND NOT S, the code of S goes from 1 to 2 while its
    // input becomes NOT S.
    if (value == 1 || value == 2) cube_set_input_value(cube, position, 3 - value);
  }
  // The cover was edited in place, so what node_function had worked out for the old cover must not
  // be used again.
  node_invalidate_function(node);
  Assert(node_patch_fanin(node, fanin, inverter) == 1, "edif_prep_c", __LINE__);
}

// A latch's signal name: its own, else its output's.
const char* signal_name(const latch_record* latch) {
  const char* name = latch_signal_name(latch);
  return name ? name : latch->output ? latch->output->name : nullptr;
}

// One cube with the complemented literal is enough; the input may be positive or absent in the
// others.
bool complemented_somewhere(const node_record* node, int32_t position) {
  for (int32_t c = 0; c < node->function->count; ++c)
    if (cube_input_value(sf_set_at(node->function, c), position) == 1) return true;
  return false;
}

}  // namespace

void edif_merge_constant_nodes(network_record* network) {
  // Slot 0 holds the first constant-0 node and slot 1 the first constant-1 node; later nodes of
  // the same value are folded into them.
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
    // The loads have to leave before the node is deleted, or they would keep a fanin that no
    // longer exists.
    move_fanouts(node, first);
    network_delete_node(network, node);
  }
}

void edif_extract_input_inverters(network_record* network, int32_t limit) {
  for (node_record* node : nodes_of_list(network->nodes)) {
    if (node->type != NODE_INTERNAL) continue;
    int function = node_function(node);
    if (function != NODE_FUNC_AND && function != NODE_FUNC_OR) continue;
    // A limit of 0 or less lets no gate off. With a limit of 4, a 4-input AND keeps its
    // complemented inputs and a 5-input one gets inverters.
    if (limit > 0 && node->fanin_count <= limit) continue;
    // Every complemented input gets an inverter of its own, even when another gate already inverts
    // the same signal. edif_merge_duplicate_inverters must follow to join them.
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
      // A data input occurs in one of the two cubes and is absent (3) from the other, while the
      // select occurs in both with opposite phases. For S AND NOT A, OR NOT S AND B, input A reads
      // 1 and 3 and gets an inverter; S reads 2 and 1 and is left as it is.
      if ((a == 1 && b == 3) || (a == 3 && b == 1)) invert_input(network, node, i);
    }
  }
}

// For each signal the first inverter among its loads takes over the loads of the others. An
// inverter that drives nothing is not merged, and one that comes first is kept even without loads.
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
  // Merged inverters are deleted after the walk because they are still in the node list being
  // visited. When the walk reaches one, it has no loads left and is passed over.
  for (node_record* inverter : merged) network_delete_node(network, inverter);
}

// Joins two terminals into a plain wire: whatever drives the primary output now feeds all loads of
// the primary input, and both terminals disappear. The driver is read first because the output is
// gone afterwards. Pointers to either terminal are dead after the call.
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

// Tries base plus suffix and lengthens the base by an underscore until neither a node nor a latch
// has the name: q with _in gives q_in, then q__in, then q___in. A leading star, the mark of an
// inout port's input half, is dropped. The base must not be nil, and the name is not reserved: two
// calls in a row return the same one.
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
  // The instance may still carry a formal in its source spelling while the model's ports are
  // already in EDIF style, so a second lookup uses the translated name. The translated string
  // belongs to this function and is released here.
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
    // For vendors that count XOR fanout, an XOR or XNOR load weighs two: one from the fanout count
    // and one more here.
    if (vendor->CountsXorFanout())
      for (node_record* f : fanout_nodes(s))
        weight += f->type == NODE_INTERNAL && (node_is_exor(f) || node_is_exnor(f));
    // With a limit of 10, a pin with 8 loads inside weighs 8 and one with 25 weighs 25 / 10 = 2.
    // The result is therefore not a plain load count once the limit is passed.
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
  // Both divisions round up. For 25 loads of weight 1 and a limit of 10 there are (25 + 9) / 10 =
  // 3 groups of up to (25 + 2) / 3 = 9: the buffers take 9, then 16 / 2 = 8, then the last 8.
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
      // Skipping moves on for good, so a load heavier than the limit keeps reading n directly. Its
      // weight stays in total, which is why the loop may ask for a buffer that then finds no load.
      if (load.weight == 0 || (taken == 0 && load.weight > limit)) continue;
      // The chunk is a target and may be passed by a heavy last load, but the limit may not. The
      // load that would break it is not consumed and becomes the first candidate for the next
      // buffer.
      if (taken + load.weight > limit) break;
      Assert(node_patch_fanin(load.fanout, n, buffer) == 1, "edif_prep_c", __LINE__);
      taken += load.weight;
    }
    // No load was left that fits, so the buffer just made has no fanout and is taken out again.
    if (taken == 0) {
      network_delete_node(network, buffer);
      return;
    }
    total -= taken;
  }
}

}  // namespace

// Weighs the loads of every node except primary outputs and buffers those whose sum exceeds the
// vendor's limit. A limit of 0 or less turns buffering off.
void edif_buffer_fanout(ewBaseVendor* vendor, network_record* network, hash_table* pins) {
  int32_t limit = vendor->library.fanout_limit;
  if (limit <= 0) return;
  struct Heavy {
    node_record* node;
    std::vector<Load> loads;
    int32_t total;
  };
  // Heavy nodes are collected first and changed afterwards, so all weights are taken from the
  // network as it was and the new buffers are not weighed themselves.
  std::vector<Heavy> heavy;
  for (node_record* n : nodes_of_list(network->nodes)) {
    if (n->type == NODE_PRIMARY_OUTPUT) continue;
    std::vector<node_record*> fanouts = fanout_nodes(n);
    std::vector<Load> loads;
    int32_t total = 0;
    for (node_record* f : fanouts) {
      blif_instance* instance = nullptr;
      int32_t weight;
      // A load that is an instance pin counts for what it feeds inside the instance's model. When
      // the pin is the node's single load it gets the ordinary weight, since there is nothing to
      // divide.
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

// Turns the latches of one kind into wires from their data driver to their loads. For LATCH_KE the
// latch's name and attributes pass on to the driver; with keep_input_fed, those fed straight from
// a primary input stay.
void edif_remove_latches_of_type(network_record* network, hash_table* pins, int32_t kind, bool keep_input_fed) {
  std::vector<latch_record*> taken;
  for (latch_record* latch : list_to_vector<latch_record*>(network->latches)) {
    // The comparison uses the low seven bits of the kind and ignores a bit above them, so kind
    // must be given without that bit.
    if ((latch->kind & 0x7f) != kind) continue;
    node_record* data = latch->input->fanin[0];
    if (kind == LATCH_KE && keep_input_fed && data->type == NODE_PRIMARY_INPUT) continue;
    taken.push_back(latch);
  }
  for (latch_record* latch : taken) {
    // The name is copied into a string because it may point into the latch or its output node, and
    // both are gone before it is used.
    std::string name = kind == LATCH_KE && signal_name(latch) ? signal_name(latch) : "";
    // The driver is read again here and not remembered from the first loop: when one removed latch
    // feeds another, removing the first gives the second a new driver.
    node_record* driver = latch->input->fanin[0];
    if (kind == LATCH_KE && latch->attributes) {
      dyn_array*& properties = edif_state().net_properties[driver];
      blif_attributes_free(properties);
      // The driver gets a copy in place of any properties it had, so when several such latches
      // share a driver, those of the last one remain.
      properties = blif_attributes_copy(static_cast<dyn_array*>(latch->attributes));
    }
    Assert(network_remove_latch(network, latch) == 1, "edif_prep_c", __LINE__);
    release_latch_terminals(network, latch);
    // edif_network_connect needs both terminals of the latch, so the latch record can be freed no
    // earlier than after this call.
    edif_network_connect(network, latch->input, latch->output);
    latch_free(latch);
    // A primary input that is neither a latch output nor an instance pin is a port of the model.
    // Its name is part of the interface and must not be replaced by the latch's name.
    bool true_input = driver->type == NODE_PRIMARY_INPUT && !latch_from_node(driver) &&
                      !(pins && hash_table_contains(pins, driver));
    if (!name.empty() && !network_node_by_name(network, name.c_str()) && !true_input)
      network_change_name(network, driver, save_string(name.c_str()));
  }
}

// An inout port x is held as output x and input *x. Both directions are entered, so either half
// finds the other. The table is created once and is then shared by all networks that are prepared.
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
    // Codes 33 to 126 are accepted, so a name with a blank, a control character or a byte outside
    // ASCII is not entered at all.
    for (const char* c = name; *c; ++c) printable = printable && *c >= 33 && *c <= 126;
    if (printable) edif_set_latch_table_name(latch, name);
  }
}

namespace {

// Port records point to the bus entries, which are held by unique_ptr so that they do not move
// when more buses are added. Both maps therefore have to be freed together.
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

// Splits D<3> into base D and index 3 and widens the range of bus d. The spelling of the first
// port seen is kept as the base. A name without < and a following > is not a bus member and enters
// nothing.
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
    // The order of the ports gives the direction: D<0>, D<1> marks the bus ascending, while D<3>,
    // D<2> does not. One index above all earlier ones is enough.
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
  // An input that has an inout partner is left out, because its output half enters the same bit.
  // The pairs must therefore be known before this call.
  for (node_record* input : nodes_of_list(network->inputs))
    if (outside(input) && !edif_pair_partner(input)) enter_bus_port(input);
  for (node_record* output : nodes_of_list(network->outputs))
    if (outside(output)) enter_bus_port(output);
}

// Nil for a port that is not a bus member, and also before anything was collected. The record must
// not be used after edif_free_bus_ports.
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
  // The walk is skipped when the limit covers the widest AND and OR of the library. With a limit
  // of 4, and_fanin 4 and or_fanin 5 it runs, for the sake of the 5-input ORs.
  if (limit == 0 || limit < library.and_fanin || limit < library.or_fanin)
    edif_extract_input_inverters(network, limit);
  edif_extract_mux_inversions(network);
  edif_merge_duplicate_inverters(network);
  // These latches go before fanout buffering: each one removed moves its loads to its driver, and
  // the weights have to include them.
  edif_remove_latches_of_type(network, pins, LATCH_CO, false);
  if (library.fanout_limit > 0) edif_buffer_fanout(vendor, network, pins);
}

// Goals 1 to 4 select balance, speed, area and off; others add nothing. A string property of that
// name already on the model wins.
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
      // Removes an underscore in front of a digit, so Data_3 becomes Data3. The scan starts at 1,
      // which keeps a leading underscore. After an erase k stays, because a new character has
      // moved into its place.
      for (std::size_t k = 1; k + 1 < formal.size();) {
        if (formal[k] == '_' && std::isdigit(static_cast<unsigned char>(formal[k + 1])))
          formal.erase(k, 1);
        else
          ++k;
      }
      // The suffix is added after the scan, which would otherwise strip its underscore again:
      // Data_3 of an LPM_MUX becomes Data3 and then Data3_0.
      if (mux_suffix && formal.compare(0, 4, "Data") == 0) formal += "_0";
      mem_release(*slot);
      *slot = save_string(formal.c_str());
    }
  }
}

// ---- Instance pins, tristate pads, inout ports ----

namespace {

bool is_tristate_kind(int32_t kind) { return kind == LATCH_TRISTATE_HIGH || kind == LATCH_TRISTATE_LOW; }

blif_instance* pin_instance(const blif_model* model, const node_record* node) {
  blif_instance* instance = nullptr;
  if (model->node_table) hash_table_lookup(model->node_table, node, &instance);
  return instance;
}

bool is_pin(const hash_table* pins, const node_record* node) {
  return pins && hash_table_contains(const_cast<hash_table*>(pins), node);
}

blif_model* model_named(hash_table* models, const char* name) {
  blif_model* model = nullptr;
  if (models && name) hash_table_lookup(models, name, &model);
  return model;
}

// Nil and repeated instances are ignored, so callers can add without checking, and the order of
// first entry is kept.
void add_shared(std::vector<blif_instance*>& set, blif_instance* instance) {
  if (instance && std::find(set.begin(), set.end(), instance) == set.end()) set.push_back(instance);
}

// The formal of the instance that the actual connects to, nil when none.
const char* formal_of(const blif_instance* instance, const node_record* actual) {
  for (int32_t i = 0; instance->actuals && i < array_count(instance->actuals); ++i)
    if (array_get<node_record*>(instance->actuals, i) == actual) return array_get<char*>(instance->formals, i);
  return nullptr;
}

bool has_formal(const blif_instance* instance, const std::string& name) {
  for (int32_t i = 0; instance->formals && i < array_count(instance->formals); ++i)
    if (name == array_get<char*>(instance->formals, i)) return true;
  return false;
}

blif_model* top_model_of(hash_table* models, network_record* top) {
  for (blif_model* model : blif_models_in(models))
    if (model->network && model->network->GetNetwork() == top) return model;
  return nullptr;
}

// Follows a port downwards through the hierarchy to find out whether a tristate latch drives it.
// An output fed by an instance pin leads to the port of the same formal in the instance's model,
// and so on. On the way back the ports passed are entered in tristate_drivers.
struct PadTrace {
  hash_table* models;
  int32_t pad_style;

  // 0 no tristate pad; 1 or 2 a tristate latch below; 3 a bidirectional
  // black-box port.
  int32_t trace(blif_model* model, node_record* output, bool top_level) {
    node_record* d = output->fanin_count > 0 ? output->fanin[0] : nullptr;
    if (!d || d->type != NODE_PRIMARY_INPUT) return 0;
    network_record* network = model->network->GetNetwork();
    if (blif_instance* instance = pin_instance(model, d)) {
      blif_model* inside = model_named(models, instance->model_name);
      const char* formal = formal_of(instance, d);
      if (!inside || !formal) return 0;
      // A black box shows nothing of its inside, so the port counts as bidirectional when the
      // instance also has the input half, formal *F beside F.
      if (!inside->network) return has_formal(instance, std::string("*") + formal) ? 3 : 0;
      node_record* s = inside_node(inside->network->GetNetwork(), formal);
      if (!s || s->type != NODE_PRIMARY_OUTPUT) return 0;
      int32_t r = trace(inside, s, false);
      // A port whose latch sits directly behind it is entered with itself as the value, a port
      // further up with nil. Under PAD_STYLE_PADS just black-box ports are entered.
      if (r && !(pad_style == PAD_STYLE_PADS && r != 3)) edif_state().tristate_drivers[s] = r == 2 ? s : nullptr;
      // Code 2 means the latch is in the model just visited, so it turns into 1 one level up. With
      // a latch in B, instanced in A, instanced in the top, B returns 2, and both A and the top
      // return 1.
      return r == 2 ? 1 : r;
    }
    // A tristate latch in the top model itself gives 0 here; edif_is_tristate_pad_port recognises
    // that case from the latch.
    if (top_level) return 0;
    latch_record* latch = latch_from_node(d);
    if (!latch || latch->output != d || !is_tristate_kind(latch->kind) || latch_shares_tristate_output(network, latch))
      return 0;
    edif_writer_state& state = edif_state();
    if (!state.tristate_pad_latches)
      state.tristate_pad_latches = hash_table_create(compare_pointer_keys, hash_pointer_key);
    if (!hash_table_contains(state.tristate_pad_latches, latch))
      hash_table_insert_absent(state.tristate_pad_latches, latch, nullptr);
    return 2;
  }
};

}  // namespace

int32_t edif_count_tristate_drivers(network_record* network, const node_record* node) {
  int32_t count = 0;
  for (latch_record* latch : list_to_vector<latch_record*>(network->latches))
    count += is_tristate_kind(latch->kind) && latch->output == node;
  return count;
}

namespace {

// The PI "*x" of the output port the node drives, nil when it drives none.
node_record* inout_port_input(network_record* network, node_record* node) {
  // Loads that are latch terminals or instance pins are passed over. For a node that drives port x
  // the result is input *x, provided it exists.
  for (node_record* port : fanout_nodes(node)) {
    if (!network_is_true_po(network, port) || !port->name) continue;
    node_record* input = network_node_by_name(network, ("*" + std::string(port->name)).c_str());
    if (input && input->type == NODE_PRIMARY_INPUT) return input;
  }
  return nullptr;
}

// A black box's inout pin F is one pin: its output half (F) drives the net
// of the inout port x, so an input half ("*F") fed from "*x" would put the
// pin on a second net with pad cells. Such an input half is dropped; its
// formal stays, so the cell still declares F as INOUT.
void join_box_inout_pins(const char* model_name, blif_model* model, hash_table* models) {
  network_record* network = model->network->GetNetwork();
  for (blif_model* box : blif_models_in(models)) {
    if (box->network) continue;
    for (blif_instance* instance : list_to_vector<blif_instance*>(box->instances)) {
      if (instance->removed || !instance->actuals || !instance->parent_name ||
          std::strcmp(instance->parent_name, model_name) != 0)
        continue;
      for (int32_t i = 0; i < array_count(instance->actuals); ++i) {
        const char* formal = array_get<char*>(instance->formals, i);
        auto* in = array_get<node_record*>(instance->actuals, i);
        // The node table must name this very instance as the owner, so a terminal entered for
        // another instance is left alone.
        if (formal[0] != '*' || !in || in->type != NODE_PRIMARY_OUTPUT || pin_instance(model, in) != instance) continue;
        node_record* out = nullptr;
        for (int32_t j = 0; j < array_count(instance->actuals) && !out; ++j)
          if (std::strcmp(array_get<char*>(instance->formals, j), formal + 1) == 0)
            out = array_get<node_record*>(instance->actuals, j);
        if (!out || out->type != NODE_PRIMARY_INPUT || pin_instance(model, out) != instance) continue;
        if (in->fanin[0] != inout_port_input(network, out)) continue;
        // The table entry goes first, while the node still exists, then the actual is set to nil.
        // Formals and actuals run in parallel by index, so the slot itself has to stay.
        hash_table_delete(model->node_table, &in);
        array_store<node_record*>(instance->actuals, i, nullptr);
        network_delete_node(network, in);
      }
    }
  }
}

}  // namespace

// Builds the table from pin node to instance for this model, which later steps use to tell
// instance pins from real ports. A model lists its own instances, so all models are searched for
// those whose parent has this name.
void edif_add_instance_pins(const char* model_name, blif_model* model, hash_table* models) {
  if (!model->network) return;
  network_record* network = model->network->GetNetwork();
  if (!model->node_table) model->node_table = hash_table_create(compare_pointer_keys, hash_pointer_key);
  auto& shared = edif_state().shared_tristates;
  for (blif_model* x : blif_models_in(models))
    for (blif_instance* instance : list_to_vector<blif_instance*>(x->instances)) {
      if (instance->removed || !instance->parent_name || std::strcmp(instance->parent_name, model_name) != 0) continue;
      for (int32_t i = 0; instance->actuals && i < array_count(instance->actuals); ++i) {
        auto* p = array_get<node_record*>(instance->actuals, i);
        if (!p) continue;
        blif_instance* entered = pin_instance(model, p);
        // The first instance on a net goes into the node table. If a second one arrives on the
        // same node, both are entered as sharing it. A node driven by a tristate latch goes to the
        // shared set from its first instance on and gets no table entry here.
        if (edif_count_tristate_drivers(network, p) == 0 && !entered) {
          hash_table_insert_absent(model->node_table, p, instance);
          continue;
        }
        trace_network_checkpoint("edif_add_h_pio_to_entry", network);
        add_shared(shared[p], entered);
        add_shared(shared[p], instance);
      }
    }
  // The reader names an output port driven straight by an instance's output
  // after that pin; the netlist names the port, and "*x" finds its "x".
  for (node_record* output : nodes_of_list(network->outputs)) {
    node_record* driver = output->fanin_count > 0 ? output->fanin[0] : nullptr;
    if (!(output->flags & NODE_INPUT_PORT) || !driver || !pin_instance(model, driver)) continue;
    network_exchange_names(network, driver, output);
    // Clearing the flag keeps a second call from swapping the names back. The swap has to come
    // before join_box_inout_pins, which finds *x by the name of port x.
    output->flags &= ~NODE_INPUT_PORT;
  }
  join_box_inout_pins(model_name, model, models);
}

// Keeps the formals of black-box instances as they read at the time of the call;
// edif_lpm_port_names and edif_unique_model_names overwrite them in place. Macros are left out
// unless the actel98 option is set, and with it LPM_MUX parametrised forms are left out.
void edif_save_alien_port_names(blif_model* model) {
  if (model->network) return;
  bool actel98 = run_environment && run_environment->options.actel98;
  for (blif_instance* instance : list_to_vector<blif_instance*>(model->instances)) {
    if (instance->removed) continue;
    bool macro = instance->form == BLIF_FORM_MACRO || instance->form == BLIF_FORM_PMACRO;
    if (macro && !actel98) continue;
    if (actel98 && instance->form == BLIF_FORM_PMACRO && instance->model_name &&
        vhdl_name_compare(instance->model_name, "LPM_MUX") == 0)
      continue;
    std::vector<std::string>& names = edif_state().alien_port_names[instance];
    names.clear();
    for (int32_t i = 0; instance->formals && i < array_count(instance->formals); ++i)
      names.emplace_back(array_get<char*>(instance->formals, i));
  }
}

void edif_find_tristate_pads(ewBaseVendor* vendor, hash_table* models, int32_t pad_style) {
  blif_model* top = top_model_of(models, vendor->top_network());
  if (!top) return;
  network_record* network = top->network->GetNetwork();
  PadTrace tracer{models, pad_style};
  edif_writer_state& state = edif_state();
  for (node_record* o : nodes_of_list(network->outputs)) {
    if (!network_is_true_po(network, o) || pin_instance(top, o)) continue;
    int32_t r = tracer.trace(top, o, true);
    if (!r) continue;
    state.tristate_pad_outputs.insert(o);
    // emplace leaves an entry made earlier as it is, whereas the walk below the top overwrites.
    if (!(pad_style == PAD_STYLE_PADS && r != 3)) state.tristate_drivers.emplace(o, nullptr);
  }
}

void edif_unbind_tristate_pads() {
  for (const node_record* o : edif_state().tristate_pad_outputs) node_put_cell(const_cast<node_record*>(o), nullptr);
}

// Gives the input half of an inout port a plain name: *d<3> becomes d__IN<3>, or d__IN0<3> when
// that is taken. Without its star the input is no longer paired by edif_pair_bidirectional_ports.
// Inputs whose output has a tristate driver keep the star and stay paired.
void edif_rename_bidir_inputs(blif_model* model) {
  if (!model->network) return;
  network_record* network = model->network->GetNetwork();
  bool renamed = false;
  for (node_record* input : nodes_of_list(network->inputs)) {
    if (!input->name || input->name[0] != '*') continue;
    std::string x = input->name + 1;
    node_record* output = network_node_by_name(network, x.c_str());
    if (!output || output->type != NODE_PRIMARY_OUTPUT || edif_is_tristate_driver(output, nullptr)) continue;
    std::string name;
    std::size_t open = x.find('<');
    if (open != std::string::npos) {
      std::string base = x.substr(0, open);
      int32_t index = name_index_between(x.c_str(), '<', '>');
      name = vformat("%s__IN<%d>", base.c_str(), index);
      for (int32_t n = 0; network_node_by_name(network, name.c_str()); ++n)
        name = vformat("%s__IN%d<%d>", base.c_str(), n, index);
    } else {
      name = vformat("%s__IN", x.c_str());
      for (int32_t n = 0; network_node_by_name(network, name.c_str()); ++n) name = vformat("%s__IN%d", x.c_str(), n);
    }
    // Instances connect to the model's ports by name, so their formals must change along with the
    // port or inside_node would no longer find it.
    for (blif_instance* instance : list_to_vector<blif_instance*>(model->instances))
      for (int32_t i = 0; instance->formals && i < array_count(instance->formals); ++i) {
        char** slot = array_get_ref<char*>(instance->formals, i);
        if (std::strcmp(*slot, input->name) != 0) continue;
        mem_release(*slot);
        *slot = save_string(name.c_str());
      }
    mem_release(input->name);
    input->name = save_string(name.c_str());
    renamed = true;
  }
  // The names were changed directly in the nodes, so lookups by name need new tables before the
  // next step.
  if (renamed) network_rebuild_name_tables(network, true, true);
}

// ---- Net names and cells ----

namespace {

bool is_constant(const node_record* node) {
  int function = node_function(node);
  return function == NODE_FUNC_CONSTANT_0 || function == NODE_FUNC_CONSTANT_1;
}

// A latch that reads the terminal in any role.
latch_record* latch_using(network_record* network, const node_record* terminal) {
  // Data, control, both init terminals and clock enable are compared; the first latch that reads
  // the terminal is returned.
  for (latch_record* latch : list_to_vector<latch_record*>(network->latches))
    if (latch->input == terminal || latch->control == terminal || latch->init == terminal ||
        latch->init2 == terminal || latch->clock_enable == terminal)
      return latch;
  return nullptr;
}

// "a<3>" as "a_3": the name of a bus member in a flat name.
std::string flat_bus_name(const char* name) {
  std::string flat = name ? name : "";
  std::size_t open = flat.find('<');
  std::size_t close = open == std::string::npos ? open : flat.find('>', open);
  if (close != std::string::npos) flat = flat.substr(0, open) + "_" + flat.substr(open + 1, close - open - 1) + flat.substr(close + 1);
  return flat;
}

const char* bare(const char* name) { return name ? (name[0] == '*' ? name + 1 : name) : ""; }

}  // namespace

// Either the trace through the hierarchy marked the port, or the driver is the output of a
// tristate latch in this network and no second one drives it. A net with several tristate drivers
// is an internal bus and does not count.
bool edif_is_tristate_pad_port(network_record* network, const node_record* driver, const node_record* port) {
  if (port && edif_is_tristate_pad_output(port)) return true;
  latch_record* latch = driver ? latch_from_node(driver) : nullptr;
  return latch && latch->output == driver && is_tristate_kind(latch->kind) &&
         edif_count_tristate_drivers(network, driver) <= 1;
}

bool edif_latch_name_used(network_record* network, const char* name) {
  for (latch_record* latch : list_to_vector<latch_record*>(network->latches))
    if (const char* own = signal_name(latch); own && name && std::strcmp(own, name) == 0) return true;
  return false;
}

namespace {

// "<latch>_in" for the driver of a latch terminal, unique also against the
// net names given so far: two terminals of one latch (preset and clear
// gates) would otherwise make two nets and instances of one name.
std::string unique_input_net_name(network_record* network, const char* latch) {
  std::unordered_set<std::string> taken;
  for (const auto& [node, name] : edif_state().net_names)
    if (node->network == network) taken.insert(name);
  std::string stem = latch ? latch : "";
  std::string name = edif_unique_name(network, stem.c_str(), "_in");
  // Net names are not node names, so edif_unique_name alone does not see them. For latch q whose
  // preset and clear both come from gates, the first gate gets q_in; the second is offered q_in
  // again, finds it taken and gets q__in.
  while (taken.count(name)) {
    stem += '_';
    name = edif_unique_name(network, stem.c_str(), "_in");
  }
  return name;
}

}  // namespace

// Chooses net names that differ from node names, in four rounds: outputs and their drivers,
// inverters, top-level inputs, and the partners of tristate drivers. The names go into
// edif_state().net_names, while the nodes keep theirs. It reads bound cells and the instance pin
// table, so both must be in place.
void edif_assign_io_net_names(ewBaseVendor* vendor, blif_model* model, int32_t pad_style, bool pad_table) {
  if (!model->network) return;
  network_record* network = model->network->GetNetwork();
  hash_table* pins = model->node_table;
  bool top = network == vendor->top_network();
  for (node_record* o : nodes_of_list(network->outputs)) {
    if (network_is_true_po(network, o)) {
      if (is_pin(pins, o)) continue;
      node_record* d = o->fanin_count > 0 ? o->fanin[0] : nullptr;
      node_record* port = nullptr;
      // A driver can take a port's name when it feeds exactly one true output. True inputs are
      // excluded because they are ports with names of their own, and constants get no name from a
      // port.
      if (d && (!network_is_true_pi(network, d) || is_pin(pins, d)) && !is_constant(d) &&
          node_num_unkept_true_po_fanout(pins, d, &port) == 1) {
        // Without an output pad the net is the port and carries its name. With a pad there are two
        // nets, so for port q the driver's net becomes q_int and the output node gets q_obuf.
        if ((pad_style == PAD_STYLE_NONE && !pad_table) || !top || edif_is_inhibited_pad(port) ||
            edif_is_tristate_pad_port(network, d, port)) {
          edif_set_net_name(d, bare(port->name));
        } else {
          std::string name = edif_unique_name(network, port->name, "_int");
          edif_set_net_name(d, name);
          latch_record* latch = latch_from_node(d);
          if (pad_table && pad_style == PAD_STYLE_NONE && latch && latch->output == d)
            latch_put_signal_name(latch, name.c_str());
        }
      }
      if (pad_style != PAD_STYLE_NONE && top) edif_set_net_name(o, edif_unique_name(network, o->name, "_obuf"));
      continue;
    }
    node_record* d = o->fanin_count > 0 ? o->fanin[0] : nullptr;
    // Names just a gate whose single load is this latch terminal; a shared gate would otherwise be
    // called after one latch among several.
    if (!d || d->type != NODE_INTERNAL || is_constant(d) || node_num_fanout(d) != 1) continue;
    if (latch_record* latch = latch_using(network, o))
      edif_set_net_name(d, unique_input_net_name(network, signal_name(latch)));
  }
  for (node_record* n : nodes_of_list(network->nodes)) {
    if (!is_internal_inverter(n) || edif_net_properties(n)) continue;
    // An inverter that drives one true output was already named after that port in the first loop.
    if (node_num_unkept_true_po_fanout(pins, n, nullptr) == 1) continue;
    node_record* fanin = n->fanin[0];
    std::string name = edif_unique_name(network, fanin->name ? fanin->name : "", "_not");
    bool taken = false;
    for (node_record* sibling : fanout_nodes(fanin)) {
      if (sibling == n || !edif_state().net_names.count(sibling)) continue;
      taken = taken || vhdl_name_compare(edif_state().net_names[sibling].c_str(), name.c_str()) == 0;
    }
    // Two inverters on signal a would both come out as a_not, as the first one's name is a net
    // name and not a node name. The later one falls back to its own node name without the star.
    edif_set_net_name(n, taken ? bare(n->name) : name);
  }
  if (pad_style == PAD_STYLE_NONE || !top) return;
  for (node_record* i : nodes_of_list(network->inputs)) {
    if (!network_is_true_pi(network, i) || is_pin(pins, i)) continue;
    if (node_cell(i)) {
      std::string name = edif_unique_name(network, i->name, "_ibuf");
      edif_set_net_name(i, name);
      if (vendor->io_buffers) {
        char** slot = nullptr;
        // An existing entry owns its string, which is released before the new one takes its place,
        // so the pad table and the net name agree.
        if (hash_table_lookup_slot(vendor->io_buffers, i, reinterpret_cast<void***>(&slot))) {
          mem_release(*slot);
          *slot = save_string(name.c_str());
        } else {
          hash_table_insert_absent(vendor->io_buffers, i, save_string(name.c_str()));
        }
      }
    } else if (edif_pair_partner(i)) {
      edif_set_net_name(i, edif_unique_name(network, i->name, "_ibuf"));
    }
  }
  if (pad_style != PAD_STYLE_BUFFERS) return;
  bool pad_output = false;
  for (node_record* o : nodes_of_list(network->outputs))
    pad_output = pad_output || (network_is_true_po(network, o) && !is_pin(pins, o) && edif_is_tristate_pad_output(o));
  if (!pad_output) return;
  for (auto& [driver, value] : edif_state().tristate_drivers) {
    // Entries with a nil value mark ports that have no tristate latch directly behind them, and
    // these are passed over.
    node_record* partner = value ? edif_pair_partner(value) : nullptr;
    if (!partner) continue;
    edif_set_net_name(partner, partner->network ? edif_unique_name(partner->network, partner->name, "_ibuf")
                                                : std::string(bare(partner->name)) + "_ibuf");
  }
}

// Enters each cell and register name once, with the first node that uses it. The key is a copy
// made for the table.
void edif_collect_used_cells(network_record* network, hash_table* used_cells) {
  auto enter = [&](const char* cell, node_record* node) {
    if (hash_table_contains(used_cells, cell)) return;
    hash_table_insert_absent(used_cells, save_string(cell), node);
  };
  for (node_record* n : nodes_of_list(network->nodes))
    if (node_function(n) < NODE_FUNC_UNDEFINED && node_cell(n)) enter(node_cell(n)->name, n);
  for (latch_record* latch : list_to_vector<latch_record*>(network->latches)) {
    int32_t kind = latch->kind;
    // Latch kinds between the falling-edge and the tristate ones are skipped, even when a register
    // is attached.
    if ((kind <= LATCH_FALLING_EDGE || kind >= LATCH_TRISTATE_HIGH) && latch_register(latch))
      enter(latch_register(latch)->name, latch->output);
  }
}

// Puts a tristate buffer between the driver and each top-level inout output that has none yet. It
// depends on the pairs, since an output without a partner is not considered.
void edif_dummy_tbufs(ewBaseVendor* vendor, blif_model* model, int flag) {
  if (!model->network || model->network->GetNetwork() != vendor->top_network()) return;
  network_record* network = model->network->GetNetwork();
  // The outputs are gathered before any latch is made, because creating latches adds to the
  // network being walked.
  std::vector<node_record*> collected;
  bool unchecked = vendor->library.pad_style == PAD_STYLE_NONE && !vendor->DummyTbufWithoutPads();
  for (node_record* o : nodes_of_list(network->outputs)) {
    if (!network_is_true_po(network, o) || !edif_pair_partner(o) || is_pin(model->node_table, o)) continue;
    node_record* d = o->fanin_count > 0 ? o->fanin[0] : nullptr;
    latch_record* latch = d ? latch_from_node(d) : nullptr;
    if (!d || (latch && latch->output == d && is_tristate_kind(latch->kind)) || edif_is_tristate_pad_output(o)) continue;
    if (unchecked || !edif_inhibit_buf_check(vendor, network, o, flat_bus_name(o->name).c_str())) collected.push_back(o);
  }
  node_record* enable = nullptr;
  for (node_record* o : collected) {
    std::string name = edif_unique_name(network, flat_bus_name(o->name).c_str(), "_tbuf");
    latch_record* latch = nullptr;
    network_create_latch(network, &latch, o->fanin[0], o);
    Assert(latch != nullptr, "edif_prep_c: a tristate buffer before an inout port", __LINE__);
    latch->kind = flag ? LATCH_TRISTATE_HIGH : LATCH_TRISTATE_LOW;
    latch->initial_value = LATCH_INIT_DONT_CARE;
    latch_put_signal_name(latch, name.c_str());
    // The first pass makes the constant terminal and later passes hand it back in, so all buffers
    // of one call share a single enable.
    enable = edif_get_constant_node(network, enable, flag ? 0 : 1, true);
    latch_set_control(latch, enable);
  }
}

// Makes model names differ from each other and from the library's cells and registers, without
// regard to case. Of two models named ALU and alu, the second becomes alu_1. All instance formals
// are then brought into EDIF spelling.
void edif_unique_model_names(hash_table* models, const VendorLibrary& library) {
  std::unordered_set<std::string> used;
  auto free_name = [&](const std::string& name) { return !used.count(folded(name)); };
  for (int32_t i = 0; i < library_cell_count(library.cells); ++i) used.insert(folded(library.cells[i].name));
  for (int32_t i = 0; i < library_register_count(library.registers); ++i)
    used.insert(folded(library.registers[i].name));
  auto numbered = [&](const std::string& base) {
    std::string name;
    for (int32_t n = 1; !free_name(name = vformat("%s_%d", base.c_str(), n)); ++n) {
    }
    return name;
  };
  std::vector<blif_model*> all = blif_models_in(models);
  for (blif_model* model : all) {
    if (!model->network) continue;
    std::string name = model->network->GetName() ? model->network->GetName() : "";
    if (!free_name(name)) {
      name = numbered(name);
      model->network->SetName(name.c_str());
    }
    used.insert(folded(name));
  }
  // Leading underscores are dropped in a second pass, when all full names are known. _alu becomes
  // alu if that is free, else alu_1; just one underscore is removed.
  for (blif_model* model : all) {
    if (!model->network || !model->network->GetName() || model->network->GetName()[0] != '_') continue;
    std::string shorter = model->network->GetName() + 1;
    std::string name = free_name(shorter) ? shorter : numbered(shorter);
    model->network->SetName(name.c_str());
    used.insert(folded(name));
  }
  for (blif_model* model : all)
    for (blif_instance* instance : list_to_vector<blif_instance*>(model->instances)) {
      if (instance->removed) continue;
      for (int32_t i = 0; instance->formals && i < array_count(instance->formals); ++i) {
        char** slot = array_get_ref<char*>(instance->formals, i);
        char* translated = name_to_target(*slot, NAME_STYLE_EDIF, nullptr);
        // The slot takes over the translated string, so that one is not released here.
        mem_release(*slot);
        *slot = translated;
      }
    }
}

// ---- The preparation of one model ----

void munge_network1(ewBaseVendor* vendor, blif_model* model) {
  if (!model->network) return;
  vendor->PrepareNetwork(model);
  // Works on what the vendor's preparation left, and DecomposeFanin then gets the already
  // decomposed gates.
  network_decompose_quick(model->network->GetNetwork());
  vendor->DecomposeFanin(model->network->GetNetwork());
}

void munge_network(ewBaseVendor* vendor, blif_model* model) {
  if (!model->network) return;
  network_record* network = model->network->GetNetwork();
  hash_table* pins = model->node_table;
  bool top = network == vendor->top_network();
  edif_network(vendor, network, pins);
  // Comes before the pairing, so inputs of lower models that lose their star here are not entered
  // as inout halves.
  if (!top) edif_rename_bidir_inputs(model);
  // The pairs are needed by the dummy tristates, the bus table and the net names, all of which ask
  // for an inout port's partner.
  edif_pair_bidirectional_ports(network);
  vendor->AddDummyTristates(model);
  if (top) {
    if (node_is_macrocell(model)) flatten_bus_port_names(network, pins);
    edif_collect_bus_ports(network, pins);
  }
  // Latch names are recorded before Io_Neet_Names runs and before the LATCH_KE latches disappear.
  edif_collect_latch_names(network);
  Io_Neet_Names(network, vendor->reserved_names, NAME_STYLE_EDIF, pins);
  // Removal passes a latch's name on to its driver, so it must precede edif_assign_io_net_names,
  // which checks new names against those in the network.
  edif_remove_latches_of_type(network, pins, LATCH_KE, vendor->buffer_register);
  add_lib_info(vendor, model);
  free_used_names();
  // Needs the result of add_lib_info: an input gets its _ibuf name and its entry in io_buffers
  // when a cell is bound to it.
  edif_assign_io_net_names(vendor, model, vendor->library.pad_style, vendor->library.pads != nullptr);
  // The cells of tristate pad outputs are dropped after the naming, and before the used cells are
  // collected.
  if (top) edif_unbind_tristate_pads();
  edif_collect_used_cells(network, vendor->used_cells);
}
