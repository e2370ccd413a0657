/*
 * Writes a logic network as BLIF text, to a real file or, when the file pointer is null, to the
 * virtual file selected beforehand. Write_Blif settles names and wrapping, then blif_write_network
 * emits the sections in a fixed order from the port lines down to .end. The in-memory entry points
 * reuse the section writers with a null file, which also switches on details such as .loc lines.
 * Wrapping, virtual file and output-name cache are shared state outside the network, so they have
 * to be set before sections are written.
 */
#include "netlist/WR_blif_c.h"

#include <string>
#include <vector>

#include "frame/DynArray.h"
#include "frame/ErrorMsg_c.h"
#include "frame/LIST.h"
#include "frame/MemManage.h"
#include "frame/ST.h"
#include "frame/syEnvironment.h"
#include "netlist/Ph_network.h"
#include "netlist/WR_KISS_C.h"
#include "netlist/wr_qz_c.h"
#include "netlist/wr_util_c.h"
#include "network/Clock_c.h"
#include "network/Latch_c.h"
#include "network/Net_seq_c.h"
#include "network/Network_util_c.h"
#include "network/Node_func_c.h"
#include "network/STG_c.h"
#include "network/fan_c.h"
#include "network/syLogicNetwork.h"

namespace {

// BLIF joins a line that ends in a backslash with the next one, so both wrapping widths used
// below, 78 and 32000, break lines with this text.
const char* const kBlifContinuation = "\\\n";

// Gives the BLIF word for a latch kind, or null when there is none. The top bit is masked off
// first, so 0x82 and 0x02 both give "re". Kind 6 has a null entry and values from 10 up lie
// outside the table; write_latch_body then leaves out kind and control together.
const char* latch_kind_word(unsigned char kind) {
  static const char* const words[] = {"ah", "al", "re", "fe", "co", "as", nullptr, "th", "tl", "ke"};
  unsigned k = kind & 0x7fu;
  return k < 10 ? words[k] : nullptr;
}

// A null file is legal in these helpers: it is how the in-memory forms reach the current virtual
// file.
void put(std::FILE* file, const char* text) { text_put_wrapped(file, text); }
void put(std::FILE* file, const std::string& text) { text_put_wrapped(file, text.data(), text.size()); }
void end_line(std::FILE* file) { text_putc_wrapped(file, '\n'); }

// " name": the blank stays with the line before a break.
void put_name_after_blank(std::FILE* file, node_record* node, int short_flag) {
  text_putc_wrapped(file, ' ');
  text_put_node_name(file, node, short_flag);
}

// The next item is read before fn runs, so the callback may take the current item off the list. A
// null list counts as empty.
template <class Fn>
void for_each_in(linked_list* list, Fn fn) {
  if (!list) return;
  for (list_item* item = list->first; item;) {
    list_item* next = item->next;
    fn(item->data);
    item = next;
  }
}

template <class Fn>
void for_each_node(linked_list* list, Fn fn) {
  for_each_in(list, [&](void* data) { fn(static_cast<node_record*>(data)); });
}

template <class Fn>
void for_each_latch(network_record* network, Fn fn) {
  for_each_in(network->latches, [&](void* data) { fn(static_cast<latch_record*>(data)); });
}

// Last attribute first. The in-memory form writes the kind as one of 1-4 (else 0).
void write_attribute_lines(std::FILE* file, dyn_array* attributes) {
  if (!attributes) return;
  for (int i = array_count(attributes) - 1; i >= 0; --i) {
    auto* attribute = array_get<blif_attribute*>(attributes, i);
    if (!attribute) continue;
    int kind = attribute->kind;
    // A kind of 7 becomes 0 in memory but stays 7 in a file; 1 to 4 are the same in both.
    if (!file && (kind < 1 || kind > 4)) kind = 0;
    put(file, ".attrib ");
    put(file, attribute->name ? attribute->name : "");
    put(file, " " + std::to_string(kind) + " ");
    put(file, attribute->value ? attribute->value : "");
    end_line(file);
  }
}

// ---- Latches ----

void write_latch_body(std::FILE* file, latch_record* latch, int short_flag) {
  // The fields are input, output, kind with control, then initial value: a latch from d to q of
  // kind 2 on clk with value 0 gives ".latch d q re clk 0". The line is left open because both
  // callers append optional names to it. A clatch is told apart in the in-memory form alone.
  put(file, latch->clatch && !file ? ".clatch " : ".latch ");
  text_put_node_name(file, latch->input, short_flag);
  put_name_after_blank(file, latch->output, short_flag);
  if (const char* word = latch_kind_word(latch->kind)) {
    text_putc_wrapped(file, ' ');
    put(file, word);
    text_putc_wrapped(file, ' ');
    // NIL holds the control's place. Without it the initial value would follow the kind directly
    // and be taken for the control name.
    if (latch->control)
      text_put_node_name(file, latch->control, short_flag);
    else
      put(file, "NIL");
  }
  text_putc_wrapped(file, ' ');
  put(file, std::to_string(latch->initial_value));
}

void write_latch_text_form(std::FILE* file, latch_record* latch, int short_flag) {
  write_attribute_lines(file, static_cast<dyn_array*>(latch->attributes));
  write_latch_body(file, latch, short_flag);
  // The three names are tested one by one, so init2 is written even when init is null. The
  // in-memory form nests them and writes init2 only after init.
  for (node_record* extra : {latch->init, latch->init2, latch->clock_enable})
    if (extra) put_name_after_blank(file, extra, short_flag);
  end_line(file);
}

void write_latch_memory_form(latch_record* latch) {
  write_attribute_lines(nullptr, static_cast<dyn_array*>(latch->attributes));
  // The .loc line stands before the latch line it describes. The signal name is part of it, so a
  // latch without a source file loses its signal name as well.
  if (latch->source_file) {
    put(nullptr, ".loc ");
    put(nullptr, latch->source_file);
    put(nullptr, " " + std::to_string(latch->source_line));
    if (latch->signal_name) {
      text_putc_wrapped(nullptr, ' ');
      put(nullptr, latch->signal_name);
    }
    end_line(nullptr);
  }
  write_latch_body(nullptr, latch, 0);
  if (latch->init) {
    put_name_after_blank(nullptr, latch->init, 0);
    if (latch->init2) put_name_after_blank(nullptr, latch->init2, 0);
  }
  if (latch->clock_enable) put_name_after_blank(nullptr, latch->clock_enable, 0);
  end_line(nullptr);
}

// ---- Clocks ----

std::string format_real(double value) {
  // Two decimals are kept, so 2.5 is written "2.50" and 0.004 becomes "0.00".
  char text[64];
  std::snprintf(text, sizeof text, "%.2f", value);
  return text;
}

// Formats one edge as transition, clock name and its two bounds: the rise of clk with bounds 0 and
// 1 gives "(r'clk 0.00 1.00)". short_flag picks which of the node's two names is used.
std::string edge_text(const clock_edge* edge, network_record* network, int short_flag) {
  node_record* node = network_node_by_name(network, clock_get_name(edge->clock));
  Assert(node != nullptr, "WR_blif_c: clock without its node", __LINE__);
  // A null name is replaced by empty text here and below, because a null pointer must not be
  // appended to a std::string.
  const char* name = node ? (short_flag ? node->short_name : node->name) : "";
  return std::string("(") + (edge->transition == CLOCK_RISE ? "r" : "f") + "'" + (name ? name : "") + " " +
         format_real(clock_get_parameter(edge, CLOCK_LOWER_BOUND)) + " " +
         format_real(clock_get_parameter(edge, CLOCK_UPPER_BOUND)) + ")";
}

// Copies the dependants out so that the generator is freed before the caller works on them.
// list_gen_next reports a further item with 0, the reverse of hash_gen_next. A null generator
// gives an empty result.
std::vector<clock_edge*> dependents_of(const clock_edge* edge) {
  std::vector<clock_edge*> edges;
  list_generator* gen = clock_dependents_gen_start(edge);
  void* data = nullptr;
  while (gen && list_gen_next(gen, &data) == 0) edges.push_back(static_cast<clock_edge*>(data));
  if (gen) list_gen_free(gen);
  return edges;
}

std::vector<clock_record*> clocks_of(network_record* network) {
  std::vector<clock_record*> clocks;
  if (network->clock_info)
    for_each_in(network->clock_info->clocks, [&](void* c) { clocks.push_back(static_cast<clock_record*>(c)); });
  return clocks;
}

// ---- Instances ----

const char* instance_keyword(int32_t form) {
  return form == BLIF_FORM_MACRO ? ".macro " : form == BLIF_FORM_PMACRO ? ".pmacro " : ".subckt ";
}

void write_instance(std::FILE* file, blif_instance* instance) {
  write_attribute_lines(file, instance->attributes);
  // Source locations are register details of the in-memory form.
  if (!file && instance->source_file) {
    put(nullptr, ".loc ");
    put(nullptr, instance->source_file);
    put(nullptr, " " + std::to_string(instance->source_line));
    end_line(nullptr);
  }
  put(file, instance_keyword(instance->form));
  put(file, instance->model_name ? instance->model_name : "");
  if (instance->instance_name && instance->instance_name[0]) {
    text_putc_wrapped(file, ' ');
    put(file, instance->instance_name);
  }
  int count = instance->formals ? array_count(instance->formals) : 0;
  for (int k = 0; k < count; ++k) {
    char* formal = array_get<char*>(instance->formals, k);
    // The formals set the number of pins; the actuals and directions may be absent or shorter. A
    // pin without a direction counts as no output, and one without an actual gets no net name.
    node_record* actual = instance->actuals && k < array_count(instance->actuals)
                              ? array_get<node_record*>(instance->actuals, k)
                              : nullptr;
    bool output_pin = instance->directions && k < array_count(instance->directions) &&
                      array_get<int32_t>(instance->directions, k) == 1;
    // An output pin Q on net n5 gives "Q=+n5"; an unconnected input D gives "D=-".
    std::string piece = std::string(formal ? formal : "") + (output_pin ? "=+" : "=-");
    if (actual) piece += node_output_long_name(actual);
    text_putc_wrapped(file, ' ');
    put(file, piece);
  }
  end_line(file);
}

// ---- File form pieces ----

bool is_clock_node(network_record* network, node_record* node) {
  return network->clock_info && node->name && network_clock_by_name(network, node->name);
}

// An output that the text read gave as one of its inputs, still driven by
// that input: it is written under the input's name and has no cover line.
bool is_input_port_output(network_record* network, node_record* po) {
  // The order of the tests matters: fanin[0] is read after the node is known to be a true output.
  return (po->flags & NODE_INPUT_PORT) && network_is_true_po(network, po) && network_is_true_pi(network, po->fanin[0]);
}

// ".model", then the true inputs and outputs that no instance connects. The
// file form leaves out clock inputs, which its ".clock" line names.
void write_port_lines(std::FILE* file, network_record* network, int short_flag, hash_table* models, bool with_clocks) {
  put(file, ".model ");
  put(file, network->name ? network->name : "");
  end_line(file);
  // The set is built once, before both lists, so inputs and outputs are filtered against the same
  // instance connections.
  instance_formal_names formals(models, network);
  put(file, ".inputs");
  for_each_node(network->inputs, [&](node_record* pi) {
    if (!network_is_true_pi(network, pi) || formals.contains(pi)) return;
    if (!with_clocks && is_clock_node(network, pi)) return;
    put_name_after_blank(file, pi, short_flag);
  });
  end_line(file);
  put(file, ".outputs");
  for_each_node(network->outputs, [&](node_record* po) {
    if (!network_is_true_po(network, po) || formals.contains(po)) return;
    // The input's name is used here because blif_write_nodes skips the cover of such an output.
    // The two places have to keep using the same test, or the file would name an output that
    // nothing defines.
    put_name_after_blank(file, is_input_port_output(network, po) ? po->fanin[0] : po, short_flag);
  });
  end_line(file);
}

void write_stg_block(std::FILE* file, network_record* network, int short_flag) {
  graph_record* stg = network_stg(network);
  if (!stg) return;
  put(file, ".start_kiss");
  end_line(file);
  write_kiss(file, stg);
  put(file, ".end_kiss");
  end_line(file);
  put(file, ".latch_order");
  // In BLIF the bits of a .code line follow .latch_order, so the latches are listed, in the order
  // of the network's list, before the codes.
  for_each_latch(network, [&](latch_record* latch) { put_name_after_blank(file, latch->output, short_flag); });
  end_line(file);
  list_generator* gen = stg_states_gen_start(stg);
  graph_vertex* state = nullptr;
  while (stg_states_gen_next(gen, &state)) {
    const char* code = stg_state_code(state);
    // A state without a code gets no .code line; it still belongs to the graph that write_kiss was
    // given.
    if (!code) continue;
    put(file, ".code ");
    put(file, stg_state_name(state) ? stg_state_name(state) : "");
    text_putc_wrapped(file, ' ');
    put(file, code);
    end_line(file);
  }
}

// Accepts the name just when it belongs to a primary output; an input or internal node of that
// name gives null.
node_record* find_output(network_record* network, const char* name) {
  node_record* node = name ? network_node_by_name(network, name) : nullptr;
  return node && node->type == NODE_PRIMARY_OUTPUT ? node : nullptr;
}

// Primary outputs are exempt because having no fanout is their normal state, not a sign that they
// are unused.
void delete_if_unused(network_record* network, node_record* node) {
  if (node && node->type != NODE_PRIMARY_OUTPUT && node_num_fanout(node) == 0) network_delete_node(network, node);
}

// The don't-care network as the reader binds it: latch terminals of the care
// network are matched by their drivers' names.
void adjust_exdc_copy(network_record* care, network_record* copy) {
  for_each_node(care->outputs, [&](node_record* po) {
    if (network_is_true_po(care, po)) return;
    node_record* namesake = find_output(copy, po->name);
    if (!namesake) return;
    // Both drivers are read before anything is deleted, since the don't-care driver is reached
    // through the namesake's fanin.
    node_record* driver = po->fanin[0];
    node_record* dc_driver = namesake->fanin[0];
    // When the care driver is a primary input or also feeds a true output, the terminal is dropped
    // from the copy, together with its driver if nothing else uses that. Otherwise the terminal
    // takes the driver's name: one whose care driver is n5 becomes n5. The name is duplicated so
    // that the two networks do not share a string.
    if (driver->type == NODE_PRIMARY_INPUT || node_num_true_po_fanout(driver, nullptr) > 0) {
      network_delete_node(copy, namesake);
      delete_if_unused(copy, dc_driver);
      return;
    }
    network_change_name(copy, namesake, save_string(driver->name));
  });
}

void write_exdc_block(std::FILE* file, network_record* network, int short_flag, int gate_flag) {
  network_record* dc = network_get_exdc(network);
  if (!dc) return;
  // The adjustments are made on a clone, so the network's own don't-care network keeps its
  // terminals and names. Release frees the clone when the block is left.
  network_record* copy = network_clone(dc);
  struct Release {
    network_record* network;
    ~Release() { network_free(network); }
  } release{copy};
  adjust_exdc_copy(network, copy);
  put(file, ".exdc ");
  end_line(file);
  put(file, ".inputs");
  for_each_node(copy->inputs, [&](node_record* pi) {
    if (network_is_true_pi(copy, pi)) put_name_after_blank(file, pi, short_flag);
  });
  end_line(file);
  put(file, ".outputs");
  for_each_node(copy->outputs, [&](node_record* po) {
    if (network_is_true_po(copy, po)) put_name_after_blank(file, po, short_flag);
  });
  end_line(file);
  blif_write_nodes(file, copy, short_flag, gate_flag);
}

// Undoes the latch-output buffers however the write ends.
struct BufferGuard {
  network_record* network;
  hash_table* buffers;
  ~BufferGuard() { blif_remove_latch_output_buffers(network, buffers); }
};

// Output names of the network found once for the whole write.
struct NameCache {
  explicit NameCache(network_record* network) { text_cache_output_names(network); }
  ~NameCache() { text_cache_output_names(nullptr); }
  // Copying is ruled out because the destructor of a copy would clear the cache while the first
  // object still relies on it.
  NameCache(const NameCache&) = delete;
  NameCache& operator=(const NameCache&) = delete;
};

// The design whose top network is being written, from the run.
hash_table* run_models_for(network_record* network) {
  TEnvironment* env = run_environment;
  Ph_network_t* design = env ? env->gate_network : nullptr;
  // The table is returned just when the written network is the top of the run's design. For
  // another network the result is null, and blif_write_instances then writes nothing.
  if (!design || !design->top || design->top->GetNetwork() != network) return nullptr;
  return design->models;
}

// The don't-care network's inputs and outputs are bound to the care network's
// by name, and the naming pass renames only the care network: pair them
// before it and give them the new names after it.
using TerminalPairs = std::vector<std::pair<node_record*, node_record*>>;

TerminalPairs pair_exdc_terminals(network_record* network) {
  TerminalPairs pairs;
  network_record* dc = network_get_exdc(network);
  if (!dc) return pairs;
  auto pair_with = [&](node_record* terminal, unsigned char type) {
    // The type has to match too, so an input is not paired with an output of the same name.
    // Terminals without a name are not paired, which lets follow_exdc_renames read terminal->name
    // without a test.
    node_record* care = terminal->name ? network_node_by_name(network, terminal->name) : nullptr;
    if (care && care->type == type) pairs.push_back({terminal, care});
  };
  for_each_node(dc->inputs, [&](node_record* pi) { pair_with(pi, NODE_PRIMARY_INPUT); });
  for_each_node(dc->outputs, [&](node_record* po) { pair_with(po, NODE_PRIMARY_OUTPUT); });
  return pairs;
}

void follow_exdc_renames(network_record* network, const TerminalPairs& pairs) {
  if (pairs.empty()) return;
  for (auto& [terminal, care] : pairs) {
    // Unchanged names are skipped. A changed one is freed and replaced by a fresh copy, so each
    // network owns its string.
    if (std::string(terminal->name) == care->name) continue;
    mem_release(terminal->name);
    terminal->name = save_string(care->name);
  }
  // The names were changed directly in the node records, so the tables that find nodes by name
  // have to be rebuilt. With no pairs nothing changed, and the early return skips this.
  network_rebuild_name_tables(network_get_exdc(network), true, false);
}

}  // namespace

