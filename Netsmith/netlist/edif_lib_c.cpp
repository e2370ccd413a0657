/*
 * Rewrites the latches of a logic network into forms an EDIF vendor library can take, and traces
 * clock and set/reset nets through the model hierarchy. A latch holds terminals (output nodes)
 * whose first fanin is the driving signal, so most steps read the signal, put a new terminal in
 * place and only then release the old one. Latch loops walk a copied list, because some steps
 * remove latches. The tracing goes from a net to an instance pin, on to the formal of that name
 * inside the instance's model, and recurses there. The set of clock nodes is the only state kept
 * between calls, and it lasts until the reset function empties it.
 */
#include "netlist/edif_lib_c.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_set>
#include <vector>

#include "frame/DynArray.h"
#include "frame/ErrorMsg_c.h"
#include "frame/LIST.h"
#include "frame/ST.h"
#include "netlist/Ph_network.h"
#include "netlist/RD_blif_c.h"
#include "netlist/Reg_rewrite_c.h"
#include "netlist/syEdifVendor.h"
#include "network/Latch_c.h"
#include "network/Net_seq_c.h"
#include "network/Network_util_c.h"
#include "network/Node_func_c.h"
#include "network/Trace_c.h"
#include "network/fan_c.h"
#include "network/nodemisc_c.h"
#include "network/syLogicNetwork.h"
#include "optimise/Cube_set_c.h"
#include "optimise/sweep_c.h"
#include "vhdl/Namecmp_c.h"

namespace {

// Filled by edif_mark_clock_nets and keyed by node address, so an entry means something only as
// long as that node exists.
std::unordered_set<const node_record*> clock_buffered;

// Compares the low seven bits only; a higher bit in the field does not change the kind.
unsigned kind_of(const latch_record* latch) { return latch->kind & 0x7fu; }

// A copy of the list, so that a caller may remove latches while it loops.
std::vector<latch_record*> latches_of(network_record* network) {
  return list_to_vector<latch_record*>(network->latches);
}

// A missing terminal gives nil, which callers read as "this control is not connected".
node_record* signal_of(const node_record* terminal) { return terminal ? terminal->fanin[0] : nullptr; }

// Decided by the node's function, not by its name; any nonzero value asks for constant 1.
bool is_constant(const node_record* node, int value) {
  return node && node->type == NODE_INTERNAL &&
         node_function(node) == (value ? NODE_FUNC_CONSTANT_1 : NODE_FUNC_CONSTANT_0);
}

bool is_inverter(const node_record* node) {
  return node->type == NODE_INTERNAL && node_function(node) == NODE_FUNC_INVERTER;
}

// The constants of one operation: one node and one output per value, found
// or made when first needed, so that every tie to a value shares them.
class Ties {
 public:
  explicit Ties(network_record* network) : network_(network) {}
  // The value indexes a two-entry table, so it must be 0 or 1. The terminal is made once per
  // value, whereas edif_get_constant_node with as_output would add another at each call.
  node_record* output(int value) {
    node_record*& slot = outputs_[value];
    if (!slot) slot = network_add_unnamed_output(network_, node(value));
    return slot;
  }
  // Lazy, so a pass that finds nothing to tie adds no constant node to the network.
  node_record* node(int value) {
    node_record*& slot = nodes_[value];
    if (!slot) slot = edif_get_constant_node(network_, nullptr, value, false);
    return slot;
  }
  // The signal at a terminal, or the constant when there is none.
  node_record* signal_or(node_record* terminal, int value) { return terminal ? terminal->fanin[0] : node(value); }

