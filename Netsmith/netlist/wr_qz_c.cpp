/*
 * Renames the ports, latch outputs, instances and internal nodes of a network so that a target
 * format accepts the names, and gathers counts and text reports about a design's latches, logic
 * and macrocells. The renaming pass is Io_Neet_Names: its steps run in a fixed order and share one
 * file-wide naming state, where settled names are recorded for later steps to avoid. The writer's
 * model table and the formal list must be set before the pass if instances are to follow the
 * renames. Statistics need statistics_prepare first, then statistics_report, which sums counters
 * from placed models up to their parents and frees them. The two text reports share one buffer, so
 * a new report overwrites the former text.
 */
#include "netlist/wr_qz_c.h"

#include <strings.h>

#include <cctype>
#include <cstring>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "elaborate/Lifify_c.h"
#include "frame/DynArray.h"
#include "frame/ErrorMsg_c.h"
#include "frame/LIST.h"
#include "frame/MemManage.h"
#include "frame/ST.h"
#include "netlist/Ph_network.h"
#include "netlist/RD_blif_c.h"
#include "netlist/wr_util_c.h"
#include "network/Clock_c.h"
#include "network/Latch_c.h"
#include "network/Names_c.h"
#include "network/Net_seq_c.h"
#include "network/Node_func_c.h"
#include "network/Network_util_c.h"
#include "network/fan_c.h"
#include "network/syLogicNetwork.h"