void blif_after_ports_hook() {}

// The file pointer picks the form. The in-memory form does not take short_flag and writes with 0.
void blif_write_latches(std::FILE* file, network_record* network, int short_flag) {
  for_each_latch(network, [&](latch_record* latch) {
    if (file)
      write_latch_text_form(file, latch, short_flag);
    else
      write_latch_memory_form(latch);
  });
}

void blif_write_nodes(std::FILE* file, network_record* network, int short_flag, int gate_flag) {
  for_each_node(network->nodes, [&](node_record* node) {
    // The type is tested first because the helper goes on to read fanin[0], which a node without
    // fanins does not have.
    if (node->type == NODE_PRIMARY_OUTPUT && is_input_port_output(network, node)) return;
    if (gate_flag)
      node_write_gate(file, node, short_flag);
    else
      node_write_names(file, node, short_flag);
  });
}

void blif_write_clocks(std::FILE* file, network_record* network, int short_flag) {
  std::vector<clock_record*> clocks = clocks_of(network);
  if (!clocks.empty()) {
    put(file, ".clock");
    for (clock_record* clock : clocks) {
      node_record* node = network_node_by_name(network, clock_get_name(clock));
      Assert(node != nullptr, "WR_blif_c: clock without its node", __LINE__);
      if (node) put_name_after_blank(file, node, short_flag);
    }
    end_line(file);
  }
  // A cycle time of 0 or less counts as not given, and the line is left out.
  if (network->clock_info && network_get_cycle_time(network) > 0) {
    put(file, ".cycle " + format_real(network_get_cycle_time(network)));
    end_line(file);
  }
  // Edges already written, compared by address. If the rise of c1 has the fall of c2 as a
  // dependant, both go on the line of c1, and the loop passes over the fall of c2 when it gets
  // there.
  std::vector<const clock_edge*> covered;
  auto is_covered = [&](const clock_edge* e) {
    for (const clock_edge* c : covered)
      if (c == e) return true;
    return false;
  };
  for (clock_record* clock : clocks) {
    for (int transition : {CLOCK_RISE, CLOCK_FALL}) {
      const clock_edge* edge = &clock->edges[transition];
      if (is_covered(edge)) continue;
      double time = clock_get_parameter(edge, CLOCK_NOMINAL_POSITION);
      // A negative nominal position leaves the edge without a line. It is not marked as covered,
      // and its dependants can still get lines of their own.
      if (time < 0) continue;
      // The rise of clk at 5 with both bounds 0 starts the line ".clock_event 5.00 (r'clk 0.00
      // 0.00)"; dependants follow in the same bracketed form.
      std::string line = ".clock_event " + format_real(time) + " " + edge_text(edge, network, short_flag);
      covered.push_back(edge);
      for (clock_edge* dependant : dependents_of(edge)) {
        line += " " + edge_text(dependant, network, short_flag);
        covered.push_back(dependant);
      }
      put(file, line);
      end_line(file);
    }
  }
}

