#include "netlist/Pld_prep_c.h"

#include <cctype>
#include <cstring>
#include <unordered_map>
#include <unordered_set>

#include "frame/ErrorMsg_c.h"
#include "frame/LIST.h"
#include "frame/MemManage.h"
#include "frame/ST.h"
#include "netlist/Reg_rewrite_c.h"
#include "netlist/wr_qz_c.h"
#include "netlist/wr_util_c.h"
#include "network/Latch_c.h"
#include "network/Names_c.h"
#include "network/Net_seq_c.h"
#include "network/Network_util_c.h"
#include "network/Node_func_c.h"
#include "network/fan_c.h"
#include "network/invert_c.h"
#include "optimise/sweep_c.h"

namespace {

unsigned kind_of(const latch_record* latch) { return latch->kind & 0x7fu; }

bool is_tristate(const latch_record* latch) {
  return kind_of(latch) == LATCH_TRISTATE_HIGH || kind_of(latch) == LATCH_TRISTATE_LOW;
}

bool is_element(const latch_record* latch) {
  unsigned kind = kind_of(latch);
  return kind == LATCH_CO || kind == LATCH_ASYNCH || kind == LATCH_KE;
}

std::vector<latch_record*> latches_of(network_record* network) {
  return list_to_vector<latch_record*>(network->latches);
}

std::vector<node_record*> fanouts_of(const node_record* node) {
  std::vector<node_record*> fanouts;
  node_visit_fanouts(node, [&](const fanout_entry* entry) { fanouts.push_back(entry->fanout); });
  return fanouts;
}

void patch(node_record* reader, node_record* from, node_record* to) {
  Assert(node_patch_fanin(reader, from, to) == 1, "Pld_prep_c", __LINE__);
}

// Every reader of from reads to instead (one patch per fanin position).
void move_fanouts(node_record* from, node_record* to) {
  for (node_record* reader : fanouts_of(from))
    if (reader != to) patch(reader, from, to);
}

// Two nodes may share a name here (a CUPL tristate pin B names both its
// data and its feedback); the table keeps the first.
void set_name(node_record* node, const std::string& name) { node_set_name(node, save_string(name.c_str())); }

// A node that the table does not hold under its name (see set_name) must
// not be deleted through it: it gets a name of its own first.
void delete_node(network_record* network, node_record* node) {
  void* holder = nullptr;
  if (!hash_table_lookup(network->name_table, node->name, &holder) || holder != node) {
    mem_release(node->name);
    node->name = nullptr;
    node_make_default_name(node);
    while (hash_table_contains(network->name_table, node->name)) node_make_default_name(node);
    hash_table_insert_absent(network->name_table, node->name, node);
  }
  network_delete_node(network, node);
}

node_record* add_node(network_record* network, node_record* node) {
  network_add_node(network, node);
  return node;
}

node_record* inverter_of(network_record* network, node_record* signal) {
  return add_node(network, node_make_literal(signal, 0));
}

// A new output of the network driven by signal (through an inverter when
// asked), named name; the signal keeps its own name.
node_record* new_output(network_record* network, node_record* signal, const std::string& name, bool inverted) {
  node_record* driver = inverted ? inverter_of(network, signal) : signal;
  node_record* output = network_add_unnamed_output(network, driver);
  set_name(output, name);
  return output;
}

bool is_inverter(const node_record* node) {
  return node->type == NODE_INTERNAL && node_function(node) == NODE_FUNC_INVERTER;
}

bool is_buffer_or_inverter(const node_record* node) {
  if (node->type != NODE_INTERNAL) return false;
  int function = node_function(node);
  return function == NODE_FUNC_BUFFER || function == NODE_FUNC_INVERTER;
}

// The one true output that node drives, else nil.
node_record* single_true_output(node_record* node) {
  node_record* output = nullptr;
  return node_num_true_po_fanout(node, &output) == 1 ? output : nullptr;
}

// The one inverter among the node's fanouts, else nil.
node_record* single_inverter_fanout(node_record* node) {
  node_record* found = nullptr;
  int count = 0;
  for (node_record* reader : fanouts_of(node))
    if (is_inverter(reader) && reader != found) {
      found = reader;
      ++count;
    }
  return count == 1 ? found : nullptr;
}

// When a tristate latch drives, as a new free-standing node: th drives
// while its control is 0, tl while it is 1; a missing control is 0.
node_record* enable_of(const latch_record* latch) {
  bool low = kind_of(latch) == LATCH_TRISTATE_LOW;
  if (!latch->control) return node_constant(low ? 0 : 1);
  return node_make_literal(latch->control->fanin[0], low ? 1 : 0);
}

// Registers take their class while the network is prepared.
enum register_class { CLASS_NONE = 0, CLASS_PIN = 1, CLASS_INVERTED_PIN = 2, CLASS_TRISTATE_PIN = 3, CLASS_INVERTED_TRISTATE_PIN = 4,
                      CLASS_BURIED = 5, CLASS_PIN_TRISTATE = 6 };

struct classified {
  register_class klass = CLASS_NONE;
  node_record* pin = nullptr;         // classes 1-4: the true output that is the pin
  std::string pin_name;               // its name when classified
  node_record* inverter = nullptr;    // classes 2 and 4: the inverter in front of the pin
  latch_record* tristate = nullptr;   // classes 3 and 4: the tristate latch of the pin
  std::size_t buried = std::string::npos;  // the latch's entry in the buried-node list
};

bool is_pin_class(register_class c) { return c >= CLASS_PIN && c <= CLASS_INVERTED_TRISTATE_PIN; }

class preparation {
 public:
  preparation(network_record* network, pld_pin_lists& pins, int32_t target, int32_t mode, int32_t polarity)
      : network_(network), pins_(pins), target_(target), mode_(mode), polarity_(polarity),
        formals_(naming_writer_models(), network) {}

