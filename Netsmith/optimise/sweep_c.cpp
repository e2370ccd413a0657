// Network sweep. Phase 1 pushes constants, buffers and inverters into their
// fanouts and removes registers that are not needed, phase 2 merges
// registers that hold the same value, phase 3 deletes what drives nothing.
#include "optimise/sweep_c.h"

#include <array>
#include <cstring>
#include <string>
#include <utility>

#include "elaborate/Lifify_c.h"
#include "frame/DynArray.h"
#include "frame/LIST.h"
#include "frame/MemManage.h"
#include "frame/ST.h"
#include "frame/syEnvironment.h"
#include "network/Collapse_c.h"
#include "network/DFS_c.h"
#include "network/Latch_c.h"
#include "network/Net_seq_c.h"
#include "network/Node_func_c.h"
#include "network/fan_c.h"
#include "netlist/Ph_network.h"
#include "network/nodemisc_c.h"
#include "optimise/Cube_set_c.h"

// ---- Sweep report ----

namespace {

struct sweep_report_record {
  char* text;
  int32_t length;
  int32_t capacity;  // 0: no report is being collected
};

sweep_report_record g_report;

}  // namespace

char* sweep_report_start() {
  // The text of a report that was never taken is dropped with it.
  mem_release(g_report.text);
  g_report.length = 0;
  g_report.capacity = 100;
  g_report.text = static_cast<char*>(mem_alloc_array(std::size_t(g_report.capacity), 1));
  return g_report.text;
}

char* sweep_report_take() {
  char* text = g_report.text;
  g_report = sweep_report_record{};
  return text;
}

void sweep_report_append(const char* text) {
  if (g_report.capacity == 0 || !text) return;
  int32_t add = int32_t(std::strlen(text));
  if (g_report.length + add + 1 > g_report.capacity) {
    int32_t capacity = 2 * (g_report.length + add);
    g_report.text = static_cast<char*>(mem_realloc_array(std::size_t(capacity), g_report.text, 1));
    g_report.capacity = capacity;
  }
  std::memcpy(g_report.text + g_report.length, text, std::size_t(add) + 1);
  g_report.length += add;
}

// ---- Small queries ----

namespace {

node_record* signal_of(const node_record* terminal) { return terminal ? terminal->fanin[0] : nullptr; }
node_record* data_of(const latch_record* latch) { return latch->input->fanin[0]; }
int class_of(const node_record* terminal) { return node_function(signal_of(terminal)); }
bool is_constant(int function_class) {
  return function_class == NODE_FUNC_CONSTANT_0 || function_class == NODE_FUNC_CONSTANT_1;
}

std::vector<node_record*> fanouts_of(const node_record* node) {
  std::vector<node_record*> fanouts;
  node_visit_fanouts(node, [&](const fanout_entry* entry) { fanouts.push_back(entry->fanout); });
  return fanouts;
}

// The fanouts of a node as a walk collects them: a change of the list during
// the walk is node error 5 and ends the collection.
std::vector<node_record*> collect_fanouts(node_record* node) {
  std::vector<node_record*> fanouts;
  fanout_walk* walk = fanout_loop_start(node);
  for (node_record* fanout = nullptr; fanout_loop_next(walk, &fanout);) fanouts.push_back(fanout);
  return fanouts;
}

// The node reads `to` where it read `from`. A fanin that now repeats, or that
// the cover leaves unused, is merged away at once: division, resubstitution
// and extraction take their nodes to be on minimum base.
int repoint_fanin(node_record* node, node_record* from, node_record* to) {
  if (!node_patch_fanin(node, from, to)) return 0;
  node_ensure_minimum_base(node);
  return 1;
}

// Every fanout of from reads to instead, the last collected first.
void move_fanouts(node_record* from, node_record* to) {
  std::vector<node_record*> fanouts = collect_fanouts(from);
  for (auto it = fanouts.rbegin(); it != fanouts.rend(); ++it) repoint_fanin(*it, from, to);
}

// The register whose data terminal is the node, nil when none.
latch_record* register_fed_by(node_record* node) {
  if (node->type != NODE_PRIMARY_OUTPUT) return nullptr;
  latch_record* latch = latch_from_node(node);
  return latch && latch->input == node ? latch : nullptr;
}

node_record* new_constant(network_record* network, int value) {
  node_record* constant = node_constant(value);
  network_add_node(network, constant);
  return constant;
}

bool is_tristate(unsigned char kind) { return kind == LATCH_TRISTATE_HIGH || kind == LATCH_TRISTATE_LOW; }

// Settings of the run: outside a run nothing is optimising and the
// asynchronous signals are active high.
bool optimising() { return run_environment && run_environment->optimising; }
int reset_polarity() { return run_environment ? run_environment->reset_polarity : 0; }
int preset_polarity() { return run_environment ? run_environment->preset_polarity : 0; }

// Whether an asynchronous signal tied to a constant is asserted (1),
// deasserted (0) or not constant (-1). Polarity 1: asserted at 0.
int assertion(const node_record* terminal, int polarity) {
  int c = class_of(terminal);
  if (!is_constant(c)) return -1;
  bool high = c == NODE_FUNC_CONSTANT_1;
  return high == (polarity == 0) ? 1 : 0;
}

}  // namespace