void blif_write_instances(std::FILE* file, hash_table* models, network_record* network) {
  if (!models || !network->name) return;
  hash_generator* gen = hash_gen_start(models);
  void* key = nullptr;
  void* value = nullptr;
  while (hash_gen_next(gen, &key, &value)) {
    auto* model = static_cast<blif_model*>(value);
    if (!model) continue;
    // Instances are kept under their model, not under the network that holds them, so the whole
    // table is walked and parent_name picks out those placed here. The order of the lines is that
    // of the hash table.
    for_each_in(model->instances, [&](void* data) {
      auto* instance = static_cast<blif_instance*>(data);
      if (instance->removed || !instance->parent_name || std::string(instance->parent_name) != network->name) return;
      write_instance(file, instance);
    });
  }
  hash_gen_free(gen);
}

hash_table* blif_buffer_latch_outputs(network_record* network) {
  hash_table* buffers = hash_table_create(compare_pointer_keys, hash_pointer_key);
  for_each_latch(network, [&](latch_record* latch) {
    node_record* q = latch->output;
    // The ports are collected first because node_patch_fanin changes the fanouts of q, which must
    // not happen while they are being visited.
    std::vector<node_record*> ports;
    node_visit_fanouts(q, [&](const fanout_entry* entry) {
      if (network_is_true_po(network, entry->fanout)) ports.push_back(entry->fanout);
    });
    // A latch output q that drives true outputs a and b gets two buffers, one for each, so the
    // table maps each buffer to exactly one port.
    for (node_record* port : ports) {
      node_record* buffer = node_make_literal(q, 1);
      network_add_node(network, buffer);
      node_patch_fanin(port, q, buffer);
      hash_table_insert(buffers, buffer, port);
    }
  });
  return buffers;
}