  void run() {
    refuse_latches_without_kind();
    join_shared_tristates();
    list_buried_nodes();    // 1
    list_input_pins();      // 2
    list_output_pins();     // 3
    rename_inputs();        // 4
    collect_terminals();    // 5
    classify_all();         // 6
    // 7. A register of class 3 or 4 takes its tristate latch with it.
    for (latch_record* latch : latches_where(latch_is_register)) convert(latch, polarity_);
    for (latch_record* latch : latches_where(is_tristate)) convert(latch, PLD_POLARITY_NONE);
    join_elements();  // 8
    network_rebuild_name_tables(network_, true, false);  // 9
    for (node_record* terminal : terminals_) network_delete_node(network_, terminal);  // 10
    empty_latch_table();  // 11
  }

 private:
  std::vector<latch_record*> latches_where(bool (*selects)(const latch_record*)) const {
    std::vector<latch_record*> selected;
    for (latch_record* latch : latches_of(network_))
      if (selects(latch)) selected.push_back(latch);
    return selected;
  }

  bool instances_are_left_out() const { return target_ == PLD_TARGET_CUPL || mode_ != PLD_MODE_CUPL; }

  void refuse_latches_without_kind() {
    for (latch_record* latch : latches_of(network_)) {
      if (kind_of(latch) <= LATCH_KE && kind_of(latch) != LATCH_UNKNOWN) continue;
      const char* name = latch->signal_name ? latch->signal_name : latch->output->name;
      msg_error_s(0, 536, name ? name : "", nullptr);
    }
  }

  // A pin has one output enable: the tristate latches that drive one node
  // become one, which drives the OR of each enabled data while any of them
  // is enabled.
  void join_shared_tristates() {
    std::unordered_map<node_record*, std::vector<latch_record*>> drivers;
    std::vector<node_record*> order;
    for (latch_record* latch : latches_of(network_)) {
      if (!is_tristate(latch)) continue;
      auto& list = drivers[latch->output];
      if (list.empty()) order.push_back(latch->output);
      list.push_back(latch);
    }
    for (node_record* output : order)
      if (drivers[output].size() > 1) join_tristates(drivers[output]);
  }

