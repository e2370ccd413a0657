/*
 * Rewrites the latches of a network in place by putting new logic between their terminals and the
 * surrounding signals, and drops black-box instances that nothing reads. A data rewrite builds a
 * free-standing node over the signal behind the latch input, and drive_data then adds it and moves
 * the input onto it. A terminal given up is deleted only when no latch in the network's list
 * refers to it, so the latch must first drop its pointer or leave that list. The inverting,
 * folding and enable passes sweep once after their loop; remove_as_latches and the single-latch
 * functions leave the network unswept.
 */
#include "netlist/Reg_rewrite_c.h"

#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "frame/DynArray.h"
#include "frame/ErrorMsg_c.h"
#include "frame/LIST.h"
#include "frame/MemManage.h"
#include "netlist/Ph_network.h"
#include "netlist/RD_blif_c.h"
#include "network/Latch_c.h"
#include "network/Net_seq_c.h"
#include "network/Network_util_c.h"
#include "network/Node_func_c.h"
#include "network/fan_c.h"
#include "network/syLogicNetwork.h"
#include "optimise/sweep_c.h"

namespace {

unsigned kind_of(const latch_record* latch) { return latch->kind & 0x7fu; }

// The result is a snapshot, so a pass may take latches out of the network while it walks them.
std::vector<latch_record*> latches_of(network_record* network) {
  return list_to_vector<latch_record*>(network->latches);
}

// The first fanin of a latch terminal: the signal it carries.
node_record* signal_of(const node_record* terminal) { return terminal->fanin[0]; }

// Exactly one fanin position must change per call; a reader that does not read the old node trips
// the assertion.
void patch(node_record* reader, node_record* from, node_record* to) {
  Assert(node_patch_fanin(reader, from, to) == 1, "Reg_rewrite_c", __LINE__);
}

// The latch input reads the new node instead of the data signal.
void drive_data(network_record* network, latch_record* latch, node_record* data) {
  // The new node usually reads the old data signal itself. Only the latch input is patched, so
  // that connection stays and the new logic ends up in series with it.
  network_add_node(network, data);
  patch(latch->input, signal_of(latch->input), data);
}

// a op b over literals of the given phases, as a new free-standing node.
node_record* literal_pair(node_record* a, int phase_a, node_record* b, int phase_b, bool conjunction) {
  // The two literals are only building blocks: they never join a network and are freed here, while
  // the caller owns the result. Phases 1 and 0 with conjunction give a AND NOT b.
  node_record* la = node_make_literal(a, phase_a);
  node_record* lb = node_make_literal(b, phase_b);
  node_record* result = conjunction ? node_and(la, lb) : node_or(la, lb);
  node_free(la);
  node_free(lb);
  return result;
}

void invert_selected(network_record* network, bool (*selects)(const latch_record*), int32_t code) {
  bool changed = false;
  for (latch_record* latch : latches_of(network)) {
    if (!selects(latch)) continue;
    invert_register(network, latch, code);
    if (latch->signal_name) latch_put_signal_name(latch, inverted_signal_name(network, latch->signal_name).c_str());
    changed = true;
  }
  // Sweeping waits until the loop is over, because the snapshot still holds plain pointers into
  // the network.
  if (changed) network_sweep(network);
}

// Joining a latch's input to its output would make the driver read itself.
bool joining_closes_cycle(node_record* driver, node_record* output) {
  // Searches forward from the latch output for the node that drives its input. Only internal nodes
  // are expanded, so paths end at terminals such as another latch's input. With x = q AND a
  // driving the latch of q, the walk from q meets x and the latch has to stay.
  if (driver == output) return true;
  std::vector<node_record*> stack{output};
  std::unordered_set<node_record*> seen{output};
  while (!stack.empty()) {
    node_record* node = stack.back();
    stack.pop_back();
    bool found = false;
    node_visit_fanouts(node, [&](const fanout_entry* entry) {
      node_record* next = entry->fanout;
      if (next == driver) found = true;
      if (!found && next->type == NODE_INTERNAL && seen.insert(next).second) stack.push_back(next);
    });
    if (found) return true;
  }
  return false;
}

}  // namespace

bool latch_is_level(const latch_record* latch) {
  return kind_of(latch) == LATCH_ACTIVE_HIGH || kind_of(latch) == LATCH_ACTIVE_LOW;
}

bool latch_is_flip_flop(const latch_record* latch) {
  return kind_of(latch) == LATCH_RISING_EDGE || kind_of(latch) == LATCH_FALLING_EDGE;
}

bool latch_is_register(const latch_record* latch) { return latch_is_level(latch) || latch_is_flip_flop(latch); }

// The scan covers the latch being rewritten too, so a caller clears its own field or removes the
// latch first; otherwise the terminal would count as still in use.
void release_latch_terminal(network_record* network, node_record* terminal) {
  if (!terminal) return;
  for (latch_record* latch : latches_of(network))
    if (latch_uses_node_except(latch, terminal, LATCH_ROLE_NONE)) return;
  network_delete_node(network, terminal);
}