void blif_remove_latch_output_buffers(network_record* network, hash_table* buffers) {
  if (!buffers) return;
  // The pairs are copied out so that the table can be freed before the network is changed.
  std::vector<std::pair<node_record*, node_record*>> pairs;
  hash_generator* gen = hash_gen_start(buffers);
  void* key = nullptr;
  void* value = nullptr;
  while (hash_gen_next(gen, &key, &value))
    pairs.push_back({static_cast<node_record*>(key), static_cast<node_record*>(value)});
  hash_gen_free(gen);
  hash_table_free(buffers);
  for (auto& [buffer, port] : pairs) {
    // The port goes back to the buffer's input first; deleting the buffer before that would leave
    // the port with a fanin that no longer exists.
    node_patch_fanin(port, buffer, buffer->fanin[0]);
    network_delete_node(network, buffer);
  }
}

void blif_write_network(std::FILE* file, network_record* network, int short_flag, hash_table* models, int gate_flag) {
  // The buffers have to be in place before the output names are cached. As guard is declared first
  // it is destroyed last, so the cache is dropped before the buffers are taken out.
  BufferGuard guard{network, blif_buffer_latch_outputs(network)};  // 1, 10
  NameCache names(network);
  write_port_lines(file, network, short_flag, models, false);  // 2, 3
  blif_after_ports_hook();
  blif_write_clocks(file, network, short_flag);            // 4
  blif_write_latches(file, network, short_flag);           // 5
  write_stg_block(file, network, short_flag);              // 6
  blif_write_nodes(file, network, short_flag, gate_flag);  // 7
  // Kept black boxes and macros: without their lines the file would lose them.
  blif_write_instances(file, models, network);
  write_exdc_block(file, network, short_flag, gate_flag);  // 8
  put(file, ".end");                                       // 9
  end_line(file);
  text_flush(file);
}