namespace {

// ---- Naming state: one pass at a time ----

struct naming_state {
  bool used_exists = false;
  // Applies when a key is made, on insertion as well as on lookup. Changing it while the set holds
  // names would leave old keys in the wrong case, so start_pass empties the set first.
  bool used_folds_case = false;
  // Holds keys made by used_key. It outlives the pass: end_pass leaves it filled, and
  // free_used_names or the next start_pass empties it.
  std::unordered_set<std::string> used;  // U
  bool table_exists = false;             // T is in use (steps 1 to 10)
  // Set from start_pass to end_pass, which is longer than table_exists: steps 11 and 12 still need
  // it to keep fresh names away from the table.
  network_record* named = nullptr;       // network of the pass
  // T while it exists. It holds every name a node of the pass's network holds
  // or held, and stays until the pass ends: fresh names avoid all of them, so
  // a fresh name never doubles one that a node keeps.
  std::unordered_map<std::string, node_record*> table;
  // Instances record their parent by this name, and step 2 changes the network's name before step
  // 7 looks for them.
  std::string former_name;  // network name before the pass
  // Number of the next fresh name. It restarts at 0 with each pass and goes on counting for names
  // made after it.
  int64_t counter = 0;
  // Borrowed, like formal_models below: the caller keeps ownership and must keep the models alive
  // while naming functions run.
  hash_table* writer_models = nullptr;
  linked_list* formal_models = nullptr;
  // Ports not renamed yet in steps 4 and 5: one that holds the name a port
  // takes keeps it until its own turn, and then yields with an xx0 name.
  std::unordered_set<node_record*> pending_ports;
};

naming_state naming;

// Written out instead of isalpha, whose answer for bytes above 127 depends on the locale.
bool is_ascii_letter(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool is_digit(unsigned char c) { return c >= '0' && c <= '9'; }

// EDIF names are case-insensitive: names that differ in case only would
// be one EDIF object.
bool style_folds_case(name_style style) {
  return style == NAME_STYLE_OABEL_INSTANCE || style == NAME_STYLE_BRACKETED || style == NAME_STYLE_HIERARCHICAL ||
         style == NAME_STYLE_EDIF;
}

bool style_lower(name_style style) {
  return style == NAME_STYLE_BLIF || style == NAME_STYLE_BRACKETED || style == NAME_STYLE_LOWER;
}

// The form in which a name is stored and looked up in the used set. With case folding "Data" and
// "DATA" both give "data"; without it the text stays as it is. Null counts as the empty name.
std::string used_key(const char* name) {
  std::string key(name ? name : "");
  if (naming.used_folds_case)
    for (char& c : key) c = char(std::tolower(static_cast<unsigned char>(c)));
  return key;
}

bool used_has(const std::string& name) { return naming.used.count(used_key(name.c_str())) != 0; }

// No reserved table means that nothing is reserved. The name is passed on as spelled, without the
// folding that used_has applies.
bool reserved_has(hash_table* reserved, const std::string& name) {
  return reserved && hash_table_lookup(reserved, name.c_str()) != 0;
}

// True in steps 1 to 10, while lookups go to the table; in_naming_pass stays true until end_pass.
bool in_pass(const network_record* network) { return naming.table_exists && network == naming.named; }

// The node of that name: the pass's table while it exists, else the network's.
node_record* lookup_node(network_record* network, const char* name) {
  if (!network || !name) return nullptr;
  // A rename adds the new name to the table but leaves the old one in, so this may return a node
  // that has since moved to another name. Callers thereby treat a name given up during the pass as
  // still held.
  if (in_pass(network)) {
    auto found = naming.table.find(name);
    return found == naming.table.end() ? nullptr : found->second;
  }
  return network_node_by_name(network, name);
}

bool in_naming_pass(const network_record* network) { return network && network == naming.named; }

// Unlike lookup_node this keeps asking the table after step 10, so the fresh names of steps 11 and
// 12 also avoid names that were given up earlier.
bool name_taken_by_node(network_record* network, const std::string& name) {
  if (in_naming_pass(network)) return naming.table.count(name) != 0;
  return network && network_node_by_name(network, name.c_str()) != nullptr;
}

void enter_in_table(node_record* node) {
  if (!node->name || !in_pass(node->network)) return;
  naming.table[node->name] = node;
}

// A clock is found by its node's name: it follows the node's renames.
void rename_clock_of(node_record* node, const char* name) {
  // Must run before the node's name changes, because the clock is looked up by the old name. Nodes
  // other than primary inputs have no clock to follow them.
  network_record* network = node->network;
  if (!network || !network->clock_info || node->type != NODE_PRIMARY_INPUT || !node->name) return;
  clock_record* clock = network_clock_by_name(network, node->name);
  if (!clock) return;
  mem_release(clock->name);
  clock->name = save_string(name);
}

// Sets a node's name, keeping the network's long-name table free of the
// freed text. A name another node still holds is entered once that node
// moves off it (enter_own_name), at the latest by the pass's rebuild.
void set_node_name(node_record* node, char* name) {
  // The node takes ownership of the new text, which must not be the node's present name: that one
  // is released below.
  rename_clock_of(node, name);
  hash_table* names = node->network ? node->network->name_table : nullptr;
  void* holder = nullptr;
  // The entry is deleted only when it leads to this node; with a doubled name it may belong to the
  // other holder. This has to happen before the text is released, since the key is the node's own
  // string.
  if (names && node->name && hash_table_lookup(names, node->name, &holder) && holder == node) {
    void* key = node->name;
    hash_table_delete(names, &key);
  }
  mem_release(node->name);
  node->name = name;
  // The first holder of a name keeps the entry, so a second node with the same name does not
  // displace it here.
  if (names && name && !hash_table_contains(names, name)) hash_table_insert_absent(names, name, node);
  if (in_naming_pass(node->network) && name) naming.table[name] = node;
}

// Needed when a port has pushed another node off its name: that node's rename deletes the entry,
// and the port, which could not enter itself earlier, takes the free place.
void enter_own_name(node_record* node) {
  hash_table* names = node->network ? node->network->name_table : nullptr;
  if (names && node->name && !hash_table_contains(names, node->name)) hash_table_insert_absent(names, node->name, node);
}

// Leading hierarchy components: "_a/b/**x" -> "x" (the '*' run only with stars).
std::string drop_leading_components(const char* name, bool stars) {
  std::string text(name);
  while (!text.empty() && text[0] == '_' && text.find('/') != std::string::npos) {
    std::size_t i = text.find('/');
    while (i < text.size() && text[i] == '/') ++i;
    if (stars)
      while (i < text.size() && text[i] == '*') ++i;
    text.erase(0, i);
  }
  return text;
}

char fresh_letter(int64_t counter, name_style style) {
  char letter = "abcdefghijklmnopqrstuvwxyz"[counter % 26];
  return style == NAME_STYLE_UPPER ? char(std::toupper(letter)) : letter;
}

// Builds "n", the counter divided by 26, and a letter for the remainder: 0 gives "n0a", 25 "n0z",
// 27 "n1b". The upper style changes the letter alone, as in "n1B". Rejected candidates also use up
// a number. The result is not entered in the used set; a caller that needs it there adds it.
std::string next_fresh_name(network_record* network, name_style style) {
  for (;;) {
    std::string candidate = "n" + std::to_string(naming.counter / 26) + fresh_letter(naming.counter, style);
    ++naming.counter;
    if (!used_has(candidate) && !name_taken_by_node(network, candidate)) return candidate;
  }
}

// Replaces each formal that equals the old name exactly, in the live instances of the formal list.
// The old name must be a copy, not the text of a formal: formals are released here while the loop
// goes on comparing with it.
void rename_formals(const char* old_name, const char* new_name) {
  if (!naming.formal_models || !old_name) return;
  for (list_item* m = naming.formal_models->first; m; m = m->next) {
    auto* model = static_cast<blif_model*>(m->data);
    if (!model || !model->instances) continue;
    for (list_item* i = model->instances->first; i; i = i->next) {
      auto* instance = static_cast<blif_instance*>(i->data);
      if (instance->removed || !instance->formals) continue;
      for (int k = 0; k < array_count(instance->formals); ++k) {
        char* formal = array_get<char*>(instance->formals, k);
        if (!formal || std::strcmp(formal, old_name) != 0) continue;
        mem_release(formal);
        array_store(instance->formals, k, save_string(new_name));
      }
    }
  }
}

// After a rename: instances of the formal-rename list follow, the table learns it.
void name_changed(node_record* node, const std::string& old_name) {
  // The old name comes as a copy because set_node_name has released the original by now. An
  // unchanged name leaves the formals alone.
  if (old_name != (node->name ? node->name : "")) rename_formals(old_name.c_str(), node->name);
  enter_in_table(node);
}

// Unlike new_unique_name alone, this also carries the change into the formals of instances. The
// old name is copied first since the rename releases it.
void fresh_name_for(node_record* node, name_style style) {
  std::string old_name = node->name ? node->name : "";
  new_unique_name(node, style);
  name_changed(node, old_name);
}

// The next item is read before the callback runs, so the callback may take the current item off
// the list.
template <class Fn>
void for_each_node(linked_list* list, Fn fn) {
  if (!list) return;
  for (list_item* item = list->first; item;) {
    list_item* next = item->next;
    fn(static_cast<node_record*>(item->data));
    item = next;
  }
}

// Collects the matches before anything is done to them, so callers can rename nodes without
// disturbing the selection.
std::vector<node_record*> nodes_where(linked_list* list, bool (*test)(const network_record*, const node_record*),
                                      network_record* network) {
  std::vector<node_record*> nodes;
  for_each_node(list, [&](node_record* node) {
    if (test(network, node)) nodes.push_back(node);
  });
  return nodes;
}

// Finds the instances placed in the given parent by walking the instances of all models, since an
// instance is listed under the model it instantiates and knows its parent by name alone. The
// comparison is exact, and removed instances are passed over.
template <class Fn>
void for_each_instance_in(hash_table* models, const char* parent, Fn fn) {
  if (!models || !parent) return;
  hash_generator* gen = hash_gen_start(models);
  void* key = nullptr;
  void* value = nullptr;
  while (hash_gen_next(gen, &key, &value)) {
    auto* model = static_cast<blif_model*>(value);
    if (!model || !model->instances) continue;
    for (list_item* i = model->instances->first; i; i = i->next) {
      auto* instance = static_cast<blif_instance*>(i->data);
      if (instance->removed || !instance->parent_name || std::strcmp(instance->parent_name, parent) != 0) continue;
      fn(model, instance);
    }
  }
  hash_gen_free(gen);
}

// Name the network's instances record as their parent.
const char* parent_name_of(const network_record* network) {
  // Within the pass the network may already carry its new name while instances still record the
  // old one.
  if (in_naming_pass(network)) return naming.former_name.c_str();
  return network ? network->name : nullptr;
}

bool in_keep(hash_table* keep, const node_record* node) { return keep && hash_table_lookup(keep, node) != 0; }

// When a keep table is given it decides alone; the names connected to instances count only without
// one.
bool is_kept_port(const instance_formal_names& formals, hash_table* keep, node_record* port) {
  return keep ? in_keep(keep, port) : formals.contains(port);
}

// A latch output is held as a primary input of the network that is not a true port;
// rename_latch_terminals meets the counterpart among the outputs.
bool is_latch_output(const network_record* network, const node_record* node) {
  return node->type == NODE_PRIMARY_INPUT && !network_is_true_pi(network, node);
}

// Null equals nothing, not even another null. The last comparison is true when both strings end
// together, so "ab" and "ABC" differ.
bool equal_ignoring_case(const char* a, const char* b) {
  if (!a || !b) return false;
  for (; *a && *b; ++a, ++b)
    if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b))) return false;
  return *a == *b;
}

// ---- The steps of the pass ----

void start_pass(network_record* network, name_style style) {
  naming.counter = 0;
  naming.table.clear();
  // Room for twice the nodes, because a renamed node leaves its old name in the table beside the
  // new one.
  naming.table.reserve(std::size_t(list_length(network->nodes)) * 2);
  naming.named = network;
  naming.table_exists = true;
  for_each_node(network->nodes, [](node_record* node) {
    if (node->name) naming.table[node->name] = node;
  });
  // This call also resets the case folding, so the flag for the new style has to be set after it
  // and before the first name is added.
  free_used_names();
  naming.used_exists = true;
  naming.used_folds_case = style_folds_case(style);
}