bool latch_uses_node_except(const latch_record* latch, const node_record* node, int role) {
  const node_record* roles[] = {latch->control, latch->init, latch->init2, latch->clock_enable, latch->input,
                                latch->output};
  for (int r = 0; r < 6; ++r)
    if (r != role && roles[r] == node) return true;
  return false;
}

// ---- Phase 1: nodes ----

namespace {

int count_literals(const node_record* node, int value) {
  int count = 0;
  for (int32_t c = 0; c < node->function->count; ++c)
    for (int32_t i = 0; i < node->fanin_count; ++i) count += cube_input_value(sf_set_at(node->function, c), i) == value;
  return count;
}

bool trivially_reducible(const node_record* node) {
  if (node->type != NODE_INTERNAL || !node->function) return false;
  node_record* const* in = node->fanin;
  int32_t cubes = node->function->count;
  switch (node->fanin_count) {
    case 1:
      return cubes >= 2;
    case 2:
      return in[0] == in[1] || (cubes == 2 && count_literals(node, 2) == 3 && count_literals(node, 1) == 1);
    case 3:
      return in[0] == in[1] || in[0] == in[2] || in[1] == in[2];
    default:
      return false;
  }
}

bool exor_or_exnor(const node_record* node) { return node_is_exor(node) || node_is_exnor(node); }

// node = x (+) fanin with fanin = x (+) y, in either phase: the pair
// reduces to a function of x and y alone.
bool reducible_exor_pair(const node_record* node, const node_record* fanin) {
  if (!exor_or_exnor(node) || !exor_or_exnor(fanin)) return false;
  const node_record* other = node->fanin[0] == fanin ? node->fanin[1] : node->fanin[0];
  return node_find_fanin(fanin, other) >= 0;
}

// One change at the first fanin that allows one; false when none does.
bool sweep_one_fanin(node_record* node) {
  for (int32_t i = 0; i < node->fanin_count; ++i) {
    node_record* fanin = node->fanin[i];
    switch (node_function(fanin)) {
      case NODE_FUNC_CONSTANT_0:
      case NODE_FUNC_CONSTANT_1:
      case NODE_FUNC_INVERTER:
        if (node_collapse(node, fanin)) return true;
        break;
      case NODE_FUNC_BUFFER:
        if (repoint_fanin(node, fanin, fanin->fanin[0])) return true;
        break;
      case NODE_FUNC_COMPLEX:
        if (reducible_exor_pair(node, fanin) && node_collapse(node, fanin)) return true;
        break;
      default:
        break;
    }
  }
  return false;
}

}  // namespace

int network_sweep_node(node_record* node) {
  if (node->type == NODE_PRIMARY_OUTPUT) {
    node_record* driver = node->fanin[0];
    if (node_function(driver) != NODE_FUNC_BUFFER) return 0;
    return node_patch_fanin(node, driver, driver->fanin[0]);
  }
  if (node->type != NODE_INTERNAL || !node->function) return 0;
  int changed = 0;
  if (trivially_reducible(node)) changed = node_simplify_if_better(node, nullptr, 1);
  while (sweep_one_fanin(node)) changed = 1;
  return changed;
}