  void join_tristates(const std::vector<latch_record*>& latches) {
    latch_record* kept = latches.front();
    node_record* data = node_constant(0);
    node_record* enable = node_constant(0);
    for (latch_record* latch : latches) {
      node_record* e = enable_of(latch);
      node_record* d = node_make_literal(latch->input->fanin[0], 1);
      node_record* term = node_and(e, d);
      node_record* next_data = node_or(data, term);
      node_record* next_enable = node_or(enable, e);
      for (node_record* n : {e, d, term, data, enable}) node_free(n);
      data = next_data;
      enable = next_enable;
    }
    for (std::size_t i = 1; i < latches.size(); ++i) {
      latch_record* other = latches[i];
      network_remove_latch(network_, other);
      network_delete_node(network_, other->input);
      // The shared output is the kept latch's: it goes back into the table.
      hash_table_insert(network_->latch_table, kept->output, kept);
      release_latch_terminals(network_, other);
      latch_free(other);
    }
    patch(kept->input, kept->input->fanin[0], add_node(network_, data));
    node_record* old_control = kept->control;
    latch_set_control(kept, network_add_unnamed_output(network_, add_node(network_, enable)));
    release_latch_terminal(network_, old_control);
    kept->kind = (kept->kind & 0x80u) | LATCH_TRISTATE_LOW;
  }

  // An element is listed by the name it is joined under (step 8), not by
  // the output it drives: that one is declared as a pin.
  void list_buried_nodes() {
    for (latch_record* latch : latches_of(network_)) {
      if (mode_ != PLD_MODE_CUPL && is_element(latch)) continue;
      classes_[latch].buried = pins_.buried.size();
      pins_.buried.push_back(is_element(latch) ? latch->output->name : node_output_name(latch->output, 0));
    }
  }

  void list_input_pins() {
    for (node_record* input : list_to_vector<node_record*>(network_->inputs)) {
      if (!network_is_true_pi(network_, input) || input->name[0] == '*') continue;
      if (instances_are_left_out() && formals_.contains(input)) continue;
      pins_.inputs.push_back(input->name);
    }
  }

  void list_output_pins() {
    for (node_record* output : list_to_vector<node_record*>(network_->outputs)) {
      if (!network_is_true_po(network_, output)) continue;
      if (instances_are_left_out() && formals_.contains(output)) continue;
      output_pin_[output] = pins_.outputs.size();
      pins_.outputs.push_back(output->name);
    }
  }

  void rename_inputs() {
    for (node_record* input : list_to_vector<node_record*>(network_->inputs)) {
      if (!network_is_true_pi(network_, input)) continue;
      std::string name = input->name;
      bool starred = name[0] == '*';
      std::string pin = name.substr(1) + (target_ == PLD_TARGET_CUPL ? ".io" : ".pin");
      if (mode_ == PLD_MODE_SUBMODEL) set_name(input, name + ".blif");
      if (mode_ == PLD_MODE_OABEL_TOP) set_name(input, starred ? name.substr(1) + ".pin" : name + ".blif");
      if (mode_ == PLD_MODE_CUPL && starred) set_name(input, pin);
    }
    network_rebuild_name_tables(network_, true, false);
  }

  void collect_terminals() {
    std::unordered_set<node_record*> seen;
    for (latch_record* latch : latches_of(network_))
      for (node_record* terminal : {latch->control, latch->init, latch->init2, latch->clock_enable})
        if (terminal && seen.insert(terminal).second) terminals_.push_back(terminal);
  }

  // The first tristate latch whose data is signal and whose output is a
  // pin, unless another register took it.
  latch_record* tristate_pin_reading(node_record* signal, node_record** pin) {
    auto found = tristates_by_data_.find(signal);
    if (found == tristates_by_data_.end()) return nullptr;
    for (latch_record* latch : found->second)
      if (classes_[latch].klass != CLASS_PIN_TRISTATE && (*pin = single_true_output(latch->output))) return latch;
    return nullptr;
  }