void name_network(network_record* network, hash_table* reserved, name_style style) {
  // Saved before the letters change in place. "Top/Alu" turns into "top_alu" in the BLIF style and
  // "TOP_ALU" in the upper one, but instances go on naming "Top/Alu" as their parent.
  naming.former_name = network->name ? network->name : "";
  if (!network->name) return;
  for (char* p = network->name; *p; ++p) {
    unsigned char c = static_cast<unsigned char>(*p);
    if (style == NAME_STYLE_BLIF || style == NAME_STYLE_OABEL_INSTANCE || style == NAME_STYLE_BRACKETED)
      *p = char(std::tolower(c));
    else if (style == NAME_STYLE_UPPER)
      *p = char(std::toupper(c));
    if (*p == '/') *p = '_';
  }
  // Node names are untouched so far: the network's tables stay as they are.
  network->name = legal_name(network->name, reserved, style);
}

// The port leaves the pending set before its own turn, so a later port that takes its name may
// push it off. Example in the BLIF style: "Clk" takes "clk" while the port "clk" is pending and
// keeps its name for now; on its turn "clk" is in the used set, and it becomes "xx0clk".
void rename_ports(const std::vector<node_record*>& ports, hash_table* reserved, name_style style, int port_flag) {
  for (node_record* port : ports) {
    naming.pending_ports.erase(port);
    rename_node_for_target(port, reserved, style, port_flag);
    if (port->name) used_names_add(port->name);
  }
}

// Gives the instances placed in this network legal names and enters them as used, so latch outputs
// handled after them stay clear of those names.
void rename_instances(network_record* network, hash_table* reserved, name_style style) {
  if (!naming.writer_models) return;
  hash_generator* gen = hash_gen_start(naming.writer_models);
  void* key = nullptr;
  void* value = nullptr;
  std::vector<blif_instance*> instances;
  while (hash_gen_next(gen, &key, &value)) {
    auto* model = static_cast<blif_model*>(value);
    if (!model || !model->instances) continue;
    // Skips the instances of this network's own model; the ones wanted are those of other models
    // placed in it.
    if (model->network && model->network->GetNetwork() == network) continue;
    for (list_item* i = model->instances->first; i; i = i->next) {
      auto* instance = static_cast<blif_instance*>(i->data);
      if (instance->removed || !instance->parent_name || naming.former_name != instance->parent_name) continue;
      instances.push_back(instance);
    }
  }
  hash_gen_free(gen);
  // Renaming starts after the table walk has ended, on the collected list.
  for (blif_instance* instance : instances) {
    // An instance without a name stays without one.
    if (!instance->instance_name || !instance->instance_name[0]) continue;
    // legal_name either returns this string or releases it and returns another, so the instance
    // ends up owning one string and the translated one needs no release here.
    char* translated = name_to_target(instance->instance_name, style, network);
    char* legal = legal_name(translated, reserved, style);
    mem_release(instance->instance_name);
    instance->instance_name = legal;
    used_names_add(legal);
  }
}

void rename_latch_outputs(network_record* network, hash_table* reserved, name_style style) {
  // With the bracketed style a latch output still gets a flat name: "Q<3>" becomes "q_3" rather
  // than "q[3]".
  name_style latch_style = style == NAME_STYLE_BRACKETED ? NAME_STYLE_LOWER : style;
  for (node_record* q : nodes_where(network->inputs, is_latch_output, network)) {
    // Names that start with '$' or '[' are not translated at all; the node gets a fresh name
    // instead.
    if (q->name && (q->name[0] == '$' || q->name[0] == '[')) {
      fresh_name_for(q, style);
      continue;
    }
    reserve_bus_base_name(q, style);
    // Port flag 0: when another node holds the translated name, the latch output gives way and
    // takes a fresh name.
    rename_node_for_target(q, reserved, latch_style, 0);
    if (q->name) used_names_add(q->name);
  }
}

// Tristates that drive the same node stand for one signal, so the name chosen for one of them is
// given to the others. Does nothing for a latch of another kind or a tristate that drives its node
// alone.
void copy_signal_to_shared_tristates(network_record* network, latch_record* latch) {
  if (!latch_shares_tristate_output(network, latch)) return;
  for (list_item* item = network->latches->first; item; item = item->next) {
    auto* other = static_cast<latch_record*>(item->data);
    if (other == latch || other->output != latch->output) continue;
    if (other->kind != LATCH_TRISTATE_HIGH && other->kind != LATCH_TRISTATE_LOW) continue;
    latch_put_signal_name(other, latch->signal_name);
  }
}

// With exactly one true output port on q, that port represents the signal, and a port that already
// holds the signal's name is then no conflict. With none or several, q stands for itself. The EDIF
// style leaves kept ports out of the count.
node_record* signal_target(node_record* q, name_style style, hash_table* keep) {
  node_record* single = nullptr;
  int32_t count =
      style == NAME_STYLE_EDIF ? node_num_unkept_true_po_fanout(keep, q, &single) : node_num_true_po_fanout(q, &single);
  return count == 1 ? single : q;
}

// Settles the signal name of each latch. Take "Count<2>" in the BLIF style, translated to
// "count_2": if no node holds it, q takes the name too; if q or its single port holds it, only the
// latch is updated; if some other node holds it, the latch falls back to the display name of q.
void name_latch_signals(network_record* network, name_style style, hash_table* keep) {
  if (!network->latches) return;
  for (list_item* item = network->latches->first; item; item = item->next) {
    auto* latch = static_cast<latch_record*>(item->data);
    node_record* q = latch->output;
    if (!q) continue;
    // A latch without a signal name takes the output name of q; the node keeps its name and
    // nothing is entered as used.
    if (!latch->signal_name) {
      latch_put_signal_name(latch, node_output_name(q, 0));
      continue;
    }
    char* t = name_to_target(latch->signal_name, style, network);
    node_record* target = signal_target(q, style, keep);
    node_record* holder = lookup_node(network, t);
    if (holder && holder != target) {
      latch_put_signal_name(latch, node_display_name(q));
    } else {
      if (!holder) {
        std::string old_name = q->name ? q->name : "";
        // The node gets a copy of its own, because t is released at the end of the round.
        set_node_name(q, save_string(t));
        name_changed(q, old_name);
      }
      latch_put_signal_name(latch, t);
      used_names_add(t);
      if (style == NAME_STYLE_EDIF) copy_signal_to_shared_tristates(network, latch);
    }
    mem_release(t);
  }
}

// From here lookup_node asks the network again. The table's contents stay until end_pass, since
// fresh names still have to avoid them.
void end_table() { naming.table_exists = false; }