 private:
  network_record* network_;
  node_record* nodes_[2] = {};
  node_record* outputs_[2] = {};
};

// Deletes each old terminal that no latch uses any more, once.
void release_terminals(network_record* network, std::vector<node_record*> old) {
  // One terminal can serve two roles of a latch and so stand in the list twice; a second release
  // would work on a node already deleted. A role that was empty arrives as nil and is handed on as
  // well.
  for (std::size_t i = 0; i < old.size(); ++i) {
    bool seen = false;
    for (std::size_t j = 0; j < i; ++j) seen = seen || old[j] == old[i];
    if (!seen) release_latch_terminal(network, old[i]);
  }
}

// The latch takes code 6 with the given preset and clear terminals and the
// mark of explicit controls.
void make_explicit(network_record* network, latch_record* latch, node_record* preset, node_record* clear) {
  // The old terminals are noted before the fields are overwritten but released last: the caller
  // may pass one of them back as the new preset or clear, and by then the latch uses it again, so
  // it survives.
  std::vector<node_record*> old{latch->init, latch->init2};
  latch->initial_value = LATCH_INIT_ASYNC_BOTH;
  latch->init = latch->init2 = nullptr;
  latch_set_init(latch, preset);
  latch_set_init2(latch, clear);
  latch->clatch = 1;
  release_terminals(network, old);
}

// Code 4 or 5 as code 6: the old init on its side, the other side tied.
void make_explicit_one_side(network_record* network, latch_record* latch, node_record* tie) {
  // With no init terminal both sides get the tie. Otherwise an old clear moves from init to init2,
  // since under code 6 init is the preset and init2 the clear.
  node_record* init = latch->init ? latch->init : tie;
  if (latch->initial_value == LATCH_INIT_ASYNC_CLEAR)
    make_explicit(network, latch, tie, init);
  else
    make_explicit(network, latch, init, tie);
}

// When a level latch takes data: its gate (complemented for an active-low
// latch) and its clock enable. A latch without gate never loads.
node_record* open_condition(network_record* network, latch_record* latch, Ties& ties) {
  node_record* gate = ties.signal_or(latch->control, 0);
  if (kind_of(latch) == LATCH_ACTIVE_LOW) gate = edif_add_gate(network, {gate}, "0");
  node_record* enable = signal_of(latch->clock_enable);
  // An enable that is missing or constant 1 would change nothing in the AND, so no gate is spent
  // on it.
  if (enable && !is_constant(enable, 1)) gate = edif_add_gate(network, {gate, enable}, "11");
  return gate;
}

// A level latch becomes a rising-edge flip-flop that never clocks (data and
// clock constant 0) whose preset and clear terminals carry the covers over
// (P, C, D, G), G the latch's open condition; the clock enable is folded
// into G. The data terminal stays the latch's own, driven by constant 0.
void rebuild_as_flip_flop(network_record* network, latch_record* latch, Ties& ties, node_record* preset_side,
                          node_record* clear_side, const char* preset_cover, const char* clear_cover) {
  // The gates read the driving signals themselves, not the latch's terminals. That is why the data
  // terminal can be switched to constant 0 below without cutting the data off from the new preset
  // and clear logic.
  node_record* data = signal_of(latch->input);
  node_record* gate = open_condition(network, latch, ties);
  node_record* preset = edif_add_gate(network, {preset_side, clear_side, data, gate}, preset_cover);
  node_record* clear = edif_add_gate(network, {preset_side, clear_side, data, gate}, clear_cover);
  // The enable belongs to the list because the latch loses it here; its effect is already part of
  // the gate signal. Release waits until the new terminals are set, so a terminal another latch
  // shares is kept.
  std::vector<node_record*> old{latch->control, latch->init, latch->init2, latch->clock_enable};
  Assert(node_patch_fanin(latch->input, data, ties.node(0)) == 1, "edif_lib_c", __LINE__);
  latch->kind = LATCH_RISING_EDGE;
  latch->initial_value = LATCH_INIT_ASYNC_BOTH;
  latch->clatch = 1;
  latch->control = latch->init = latch->init2 = latch->clock_enable = nullptr;
  latch_set_control(latch, ties.output(0));
  latch_set_init(latch, network_add_unnamed_output(network, preset));
  latch_set_init2(latch, network_add_unnamed_output(network, clear));
  release_terminals(network, old);
}

// ---- Models and instances ----

blif_model* model_of_network(Ph_network_t* pack, const network_record* network) {
  // Matches by network address and gives nil when no model owns the network. Callers can pass that
  // nil on: instance_of_pin then finds no instance.
  if (!pack || !pack->models) return nullptr;
  for (blif_model* model : blif_models_in(pack->models))
    if (model->network && model->network->GetNetwork() == network) return model;
  return nullptr;
}

blif_model* model_named(Ph_network_t* pack, const char* name) {
  blif_model* model = nullptr;
  if (pack && pack->models && name) hash_table_lookup(pack->models, name, &model);
  return model;
}

// The instance placed in the model that the node connects, nil when the
// node is no instance pin.
blif_instance* instance_of_pin(const blif_model* model, const node_record* node) {
  // An instance flagged as removed counts as no instance, even though the table still lists it.
  blif_instance* instance = nullptr;
  if (model && model->node_table) hash_table_lookup(model->node_table, node, &instance);
  return instance && !instance->removed ? instance : nullptr;
}

// The position of the node among the instance's actuals, -1 when absent.
int actual_position(const blif_instance* instance, const node_record* node) {
  // Compares addresses and takes the first match. A position that edif_detach_gsr has set to nil
  // no longer matches its old node.
  for (int i = 0; instance->actuals && i < array_count(instance->actuals); ++i)
    if (array_get<node_record*>(instance->actuals, i) == node) return i;
  return -1;
}

const char* formal_at(const blif_instance* instance, int position) {
  // Formals and actuals share their positions. The -1 of actual_position is accepted and gives
  // nil, so the two calls can be nested without a test between them.
  if (position < 0 || !instance->formals || position >= array_count(instance->formals)) return nullptr;
  return array_get<char*>(instance->formals, position);
}

// Nil for a model without contents; the tracing then falls back on the instance's formal names and
// attributes.
network_record* network_of(const blif_model* model) {
  return model && model->network ? model->network->GetNetwork() : nullptr;
}

bool true_pi_outside_instances(const blif_model* model, network_record* network, const node_record* node) {
  // An input that belongs to a live instance is fed by that instance, not by a port of the model,
  // so it must not pass for one.
  return network_is_true_pi(network, node) && !instance_of_pin(model, node);
}

// ---- Latch to gates ----

bool has_enable_driver(const latch_record* latch) {
  node_record* enable = signal_of(latch->clock_enable);
  return enable && !is_constant(enable, 1);
}

void write_gate_note(const latch_record* latch, ewBaseVendor* vendor) {
  // Only this local copy is changed for the wording of the note; the latch keeps its own code.
  int32_t code = latch->initial_value;
  // A reset tied low is no reset.
  if (code == LATCH_INIT_ASYNC_CLEAR && is_constant(signal_of(latch->init), 0)) code = LATCH_INIT_DONT_CARE;
  std::string where;
  if (latch->source_file) where = vformat("%s line %d ", latch->source_file, latch->source_line);
  std::string text =
      where + vformat("# 704: NOTE: A %s is being implemented using gates because no such primitive exists in the %s "
                      "library, Xilinx discourages the use of latches built using gates.\n",
                      edif_register_description(latch, code).c_str(), vendor->FamilyName());
  msg_note_lines(text.c_str(), 1);
}

void build_latch_from_gates(network_record* network, latch_record* latch, ewBaseVendor* vendor) {
  latch_gate_nodes nodes;
  nodes.patterns = vendor->LatchLutPatterns(latch);
  // This return and the next come before anything is touched, so a latch the vendor has no
  // patterns for, or does not emulate, stays as it was.
  if (!nodes.patterns.data) return;
  int32_t code = latch->initial_value;
  bool plain = code == LATCH_INIT_DONT_CARE || code == LATCH_INIT_UNDEFINED;
  if (plain && !vendor->EmulatesPlainLatches()) return;
  // A side that the code does not define, or that has no terminal, rests at 0 here, so preset and
  // clear act when high. A missing gate is also 0, while a missing enable is 1.
  Ties ties(network);
  if (code == LATCH_INIT_ASYNC_CLEAR) {
    nodes.preset = ties.node(0);
    nodes.clear = ties.signal_or(latch->init, 0);
  } else if (code == LATCH_INIT_ASYNC_PRESET) {
    nodes.preset = ties.signal_or(latch->init, 0);
    nodes.clear = ties.node(0);
  } else if (code == LATCH_INIT_ASYNC_BOTH) {
    nodes.preset = ties.signal_or(latch->init, 0);
    nodes.clear = ties.signal_or(latch->init2, 0);
  }
  nodes.data = signal_of(latch->input);
  nodes.gate = ties.signal_or(latch->control, 0);
  if (nodes.patterns.clock_enable) {
    nodes.enable = ties.signal_or(latch->clock_enable, 1);
  } else if (has_enable_driver(latch)) {
    // Gates that do not read the enable see it in the gate.
    nodes.gate = edif_add_gate(network, {nodes.gate, signal_of(latch->clock_enable)}, "11");
  }
  trace_network_checkpoint("Edif_Build_Dlat_Gates50", network);
  nodes.q = latch->output;
  // All signals have been read by now. The latch must leave the network before its terminals are
  // released, or it would still count as their user, and it is freed only after that because the
  // release list reads its fields.
  Assert(network_remove_latch(network, latch) == 1, "edif_lib_c", __LINE__);
  trace_network_checkpoint("Edif_Build_Dlat_Gates60", network);
  release_terminals(network, {latch->control, latch->init, latch->init2, latch->clock_enable, latch->input});
  trace_network_checkpoint("Edif_Build_Dlat_Gates70", network);
  latch_free(latch);
  // The old output node stays in place and becomes ordinary logic, so whatever reads it needs no
  // rewiring.
  network_change_node_type(network, nodes.q, NODE_INTERNAL);
  trace_network_checkpoint("Edif_Build_Dlat_Gates80", network);
  // Three new nodes without a function join the network first, so the vendor's builder finds them
  // there beside the output node.
  for (node_record** slot : {&nodes.c, &nodes.d, &nodes.e}) {
    *slot = node_new();
    network_add_node(network, *slot);
  }
  trace_network_checkpoint("Edif_Build_Dlat_Gates90", network);
  vendor->BuildLatchFromGates(nodes);
  trace_network_checkpoint("Edif_Build_Dlat_Gates100", network);
  trace_node_checkpoint("Edif_Build_Dlat_Gates110", nodes.q);
  trace_network_checkpoint("Edif_Build_Dlat_Gates120", network);
}

// ---- Global set/reset ----

void delete_once(network_record* network, std::vector<node_record*>& nodes) {
  // Holds addresses only for comparison; a deleted node is never read through it.
  std::unordered_set<node_record*> done;
  for (node_record* node : nodes)
    if (done.insert(node).second) network_delete_node(network, node);
}

// ---- Clock tracing ----

bool all_fanouts_are_outputs(const node_record* node, bool or_inverters) {
  // A node without fanouts gives true. With or_inverters, inverters are accepted too, but what
  // lies behind them is not looked at.
  bool all = true;
  node_visit_fanouts(node, [&](const fanout_entry* entry) {
    node_record* f = entry->fanout;
    if (f->type != NODE_PRIMARY_OUTPUT && !(or_inverters && is_inverter(f))) all = false;
  });
  return all;
}

int32_t integer_attribute(const blif_instance* instance, const char* name) {
  for (int i = 0; instance->attributes && i < array_count(instance->attributes); ++i) {
    auto* attribute = array_get<blif_attribute*>(instance->attributes, i);
    // The first attribute of that name with a value wins. Text "16" gives 16; text that does not
    // start with a number gives 0, the same as a missing attribute.
    if (attribute->name && std::strcmp(attribute->name, name) == 0 && attribute->value)
      return int32_t(std::strtol(attribute->value, nullptr, 10));
  }
  return 0;
}

// The count behind an output of the model that is an instance pin.
int32_t count_behind(Ph_network_t* pack, blif_model* model, node_record* output, bool clock_mode,
                     bool through_inverter, const clock_use_counts& counts) {
  blif_instance* instance = instance_of_pin(model, output);
  if (!instance) return 0;
  const char* formal = formal_at(instance, actual_position(instance, output));
  blif_model* inside = model_named(pack, instance->model_name);
  if (!formal || !inside) return 0;
  // A model with contents is counted by recursing into it, and a -1 from there goes back to the
  // caller unchanged.
  if (network_record* network = network_of(inside)) {
    node_record* node = network_node_by_name(network, formal);
    return node ? edif_clock_fanout_count(pack, inside, node, clock_mode, through_inverter, counts) : 0;
  }
  // A macro without contents counts only through its formal named exactly "clock", and only in
  // clock mode: with bus_width "8" it stands for 8 clocked bits. Other pins without contents
  // behind them count 0.
  bool macro = instance->form == BLIF_FORM_MACRO || instance->form == BLIF_FORM_PMACRO;
  return clock_mode && macro && std::strcmp(formal, "clock") == 0 ? integer_attribute(instance, "bus_width") : 0;
}

}  // namespace