void Write_Blif(std::FILE* file, TLogicNetwork* network, int short_flag, int gate_flag) {
  network_record* record = network->GetNetwork();
  hash_table* models = run_models_for(record);
  // Tables another writer left may belong to a design freed since.
  naming_set_writer_models(models);
  naming_set_formal_models(nullptr);
  TerminalPairs exdc_terminals = pair_exdc_terminals(record);
  Io_Neet_Names(record, nullptr, NAME_STYLE_BLIF, nullptr);
  follow_exdc_renames(record, exdc_terminals);
  free_used_names();
  // blif_write_network sets no wrapping itself, so whoever calls it has to do so beforehand, as
  // here.
  text_set_wrapping(kBlifContinuation, 78);
  blif_write_network(file, record, short_flag, models, gate_flag);
}

void blif_write_network_body(virtual_file_type* file, network_record* network) {
  // This form writes latches and nodes alone: no port lines, no .end and no latch-output buffers.
  text_set_wrapping(kBlifContinuation, 32000);
  text_set_virtual_file(file);
  NameCache names(network);
  blif_write_latches(nullptr, network, 0);
  blif_write_nodes(nullptr, network, 0, 0);
}

void blif_write_model_body(virtual_file_type* file, Ph_network_t* design, int /*flag*/) {
  network_record* network = design->top->GetNetwork();
  blif_write_network_body(file, network);
  // The null file relies on the virtual file that the body call has just selected, so the
  // instances have to come second.
  blif_write_instances(nullptr, design->models, network);
}