// Outputs that are not true ports are latch inputs. They get fresh names whatever they were
// called, and instance formals do not follow these renames.
void rename_latch_terminals(network_record* network, name_style style) {
  for_each_node(network->outputs, [&](node_record* po) {
    if (!network_is_true_po(network, po)) new_unique_name(po, style);
  });
}

void rename_internal_nodes(network_record* network, hash_table* reserved, name_style style) {
  for_each_node(network->nodes, [&](node_record* node) {
    if (node->type != NODE_INTERNAL || !node_needs_names_line(node)) return;
    // An EDIF instance name must differ from every other name in more than case.
    bool clash = style == NAME_STYLE_EDIF && node->name && used_names_contains(node->name);
    // A legal, unreserved name stays as it is. In the EDIF style it is entered as used, so with
    // nodes "add" and "ADD" the first keeps its name and the second finds the key "add" and gets a
    // fresh one.
    if (node->name && !clash && !name_is_illegal(node->name, style) && !reserved_has(reserved, node->name)) {
      if (style == NAME_STYLE_EDIF) used_names_add(node->name);
      return;
    }
    new_unique_name(node, style);
    if (style == NAME_STYLE_EDIF) used_names_add(node->name);
  });
}

// Short names never change in the pass: only the long-name table is rebuilt.
void end_pass(network_record* network) {
  network_rebuild_name_tables(network, true, false);
  // The table and the network pointer go, but the used names stay, so used_names_contains can
  // still be asked after the pass.
  naming.table.clear();
  naming.named = nullptr;
}

}  // namespace

// ---- Used names ----

void free_used_names() {
  // Case folding is switched off as well: names added before the next pass are compared exactly.
  naming.used.clear();
  naming.used_exists = false;
  naming.used_folds_case = false;
}

// Null is reported as unused, although used_key would turn it into the empty name.
bool used_names_contains(const char* name) { return name && naming.used.count(used_key(name)) != 0; }

void used_names_add(const char* name) {
  if (name) naming.used.insert(used_key(name));
}

// ---- Translation and legality ----

char* name_to_target(const char* name, name_style style, network_record* network) {
  // Translates character by character and returns a new string that the caller owns. "_u1/Data<3>"
  // gives "data_3" in the BLIF style, "data[3]" in the bracketed one and "Data<3>" in the
  // hierarchical one. The result may still be illegal, reserved or taken: legal_name,
  // name_is_illegal and the callers' lookups decide that.
  std::string source = drop_leading_components(name ? name : "", true);
  std::string out;
  out.reserve(source.size());
  for (std::size_t i = 0; i < source.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(source[i]);
    if (is_ascii_letter(c)) {
      out += style_lower(style) ? char(std::tolower(c)) : style == NAME_STYLE_UPPER ? char(std::toupper(c)) : char(c);
    } else if (c >= 192) {
      out += '_';
    } else if (c == ':') {
      out += style == NAME_STYLE_HIERARCHICAL ? '/' : '_';
    } else if (c == '<') {
      out += style == NAME_STYLE_BRACKETED ? '[' : style == NAME_STYLE_HIERARCHICAL ? '<' : '_';
    } else if (c == '>') {
      // In the styles not listed here the name ends at the first '>' and the rest is dropped:
      // "a<2>_x" becomes "a_2".
      if (style != NAME_STYLE_OABEL_INSTANCE && style != NAME_STYLE_BRACKETED && style != NAME_STYLE_HIERARCHICAL)
        break;
      out += style == NAME_STYLE_OABEL_INSTANCE ? '_' : style == NAME_STYLE_BRACKETED ? ']' : '>';
      // In the other three styles the text after '>' survives only if the name so far belongs to a
      // node of the network. In the hierarchical style "a<2>_x" stays whole when a node "a<2>"
      // exists and is cut to "a<2>" otherwise. Without a network nothing is cut.
      if (network && i + 1 < source.size() && !lookup_node(network, out.c_str())) break;
    } else if (c == '/' || c == '(' || c == ')') {
      out += '_';
    } else if (c != '\\') {
      // Backslashes are dropped; digits and other characters pass unchanged and are left for
      // name_is_illegal to judge.
      out += char(c);
    }
  }
  return save_string(out.c_str());
}

// A legal name starts with an ASCII letter and goes on with letters, digits and '_', plus the bus
// and hierarchy characters of the style. "3state", "_a", the empty name and null are illegal. A
// name that starts with '*' is accepted without looking further.
bool name_is_illegal(const char* name, name_style style) {
  if (!name) return true;
  if (name[0] == '*') return false;
  if (!is_ascii_letter(static_cast<unsigned char>(name[0]))) return true;
  for (const char* p = name + 1; *p; ++p) {
    unsigned char c = static_cast<unsigned char>(*p);
    if (is_ascii_letter(c) || is_digit(c) || c == '_') continue;
    if (style == NAME_STYLE_BRACKETED && (c == '[' || c == ']')) continue;
    if (style == NAME_STYLE_HIERARCHICAL && (c == '/' || c == '<' || c == '>')) continue;
    return true;
  }
  return false;
}

// Takes ownership of the name: a usable one comes back as the same pointer, any other is released
// and replaced. Callers must go on with the result alone. Nodes of the network are not checked
// here, so callers look for a holder themselves.
char* legal_name(char* name, hash_table* reserved, name_style style) {
  std::string text(name ? name : "");
  bool length_ok = (style != NAME_STYLE_OABEL && style != NAME_STYLE_CUPL) || text.size() <= 31;
  // The reserved table is asked for the part before '[', so "end[2]" is refused when "end" is
  // reserved. Without a bracket the whole name is looked up.
  if (!reserved_has(reserved, text.substr(0, text.find('['))) && length_ok && !used_has(text)) {
    if (name) return name;
    return save_string("");
  }
  mem_release(name);
  const char* prefix = style == NAME_STYLE_BLIF ? "xx" : "XX";
  // Without a reserved table a name of more than 31 characters keeps its last 28, and "XX0" in
  // front brings it back to 31. With a table the whole text stays.
  std::string body = !reserved && text.size() > 31 ? text.substr(text.size() - 28) : text;
  // Counts up until the name is neither reserved nor used: "data" becomes "xx0data", then
  // "xx1data" in the BLIF style.
  for (int64_t count = 0;; ++count) {
    std::string candidate = prefix + std::to_string(count) + body;
    if (!reserved_has(reserved, candidate) && !used_has(candidate)) return save_string(candidate.c_str());
  }
}

// Neither instance formals nor the used set learn of this name; use fresh_name_for when formals
// have to follow.
void new_unique_name(node_record* node, name_style style) {
  std::string name = next_fresh_name(node->network, style);
  set_node_name(node, save_string(name.c_str()));
}

// For names kept outside nodes: the old string is released and the cell owns the new one. It is
// entered nowhere, but the counter moves on, so two cells named in one pass still differ.
void new_unique_name_cell(char** cell, network_record* network, name_style style) {
  std::string name = next_fresh_name(network, style);
  mem_release(*cell);
  *cell = save_string(name.c_str());
}