// ---- Constants and latch uses ----

node_record* edif_get_constant_node(network_record* network, node_record* node, int value, bool as_output) {
  // A node passed in skips the search and is used as it is, without a check that it has the wanted
  // value. Otherwise the first constant without fanins is shared, and a new one is made only when
  // none exists.
  for (list_item* item = network->nodes->first; !node && item; item = item->next) {
    auto* candidate = static_cast<node_record*>(item->data);
    if (candidate->fanin_count == 0 && is_constant(candidate, value)) node = candidate;
  }
  if (!node) {
    node = node_constant(value);
    network_add_node(network, node);
  }
  return as_output ? network_add_unnamed_output(network, node) : node;
}

bool edif_node_used_by_other_latch(network_record* network, const latch_record* latch, const node_record* node) {
  // No role is left out of the test, so data, control, inits and enable of the other latches all
  // count as use.
  for (latch_record* other : latches_of(network))
    if (other != latch && latch_uses_node_except(other, node, LATCH_ROLE_NONE)) return true;
  return false;
}

// ---- Inits ----

void edif_fold_latch_inits(network_record* network, int level_only) {
  // The fold stands on the left of the || so that it runs for each chosen latch; the other way
  // round, the first success would skip all later ones. The sweep then runs once, after the loop.
  bool changed = false;
  for (latch_record* latch : latches_of(network))
    if (!(level_only && latch_is_flip_flop(latch))) changed = fold_register_init(network, latch) || changed;
  if (changed) network_sweep(network);
}