  void classify(latch_record* latch) {
    classified& c = classes_[latch];
    node_record* q = latch->output;
    bool target_oabel = target_ == PLD_TARGET_OABEL;
    // Without polarity marks a pin through an inverter cannot be told from
    // one without: such a register stays buried with its inverter.
    bool inverted_pins = target_oabel && latch_is_register(latch) && polarity_ != PLD_POLARITY_NONE;
    node_record* inverter = inverted_pins ? single_inverter_fanout(q) : nullptr;
    node_record* pin = nullptr;
    latch_record* tristate = nullptr;
    if (latch->clatch) {
      c.klass = CLASS_BURIED;
    } else if ((pin = single_true_output(q))) {
      c.klass = CLASS_PIN;
    } else if (inverter && (pin = single_true_output(inverter))) {
      c.klass = CLASS_INVERTED_PIN;
    } else if (latch_is_register(latch) && (tristate = tristate_pin_reading(q, &pin))) {
      c.klass = CLASS_TRISTATE_PIN;
    } else if (inverter && latch_is_register(latch) && (tristate = tristate_pin_reading(inverter, &pin))) {
      c.klass = CLASS_INVERTED_TRISTATE_PIN;
    } else {
      c.klass = CLASS_BURIED;
    }
    if ((c.klass == CLASS_PIN || c.klass == CLASS_INVERTED_PIN) && formals_.contains(pin)) c.klass = CLASS_BURIED;
    if (!is_pin_class(c.klass)) return;
    c.pin = pin;
    c.pin_name = pin->name;
    if (c.klass == CLASS_INVERTED_PIN || c.klass == CLASS_INVERTED_TRISTATE_PIN) c.inverter = inverter;
    if (tristate) {
      c.tristate = tristate;
      classes_[tristate].klass = CLASS_PIN_TRISTATE;
    }
  }

  void classify_all() {
    for (latch_record* latch : latches_where(is_tristate)) tristates_by_data_[latch->input->fanin[0]].push_back(latch);
    for (latch_record* latch : latches_of(network_))
      if (latch_is_register(latch)) classify(latch);
    for (latch_record* latch : latches_of(network_))
      if (is_tristate(latch) && classes_[latch].klass == CLASS_NONE) classify(latch);
  }

  void mark_pin(const classified& c, char mark) {
    auto entry = output_pin_.find(c.pin);
    if (entry != output_pin_.end()) pins_.outputs[entry->second] += mark;
  }

  // A register that becomes a pin is no buried node; a buried one is
  // declared by its base name, which its extensions carry (its output may
  // drive a pin of an instance, or be a .clatch on a pin).
  void remove_latch(latch_record* latch, const std::string& base) {
    network_remove_latch(network_, latch);
    classified& c = classes_[latch];
    if (c.buried == std::string::npos) return;
    bool pin = is_pin_class(c.klass) || c.klass == CLASS_PIN_TRISTATE;
    pins_.buried[c.buried] = pin ? "" : base;
  }

  void delete_if_unread(node_record* node) {
    if (node && node_num_fanout(node) == 0) delete_node(network_, node);
  }

  // The tristate latch of a class 3 or 4 register goes with it: its output
  // becomes the pin's feedback, its enable the pin's ".oe".
  void take_tristate_apart(const std::string& base, latch_record* tristate) {
    remove_latch(tristate, base);
    delete_node(network_, tristate->input);
    rename_feedback(tristate->output, base + (target_ == PLD_TARGET_OABEL ? ".pin" : ".io"));
    name_control(base, tristate);
    latch_free(tristate);
  }

  // A latch output that something reads takes the name; when a node holds
  // it already (the input side of the same pin), that node takes the
  // readers. An unread output goes.
  void rename_feedback(node_record* output, const std::string& name) {
    node_record* existing = network_node_by_name(network_, name.c_str());
    if (existing && existing != output) move_fanouts(output, existing);
    if (node_num_fanout(output) == 0)
      delete_node(network_, output);
    else
      set_name(output, name);
  }

  void name_control(const std::string& base, latch_record* latch) {
    if (!latch->control) return;
    node_record* clock = latch->control->fanin[0];
    unsigned kind = kind_of(latch);
    bool cupl = target_ == PLD_TARGET_CUPL;
    std::string extension;
    switch (kind) {
      case LATCH_ACTIVE_HIGH: extension = cupl ? ".le" : ".lh"; break;
      case LATCH_ACTIVE_LOW: extension = ".le"; break;
      case LATCH_RISING_EDGE:
      case LATCH_FALLING_EDGE: {
        bool from_input = clock->type == NODE_PRIMARY_INPUT ||
                          (is_buffer_or_inverter(clock) && clock->fanin[0]->type == NODE_PRIMARY_INPUT);
        extension = !cupl ? ".c" : from_input ? ".ckmux" : ".ck";
        break;
      }
      default: extension = ".oe"; break;
    }
    bool inverted = kind == LATCH_FALLING_EDGE || kind == LATCH_TRISTATE_HIGH || (cupl && kind == LATCH_ACTIVE_HIGH);
    new_output(network_, clock, base + extension, inverted);
  }