// Keeps a scalar from getting the name of a whole bus. "Data<7>" in the BLIF style reserves
// "data", so a port called "data" later turns into "xx0data". Names that do not end in '>' reserve
// nothing. Letter case and '/' are changed as name_to_target does, so the entry matches translated
// names.
void reserve_bus_base_name(node_record* node, name_style style) {
  if (!node->name) return;
  std::size_t length = std::strlen(node->name);
  if (length == 0 || node->name[length - 1] != '>') return;
  std::string base = drop_leading_components(node->name, false);
  for (char& c : base) {
    unsigned char u = static_cast<unsigned char>(c);
    if (is_ascii_letter(u) && style_lower(style)) c = char(std::tolower(u));
    if (is_ascii_letter(u) && style == NAME_STYLE_UPPER) c = char(std::toupper(u));
    if (c == '/') c = '_';
  }
  base = base.substr(0, base.find('<'));
  if (!base.empty() && base[0] == '*') base.erase(0, 1);
  used_names_add(base.c_str());
}

// Gives the node its translated, legal name. If another node holds that name, a port (port_flag
// set) takes it anyway and the holder moves to a fresh name, unless it is a pending port that
// waits for its own turn. Without the flag, or when the name is illegal, this node takes the fresh
// name. Nodes without a name are left alone.
void rename_node_for_target(node_record* node, hash_table* reserved, name_style style, int port_flag) {
  if (!node->name) return;
  network_record* network = node->network;
  // Copied, since set_node_name releases the original and the comparison and formal rename below
  // still need it.
  std::string old_name = node->name;
  char* candidate = legal_name(name_to_target(node->name, style, network), reserved, style);
  node_record* other = lookup_node(network, candidate);
  bool free_or_ours = !other || other == node || port_flag;
  if (free_or_ours && !name_is_illegal(candidate, style)) {
    if (old_name != candidate)
      set_node_name(node, candidate);
    else
      mem_release(candidate);
    // The other node may be renamed only once this one holds the name, so
    // that its fresh name never takes the one just chosen.
    if (port_flag && other && other != node && !naming.pending_ports.count(other)) fresh_name_for(other, style);
  } else {
    mem_release(candidate);
    new_unique_name(node, style);
  }
  // fresh_name_for has reported the other node's change already; this reports the node's own.
  if (old_name != node->name) name_changed(node, old_name);
  enter_own_name(node);
}

void naming_set_writer_models(hash_table* models) { naming.writer_models = models; }
void naming_set_formal_models(linked_list* models) { naming.formal_models = models; }
hash_table* naming_writer_models() { return naming.writer_models; }

// Gathers the names of the nodes connected to the instances placed in the network. They are the
// names at this moment, so the object has to be built before those nodes are renamed.
instance_formal_names::instance_formal_names(hash_table* models, network_record* network) {
  for_each_instance_in(models, parent_name_of(network), [&](blif_model*, blif_instance* instance) {
    for (int k = 0; instance->actuals && k < array_count(instance->actuals); ++k) {
      node_record* actual = array_get<node_record*>(instance->actuals, k);
      if (actual && actual->name) names_.insert(actual->name);
    }
  });
}

bool instance_formal_names::contains(const node_record* node) const {
  return node && node->name && !names_.empty() && names_.count(node->name) != 0;
}

// Builds the whole name set for a single question. To test many nodes, keep one
// instance_formal_names object and ask it instead.
bool node_is_instance_formal_in(hash_table* models, network_record* network, node_record* node) {
  return instance_formal_names(models, network).contains(node);
}

bool node_is_instance_formal(network_record* network, node_record* node) {
  return node_is_instance_formal_in(naming.writer_models, network, node);
}

// The order matters: each step sees the names settled before it. Ports come first, so they get the
// best choice; instances and latches follow, and internal nodes take what is left. With a keep
// table, it alone tells kept ports from free ones.
void Io_Neet_Names(network_record* network, hash_table* reserved, name_style style, hash_table* keep) {
  start_pass(network, style);              // 1
  name_network(network, reserved, style);  // 2
  // True ports are selected once, before any rename, and the later steps work on these lists.
  std::vector<node_record*> pis = nodes_where(network->inputs, network_is_true_pi, network);
  std::vector<node_record*> pos = nodes_where(network->outputs, network_is_true_po, network);
  for (node_record* pi : pis) reserve_bus_base_name(pi, style);  // 3
  for (node_record* po : pos) reserve_bus_base_name(po, style);
  std::vector<node_record*> free_pis, free_pos, kept_pis, kept_pos;
  // Built while the nodes still have their old names, so that kept ports are found by the names
  // the instances connect to.
  instance_formal_names formals(naming.writer_models, network);
  for (node_record* pi : pis) (is_kept_port(formals, keep, pi) ? kept_pis : free_pis).push_back(pi);
  for (node_record* po : pos) (is_kept_port(formals, keep, po) ? kept_pos : free_pos).push_back(po);
  for (const auto* ports : {&free_pis, &free_pos, &kept_pis, &kept_pos})
    naming.pending_ports.insert(ports->begin(), ports->end());
  // Free ports carry flag 1 and may push other nodes off a name. Kept ports come after them with
  // flag 0 and yield to a node that holds the name.
  rename_ports(free_pis, reserved, style, 1);  // 4
  rename_ports(free_pos, reserved, style, 1);
  rename_ports(kept_pis, reserved, style, 0);  // 5
  rename_ports(kept_pos, reserved, style, 0);
  naming.pending_ports.clear();
  // A kept output driven by a latch that feeds nothing else, and whose signal has the same name
  // but for case, gets a fresh name. The name is thus left to the latch signal that step 9
  // settles.
  if (style == NAME_STYLE_OABEL_INSTANCE) {  // 6
    for (node_record* po : kept_pos) {
      node_record* driver = po->fanin[0];
      if (!is_latch_output(network, driver) || node_num_fanout(driver) != 1) continue;
      latch_record* latch = latch_from_node(driver);
      if (!latch || !equal_ignoring_case(latch->signal_name, po->name)) continue;
      fresh_name_for(po, style);
      used_names_add(po->name);
    }
  }
  rename_instances(network, reserved, style);       // 7
  rename_latch_outputs(network, reserved, style);   // 8
  name_latch_signals(network, style, keep);         // 9
  end_table();                                      // 10
  rename_latch_terminals(network, style);           // 11
  rename_internal_nodes(network, reserved, style);  // 12
  end_pass(network);                                // 13
}