void edif_tie_ff_inits_high(network_record* network) {
  Ties ties(network);
  for (latch_record* latch : latches_of(network)) {
    int32_t code = latch->initial_value;
    // The rising-edge test guards only the case without init. A lone asynchronous clear or preset
    // gets its other side tied to 1 whatever the kind of the latch.
    if (kind_of(latch) == LATCH_RISING_EDGE && (code == LATCH_INIT_DONT_CARE || code == LATCH_INIT_UNDEFINED))
      make_explicit(network, latch, ties.output(1), ties.output(1));
    else if (code == LATCH_INIT_ASYNC_CLEAR || code == LATCH_INIT_ASYNC_PRESET)
      make_explicit_one_side(network, latch, ties.output(1));
  }
}

void edif_tie_latch_inits_low(network_record* network, int flag) {
  Ties ties(network);
  for (latch_record* latch : latches_of(network)) {
    if (kind_of(latch) != LATCH_ACTIVE_HIGH && kind_of(latch) != LATCH_RISING_EDGE) continue;
    // Read before the fold, which may change the latch's code; the tests below must still see that
    // it was a synchronous init.
    int32_t code = latch->initial_value;
    bool synchronous = code == LATCH_INIT_0 || code == LATCH_INIT_1;
    // A synchronous init that code 6 would drop goes into the data first.
    if (flag && synchronous) fold_register_init(network, latch);
    if (code == LATCH_INIT_DONT_CARE || code == LATCH_INIT_UNDEFINED || (flag && synchronous))
      make_explicit(network, latch, ties.output(0), ties.output(0));
    else if (code == LATCH_INIT_ASYNC_CLEAR || code == LATCH_INIT_ASYNC_PRESET)
      make_explicit_one_side(network, latch, ties.output(0));
  }
}