// ---- Phase 1: registers ----

namespace {

const char* kind_word(unsigned char kind) {
  switch (kind) {
    case LATCH_ACTIVE_HIGH:
    case LATCH_ACTIVE_LOW:
      return "latch";
    case LATCH_RISING_EDGE:
    case LATCH_FALLING_EDGE:
      return "flip-flop";
    case LATCH_TRISTATE_HIGH:
    case LATCH_TRISTATE_LOW:
      return "tristate";
    case LATCH_KE:
      return "'critical signal";
    default:
      return nullptr;
  }
}

void report_removal(const latch_record* latch, const char* reason) {
  const char* kind = kind_word(latch->kind);
  if (!kind) return;
  std::string note;
  if (latch->source_file) note = std::string(latch->source_file) + " line " + std::to_string(latch->source_line);
  const char* name = latch->signal_name ? hier_local_name(latch->signal_name) : latch->output->name;
  note += std::string(" # 705: NOTE: Removed ") + kind + " '" + (name ? name : "") + "' because " +
          (reason ? reason : "") + ".\n";
  sweep_report_append(note.c_str());
}

// The registers of one pass: a removed or merged register leaves its slot
// nil, and the questions of other users look at the live slots alone.
class register_slots {
 public:
  register_slots(std::vector<latch_record*>& registers, std::size_t self) : registers_(registers), self_(self) {}

  bool other_uses(const node_record* node) const {
    for (std::size_t j = 0; j < registers_.size(); ++j)
      if (j != self_ && registers_[j] && latch_uses_node_except(registers_[j], node, LATCH_ROLE_NONE)) return true;
    return false;
  }
  latch_record* other_driver_of(const node_record* output) const {
    for (std::size_t j = 0; j < registers_.size(); ++j)
      if (j != self_ && registers_[j] && registers_[j]->output == output) return registers_[j];
    return nullptr;
  }