// Turns bus ports such as "D<3>" into "D3", leaving kept ports alone. All new names are chosen
// against the unchanged network before any port is renamed. With "D<3>" and "d<3>" the first
// becomes "D3" and the second "XX0d3", because chosen names are compared without case.
void flatten_bus_port_names(network_record* network, hash_table* keep) {
  std::vector<std::pair<node_record*, std::string>> renames;
  std::unordered_set<std::string> chosen;  // case-insensitive
  auto fold = [](std::string s) {
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
  };
  auto taken = [&](const std::string& name) { return network_node_by_name(network, name.c_str()) != nullptr; };
  auto consider = [&](node_record* port) {
    if (in_keep(keep, port) || !port->name) return;
    std::string name = port->name;
    if (name.find('<') == std::string::npos || name.find('>') == std::string::npos) return;
    std::string flat;
    for (char c : name)
      if (c != '<' && c != '>') flat += c;
    std::string result = flat;
    for (int count = 0; taken(result) || chosen.count(fold(result)); ++count)
      result = "XX" + std::to_string(count) + flat;
    chosen.insert(fold(result));
    renames.push_back({port, result});
  };
  for (node_record* pi : nodes_where(network->inputs, network_is_true_pi, network)) consider(pi);
  for (node_record* po : nodes_where(network->outputs, network_is_true_po, network)) consider(po);
  for (auto& [port, name] : renames) set_node_name(port, save_string(name.c_str()));
  // Unlike at the end of the naming pass, both name tables are rebuilt.
  network_rebuild_name_tables(network, true, true);
}

// The caller owns the result. When the character does not occur the whole name is returned, and
// null gives an empty string.
char* name_before_char(const char* name, char c) {
  std::string text(name ? name : "");
  return save_string(text.substr(0, text.find(c)).c_str());
}

// "a<12>" with '<' gives 12. A name without the opening character, or with no digit right after
// it, gives 0.
int32_t name_index_between(const char* name, char open, char /*close*/) {
  const char* start = name ? std::strchr(name, open) : nullptr;
  if (!start) return 0;
  // Digits end at the closing character or at anything else that is not one.
  int64_t value = 0;
  for (const char* p = start + 1; is_digit(static_cast<unsigned char>(*p)); ++p) {
    value = value * 10 + (*p - '0');
    // Checked after each digit, so the value stays below 21474836480 and fits in 64 bits however
    // long the number is. Larger indexes are reported as INT32_MAX.
    if (value > INT32_MAX) return INT32_MAX;
  }
  return int32_t(value);
}

// True when the latch is a tristate and at least one other tristate drives the same output node.
bool latch_shares_tristate_output(network_record* network, latch_record* latch) {
  if (!network || !latch || !network->latches) return false;
  if (latch->kind != LATCH_TRISTATE_HIGH && latch->kind != LATCH_TRISTATE_LOW) return false;
  for (list_item* item = network->latches->first; item; item = item->next) {
    auto* other = static_cast<latch_record*>(item->data);
    if (other == latch || other->output != latch->output) continue;
    if (other->kind == LATCH_TRISTATE_HIGH || other->kind == LATCH_TRISTATE_LOW) return true;
  }
  return false;
}

// Counts the true output ports fed by the node that are not in the keep table. The last one
// counted is handed back, so a count of 1 means that it is the single port; a count of 0 leaves
// null there.
int32_t node_num_unkept_true_po_fanout(hash_table* keep, node_record* node, node_record** last) {
  int32_t count = 0;
  if (last) *last = nullptr;
  if (!node->fanouts) return 0;
  for (list_item* item = node->fanouts->first; item; item = item->next) {
    node_record* fanout = static_cast<fanout_entry*>(item->data)->fanout;
    if (fanout->type != NODE_PRIMARY_OUTPUT || !network_is_true_po(fanout->network, fanout)) continue;
    if (in_keep(keep, fanout)) continue;
    ++count;
    if (last) *last = fanout;
  }
  return count;
}

int32_t node_fanout_count(node_record* node) { return node_num_fanout(node); }

// ---- Statistics, the structure report and the output constraint check ----