void release_latch_terminals(network_record* network, const latch_record* latch) {
  node_record* terminals[] = {latch->control, latch->init, latch->init2, latch->clock_enable};
  for (int t = 0; t < 4; ++t) {
    bool seen = false;
    // One node may serve in two roles. Releasing it twice would pass a node that is already
    // deleted, so a repeat of an earlier entry is skipped.
    for (int u = 0; u < t; ++u) seen = seen || terminals[u] == terminals[t];
    if (!seen) release_latch_terminal(network, terminals[t]);
  }
}

// The suffix starts at the first '<', so the bus index stays at the end of the new name. A nil
// name counts as empty and gives "_not" if that is free.
std::string inverted_signal_name(network_record* network, const char* name) {
  std::string text(name ? name : "");
  std::size_t bus = text.find('<');
  std::string base = text.substr(0, bus), suffix = bus == std::string::npos ? "" : text.substr(bus);
  std::string candidate = base + "_not" + suffix;
  for (std::size_t bars = 1; network_node_by_name(network, candidate.c_str()); ++bars)
    candidate = base + std::string(bars, '_') + suffix;
  return candidate;
}

void invert_register(network_record* network, latch_record* latch, int32_t code) {
  latch->initial_value = code;
  // With data d the register now stores NOT d, and readers get d back through the second inverter.
  // If the register feeds itself directly, this inverter is also a reader of the output and is
  // patched below, so the two inversions still cancel.
  drive_data(network, latch, node_make_literal(signal_of(latch->input), 0));
  node_record* output = latch->output;
  node_record* inverted = node_make_literal(output, 0);
  network_add_node(network, inverted);
  // One entry per fanin position: a reader that reads the output twice is
  // patched twice.
  std::vector<node_record*> readers;
  // Readers are collected first because patching changes the fanout list being visited. The new
  // inverter is left out, or it would end up reading itself.
  node_visit_fanouts(output, [&](const fanout_entry* entry) {
    if (entry->fanout != inverted) readers.push_back(entry->fanout);
  });
  for (node_record* reader : readers) patch(reader, output, inverted);
}

// A preset forces the stored value to 1; its complement is 0, so the same event becomes a clear.
void invert_async_set_latches(network_record* network) {
  invert_selected(
      network, [](const latch_record* l) { return latch_is_level(l) && l->initial_value == LATCH_INIT_ASYNC_PRESET; },
      LATCH_INIT_ASYNC_CLEAR);
}

void invert_async_set_flipflops(network_record* network) {
  invert_selected(
      network, [](const latch_record* l) { return latch_is_flip_flop(l) && l->initial_value == LATCH_INIT_ASYNC_PRESET; },
      LATCH_INIT_ASYNC_CLEAR);
}

// The complement of a register reset to 0 is loaded with 1, and its readers still see 0 through
// the inverter.
void invert_reset_flipflops(network_record* network) {
  invert_selected(
      network, [](const latch_record* l) { return latch_is_flip_flop(l) && l->initial_value == LATCH_INIT_0; },
      LATCH_INIT_1);
}

bool fold_register_init(network_record* network, latch_record* latch) {
  int32_t code = latch->initial_value;
  if (!latch_is_register(latch) || !latch->init || (code != LATCH_INIT_0 && code != LATCH_INIT_1)) return false;
  bool reset = code == LATCH_INIT_0;
  // The new logic reads the signal behind the init terminal, not the terminal, which can therefore
  // go. With d = 1 and i = 1, code 0 gives 1 AND NOT 1 = 0; with d = 0 and i = 1, code 1 gives 0
  // OR 1 = 1.
  drive_data(network, latch, literal_pair(signal_of(latch->input), 1, signal_of(latch->init), reset ? 0 : 1, reset));
  latch->initial_value = LATCH_INIT_DONT_CARE;
  node_record* init = latch->init;
  latch->init = nullptr;
  release_latch_terminal(network, init);
  return true;
}

void fold_register_inits(network_record* network) {
  bool changed = false;
  // The call stands left of the || so that it still runs for later latches once one has changed.
  for (latch_record* latch : latches_of(network)) changed = fold_register_init(network, latch) || changed;
  if (changed) network_sweep(network);
}

bool expand_clock_enable(network_record* network, latch_record* latch) {
  node_record* enable = latch->clock_enable;
  if (!enable) return false;
  // A synchronous set or reset acts only while the register is enabled: it
  // goes into the data first, or it would act while the register holds.
  fold_register_init(network, latch);
  node_record* e = signal_of(enable);
  // The input signal is fetched after the fold, so d already includes any set or reset. With e = 1
  // the data is d; with e = 0 it is q, and a folded reset has no effect.
  node_record* load = literal_pair(signal_of(latch->input), 1, e, 1, true);
  node_record* hold = literal_pair(latch->output, 1, e, 0, true);
  node_record* data = node_or(load, hold);
  node_free(load);
  node_free(hold);
  drive_data(network, latch, data);
  latch->clock_enable = nullptr;
  release_latch_terminal(network, enable);
  return true;
}