 private:
  std::vector<latch_record*>& registers_;
  std::size_t self_;
};

// Deletes the register's terminal nodes that no other register uses, each
// once.
template <class OtherUses>
void delete_unused_terminals(network_record* network, const latch_record* latch, OtherUses other_uses) {
  node_record* terminals[] = {latch->control, latch->init, latch->init2, latch->clock_enable};
  for (int t = 0; t < 4; ++t) {
    node_record* node = terminals[t];
    bool seen = false;
    for (int u = 0; u < t; ++u) seen = seen || terminals[u] == node;
    if (node && !seen && !other_uses(node)) network_delete_node(network, node);
  }
}

// Takes a terminal out of the register and deletes it when no other role
// and no other register uses it.
void detach(network_record* network, latch_record* latch, int role, const register_slots& slots) {
  node_record** slot = role == LATCH_ROLE_INIT    ? &latch->init
                       : role == LATCH_ROLE_INIT2 ? &latch->init2
                                                  : &latch->clock_enable;
  node_record* node = *slot;
  *slot = nullptr;
  if (!latch_uses_node_except(latch, node, LATCH_ROLE_NONE) && !slots.other_uses(node))
    network_delete_node(network, node);
}

// The finding of the checks: whether to remove, why, and what the output's
// readers read instead (nil: the data driver).
struct removal {
  bool remove = false;
  const char* reason = nullptr;
  node_record* replacement = nullptr;
  void ask(const char* why, node_record* instead = nullptr) {
    remove = true;
    if (why) reason = why;
    replacement = instead;
  }
};

void remove_register(network_record* network, latch_record* latch, std::vector<latch_record*>& registers,
                     std::size_t index, const removal& found) {
  register_slots slots(registers, index);
  report_removal(latch, found.reason);
  node_record* input = latch->input;
  node_record* output = latch->output;
  node_record* replacement = found.replacement ? found.replacement : data_of(latch);
  // A register that holds itself holds nothing but its start value.
  if (replacement == output) replacement = new_constant(network, 0);
  latch_record* shared = slots.other_driver_of(output);
  if (!shared) move_fanouts(output, replacement);
  network_remove_latch(network, latch);
  // The output node stays with the other driver.
  if (shared) hash_table_insert(network->latch_table, output, shared);
  registers[index] = nullptr;
  network_delete_node(network, input);
  if (!shared) network_delete_node(network, output);
  delete_unused_terminals(network, latch, [&](const node_record* node) { return slots.other_uses(node); });
  latch_free(latch);
}

// A cut register whose output also feeds exactly one flip-flop: the logic
// reads the flip-flop instead.
void reroute_feedback(latch_record* latch) {
  if (latch->kind != LATCH_CO) return;
  node_record* data = data_of(latch);
  node_record* output = latch->output;
  if (node_num_fanout(output) != 2 || data->type != NODE_INTERNAL || node_find_fanin(data, output) < 0) return;
  node_record* flip_flop_output = nullptr;
  int found = 0;
  network_record* network = output->network;
  for (node_record* fanout : fanouts_of(output)) {
    if (fanout->type != NODE_PRIMARY_OUTPUT || network_is_true_po(network, fanout)) continue;
    latch_record* reader = register_fed_by(fanout);
    if (reader && (reader->kind == LATCH_RISING_EDGE || reader->kind == LATCH_FALLING_EDGE)) {
      ++found;
      flip_flop_output = reader->output;
    }
  }
  if (found == 1) repoint_fanin(data, output, flip_flop_output);
}

// Tristate drivers: judged by their control alone.
void check_tristate(const latch_record* latch, const register_slots& slots, removal& found) {
  int c = class_of(latch->control);
  bool high_z_at_1 = latch->kind == LATCH_TRISTATE_HIGH;
  bool always_high_z = c == (high_z_at_1 ? NODE_FUNC_CONSTANT_1 : NODE_FUNC_CONSTANT_0);
  bool never_high_z = c == (high_z_at_1 ? NODE_FUNC_CONSTANT_0 : NODE_FUNC_CONSTANT_1);
  if (slots.other_driver_of(latch->output)) {
    if (always_high_z) found.ask("it is always tristate and it drives a net with other drivers");
  } else if (never_high_z) {
    found.ask("it is never tristated, it was replaced with a net");
  }
}

void check_data(const latch_record* latch, removal& found) {
  int d = node_function(data_of(latch));
  int32_t code = latch->initial_value;
  if (d == NODE_FUNC_CONSTANT_0 && (code == 0 || code == 2 || code == 4)) found.ask("it's input value is always zero");
  if (d == NODE_FUNC_CONSTANT_1 && (code == 1 || code == 2 || code == 5)) found.ask("it's input value is always one");
  if (latch->kind != LATCH_CO) return;
  node_record* data = data_of(latch);
  bool only_outputs = true;
  for (node_record* fanout : fanouts_of(latch->output)) only_outputs = only_outputs && fanout->type == NODE_PRIMARY_OUTPUT;
  if (data->type == NODE_PRIMARY_INPUT || only_outputs) found.ask(nullptr, found.replacement);
}

// The set and reset terminals; 1 when a code-6 pair was reduced.
int check_set_reset(network_record* network, latch_record* latch, const register_slots& slots, removal& found) {
  int reduced = 0;
  if (latch->init2 && latch->initial_value == LATCH_INIT_ASYNC_BOTH) {
    int a = assertion(latch->init2, reset_polarity());
    if (a == 1) {
      found.ask("it's async reset is always asserted", new_constant(network, 0));
    } else if (a == 0) {
      detach(network, latch, LATCH_ROLE_INIT2, slots);
      latch->initial_value = LATCH_INIT_ASYNC_PRESET;
      reduced = 1;
    }
  }
  if (latch->init) {
    int a = assertion(latch->init, reset_polarity());
    int32_t code = latch->initial_value;
    if (a == 1 && code == LATCH_INIT_ASYNC_CLEAR) {
      found.ask("it's async reset is always asserted", new_constant(network, 0));
    } else if (a == 0 && (code == LATCH_INIT_ASYNC_CLEAR || code == LATCH_INIT_0)) {
      detach(network, latch, LATCH_ROLE_INIT, slots);
      latch->initial_value = LATCH_INIT_DONT_CARE;
    }
  }
  if (latch->init) {
    int a = assertion(latch->init, preset_polarity());
    int32_t code = latch->initial_value;
    if (a == 1 && (code == LATCH_INIT_ASYNC_PRESET || code == LATCH_INIT_ASYNC_BOTH)) {
      found.ask("it's async preset is always asserted", new_constant(network, 1));
    } else if (a == 0 && (code == LATCH_INIT_1 || code == LATCH_INIT_ASYNC_PRESET)) {
      detach(network, latch, LATCH_ROLE_INIT, slots);
      latch->initial_value = LATCH_INIT_DONT_CARE;
    } else if (a == 0 && code == LATCH_INIT_ASYNC_BOTH) {
      detach(network, latch, LATCH_ROLE_INIT, slots);
      latch->init = latch->init2;
      latch->init2 = nullptr;
      latch->initial_value = LATCH_INIT_ASYNC_CLEAR;
      reduced = 1;
    }
  }
  return reduced;
}

void check_clock_enable(network_record* network, latch_record* latch, const register_slots& slots, removal& found) {
  if (!latch->clock_enable) return;
  int c = class_of(latch->clock_enable);
  if (c == NODE_FUNC_CONSTANT_1) {
    detach(network, latch, LATCH_ROLE_CLOCK_ENABLE, slots);
  } else if (c == NODE_FUNC_CONSTANT_0) {
    int32_t code = latch->initial_value;
    int value = code == LATCH_INIT_1 || code == LATCH_INIT_ASYNC_PRESET ? 1 : 0;
    found.ask("it's clock enable is never enabled", new_constant(network, value));
  }
}

}  // namespace