void edif_tie_async_latches(network_record* network) {
  Ties ties(network);
  for (latch_record* latch : latches_of(network)) {
    int32_t code = latch->initial_value;
    // With an enable, a single asynchronous control is completed to a pair; a pair without enable
    // gets one tied to 1, which always enables. A single control without enable is left alone.
    if ((code == LATCH_INIT_ASYNC_CLEAR || code == LATCH_INIT_ASYNC_PRESET) && latch->clock_enable)
      make_explicit_one_side(network, latch, ties.output(0));
    else if (code == LATCH_INIT_ASYNC_BOTH && !latch->clock_enable)
      latch_set_clkena(latch, ties.output(1));
  }
}

// ---- Level latches as flip-flops ----

void edif_convert_async_latches(network_record* network) {
  Ties ties(network);
  bool changed = false;
  for (latch_record* latch : latches_of(network)) {
    int32_t code = latch->initial_value;
    // Relies on the three asynchronous codes following one another, from clear up to both.
    if (!latch_is_level(latch) || code < LATCH_INIT_ASYNC_CLEAR || code > LATCH_INIT_ASYNC_BOTH) continue;
    // A missing side rests at 1.
    node_record* preset = code == LATCH_INIT_ASYNC_CLEAR ? ties.node(1) : ties.signal_or(latch->init, 1);
    // Traced with P = C = 1: an open gate and D = 1 give preset 0 and clear 1, so the flip-flop is
    // set; D = 0 gives 1 and 0, so it is cleared. With the gate closed both are 1 and the value
    // holds.
    node_record* clear = code == LATCH_INIT_ASYNC_CLEAR  ? ties.signal_or(latch->init, 1)
                         : code == LATCH_INIT_ASYNC_BOTH ? ties.signal_or(latch->init2, 1)
                                                          : ties.node(1);
    // Active low: preset P AND NOT (C D G), clear C AND NOT (P D' G).
    rebuild_as_flip_flop(network, latch, ties, preset, clear, "10--1-0-1--0", "01---11--1-0");
    changed = true;
  }
  if (changed) network_sweep(network);
}

void edif_convert_init_latches(network_record* network) {
  Ties ties(network);
  bool changed = false;
  for (latch_record* latch : latches_of(network)) {
    // Here the controls rest at 0. With P = C = 0, an open gate and D = 1 give preset 1 and clear
    // 0; a closed gate gives 0 and 0, which holds the value.
    if (kind_of(latch) != LATCH_ACTIVE_HIGH || latch->initial_value != LATCH_INIT_ASYNC_BOTH) continue;
    // Active high: preset P + C' D G, clear C + P' D' G.
    rebuild_as_flip_flop(network, latch, ties, ties.signal_or(latch->init, 0), ties.signal_or(latch->init2, 0),
                         "1----011", "-1--0-01");
    changed = true;
  }
  if (changed) network_sweep(network);
}