namespace {

// Counters of a statistics block.
enum : int {
  // A register's slot is the group's start, plus 8 with clock enable, plus its set/reset code. A
  // latch with clock enable and code 4 is counted at 16 + 8 + 4 = 28.
  STAT_FLIP_FLOPS = 0,          // 0-7 by set/reset code, 8-15 with clock enable
  STAT_LATCHES = 16,            // 16-23, 24-31 with clock enable
  STAT_TRISTATES = 32,
  STAT_FEEDBACK = 33,
  STAT_CRITICAL = 34,
  STAT_MACROCELLS = 35,
  STAT_LITERALS = 36,
  STAT_LUTS = 37,
};

blif_model* top_model_of(Ph_network_t* design) {
  for (blif_model* model : blif_models_in(design->models))
    if (model->network && model->network == design->top) return model;
  return nullptr;
}

// Counts internal nodes except those whose function lies between constant 0 and inverter. The
// range test depends on the order of the function constants.
int32_t lut_count(network_record* network) {
  int32_t luts = 0;
  for (node_record* node : list_to_vector<node_record*>(network->nodes)) {
    if (node->type != NODE_INTERNAL) continue;
    int function = node_function(node);
    if (function < NODE_FUNC_CONSTANT_0 || function > NODE_FUNC_INVERTER) ++luts;
  }
  return luts;
}

// The initial_value field serves as the set/reset code here. The range checks keep other values
// out of the neighbouring groups: such a register is not counted.
void count_latch(int32_t* block, const latch_record* latch) {
  int code = latch->initial_value;
  int enable = latch->clock_enable ? 8 : 0;
  switch (latch->kind) {
    case LATCH_RISING_EDGE:
    case LATCH_FALLING_EDGE:
      if (code >= 0 && code < 8) block[STAT_FLIP_FLOPS + enable + code]++;
      break;
    case LATCH_ACTIVE_HIGH:
    case LATCH_ACTIVE_LOW:
      if (code >= 0 && code < 8) block[STAT_LATCHES + enable + code]++;
      break;
    case LATCH_TRISTATE_HIGH:
    case LATCH_TRISTATE_LOW: block[STAT_TRISTATES]++; break;
    case LATCH_CO: block[STAT_FEEDBACK]++; break;
    case LATCH_KE: block[STAT_CRITICAL]++; break;
    default: break;
  }
}

// Adds to the block instead of setting it, because placed models have already handed their
// counters up into it.
void count_own_network(int32_t* block, network_record* network) {
  block[STAT_LITERALS] += network_literal_cost(network);
  block[STAT_LUTS] += lut_count(network);
  for (latch_record* latch : list_to_vector<latch_record*>(network->latches)) count_latch(block, latch);
}

// A model's counters go into the block of every model it is placed in.
void hand_up(Ph_network_t* design, blif_model* model) {
  // A model without a network is a black box and counts as one macrocell.
  if (!model->network) model->statistics[STAT_MACROCELLS] = 1;
  else count_own_network(model->statistics, model->network->GetNetwork());
  // Each live instance hands up the full counters: a model with 3 flip-flops placed twice adds 6.
  // The model's own counters must therefore be complete first, which is why statistics_report
  // waits for its pending count to reach zero.
  for (blif_instance* instance : model_live_instances(model)) {
    blif_model* parent = nullptr;
    hash_table_lookup(design->models, instance->parent_name, &parent);
    Assert(parent != nullptr, "wr_qz_c", __LINE__);
    for (int i = 0; i < BLIF_STATISTICS_COUNTERS; ++i) parent->statistics[i] += model->statistics[i];
    parent->pending_count--;
  }
}

// Flip-flop or latch lines of one 16-counter group, codes 0, 1, 4, 5, 6+7,
// 2+3, then the same with clock enable.
void print_register_group(const int32_t* group, const char* const* texts) {
  for (int enable = 0; enable < 2; ++enable) {
    const int32_t* g = group + 8 * enable;
    const int32_t values[6] = {g[0], g[1], g[4], g[5], g[6] + g[7], g[2] + g[3]};
    for (int i = 0; i < 6; ++i)
      if (values[i]) msg_print_d(texts[6 * enable + i], values[i]);
  }
}

// The order has to match the values in print_register_group: six lines without clock enable, then
// the same six with it.
const char* const flip_flop_texts[12] = {
    "   flip flops with synchronous reset = %d\n",
    "   flip flops with synchronous preset = %d\n",
    "   flip flops with asynchronous reset = %d\n",
    "   flip flops with asynchronous preset = %d\n",
    "   flip flops with asynchronous preset, reset = %d\n",
    "   flip flops with no set or reset = %d\n",
    "   flip flops with synchronous reset, clock enable = %d\n",
    "   flip flops with synchronous preset, clock enable = %d\n",
    "   flip flops with asynchronous reset, clock enable = %d\n",
    "   flip flops with asynchronous preset, clock enable = %d\n",
    "   flip flops with asynchronous preset, reset, clock enable = %d\n",
    "   flip flops with no set or reset, clock enable = %d\n",
};

const char* const latch_texts[12] = {
    "   latches with synchronous reset = %d\n",
    "   latches with synchronous set = %d\n",
    "   latches with asynchronous reset = %d\n",
    "   latches with asynchronous set = %d\n",
    "   latches with asynchronous preset, reset = %d\n",
    "   latches with no set or reset = %d\n",
    "   latches with synchronous reset, clock enable = %d\n",
    "   latches with synchronous set, clock enable = %d\n",
    "   latches with asynchronous reset, clock enable = %d\n",
    "   latches with asynchronous set, clock enable = %d\n",
    "   latches with asynchronous preset, reset, clock enable = %d\n",
    "   latches with no set or reset, clock enable = %d\n",
};

// The report buffer of the constraint check and the structure report.
std::string report_text;

// A name as the reports show it: its local part, one leading '*' dropped,
// the first '<' a blank, cut at the first '>'.
std::string report_name(const char* name, const char* cut_at) {
  // Cuts after the first '<' has become a blank: the local part "*Data<3>" with cut_at ">" is
  // shown as "Data 3".
  const char* local = hier_local_name(name);
  if (*local == '*') ++local;
  std::string text(local);
  if (std::size_t lt = text.find('<'); lt != std::string::npos) text[lt] = ' ';
  if (std::size_t cut = text.find_first_of(cut_at); cut != std::string::npos) text.resize(cut);
  return text;
}

bool drives_true_po(network_record* network, node_record* node) {
  bool found = false;
  node_visit_fanouts(node, [&](const fanout_entry* entry) { found = found || network_is_true_po(network, entry->fanout); });
  return found;
}

bool is_tristate(const latch_record* latch) {
  return latch->kind == LATCH_TRISTATE_HIGH || latch->kind == LATCH_TRISTATE_LOW;
}

// Null means that this kind has no line in the structure report.
const char* structure_label(int kind) {
  switch (kind) {
    case LATCH_ACTIVE_HIGH:
    case LATCH_ACTIVE_LOW: return "       latch:     ";
    case LATCH_RISING_EDGE:
    case LATCH_FALLING_EDGE: return "       flip flop: ";
    case LATCH_CO: return "       comb fb:   ";
    case LATCH_TRISTATE_HIGH:
    case LATCH_TRISTATE_LOW: return "       tristate:  ";
    case LATCH_KE: return "       critical:  ";
    default: return nullptr;
  }
}

// The set/reset and clock-enable codes, padded to one width.
std::string structure_codes(const latch_record* latch) {
  std::string codes;
  int written = 0;
  switch (latch->initial_value) {
    case 0: codes = "sr ", written = 1; break;
    case 1: codes = "sp ", written = 1; break;
    case 4: codes = "ar ", written = 1; break;
    case 5: codes = "ap ", written = 1; break;
    case 6: codes = "ar ap ", written = 2; break;
    default: break;
  }
  // The comma keeps the count inside the condition, so it goes up only when "ce " is added.
  if (latch->clock_enable) codes += "ce ", ++written;
  // A code takes three characters and the field is nine wide: "sr ce " gets three blanks more, "ar
  // ap ce " none, and a latch without codes gets nine.
  static const char* const padding[4] = {"         ", "      ", "   ", ""};
  return codes + padding[written < 3 ? written : 3];
}

std::string structure_name(latch_record* latch) {
  node_record* output = latch->output;
  std::string name = node_output_name(output, 0);
  // When a hierarchical name belongs to a node with a single true output port, the node's own name
  // is shown instead.
  if (name.find('/') != std::string::npos && node_num_true_po_fanout(output, nullptr) == 1) name = output->name;
  // A '[' followed by a digit marks a name that tells the reader nothing, so a fixed text stands
  // in for it.
  if (name.size() > 1 && name[0] == '[' && name[1] >= '0' && name[1] <= '9') return "[anonymous]";
  const char* local = hier_local_name(name.c_str());
  if (*local == '*' || *local == '[') ++local;
  std::string text(local);
  if (std::size_t lt = text.find('<'); lt != std::string::npos) text[lt] = ' ';
  if (std::size_t cut = text.find_first_of(">]"); cut != std::string::npos) text.resize(cut);
  return text;
}

}  // namespace

// Sums the literals of nodes whose function lies between AND and complex in the constants' order;
// the other functions cost nothing. A null network costs 0.
int32_t network_literal_cost(network_record* network) {
  if (!network) return 0;
  int32_t literals = 0;
  for (node_record* node : list_to_vector<node_record*>(network->nodes)) {
    int function = node_function(node);
    if (function >= NODE_FUNC_AND && function <= NODE_FUNC_COMPLEX) literals += node_num_literal(node);
  }
  return literals;
}