int sweep_latch(latch_record* latch, std::vector<latch_record*>& registers, std::size_t index) {
  network_record* network = latch->output->network;
  register_slots slots(registers, index);
  removal found;
  int reduced = 0;
  bool unused = node_num_fanout(latch->output) == 0;
  if (unused) found.ask("it's output is not used");
  if (!unused && latch->clatch) return 0;
  if (is_tristate(latch->kind)) {
    if (optimising() && latch->control) check_tristate(latch, slots, found);
  } else {
    check_data(latch, found);
    reduced = check_set_reset(network, latch, slots, found);
    check_clock_enable(network, latch, slots, found);
  }
  if (!found.remove) return reduced;
  remove_register(network, latch, registers, index, found);
  return 1;
}

int network_sweep_latches(network_record* network) {
  std::vector<latch_record*> registers = list_to_vector<latch_record*>(network->latches);
  int changed = 0;
  for (std::size_t i = 0; i < registers.size(); ++i) {
    if (!registers[i]) continue;
    reroute_feedback(registers[i]);
    if (sweep_latch(registers[i], registers, i)) changed = 1;
  }
  return changed;
}

// ---- Phase 2: merging registers that hold the same value ----

void share_inverters(network_record*, node_record* inverter) {
  node_record* signal = inverter->fanin[0];
  for (node_record* other : fanouts_of(signal)) {
    if (other == inverter || node_function(other) != NODE_FUNC_INVERTER || node_num_fanout(other) == 0) continue;
    move_fanouts(other, inverter);
  }
}

namespace {

// The registers of one merging pass and what replaces the outputs of those
// found equal to another, in the order found.
class merge_pass {
 public:
  explicit merge_pass(network_record* network)
      : network_(network), registers_(list_to_vector<latch_record*>(network->latches)) {}

  bool run() {
    share_control_inverters();
    for (latch_record* latch : registers_)
      if (!merged(latch)) find_equals_of(latch);
    for (auto& [latch, node] : merges_) apply(latch, node);
    return !merges_.empty();
  }

 private:
  static constexpr int kSlots = 6;

  bool merged(const latch_record* latch) const {
    for (auto& entry : merges_)
      if (entry.first == latch) return true;
    return false;
  }
  bool output_of_merged(const node_record* node) const {
    for (auto& entry : merges_)
      if (entry.first->output == node) return true;
    return false;
  }
  void merge(latch_record* latch, node_record* node) {
    if (!merged(latch) && !output_of_merged(node)) merges_.emplace_back(latch, node);
  }