void blif_write_model(virtual_file_type* file, Ph_network_t* design) {
  // The port lines come before the body, so wrapping and virtual file are set here; the body sets
  // the same values again because it can also be called alone.
  text_set_wrapping(kBlifContinuation, 32000);
  text_set_virtual_file(file);
  // Clock inputs stay in .inputs here because this form writes no .clock line that would name
  // them.
  write_port_lines(nullptr, design->top->GetNetwork(), 0, design->models, true);
  blif_write_model_body(file, design, 0);
  put(nullptr, ".end");
  end_line(nullptr);
}

// Lists inputs and outputs without the true-port tests, so latch terminals appear as ordinary
// ports. It sets no wrapping and uses what is in force.
void blif_write_logic(std::FILE* file, network_record* network) {
  NameCache names(network);
  put(file, ".model ");
  put(file, network->name ? network->name : "");
  end_line(file);
  put(file, ".inputs");
  for_each_node(network->inputs, [&](node_record* pi) { put_name_after_blank(file, pi, 0); });
  end_line(file);
  put(file, ".outputs");
  for_each_node(network->outputs, [&](node_record* po) { put_name_after_blank(file, po, 0); });
  end_line(file);
  blif_write_nodes(file, network, 0, 0);
  put(file, ".end");
  end_line(file);
  text_flush(file);
}