  static const char* init_extension(int32_t code) {
    switch (code) {
      case LATCH_INIT_0: return ".sr";
      case LATCH_INIT_1: return ".sp";
      case LATCH_INIT_ASYNC_CLEAR:
      case 7: return ".ar";
      case LATCH_INIT_ASYNC_PRESET:
      case LATCH_INIT_ASYNC_BOTH: return ".ap";
      default: return ".re";
    }
  }

  static const char* second_init_extension(int32_t code) {
    return code == LATCH_INIT_ASYNC_BOTH ? ".ar" : code == 7 ? ".ap" : ".re";
  }

  std::string data_extension(const latch_record* latch, register_class klass) const {
    if (target_ == PLD_TARGET_CUPL) {
      if (latch_is_level(latch)) return ".l";
      if (latch_is_flip_flop(latch)) return ".d";
      return "";
    }
    if (is_tristate(latch)) return "";
    return is_pin_class(klass) ? ".reg" : ".d";
  }

  std::string feedback_name(const std::string& base, const latch_record* latch, register_class klass) const {
    if (target_ == PLD_TARGET_CUPL) return base;
    if (is_tristate(latch)) return base + ".pin";
    return base + (is_pin_class(klass) ? ".fb" : ".q");
  }

  void convert(latch_record* latch, int32_t polarity) {
    classified c = classes_[latch];
    std::string base = is_pin_class(c.klass) ? c.pin_name : std::string(latch->output->name);
    // 1. Polarity.
    bool inverted_data = false;
    if (is_pin_class(c.klass) && polarity != PLD_POLARITY_NONE) {
      bool through_inverter = c.klass == CLASS_INVERTED_PIN || c.klass == CLASS_INVERTED_TRISTATE_PIN;
      if (!through_inverter) {
        mark_pin(c, polarity == PLD_POLARITY_INVERT ? '-' : '+');
        if (polarity == PLD_POLARITY_INVERT) latch->initial_value = pld_swapped_set_reset_code(latch->initial_value);
      } else {
        inverted_data = true;
        mark_pin(c, polarity == PLD_POLARITY_KEEP_INVERTED ? '+' : '-');
        if (polarity == PLD_POLARITY_KEEP_INVERTED)
          latch->initial_value = pld_swapped_set_reset_code(latch->initial_value);
      }
    }
    // 2. The latch, its pin and (classes 3, 4) the tristate latch go.
    remove_latch(latch, base);
    node_record* q = latch->output;
    if (is_pin_class(c.klass)) delete_node(network_, c.pin);
    if (c.tristate) take_tristate_apart(base, c.tristate);
    delete_if_unread(c.inverter);
    // 3. The feedback of an inverted pin reads the register's complement.
    if (c.inverter && node_num_fanout(q) > 0) move_fanouts(q, inverter_of(network_, q));
    // 4. The feedback.
    rename_feedback(q, feedback_name(base, latch, c.klass));
    // 5. The data.
    new_output(network_, latch->input->fanin[0], base + data_extension(latch, c.klass), inverted_data);
    delete_node(network_, latch->input);
    // 6, 7. Control, inits and clock enable.
    name_control(base, latch);
    int32_t code = latch->initial_value;
    if (latch->init) new_output(network_, latch->init->fanin[0], base + init_extension(code), false);
    if (latch->init2) new_output(network_, latch->init2->fanin[0], base + second_init_extension(code), false);
    if (latch->clock_enable) new_output(network_, latch->clock_enable->fanin[0], base + ".ce", false);
    latch_free(latch);
  }

  void join_elements() {
    for (latch_record* latch : latches_of(network_)) {
      if (!is_element(latch)) continue;
      std::string output = latch->output->name;
      network_remove_latch(network_, latch);
      if (mode_ == PLD_MODE_CUPL) {
        set_name(latch->input, "*" + output);
      } else {
        set_name(latch->output, output + ".blif");
        set_name(latch->input, output);
      }
      latch_free(latch);
    }
  }

  void empty_latch_table() {
    for (latch_record* latch : latches_of(network_)) {
      network_remove_latch(network_, latch);
      latch_free(latch);
    }
    hash_table_free(network_->latch_table);
    network_->latch_table = hash_table_create(compare_pointer_keys, hash_pointer_key);
  }