  void share_control_inverters() {
    for (latch_record* latch : registers_)
      for (node_record* terminal : {latch->init, latch->init2, latch->control, latch->clock_enable})
        if (terminal && node_function(signal_of(terminal)) == NODE_FUNC_INVERTER)
          share_inverters(network_, signal_of(terminal));
  }

  // Same controls, kind and set/reset signals; the clock enable is compared
  // by the caller.
  // The INIT property's value ("" for none): the start value that the
  // global set/reset gives a register.
  static std::string init_property(const latch_record* latch) {
    auto* list = static_cast<dyn_array*>(latch->attributes);
    for (int i = 0; list && i < array_count(list); ++i) {
      auto* attribute = array_get<blif_attribute*>(list, i);
      if (attribute->name && std::strcmp(attribute->name, "INIT") == 0) return attribute->value ? attribute->value : "";
    }
    return "";
  }

  static bool same_controls(const latch_record* a, const latch_record* b) {
    return a->kind == b->kind && signal_of(a->control) == signal_of(b->control) &&
           signal_of(a->init) == signal_of(b->init) && signal_of(a->init2) == signal_of(b->init2) &&
           init_property(a) == init_property(b);
  }

  void find_equals_of(latch_record* latch) {
    node_record* data = data_of(latch);
    int fanouts = node_num_fanout(data);
    if (fanouts == 1) {
      if (data == latch->output) {
        merge(latch, new_constant(network_, latch->initial_value == LATCH_INIT_1 ? 1 : 0));
        return;
      }
      if (node_function(data) != NODE_FUNC_INVERTER) return;
      if (data->fanin[0] == latch->output) find_toggle_equals(latch);
      share_inverters(network_, data);
      return;
    }
    if (fanouts > 1 && !is_tristate(latch->kind)) find_same_data_equals(latch);
  }

  bool start_slots(const latch_record* latch) {
    slots_.fill(nullptr);
    if (latch->initial_value < 0 || latch->initial_value >= kSlots) return false;
    slots_[std::size_t(latch->initial_value)] = latch->output;
    return true;
  }
  node_record** slot_of(const latch_record* latch) {
    return latch->initial_value >= 0 && latch->initial_value < kSlots ? &slots_[std::size_t(latch->initial_value)]
                                                                     : nullptr;
  }

  // latch: Q := E ? Q' : Q. A register without enable whose data is
  // Q (+) E holds the same value.
  void find_toggle_equals(latch_record* latch) {
    node_record* enable = signal_of(latch->clock_enable);
    node_record* output = latch->output;
    node_record* data = data_of(latch);
    if (!enable || node_num_fanout(output) <= 1 || !start_slots(latch)) return;
    for (node_record* fanout : fanouts_of(output)) {
      if (fanout == data || node_num_fanout(fanout) != 1) continue;
      bool toggles = (node_is_exor(fanout) && node_find_fanin(fanout, enable) >= 0) ||
                     (node_is_exnor(fanout) && node_function(enable) == NODE_FUNC_INVERTER &&
                      node_find_fanin(fanout, enable->fanin[0]) >= 0);
      if (!toggles) continue;
      node_record* terminal = node_get_fanout(fanout, 0);
      latch_record* other = register_fed_by(terminal);
      if (!other || other->clock_enable || other->clatch || !same_controls(latch, other)) continue;
      node_record** slot = slot_of(other);
      if (slot && *slot) merge(other, *slot);
    }
  }

  // An enable multiplexer in front of a register without enable: selected
  // by the enable's signal it passes the data, else it holds.
  latch_record* enable_mux_register(const latch_record* latch, node_record* mux) {
    node_record* enable = signal_of(latch->clock_enable);
    node_record* data = data_of(latch);
    if (!enable || node_num_fanout(mux) != 1 || !node_is_mux(mux)) return nullptr;
    node_record* held = nullptr;
    node_record* select = node_mux_select_input(mux);
    if (select == enable && node_mux_high_input(mux) == data)
      held = node_mux_low_input(mux);
    else if (node_function(enable) == NODE_FUNC_INVERTER && select == enable->fanin[0] && node_mux_low_input(mux) == data)
      held = node_mux_high_input(mux);
    if (!held) return nullptr;
    latch_record* other = register_fed_by(node_get_fanout(mux, 0));
    if (!other || other->clock_enable) return nullptr;
    // Holding the other's output follows it only from a common start.
    bool follows = held == other->output || (held == latch->output && other->initial_value == latch->initial_value);
    return follows ? other : nullptr;
  }