void expand_clock_enables(network_record* network, int level_high_only) {
  bool changed = false;
  for (latch_record* latch : latches_of(network)) {
    bool selected = level_high_only ? kind_of(latch) == LATCH_ACTIVE_HIGH : latch_is_register(latch);
    if (selected) changed = expand_clock_enable(network, latch) || changed;
  }
  if (changed) network_sweep(network);
}

void remove_as_latches(network_record* network) {
  for (latch_record* latch : latches_of(network)) {
    if (kind_of(latch) != LATCH_ASYNCH) continue;
    node_record* input = latch->input;
    node_record* output = latch->output;
    // The test sees the joins already made. For two such latches in a ring, joining the first
    // closes the path through the second, which then stays and keeps the ring broken.
    if (joining_closes_cycle(signal_of(input), output)) continue;
    // The latch leaves the list before its terminals are released, or the scan would find it using
    // them. It is freed last because the release reads its fields.
    network_remove_latch(network, latch);
    network_connect(input, output);
    release_latch_terminals(network, latch);
    latch_free(latch);
  }
}

namespace {

// The actual nodes of the instances that are not removed, each with the
// number of connections it makes.
std::unordered_map<node_record*, int> live_actuals(Ph_network_t* design) {
  // Counts run over the instances of all models, since one node can link several of them. A node
  // on two pins of one instance and one pin of another counts 3.
  std::unordered_map<node_record*, int> actuals;
  for (blif_model* model : blif_models_in(design->models))
    for (blif_instance* instance : list_to_vector<blif_instance*>(model->instances)) {
      if (instance->removed || !instance->actuals) continue;
      for (int32_t i = 0; i < array_count(instance->actuals); ++i)
        if (node_record* actual = array_get<node_record*>(instance->actuals, i)) ++actuals[actual];
    }
  return actuals;
}

// The connections of an instance: the node, and whether it is an output pin.
std::vector<std::pair<node_record*, bool>> actuals_of(const blif_instance* instance) {
  std::vector<std::pair<node_record*, bool>> nodes;
  // Pins without a direction entry count as non-outputs. Nil connections are dropped, so positions
  // in the result need not match pin numbers.
  int32_t directions = instance->directions ? array_count(instance->directions) : 0;
  for (int32_t i = 0; instance->actuals && i < array_count(instance->actuals); ++i)
    if (node_record* actual = array_get<node_record*>(instance->actuals, i))
      nodes.push_back({actual, i < directions && array_get<int32_t>(instance->directions, i) == 1});
  return nodes;
}

}  // namespace

void remove_unused_macro_instances(Ph_network_t* design) {
  if (!design || !design->models) return;
  std::unordered_map<node_record*, int> shared = live_actuals(design);
  for (blif_model* model : blif_models_in(design->models)) {
    if (model->network) continue;
    bool underscore = model->name && model->name[0] == '_';
    for (blif_instance* instance : list_to_vector<blif_instance*>(model->instances)) {
      if (instance->removed || (instance->form != BLIF_FORM_PMACRO && !underscore)) continue;
      std::vector<std::pair<node_record*, bool>> actuals = actuals_of(instance);
      // An output is used when logic reads it, or when another instance is
      // connected to it directly.
      std::unordered_map<node_record*, int> own;
      for (auto& [actual, output] : actuals) ++own[actual];
      bool used = false;
      // Comparing the totals tells outside connections from the instance's own: an output node
      // with shared 2 and own 1 is used elsewhere, while 2 and 2 means both pins belong to this
      // instance.
      for (auto& [actual, output] : actuals)
        used = used || (actual->type == NODE_PRIMARY_INPUT &&
                        (node_num_fanout(actual) > 0 || (output && shared[actual] > own[actual])));
      if (used) continue;
      instance->removed = 1;
      // The slots are cleared because some of these nodes are deleted below; the map of own
      // connections still holds the pointers needed for that.
      for (int32_t i = 0; i < array_count(instance->actuals); ++i)
        array_store(instance->actuals, i, static_cast<node_record*>(nullptr));
      for (auto& [actual, connections] : own) {
        // Taking off the removed connections leaves the count of the other live instances. A later
        // instance whose output fed only this one can thus be found unused in the same pass.
        shared[actual] -= connections;
        // A plain connection to a node that other logic or another instance
        // reads is not the instance's own: only its terminals and unread
        // nodes go.
        if (!actual->network || shared[actual] > 0) continue;
        if (actual->type == NODE_INTERNAL && node_num_fanout(actual) > 0) continue;
        network_delete_node(actual->network, actual);
      }
    }
  }
}