// Gives each model a counter block and sets its pending count to the number of live instances
// placed in it. May be called again: old blocks are released first.
void statistics_prepare(Ph_network_t* design) {
  if (!design || !design->models) return;
  std::vector<blif_model*> models = blif_models_in(design->models);
  int32_t total = 0;
  for (blif_model* model : models) {
    mem_release(model->statistics);
    model->statistics = static_cast<int32_t*>(mem_alloc_array(BLIF_STATISTICS_COUNTERS, sizeof(int32_t)));
    model->pending_count = 0;
  }
  // A second loop, because a parent may come after its child in the list and its count must not be
  // cleared once counting has begun.
  for (blif_model* model : models) {
    for (blif_instance* instance : model_live_instances(model)) {
      ++total;
      blif_model* parent = nullptr;
      if (hash_table_lookup(design->models, instance->parent_name, &parent)) parent->pending_count++;
    }
  }
  blif_model* top = top_model_of(design);
  // A top model in which no instance was found gets the count of all instances. No instance hands
  // up into it, so with any instances at all it stays pending, and statistics_report adds its own
  // network after the loop.
  if (top && models.size() > 1 && top->pending_count == 0) top->pending_count = total;
}

void statistics_report(Ph_network_t* design, int lut_flag) {
  if (!design || !design->models) return;
  std::vector<blif_model*> models = blif_models_in(design->models);
  for (blif_model* model : models)
    if (!model->statistics) return;  // not prepared
  std::unordered_set<blif_model*> done;
  // A pass that handles no model ends the loop: a top model whose pending
  // count cannot reach zero would otherwise keep it going for ever.
  for (bool handled = true; handled && done.size() < models.size();) {
    handled = false;
    for (blif_model* model : models) {
      // A model with a network waits until the models placed in it have handed up; black boxes
      // have nothing to wait for. The work thus runs from the leaves to the top.
      if (done.count(model) || (model->network && model->pending_count != 0)) continue;
      hand_up(design, model);
      done.insert(model);
      handled = true;
    }
  }
  blif_model* top = top_model_of(design);
  // A top model the loop could not reach adds its own network to whatever was handed up to it.
  if (top && !done.count(top)) count_own_network(top->statistics, top->network->GetNetwork());
  if (top) {
    const int32_t* s = top->statistics;
    // Two literals count as one two-input gate, rounded down: 7 literals give 3 gates.
    int32_t area = lut_flag ? s[STAT_LUTS] : s[STAT_LITERALS] / 2;
    print_statistics(s + STAT_FLIP_FLOPS, s + STAT_LATCHES, s[STAT_TRISTATES], s[STAT_CRITICAL], s[STAT_FEEDBACK],
                     s[STAT_MACROCELLS], area, lut_flag);
  }
  // The counters are gone after a report, so another one needs statistics_prepare again.
  for (blif_model* model : models) {
    mem_release(model->statistics);
    model->statistics = nullptr;
  }
}

// Lines whose count is zero are left out.
void print_statistics(const int32_t* flip_flops, const int32_t* latches, int32_t tristates, int32_t critical_paths,
                      int32_t feedback_paths, int32_t macrocells, int32_t area, int lut_flag) {
  if (tristates) msg_print_d("   tri-states = %d\n", tristates);
  print_register_group(flip_flops, flip_flop_texts);
  print_register_group(latches, latch_texts);
  if (critical_paths) msg_print_d("   attribute critical paths = %d\n", critical_paths);
  if (feedback_paths) msg_print_d("   combinational feedback paths = %d\n", feedback_paths);
  if (macrocells) msg_print_d("   macrocell instances = %d\n", macrocells);
  if (area)
    msg_print_d(lut_flag ? "   combinational logic area estimate = %d LUTs\n"
                         : "   combinational logic area estimate = %d two input gates\n",
                area);
}

int32_t check_output_constraints(network_record* network, int numbered, const char** text) {
  report_text.clear();
  *text = nullptr;
  int32_t violations = 0;
  for (latch_record* latch : list_to_vector<latch_record*>(network->latches)) {
    // Stops after eleven violations, so a result of 11 means eleven or more.
    if (violations == 11) break;
    if (!is_tristate(latch) || drives_true_po(network, latch->output)) continue;
    ++violations;
    if (latch->source_file) report_text += std::string(latch->source_file) + " line " + std::to_string(latch->source_line);
    report_text += numbered ? " # 16531: " : " # 531: ";
    report_text += "Constraint: Tristate buffer ";
    const char* name = latch->output->name ? latch->output->name : "";
    // Names that start with '[' are left out of the message.
    if (name[0] != '[') report_text += "'" + report_name(name, ">") + "' ";
    report_text += "drives a logic gate, it must drive a port.\n";
  }
  // Points into the shared report buffer: valid until the next constraint check or structure
  // report. It stays null when there is no violation.
  if (violations) *text = report_text.c_str();
  return violations;
}

// Lists the top network's latches in order, then the macrocell instances. The text belongs to the
// shared buffer, so copy it before asking for another report. Without a design or top network it
// is empty.
const char* inferred_structure_report(Ph_network_t* design) {
  report_text.clear();
  if (!design || !design->top) return report_text.c_str();
  network_record* network = design->top->GetNetwork();
  for (latch_record* latch : list_to_vector<latch_record*>(network->latches)) {
    const char* label = structure_label(latch->kind);
    if (!label) continue;
    report_text += label;
    report_text += structure_codes(latch);
    report_text += structure_name(latch);
    if (latch->source_file)
      report_text += "        " + std::string(latch->source_file) + " line " + std::to_string(latch->source_line);
    report_text += '\n';
  }
  for (blif_model* model : design->models ? blif_models_in(design->models) : std::vector<blif_model*>{}) {
    // Only models without a network are listed, and of their instances those in macro or pmacro
    // form.
    if (model->network) continue;
    for (blif_instance* instance : model_live_instances(model))
      if (instance->form == BLIF_FORM_MACRO || instance->form == BLIF_FORM_PMACRO)
        report_text += std::string("       macrocell:          ") + instance->model_name + "\n";
  }
  return report_text.c_str();
}

bool node_is_macrocell(blif_model* model) {
  dyn_array* attributes = model->attributes;
  for (int i = 0; attributes && i < array_count(attributes); ++i) {
    auto* attribute = array_get<blif_attribute*>(attributes, i);
    // The attribute name may be in any case, but the value must be exactly "1".
    if (attribute->name && strcasecmp(attribute->name, "macrocell") == 0 && attribute->kind == 4 && attribute->value &&
        std::strcmp(attribute->value, "1") == 0)
      return true;
  }
  return false;
}

// Makes set_node_name available outside: the node takes ownership of the string, and its clock and
// the network's name table follow. Instance formals do not.
void node_set_name(node_record* node, char* name) { set_node_name(node, name); }

// The result is a separate list in the model's order, without the instances marked as removed.
std::vector<blif_instance*> model_live_instances(blif_model* model) {
  std::vector<blif_instance*> live;
  for (blif_instance* instance : list_to_vector<blif_instance*>(model->instances))
    if (!instance->removed) live.push_back(instance);
  return live;
}