void edif_invert_falling_inits(network_record* network) {
  for (latch_record* latch : latches_of(network)) {
    if (kind_of(latch) != LATCH_FALLING_EDGE || latch->initial_value != LATCH_INIT_ASYNC_BOTH || !latch->init)
      continue;
    node_record* terminal = latch->init;
    node_record* driver = signal_of(terminal);
    // The terminal is about to carry the inverted signal. If another latch, or another role of
    // this one, also uses it, that user would be inverted too, so this latch first gets a terminal
    // of its own on the same driver.
    if (edif_node_used_by_other_latch(network, latch, terminal) ||
        latch_uses_node_except(latch, terminal, LATCH_ROLE_INIT)) {
      terminal = network_add_unnamed_output(network, driver);
      latch_set_init(latch, terminal);
    }
    // Only the preset side is inverted; init2 keeps its signal.
    node_record* inverter = edif_add_gate(network, {driver}, "0");
    Assert(node_patch_fanin(terminal, driver, inverter) == 1, "edif_lib_c", __LINE__);
  }
}

void edif_normalise_latches(blif_model* model, int init_value, int expand, int input_latch, int keep_input_latch) {
  network_record* network = network_of(model);
  if (!network) return;
  Ties ties(network);
  for (latch_record* latch : latches_of(network)) {
    int32_t code = latch->initial_value;
    bool no_init = code == LATCH_INIT_DONT_CARE || code == LATCH_INIT_UNDEFINED;
    node_record* data = signal_of(latch->input);
    // True for a latch without init whose data comes straight from a port of the model and goes
    // nowhere else. The flag is worked out before the expansion below can change the latch.
    bool single_input = no_init && data && true_pi_outside_instances(model, network, data) &&
                        node_num_fanout(data) == 1;
    if (latch_is_level(latch)) {
      if (expand && !(single_input && input_latch)) {
        expand_clock_enable(network, latch);
        // Read again from the latch, because expand_clock_enable may have given it another code
        // than the one held in the local variable.
        if (latch->initial_value == LATCH_INIT_DONT_CARE || latch->initial_value == LATCH_INIT_UNDEFINED) {
          // A RAM cell: the inits and the clock enable are its address.
          latch->initial_value = LATCH_INIT_RAM_CELL;
          std::vector<node_record*> old{latch->init, latch->init2};
          latch->init = latch->init2 = nullptr;
          latch_set_init(latch, ties.output(0));
          latch_set_init2(latch, ties.output(0));
          latch_set_clkena(latch, ties.output(0));
          latch->clatch = 1;
          release_terminals(network, old);
        }
        // An expanded latch is finished here, whether or not it became a RAM cell, and never gets
        // the tied clear below.
        continue;
      }
      // Tested before the inversion below, so keep_input_latch wins over input_latch when both are
      // set.
      if (keep_input_latch && single_input) continue;
      node_record* control = latch->control;
      // An active-high latch turns active low and its gate is inverted, so it still opens at the
      // same time. The control terminal must serve no other role of this latch; if another latch
      // shares it, it is split off first so that one keeps the plain gate.
      if (input_latch && single_input && kind_of(latch) == LATCH_ACTIVE_HIGH && control &&
          !latch_uses_node_except(latch, control, LATCH_ROLE_CONTROL)) {
        latch->kind = LATCH_ACTIVE_LOW;
        node_record* gate = signal_of(control);
        if (edif_node_used_by_other_latch(network, latch, control)) {
          control = network_add_unnamed_output(network, gate);
          latch_set_control(latch, control);
        }
        Assert(node_patch_fanin(control, gate, edif_add_gate(network, {gate}, "0")) == 1, "edif_lib_c", __LINE__);
        continue;
      }
    } else if (kind_of(latch) != LATCH_RISING_EDGE) {
      continue;
    }
    // A latch that came with any init keeps it; only those without one get an asynchronous clear
    // tied to the constant chosen by init_value.
    if (!no_init) continue;
    std::vector<node_record*> old{latch->init};
    latch->initial_value = LATCH_INIT_ASYNC_CLEAR;
    latch->init = nullptr;
    latch_set_init(latch, ties.output(init_value ? 1 : 0));
    latch->clatch = 1;
    release_terminals(network, old);
  }
}

// ---- Latch to gates ----

void edif_set_cover(node_record* node, node_record* const* fanins, const char* pattern, int count) {
  // The pattern is a row of cubes, one character per fanin, ORed together. With four fanins,
  // "10--1-0-1--0" has 12 characters and so three cubes: 10--, 1-0- and 1--0. A length that is no
  // multiple of the count fails the assertion, and a count of 0 needs an empty pattern.
  int length = int(std::strlen(pattern));
  Assert(count > 0 ? length % count == 0 : length == 0, "edif_lib_c", __LINE__);
  sf_family* cover = sf_alloc(4, 2 * count);
  word_set cube = set_alloc_empty(2 * count);
  for (int at = 0; count > 0 && at < length; at += count) {
    set_make_empty_inline(cube, 2 * count);
    for (int i = 0; i < count; ++i) {
      char c = pattern[at + i];
      // Two bits per input: '0' sets the first, '1' the second, and any other character both,
      // which leaves the input free.
      cube_set_input_value(cube, i, c == '0' ? 1 : c == '1' ? 2 : 3);
    }
    sf_push_set(cover, cube);
  }
  set_release(cube);
  // The node gets its own copy of the fanin array, so the caller may pass the storage of a
  // temporary vector.
  node_put_function(node, fanin_array_copy(fanins, count), count, cover);
}