  network_record* network_;
  pld_pin_lists& pins_;
  int32_t target_, mode_, polarity_;
  instance_formal_names formals_;
  std::unordered_map<latch_record*, classified> classes_;
  std::unordered_map<node_record*, std::size_t> output_pin_;
  std::unordered_map<node_record*, std::vector<latch_record*>> tristates_by_data_;
  std::vector<node_record*> terminals_;
};

struct writer_context {
  hash_table* models = nullptr;
  network_record* network = nullptr;
} context;

}  // namespace

void pld_prepare_network(network_record* network, pld_pin_lists& pins, int32_t target, int32_t mode,
                         int32_t polarity) {
  preparation(network, pins, target, mode, polarity).run();
}

int32_t pld_swapped_set_reset_code(int32_t code) {
  switch (code) {
    case LATCH_INIT_0: return LATCH_INIT_1;
    case LATCH_INIT_1: return LATCH_INIT_0;
    case LATCH_INIT_ASYNC_CLEAR: return LATCH_INIT_ASYNC_PRESET;
    case LATCH_INIT_ASYNC_PRESET: return LATCH_INIT_ASYNC_CLEAR;
    case LATCH_INIT_ASYNC_BOTH: return 7;
    default: return code;
  }
}

void pld_invert_set_registers(network_record* network) {
  bool changed = false;
  for (latch_record* latch : list_to_vector<latch_record*>(network->latches)) {
    int32_t code = latch->initial_value;
    if (!latch_is_register(latch) || (code != LATCH_INIT_1 && code != LATCH_INIT_ASYNC_PRESET)) continue;
    invert_register(network, latch, pld_swapped_set_reset_code(code));
    changed = true;
  }
  if (changed) network_sweep(network);
}

void oabel_fold_latch_inits(network_record* network) {
  bool changed = false;
  for (latch_record* latch : list_to_vector<latch_record*>(network->latches))
    if (latch_is_level(latch)) changed = fold_init_into_data(network, latch) || changed;
  if (changed) network_sweep(network);
}

void oabel_upcase_port_extensions(network_record* network) {
  for (linked_list* list : {network->inputs, network->outputs})
    for (node_record* port : list_to_vector<node_record*>(list)) {
      char* dot = port->name ? std::strchr(port->name, '.') : nullptr;
      for (char* c = dot; c && *c; ++c) *c = char(std::toupper(static_cast<unsigned char>(*c)));
    }
  network_rebuild_name_tables(network, true, false);
}

void pld_expose_internal_nodes(network_record* network, std::vector<std::string>& buried,
                               const pld_expose_variant& variant) {
  std::vector<node_record*> internal;
  for (node_record* node : list_to_vector<node_record*>(network->nodes))
    if (node->type == NODE_INTERNAL) internal.push_back(node);
  for (node_record* node : internal) {
    if (node->fanin_count >= 20 || (variant.keep_or_polarity && node_function(node) == NODE_FUNC_OR)) continue;
    node_complement(node);
    if (node->off_set && node->function && node->off_set->count < node->function->count) node_invert(node);
  }
  for (node_record* node : list_to_vector<node_record*>(network->nodes))
    if (node->type == NODE_INTERNAL && node->name && node->name[0] == '[')
      new_unique_name(node, name_style(variant.name_style));
  for (node_record* node : list_to_vector<node_record*>(network->nodes)) {
    if (node->type != NODE_INTERNAL) continue;
    std::vector<node_record*> readers = fanouts_of(node);
    if (readers.size() == 1 && readers[0]->type == NODE_PRIMARY_OUTPUT) continue;
    std::string name = node->name;
    node_record* input = node_new();
    input->name = save_string((variant.input_prefix + name + variant.input_suffix).c_str());
    network_make_primary_input(network, input);
    move_fanouts(node, input);
    network_add_primary_output(network, node);
    buried.push_back(name);
  }
}

void oabel_expose_internal_nodes(network_record* network, std::vector<std::string>& buried) {
  pld_expose_internal_nodes(network, buried, {false, NAME_STYLE_OABEL_INSTANCE, "", ".blif"});
}

void oabel_set_models(hash_table* models, network_record* network) { context = {models, network}; }
hash_table* oabel_models() { return context.models; }
network_record* oabel_current_network() { return context.network; }