  // Registers reading the same data driver, directly or through an enable
  // multiplexer.
  void find_same_data_equals(latch_record* latch) {
    node_record* data = data_of(latch);
    if (!start_slots(latch)) return;
    for (node_record* fanout : fanouts_of(data)) {
      if (fanout == latch->input) continue;
      latch_record* other = register_fed_by(fanout);
      bool same_enable = other && signal_of(other->clock_enable) == signal_of(latch->clock_enable);
      if (!other) {
        other = enable_mux_register(latch, fanout);
        same_enable = other != nullptr;
      }
      if (!other || other->clatch) continue;
      node_record** slot = slot_of(other);
      if (!slot) continue;
      bool equal = same_enable && same_controls(latch, other);
      if (*slot && equal)
        merge(other, *slot);
      else if (!*slot && equal)
        *slot = other->output;  // a representative for its start value
    }
  }

  bool other_uses(const latch_record* latch, const node_record* node) const {
    for (const latch_record* other : registers_)
      if (other && other != latch && latch_uses_node_except(other, node, LATCH_ROLE_NONE)) return true;
    return false;
  }

  void apply(latch_record* latch, node_record* node) {
    for (latch_record*& slot : registers_)
      if (slot == latch) slot = nullptr;
    move_fanouts(latch->output, node);
    network_remove_latch(network_, latch);
    network_delete_node(network_, latch->output);
    network_delete_node(network_, latch->input);
    delete_unused_terminals(network_, latch, [&](const node_record* node) { return other_uses(latch, node); });
    latch_free(latch);
  }

  network_record* network_;
  std::vector<latch_record*> registers_;
  std::vector<std::pair<latch_record*, node_record*>> merges_;
  std::array<node_record*, kSlots> slots_{};
};

// The don't-care network still fits when its inputs and outputs are inputs
// and outputs of the network by name.
bool exdc_fits(const network_record* network) {
  const network_record* dc = network->exdc;
  for (node_record* input : list_to_vector<node_record*>(dc->inputs)) {
    node_record* node = network_node_by_name(network, input->name);
    if (!node || node->type != NODE_PRIMARY_INPUT) return false;
  }
  for (node_record* output : list_to_vector<node_record*>(dc->outputs)) {
    node_record* node = network_node_by_name(network, output->name);
    if (!node || node->type != NODE_PRIMARY_OUTPUT) return false;
  }
  return true;
}

}  // namespace

int network_cleanup(network_record* network) {
  int any = 0;
  for (;;) {
    bool deleted = false;
    list_generator* gen = list_gen_start(network->nodes);
    void* data = nullptr;
    while (list_gen_next(gen, &data) == 0) {
      auto* node = static_cast<node_record*>(data);
      if (node->type != NODE_INTERNAL || node_num_fanout(node) != 0) continue;
      network_delete_node_gen(network, gen);
      deleted = true;
    }
    list_gen_free(gen);
    bool unused_register = false;
    for (latch_record* latch : list_to_vector<latch_record*>(network->latches))
      unused_register = unused_register || node_num_fanout(latch->output) == 0;
    bool swept = unused_register && network_sweep_latches(network);
    if (!deleted && !swept) return any;
    any = 1;
  }
}

int network_sweep(network_record* network) {
  do {
    dyn_array* order = network_dfs(network);
    for (int32_t i = 0; i < array_count(order); ++i) network_sweep_node(dfs_node_at(order, i));
    array_free(order);
  } while (network_sweep_latches(network));
  int changed = 0;
  while (merge_pass(network).run()) changed = 1;
  if (network_cleanup(network)) changed = 1;
  if (network->exdc && !exdc_fits(network)) {
    network_free(network->exdc);
    network->exdc = nullptr;
    changed = 1;
  }
  return changed;
}