// Pattern "0" on one fanin is an inverter and "11" on two is an AND, the two forms used most here.
node_record* edif_add_gate(network_record* network, const std::vector<node_record*>& fanins, const char* pattern) {
  node_record* node = node_new();
  network_add_node(network, node);
  edif_set_cover(node, fanins.data(), pattern, int(fanins.size()));
  return node;
}

void Edif_Latch_To_Gates(network_record* network, ewBaseVendor* vendor, int32_t family) {
  // Choosing is finished before the first build, so the vendor judges each latch while the network
  // is still unchanged.
  std::vector<latch_record*> selection;
  for (latch_record* latch : latches_of(network)) {
    if (!latch_is_level(latch)) continue;
    int32_t code = latch->initial_value;
    if (code == LATCH_INIT_DONT_CARE || code == LATCH_INIT_UNDEFINED) vendor->SelectPlainLatch(latch, selection);
    if (code >= LATCH_INIT_ASYNC_CLEAR && code <= LATCH_INIT_ASYNC_BOTH) vendor->SelectAsyncLatch(latch, selection);
  }
  bool note = family != 290 && family != 400;
  for (latch_record* latch : selection) {
    // Must come before the build, which can free the latch that the note describes.
    if (note) write_gate_note(latch, vendor);
    trace_network_checkpoint("Edif_Latch_To_Gates40", network);
    build_latch_from_gates(network, latch, vendor);
    trace_network_checkpoint("Edif_Latch_To_Gates50", network);
  }
}

// ---- Global set/reset ----

node_record* edif_detach_latch_init(network_record* network, node_record* terminal, int32_t mode) {
  for (latch_record* latch : latches_of(network)) {
    int32_t code = latch->initial_value;
    // Level latches are passed over even when they share the terminal; the second loop then finds
    // them as users.
    if (!latch_is_flip_flop(latch) || latch->init != terminal) continue;
    if (code != LATCH_INIT_ASYNC_CLEAR && code != LATCH_INIT_ASYNC_PRESET) continue;
    bool reset = code == LATCH_INIT_ASYNC_CLEAR;
    // Mode 1 keeps the lost init as an attribute, "R" for a reset and "S" for a set. Mode 2 turns
    // it into the global code instead; in the other modes the latch is left without init.
    if (mode == 1) {
      if (!latch->attributes) latch->attributes = array_create(sizeof(blif_attribute*), 0);
      array_push(static_cast<dyn_array*>(latch->attributes),
                 blif_attribute_new("INIT", BLIF_ATTRIBUTE_STRING, reset ? "R" : "S"));
    }
    int32_t global = reset ? LATCH_INIT_GLOBAL_RESET : LATCH_INIT_GLOBAL_SET;
    latch->initial_value = mode == 2 ? global : int32_t(LATCH_INIT_DONT_CARE);
    latch->init = nullptr;
  }
  // The terminal goes back to the caller for deletion only when no latch uses it in any role; nil
  // means it must stay.
  for (latch_record* latch : latches_of(network))
    if (latch_uses_node_except(latch, terminal, LATCH_ROLE_NONE)) return nullptr;
  return terminal;
}

void edif_detach_gsr(network_record* network, Ph_network_t* pack, node_record* net, int32_t mode) {
  if (!net) return;
  blif_model* model = model_of_network(pack, network);
  std::vector<node_record*> marked;
  std::unordered_set<node_record*> seen;
  std::vector<node_record*> fanouts;
  // The fanouts are gathered first, each once, because a node can read the net through several
  // pins and the work below must handle it a single time.
  node_visit_fanouts(net, [&](const fanout_entry* entry) {
    if (seen.insert(entry->fanout).second) fanouts.push_back(entry->fanout);
  });
  for (node_record* f : fanouts) {
    if (f->type != NODE_PRIMARY_OUTPUT) continue;
    if (!network_is_true_po(network, f)) {
      if (network_is_control_output(network, f) && edif_detach_latch_init(network, f, mode)) marked.push_back(f);
      continue;
    }
    blif_instance* instance = instance_of_pin(model, f);
    int position = instance ? actual_position(instance, f) : -1;
    const char* formal = instance ? formal_at(instance, position) : nullptr;
    blif_model* inside = instance ? model_named(pack, instance->model_name) : nullptr;
    if (!formal || !inside) continue;
    if (network_record* inner = network_of(inside)) {
      node_record* node = network_node_by_name(inner, formal);
      if (!node) continue;
      // Goes down first. The pin is given up only if the net inside has no reader left, so one
      // latch or gate that still needs it keeps the connection at each level above.
      edif_detach_gsr(inner, pack, node, mode);
      if (node_num_fanout(node) > 0) continue;
    } else if (vhdl_name_compare(formal, "async_ctrl") != 0) {
      continue;
    }
    // The position stays, with nil in it, so the later actuals still line up with their formals.
    array_store(instance->actuals, position, static_cast<node_record*>(nullptr));
    marked.push_back(f);
  }
  // Deletion waits for the end of the loop, which still works through these nodes.
  delete_once(network, marked);
}

// ---- Clock tracing ----

void edif_count_clock_use(blif_model* model, node_record* terminal, int32_t weight, bool clock_mode,
                          clock_use_counts& counts) {
  network_record* network = network_of(model);
  node_record* node = signal_of(terminal);
  if (!network || !node) return;
  if (node->type == NODE_INTERNAL) {
    // An inverter between the input and the terminal is accepted only when it feeds nothing but
    // outputs. In clock mode the use is booked on the inverter's input; otherwise the node stays
    // the inverter, fails the input test below and nothing is counted.
    if (!is_inverter(node) || !all_fanouts_are_outputs(node, false)) return;
    if (clock_mode) node = node->fanin[0];
  }
  // A net that also feeds other logic is not counted as a clock or control net.
  if (node->type == NODE_PRIMARY_INPUT && !all_fanouts_are_outputs(node, true)) return;
  if (!true_pi_outside_instances(model, network, node)) return;
  counts[node] += weight;
}

int32_t edif_clock_fanout_count(Ph_network_t* pack, blif_model* model, node_record* input, bool clock_mode,
                                bool through_inverter, const clock_use_counts& counts) {
  if (node_num_fanout(input) == 0) return 0;
  auto own = counts.find(input);
  // Summed in 64 bits and cut to INT32_MAX at the end. With 3 uses booked here and 8 and 4 behind
  // two instance pins, the result is 15.
  int64_t total = own == counts.end() ? 0 : own->second;
  std::vector<node_record*> outputs;
  bool disqualified = false;
  node_visit_fanouts(input, [&](const fanout_entry* entry) {
    node_record* f = entry->fanout;
    if (f->type == NODE_PRIMARY_OUTPUT) {
      outputs.push_back(f);
      return;
    }
    // Logic on the net matters only in clock mode, where anything but a permitted inverter rules
    // the net out. Otherwise it is ignored and only outputs are followed.
    if (f->type != NODE_INTERNAL || !clock_mode) return;
    if (!is_inverter(f) || !through_inverter) {
      disqualified = true;
      return;
    }
    // Just one inverter is looked through: a second one behind it, or any other gate, disqualifies
    // the net.
    node_visit_fanouts(f, [&](const fanout_entry* inner) {
      if (inner->fanout->type == NODE_PRIMARY_OUTPUT)
        outputs.push_back(inner->fanout);
      else
        disqualified = true;
    });
  });
  if (disqualified) return -1;
  for (node_record* output : outputs) {
    int32_t behind = count_behind(pack, model, output, clock_mode, through_inverter, counts);
    // A net ruled out anywhere below is ruled out as a whole, so -1 must not be added to the total
    // as a number.
    if (behind < 0) return -1;
    total += behind;
  }
  return int32_t(std::min<int64_t>(total, INT32_MAX));
}

void edif_mark_clock_nets(Ph_network_t* pack, blif_model* model, node_record* node) {
  clock_buffered.insert(node);
  std::vector<node_record*> outputs;
  node_visit_fanouts(node, [&](const fanout_entry* entry) {
    // Each internal node on the net is marked, whatever its function, but only outputs that hang
    // directly on the net lead on into instances.
    if (entry->fanout->type == NODE_INTERNAL) clock_buffered.insert(entry->fanout);
    if (entry->fanout->type == NODE_PRIMARY_OUTPUT) outputs.push_back(entry->fanout);
  });
  for (node_record* output : outputs) {
    blif_instance* instance = instance_of_pin(model, output);
    const char* formal = instance ? formal_at(instance, actual_position(instance, output)) : nullptr;
    blif_model* inside = instance ? model_named(pack, instance->model_name) : nullptr;
    network_record* inner = network_of(inside);
    node_record* target = inner && formal ? network_node_by_name(inner, formal) : nullptr;
    // The descent ends at a pin whose model has no network or no node of the formal's name.
    if (target) edif_mark_clock_nets(pack, inside, target);
  }
}

bool edif_is_clock_buffered(const node_record* node) { return clock_buffered.count(node) > 0; }

// Has to run before another set of networks is traced, since a new node could get the address of
// an old marked one.
void edif_lib_reset_globals() { clock_buffered = {}; }
