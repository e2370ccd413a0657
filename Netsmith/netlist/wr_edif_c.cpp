/*
 * Writes a prepared design as EDIF 2 0 0 text: a header, a library of cell declarations, a cell
 * for each model that has a network, and the closing design form. Write_Edif drives the run; it
 * binds the data, builds the writer, reports unmapped nodes, and then has header, libraries and
 * models written in that order. Two file-level objects are shared: the run-wide lookup tables, and
 * the scope of the model being written, which the net and instance helpers read instead of taking
 * parameters. Parentheses are opened in one method and closed in another, so a change to one of
 * them must keep the balance across the pair.
 */
#include "netlist/wr_edif_c.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

#include "frame/DynArray.h"
#include "frame/ErrorMsg_c.h"
#include "frame/LIST.h"
#include "frame/MemManage.h"
#include "frame/Processes.h"
#include "frame/ST.h"
#include "frame/syOptions.h"
#include "netlist/DesignAttribute.h"
#include "netlist/Ph_network.h"
#include "netlist/RD_blif_c.h"
#include "netlist/TechLibrary_c.h"
#include "netlist/edif_gen_c.h"
#include "netlist/edif_prep_c.h"
#include "netlist/syEdifVendor.h"
#include "netlist/wr_qz_c.h"
#include "netlist/wr_util_c.h"
#include "network/Latch_c.h"
#include "network/Net_seq_c.h"
#include "network/Network_util_c.h"
#include "network/Node_func_c.h"
#include "network/Nodeutil_c.h"
#include "network/fan_c.h"
#include "network/syLogicNetwork.h"
#include "vhdl/Namecmp_c.h"

namespace {

// Returns a pointer into the given string, not a copy, so it lives as long as the name does.
// "*clk" gives "clk", "clk" stays as it is, and null gives an empty string that can go straight to
// a format.
const char* strip_star(const char* name) {
  if (!name) return "";
  return *name == '*' ? name + 1 : name;
}

edif_writer_state state;

// Releases the table and clears the caller's pointer, so a second call does nothing. Values are
// released first, and just for tables that own them; keys are left alone, since they are node or
// latch pointers that belong to the networks.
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

// What the tables and property lists hold on the heap has to be released before the assignment of
// a fresh state, which would otherwise drop the last pointers to it. The strings, vectors and maps
// inside the state clean up after themselves. The assignment also puts the indent back to its
// starting value.
void wr_edif_reset_globals() {
  edif_free_bus_ports();
  free_table(state.pairs, false);
  free_table(state.latch_names, true);
  free_table(state.tristate_pad_latches, false);
  free_table(state.inhibited_pads, false);
  for (auto& [node, properties] : state.net_properties) blif_attributes_free(properties);
  state = edif_writer_state{};
  edif_gen_reset_globals();
}

// Null means the port is not half of an inout pair, or that no pairs were recorded. Callers pass
// either half: an output gives its input half and an input gives its output half.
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

// The table owns a copy of each name and is created on the first call. A latch that already has an
// entry gets its copy replaced in place through the slot, so a pointer fetched earlier with
// edif_latch_table_name is no longer valid after a rename.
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

// A name set for the run wins over the node's own name. Without one, a leading '*' is dropped, so
// "*n1" is written as "n1"; a nameless node gives an empty string.
std::string edif_net_name(const node_record* node) {
  auto found = state.net_names.find(node);
  if (found != state.net_names.end()) return found->second;
  const char* name = node->name ? node->name : "";
  return name[0] == '*' ? name + 1 : name;
}

// Stays empty until the first edif_set_net_name call, which lets a caller tell that the naming
// step has not happened yet. edif_net_name, in contrast, would already answer with the node's own
// name.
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

// A recorded driver can have a null value node, so the return value tells that the node is listed
// and *value tells what it is driven by. driver_with_node below asks for both.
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

// ---- Text primitives ----

void edif_newline(std::FILE* file) {
  // Indents by one blank for each form opened through edif_open and not yet closed. Forms written
  // as plain text do not count, which is why complete one-line forms leave the depth alone.
  text_putc_wrapped(file, '\n');
  for (int32_t i = 0; i < state.indent; ++i) text_putc_wrapped(file, ' ');
}

void edif_open(std::FILE* file) {
  text_put_wrapped(file, "(");
  ++state.indent;
}

// The depth drops before the parenthesis is written and no line break is added, so the parenthesis
// follows the last text directly. Each call must match one edif_open, possibly made in another
// method.
void edif_close(std::FILE* file) {
  --state.indent;
  text_put_wrapped(file, ")");
}

void edif_newline_open(std::FILE* file) {
  edif_newline(file);
  edif_open(file);
}

void edif_line(std::FILE* file, const char* text) {
  edif_newline(file);
  text_printf_wrapped(file, "(%s)", text);
}

// Null stands for a kind with no EDIF word. The port writers turn that into an internal error
// instead of printing a port without a direction.
const char* edif_direction_word(int32_t kind) {
  switch (kind) {
    case PIN_INPUT: return "INPUT";
    case PIN_OUTPUT: return "OUTPUT";
    case PIN_INOUT: return "INOUT";
    default: return nullptr;
  }
}

// EDIF strings carry special characters as their decimal code between percent signs. The quote
// (34) would end the string and the percent sign (37) would start a code, so both are replaced:
// a"b% becomes a%34%b%37%. Apply it once, and just to text that goes between quotes, as a second
// pass would encode the percent signs again.
std::string edif_string(const char* text) {
  std::string out;
  for (const char* p = text ? text : ""; *p; ++p) {
    if (*p == '%')
      out += "%37%";
    else if (*p == '"')
      out += "%34%";
    else
      out += *p;
  }
  return out;
}

// One leading sign is accepted, but at least one digit must follow: "+12" and "007" pass, while
// "-", "", "1.5" and null fail. The size of the number is not checked.
bool edif_is_integer(const char* text) {
  if (!text) return false;
  if (*text == '-' || *text == '+') ++text;
  if (!*text) return false;
  for (; *text; ++text)
    if (*text < '0' || *text > '9') return false;
  return true;
}

void edif_write_properties(ewBaseVendor* vendor, dyn_array* attributes) {
  // Runs from the last entry to the first, so properties come out in the reverse of the list's
  // order. A null list starts at -1 and writes nothing. Strings are escaped and written here; the
  // other kinds are left to the vendor, which may format them in its own way.
  for (int i = attributes ? array_count(attributes) - 1 : -1; i >= 0; --i) {
    auto* a = array_get<blif_attribute*>(attributes, i);
    if (!a || !a->name) continue;
    switch (a->kind) {
      case BLIF_ATTRIBUTE_STRING:
        edif_newline(vendor->text_file);
        text_printf_wrapped(vendor->text_file, "(property %s (string \"%s\"))", a->name, edif_string(a->value).c_str());
        break;
      case BLIF_ATTRIBUTE_SCALAR: vendor->WriteIntegerProperty(a->name, a->value); break;
      case BLIF_ATTRIBUTE_BIT_STRING: vendor->WriteStringProperty(a->name, a->value); break;
      case BLIF_ATTRIBUTE_BOOLEAN: vendor->WriteBooleanProperty(a->name, a->value); break;
      default: break;
    }
  }
}

// ---- The writer ----

namespace {

// What writing the current model needs besides the model.
struct ModelScope {
  blif_model* model = nullptr;
  network_record* network = nullptr;
  bool top = false;
  // Also serves as the flag that pads are active: the net code tests this pointer against null. It
  // stays null for every model but the top, so inner cells are written without pads.
  hash_table* pad_table = nullptr;  // the I/O-buffer table while the top is written
  int32_t pad_style = PAD_STYLE_NONE;
  bool pad_instances = false;       // pads active and the library has pad cells
  // Filled by edif_write_pad_instance and read by port_ref. A port found here is reached through
  // its pad instance and that pad's pin instead of through a port of the cell.
  std::unordered_map<const node_record*, std::string> pad_instance, pad_pin;
};

// Set at the start of write_networks for a model with a network and cleared at its end. The
// helpers below depend on it, so calling them outside that span finds no model or network.
ModelScope scope;

std::string net_name(const node_record* node) { return edif_net_name(node); }

std::FILE* out(ewBaseVendor* vendor) { return vendor->text_file; }

// The node table links a network's input or output node to the instance whose pin it stands for.
// Such a node looks like a port of the model but is an internal connection, so it gets no port
// line and no pad.
bool is_instance_pin(const node_record* node) {
  return scope.model && scope.model->node_table && hash_table_contains(scope.model->node_table, node);
}

blif_instance* instance_of_pin(const node_record* node) {
  blif_instance* instance = nullptr;
  if (scope.model && scope.model->node_table) hash_table_lookup(scope.model->node_table, node, &instance);
  return instance;
}

// Formals and actuals are parallel arrays, so the index of the node among the actuals picks the
// pin name. The first match counts, and a node that is not connected to the instance gives an
// empty string.
const char* formal_of(const blif_instance* instance, const node_record* node) {
  for (int i = 0; instance->actuals && i < array_count(instance->actuals); ++i)
    if (array_get<node_record*>(instance->actuals, i) == node) return strip_star(array_get<char*>(instance->formals, i));
  return "";
}

bool true_pi(const node_record* n) { return n->type == NODE_PRIMARY_INPUT && network_is_true_pi(scope.network, n); }
bool true_po(const node_record* n) { return n->type == NODE_PRIMARY_OUTPUT && network_is_true_po(scope.network, n); }
bool inout_input_half(const node_record* n) { return n->type == NODE_PRIMARY_INPUT && edif_pair_partner(n); }
bool rename_allowed() { return !state.no_rename; }
bool driver_with_node(const node_record* node) {
  node_record* value = nullptr;
  return edif_is_tristate_driver(node, &value) && value;
}
bool tristate_driver(const node_record* node) { return edif_is_tristate_driver(node, nullptr); }
bool is_tristate(const latch_record* l) { return l->kind == LATCH_TRISTATE_HIGH || l->kind == LATCH_TRISTATE_LOW; }
// The comparison depends on the enum order: kinds up to LATCH_FALLING_EDGE are treated as ordinary
// registers with data, clock and init pins. The same test appears in latch_terminal_loads and
// edif_write_library_cell, so a new kind must be placed with all three in mind.
bool is_register(const latch_record* l) {
  return l->kind <= LATCH_FALLING_EDGE || l->kind == LATCH_TRISTATE_HIGH || l->kind == LATCH_TRISTATE_LOW ||
         l->kind == LATCH_KE;
}
// This is the instance name of the register. edif_instances declares it and the net code refers to
// it, so both must get it from here or the references would point at an instance that is not
// declared.
const char* latch_name(const latch_record* l) {
  return l->signal_name ? l->signal_name : l->output ? strip_star(l->output->name) : "";
}

template <class Fn>
void each_latch(network_record* network, Fn fn) {
  for (list_item* item = network->latches ? network->latches->first : nullptr; item; item = item->next)
    fn(static_cast<latch_record*>(item->data));
}
template <class Fn>
void each_node(linked_list* list, Fn fn) {
  for (list_item* item = list ? list->first : nullptr; item; item = item->next) fn(static_cast<node_record*>(item->data));
}

// Gives the first match in list order. Several tristate latches can share one output, so
// write_driver goes through the list again to pick up the others.
latch_record* latch_with_output(network_record* network, const node_record* output) {
  latch_record* found = nullptr;
  each_latch(network, [&](latch_record* l) {
    if (!found && l->output == output) found = l;
  });
  return found;
}

// The cell name as an EDIF identifier: characters that are not letters,
// digits or '_' become '_' (the cell header carries the original).
std::string cell_identifier(const char* name) {
  // "add<3>" becomes "add_3_". The cast to unsigned char matters because isalnum is undefined for
  // negative values, which plain char can hold for bytes above 127.
  std::string id(name ? name : "");
  for (char& c : id)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') c = '_';
  return id;
}

const char* pin_or_fail(const char* pin, const char* what) {
  if (!pin) msg_internal_error(vformat("EDIF: %s has no pin of that kind", what).c_str(), nullptr);
  return pin;
}

// One net's port references, each written once.
struct NetRefs {
  ewWriter* writer;
  // Pairs of pin and instance already written for this net. Different paths in write_loads can
  // reach the same pin, for example an inout partner's buffer input, and this set drops the
  // repeats.
  std::set<std::pair<std::string, std::string>> written;
  // Input halves whose loads were already merged into this net. It ends the recursion between
  // write_loads and partner_loads when an input half feeds its own output half.
  std::set<const node_record*> partner_loads;
  // An empty instance: a port of the cell.
  void ref(const std::string& pin, const std::string& instance) {
    if (!written.insert({pin, instance}).second) return;
    writer->WritePortRef(pin.c_str(), instance.empty() ? nullptr : instance.c_str());
  }
};

// With pads instantiated, the cell itself has no ports, so the net must end at the pad's pin. This
// needs edif_write_pad_instances to have run before any net is written.
void port_ref(NetRefs& refs, const node_record* p) {
  auto it = scope.pad_instance.find(p);
  if (it != scope.pad_instance.end())
    refs.ref(scope.pad_pin[p], it->second);
  else
    refs.ref(strip_star(p->name), "");
}

const LibraryCell* cell_or_fail(const node_record* x) {
  const LibraryCell* cell = node_cell(x);
  if (!cell) msg_internal_error(vformat("EDIF: node %s has no cell", x->name ? x->name : "").c_str(), nullptr);
  return cell;
}

// A mapped node's instance carries the same name as the net it drives. edif_instances declares it
// with net_name(node), so the reference has to use net_name as well.
void cell_output(NetRefs& refs, const node_record* x) { refs.ref(cell_or_fail(x)->output_pin, net_name(x)); }

// The fanin position is used directly as the index into the cell's pins, so a node's fanins must
// be in the library's pin order. Buffers on ports use position 0.
void cell_input(NetRefs& refs, const node_record* x, int32_t i) {
  const LibraryCell* cell = cell_or_fail(x);
  if (i >= cell->input_count) msg_internal_error("EDIF: cell input out of range", nullptr);
  refs.ref(cell->input_pins[i], net_name(x));
}

// Adds the instances recorded as further drivers of this node, so that they land on the same net
// as the tristate latches. A node without an entry adds nothing.
void shared_tristate_refs(NetRefs& refs, const node_record* n) {
  auto found = state.shared_tristates.find(n);
  if (found == state.shared_tristates.end()) return;
  for (blif_instance* instance : found->second) refs.ref(formal_of(instance, n), instance->instance_name ? instance->instance_name : "");
}

// Looks up which latch terminals a network output feeds. The tests are independent and not an else
// chain, because one signal may drive several terminals of a latch, or terminals of many latches,
// and each needs its own reference.
void latch_terminal_loads(NetRefs& refs, const node_record* f) {
  each_latch(scope.network, [&](latch_record* l) {
    const LibraryRegister* row = latch_register(l);
    if (!row) return;
    const char* name = latch_name(l);
    if (l->kind <= LATCH_FALLING_EDGE) {
      if (f == l->input) refs.ref(pin_or_fail(row->d_pin, row->name), name);
      if (f == l->control) refs.ref(pin_or_fail(row->clock_pin, row->name), name);
      if (f == l->clock_enable) refs.ref(pin_or_fail(row->enable_pin, row->name), name);
      if (f == l->init) {
        // The initial value decides what the first init signal does. Zero or
        // LATCH_INIT_ASYNC_CLEAR leads to the clear pin, the rest to preset. With
        // LATCH_INIT_ASYNC_BOTH, init takes the default branch to preset, and init2 goes to clear
        // below, so both pins end up connected.
        switch (l->initial_value) {
          case 0:
          case LATCH_INIT_ASYNC_CLEAR: refs.ref(pin_or_fail(row->clear_pin, row->name), name); break;
          case 7:
            refs.ref(pin_or_fail(row->preset_pin, row->name), name);
            // Value 7 ties the signal to a second pin as well. edif_write_library_cell declares A3
            // for the same value; the two places must agree, or the net would refer to a port the
            // cell does not have.
            refs.ref("A3", name);
            break;
          default: refs.ref(pin_or_fail(row->preset_pin, row->name), name); break;
        }
      }
      if (f == l->init2) refs.ref(pin_or_fail(row->clear_pin, row->name), name);
    } else if (is_tristate(l)) {
      if (f == l->input) refs.ref(pin_or_fail(row->d_pin, row->name), name);
      // For a tristate driver the row's clock pin holds the enable, so the control signal goes
      // there.
      if (f == l->control) refs.ref(pin_or_fail(row->clock_pin, row->name), name);
    } else if (l->kind == LATCH_KE) {
      if (f == l->input) refs.ref(pin_or_fail(row->d_pin, row->name), name);
    }
  });
}

void write_loads(ewBaseVendor* vendor, NetRefs& refs, node_record* n);

void partner_loads(ewBaseVendor* vendor, NetRefs& refs, node_record* partner) {
  // An input half that fans out to its own output half would loop.
  if (!refs.partner_loads.insert(partner).second) return;
  write_loads(vendor, refs, partner);
}

// Writes every pin the node feeds. It may call itself through partner_loads when an inout port's
// input half has no net of its own; its loads then join the net being written, with the same
// NetRefs, so repeats are still caught.
void write_loads(ewBaseVendor* vendor, NetRefs& refs, node_record* n) {
  // The two styles differ on purpose of use: the vendor's original style holds for every model,
  // while the scope's style is PAD_STYLE_NONE below the top. Tests on wps therefore cannot succeed
  // in inner cells, whereas tests on ops can.
  const int32_t ops = vendor->original_pad_style;
  const int32_t wps = scope.pad_style;
  const bool pads = scope.pad_table != nullptr;
  // An output node has its own net just when it holds a buffer cell. That net links the buffer to
  // the port, and in the PADS style also to the input buffer of an inout port, so no fanouts are
  // visited.
  if (n->type == NODE_PRIMARY_OUTPUT) {
    node_record* partner = edif_pair_partner(n);
    if (wps == PAD_STYLE_PADS && partner && node_cell(partner)) cell_input(refs, partner, 0);
    port_ref(refs, n);
    return;
  }
  std::vector<fanout_entry> fanouts;
  node_visit_fanouts(n, [&](const fanout_entry* e) { fanouts.push_back(*e); });
  for (const fanout_entry& e : fanouts) {
    node_record* f = e.fanout;
    node_record* partner = edif_pair_partner(f);
    // The order of these cases matters. An output that is not a true port feeds latch terminals; a
    // true one may be an instance pin, then an output buffer, and finally a bare port. With a
    // buffer, this net ends at the buffer's input, and the port is on the buffer's own net.
    if (!true_po(f)) {
      if (f->type == NODE_PRIMARY_OUTPUT) {
        latch_terminal_loads(refs, f);
      } else {
        // Constants and port nodes fall outside this range, which depends on the order of the
        // function enum. For gates, the position of the fanout entry names the pin.
        int32_t function = node_function(f);
        if (function >= NODE_FUNC_BUFFER && function <= NODE_FUNC_COMPLEX) cell_input(refs, f, e.position);
      }
    } else if (blif_instance* instance = instance_of_pin(f)) {
      refs.ref(formal_of(instance, f), instance->instance_name ? instance->instance_name : "");
    } else if (node_cell(f)) {
      cell_input(refs, f, 0);
    } else {
      port_ref(refs, f);
      // For an inout port without an output cell, the input side hangs on this same net. With an
      // inhibited pad the loads of the input half are joined directly; with a buffered tristate
      // driver the net goes to the input of the partner's cell. The PADS test below may name the
      // same pin, which NetRefs writes once.
      if (edif_is_inhibited_pad(f) && partner)
        partner_loads(vendor, refs, partner);
      else if (ops == PAD_STYLE_BUFFERS && partner && tristate_driver(f) && node_cell(partner))
        cell_input(refs, partner, 0);
      if (wps == PAD_STYLE_PADS && partner && node_cell(partner)) cell_input(refs, partner, 0);
    }
    // The input half of an inout port joins the net of its output half.
    if (!pads && partner && f->type == NODE_PRIMARY_OUTPUT &&
        !(ops == PAD_STYLE_BUFFERS && tristate_driver(f)))
      partner_loads(vendor, refs, partner);
  }
}

// Writes what drives the net, which is one of a true input, a mapped node, or a latch whose output
// appears in the network as an input node. Tristate outputs can have several drivers, and all
// those found are written.
void write_driver(ewBaseVendor* vendor, NetRefs& refs, node_record* n) {
  const int32_t wps = scope.pad_style;
  const bool pads = scope.pad_table != nullptr;
  if (n->type == NODE_PRIMARY_INPUT && true_pi(n)) {
    node_record* partner = edif_pair_partner(n);
    if (blif_instance* instance = instance_of_pin(n)) {
      refs.ref(formal_of(instance, n), instance->instance_name ? instance->instance_name : "");
      shared_tristate_refs(refs, n);
      each_latch(scope.network, [&](latch_record* l) {
        if (is_tristate(l) && l->output == n && latch_register(l)) refs.ref(latch_register(l)->q_pin, latch_name(l));
      });
    } else if (partner && ((wps == PAD_STYLE_BUFFERS) || driver_with_node(partner))) {
      // The input half of a buffered inout port is read back through the tristate register that
      // drives the output half. When the output's fanin is such a latch, its second output drives
      // this net; otherwise the input's own cell does, if it has one.
      node_record* driver = partner->fanin_count > 0 ? partner->fanin[0] : nullptr;
      latch_record* latch = driver ? latch_with_output(scope.network, driver) : nullptr;
      if (latch && latch_register(latch))
        refs.ref(pin_or_fail(latch_register(latch)->second_output, latch_register(latch)->name), latch_name(latch));
      else if (node_cell(n))
        cell_output(refs, n);
    } else if (!pads || !node_cell(n)) {
      port_ref(refs, n);
    } else {
      cell_output(refs, n);
    }
    return;
  }
  if (n->type != NODE_PRIMARY_INPUT) {
    int32_t function = node_function(n);
    // With a library that names a vcc net, constants need no driving cell, so no cell output is
    // referenced. edif_check_bindings accepts unmapped constants under the same condition; keep
    // the two tests alike, or cell_output would fail on a node the check let through.
    bool tied = vendor->library.vcc_name && (function == NODE_FUNC_CONSTANT_0 || function == NODE_FUNC_CONSTANT_1);
    if (!tied) cell_output(refs, n);
    return;
  }
  latch_record* latch = latch_with_output(scope.network, n);
  if (!latch || !latch_register(latch)) return;
  refs.ref(latch_register(latch)->q_pin, latch_name(latch));
  // An ordinary register is the sole driver of its output, so the search ends here. Tristate
  // latches may share the node, and the loop below adds the rest without repeating the one already
  // written.
  if (!is_tristate(latch)) return;
  each_latch(scope.network, [&](latch_record* l) {
    if (l != latch && is_tristate(l) && l->output == n && latch_register(l)) refs.ref(latch_register(l)->q_pin, latch_name(l));
  });
  shared_tristate_refs(refs, n);
}

// Decides whether a node gets a net of its own. An output without a buffer lies on its driver's
// net, and the input half of an inout port can lie on the net of its output half. Writing those
// again would list the same pins in two nets. Nodes without fanout have nothing to join.
bool net_written(ewBaseVendor* vendor, node_record* n) {
  const bool pads = scope.pad_table != nullptr;
  if (n->type == NODE_PRIMARY_OUTPUT) return pads && true_po(n) && !is_instance_pin(n) && node_cell(n);
  node_record* partner = n->type == NODE_PRIMARY_INPUT ? edif_pair_partner(n) : nullptr;
  if (partner) {
    // Without pads, the input half is folded into the output half's net, except in the BUFFERS
    // style with a tristate driver that has a value node. This goes with the merging at the end of
    // the loop in write_loads, so the two conditions should be changed together.
    bool joined = !pads && (vendor->original_pad_style != PAD_STYLE_BUFFERS || !driver_with_node(partner));
    if (joined || edif_is_inhibited_pad(n) ||
        (scope.pad_style == PAD_STYLE_BUFFERS && edif_is_tristate_pad_output(partner)))
      return false;
  }
  return node_num_fanout(n) > 0;
}

// Leaves two forms open, "net" and inside it "joined". The caller closes "joined" after the port
// references, may add properties, and then closes the net. A source name is carried as a rename
// unless renames are switched off.
void net_header(ewBaseVendor* vendor, const char* name, const char* source) {
  std::FILE* f = out(vendor);
  edif_newline_open(f);
  if (source && rename_allowed())
    text_printf_wrapped(f, "net (rename %s \"%s\") ", name, edif_string(source).c_str());
  else
    text_printf_wrapped(f, "net %s ", name);
  edif_open(f);
  text_put_wrapped(f, "joined");
}

const char* bus_name(const node_record* node) {
  const edif_bus_port* bus = edif_bus_port_of(node);
  return bus ? bus->full_name.c_str() : nullptr;
}

void edif_write_net(ewWriter* writer, node_record* n) {
  ewBaseVendor* vendor = writer->vendor;
  if (!net_written(vendor, n)) return;
  const bool pads = scope.pad_table != nullptr;
  if (n->type == NODE_PRIMARY_OUTPUT) {
    net_header(vendor, strip_star(n->name), bus_name(n));
  } else {
    node_record* port = nullptr;
    const char* source = nullptr;
    // A net takes the full bus name of the port it touches, so the bit can be recognised in the
    // output. With pads active, an input feeding exactly one unbuffered port takes that port's
    // name; failing that, an unbuffered true input takes its own.
    if (n->type == NODE_PRIMARY_INPUT && pads &&
        node_num_unkept_true_po_fanout(scope.model->node_table, n, &port) == 1 && !node_cell(port))
      source = bus_name(port);
    if (!source && true_pi(n) && !is_instance_pin(n) && pads && !node_cell(n)) source = bus_name(n);
    net_header(vendor, net_name(n).c_str(), source);
  }
  writer->BeginNet(n);
  // A fresh set for each net, since a pin must be unique within one net and not over the cell. The
  // driver is written before the loads.
  NetRefs refs{writer, {}, {}};
  write_driver(vendor, refs, n);
  write_loads(vendor, refs, n);
  edif_close(out(vendor));
  // Properties belong to the net and not to its list of references, so they come after "joined" is
  // closed and before the net is.
  if (dyn_array* properties = edif_net_properties(n)) edif_write_properties(vendor, properties);
  edif_close(out(vendor));
}

// The outer net of a buffered input, from the port to input 0 of the buffer. The inner net, from
// the buffer's output to the logic, is written by edif_write_net. Inout ports return early where
// the outer connection is not this method's to write, as in the PADS style, where write_loads adds
// the buffer to the output's net.
void edif_write_pad_net(ewWriter* writer, node_record* n) {
  ewBaseVendor* vendor = writer->vendor;
  node_record* partner = edif_pair_partner(n);
  if (scope.pad_style == PAD_STYLE_PADS && partner) return;
  if (partner && scope.pad_style == PAD_STYLE_BUFFERS && edif_is_tristate_pad_output(partner)) return;
  if (edif_is_inhibited_pad(n)) return;
  net_header(vendor, strip_star(n->name), bus_name(n));
  NetRefs refs{writer, {}, {}};
  port_ref(refs, n);
  cell_input(refs, n, 0);
  edif_close(out(vendor));
  edif_close(out(vendor));
}

void write_hdl_source(std::FILE* f, const char* file, int32_t line) {
  if (!file) return;
  edif_newline(f);
  text_printf_wrapped(f, "(property HDL_SOURCE (string \"%s : %d\"))", edif_string(file).c_str(), line);
}

// Declares all instances of the cell, from mapped nodes, from registers with a library row and
// from instances of other models. Their names must match the ones the nets use later.
void edif_instances(ewBaseVendor* vendor, blif_model* m) {
  std::FILE* f = out(vendor);
  each_node(scope.network->nodes, [&](node_record* node) {
    const LibraryCell* cell = node_cell(node);
    if (!cell) return;
    edif_newline(f);
    edif_open(f);
    text_printf_wrapped(f, "instance %s (viewref view_1 (cellRef %s))", net_name(node).c_str(),
                        cell_identifier(cell->name).c_str());
    vendor->WriteInstanceAttributes(node);
    vendor->WriteInstanceInit(node);
    edif_close(f);
  });
  each_latch(scope.network, [&](latch_record* l) {
    const LibraryRegister* row = latch_register(l);
    if (!is_register(l) || !row) return;
    edif_newline(f);
    edif_open(f);
    // The name recorded for the latch is kept as a rename when it differs from the instance name
    // under the VHDL comparison.
    const char* source = edif_latch_table_name(l);
    std::string cell = cell_identifier(row->name);
    if (source && vhdl_name_compare(source, latch_name(l)) != 0 && rename_allowed())
      text_printf_wrapped(f, "instance (rename %s \"%s\") (viewref view_1 (cellRef %s))", latch_name(l),
                          edif_string(source).c_str(), cell.c_str());
    else
      text_printf_wrapped(f, "instance %s (viewref view_1 (cellRef %s))", latch_name(l), cell.c_str());
    write_hdl_source(f, l->source_file, l->source_line);
    edif_write_properties(vendor, static_cast<dyn_array*>(l->attributes));
    edif_close(f);
  });
  // Instances are listed under the model they instantiate, not under the one they sit in. To find
  // the contents of m, every other model's list is searched for entries whose parent is m. The top
  // is skipped because nothing instantiates it.
  for (blif_model* x : blif_models_in(vendor->models)) {
    if (x == m) continue;
    if (x->network && x->network->GetNetwork() == vendor->top_network()) continue;
    // WriteInterface heads a model's cell with its network's name, so the reference uses that name
    // when there is a network. The model's own name can differ.
    const char* cell = x->network ? network_get_name(x->network->GetNetwork()) : x->name;
    for (list_item* item = x->instances ? x->instances->first : nullptr; item; item = item->next) {
      auto* instance = static_cast<blif_instance*>(item->data);
      if (instance->removed || !instance->parent_name || std::strcmp(instance->parent_name, m->name) != 0) continue;
      edif_newline(f);
      edif_open(f);
      // A parameterised macro's instance names its own cell (NameMacroCells).
      const char* own = instance->form == BLIF_FORM_PMACRO && instance->model_name ? instance->model_name : cell;
      text_printf_wrapped(f, "instance %s (viewref view_1 (cellRef %s))", instance->instance_name,
                          cell_identifier(own).c_str());
      write_hdl_source(f, instance->source_file, instance->source_line);
      edif_write_properties(vendor, instance->attributes);
      edif_close(f);
    }
  }
}

// The table ends at a row with a null name. The first row with the direction wins, and null tells
// the caller that the library has none.
const LibraryPad* pad_row(const VendorLibrary& library, int32_t direction) {
  for (const LibraryPad* row = library.pads; row && row->name; ++row)
    if (row->direction == direction) return row;
  return nullptr;
}

void edif_write_pad_instance(ewBaseVendor* vendor, node_record* port, const LibraryPad* row) {
  if (!row) msg_internal_error("EDIF: the library has no pad of that direction", nullptr);
  std::FILE* f = out(vendor);
  std::string name = edif_unique_name(scope.network, port->name, "_pad");
  // Recorded before the nets are written, since port_ref uses these entries to replace the port
  // with the pad's pin.
  scope.pad_instance[port] = name;
  scope.pad_pin[port] = row->pin;
  edif_newline_open(f);
  text_printf_wrapped(f, "instance %s (viewref view_1 (cellRef %s))", name.c_str(), cell_identifier(row->name).c_str());
  dyn_array* properties = nullptr;
  if (scope.model->net_attributes && hash_table_lookup(scope.model->net_attributes, port, &properties))
    edif_write_properties(vendor, properties);
  vendor->WritePinAttributes(strip_star(port->name));
  edif_close(f);
}

void edif_write_pad_instances(ewBaseVendor* vendor) {
  const VendorLibrary& library = vendor->library;
  // Directions are seen from the pad's pin. An input port needs a pad whose pin drives the design,
  // hence PIN_OUTPUT, and an output port needs one that takes a signal, hence PIN_INPUT. An inout
  // pair gets a single pad, made from its output half.
  each_node(scope.network->inputs, [&](node_record* port) {
    if (true_pi(port) && !is_instance_pin(port) && !inout_input_half(port))
      edif_write_pad_instance(vendor, port, pad_row(library, PIN_OUTPUT));
  });
  each_node(scope.network->outputs, [&](node_record* port) {
    if (true_po(port) && !is_instance_pin(port))
      edif_write_pad_instance(vendor, port, pad_row(library, edif_pair_partner(port) ? PIN_INOUT : PIN_INPUT));
  });
}

std::string upper(const char* text) {
  std::string s(text ? text : "");
  for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// Declares one library cell from r, a node that uses it. The ports follow from that sample as well
// as from the library row, so an enable pin appears if the sample latch has an enable. Nothing is
// written when r has neither a matching latch nor a cell.
void edif_write_library_cell(ewWriter* writer, const char* name, node_record* r) {
  ewBaseVendor* vendor = writer->vendor;
  std::FILE* f = out(vendor);
  // Tristate drivers of one output share it: the latch bound to this cell.
  latch_record* latch = nullptr;
  if (r->type == NODE_PRIMARY_INPUT && r->network)
    each_latch(r->network, [&](latch_record* l) {
      if (latch || l->output != r) return;
      if (latch_register(l) && std::strcmp(latch_register(l)->name, name) == 0) latch = l;
    });
  const LibraryRegister* row = latch ? latch_register(latch) : nullptr;
  const LibraryCell* cell = node_cell(r);
  if (!row && !cell) return;
  writer->WriteCellHeader(name);
  edif_newline_open(f);
  text_put_wrapped(f, "interface ");
  auto port = [&](const char* pin, int32_t kind) {
    if (pin) writer->WritePortLine(pin, kind);
  };
  if (row) {
    if (latch->kind <= LATCH_FALLING_EDGE) {
      port(row->q_pin, PIN_OUTPUT);
      port(row->d_pin, PIN_INPUT);
      port(row->clock_pin, PIN_INPUT);
      if (latch->clock_enable) port(row->enable_pin, PIN_INPUT);
      // Picks the same pins that latch_terminal_loads connects. LATCH_INIT_ASYNC_BOTH, for
      // instance, declares preset and clear, where init goes to the first and init2 to the second.
      switch (latch->initial_value) {
        case 0:
        case LATCH_INIT_ASYNC_CLEAR: port(row->clear_pin, PIN_INPUT); break;
        case 1:
        case LATCH_INIT_ASYNC_PRESET: port(row->preset_pin, PIN_INPUT); break;
        case LATCH_INIT_ASYNC_BOTH:
          port(row->preset_pin, PIN_INPUT);
          port(row->clear_pin, PIN_INPUT);
          break;
        case 7:
          port(row->preset_pin, PIN_INPUT);
          port(row->clear_pin, PIN_INPUT);
          port("A3", PIN_INPUT);
          break;
        default: break;
      }
    } else if (is_tristate(latch)) {
      // The main pin takes its direction from the library row, unlike the fixed PIN_OUTPUT of the
      // other registers, so a row can make it an inout pin.
      port(row->q_pin, row->q_direction);
      port(row->second_output, PIN_OUTPUT);
      port(row->d_pin, PIN_INPUT);
      port(row->clock_pin, PIN_INPUT);
    } else {
      port(row->q_pin, PIN_OUTPUT);
      port(row->d_pin, PIN_INPUT);
    }
  } else {
    int32_t function = node_function(r);
    // The three ranges depend on the enum order: port functions first, then constants, then gates.
    // Port buffers show one input at most, constants none, and gates as many as the sample has
    // fanins, limited by the pins of the cell.
    if (function <= NODE_FUNC_PRIMARY_OUTPUT) {
      port(cell->output_pin, PIN_OUTPUT);
      if (cell->input_count > 0) port(cell->input_pins[0], PIN_INPUT);
    } else if (function <= NODE_FUNC_CONSTANT_1) {
      port(cell->output_pin, PIN_OUTPUT);
    } else if (function <= NODE_FUNC_COMPLEX) {
      // Buffers and inverters are gates of one input here.
      port(cell->output_pin, PIN_OUTPUT);
      for (int32_t i = 0; i < r->fanin_count && i < cell->input_count; ++i) port(cell->input_pins[i], PIN_INPUT);
    }
  }
  // Closes the interface, then the view and the cell that WriteCellHeader left open.
  edif_close(f);
  edif_close(f);
  edif_close(f);
}

void edif_write_black_box_cell(ewWriter* writer, const char* name, blif_instance* instance) {
  ewBaseVendor* vendor = writer->vendor;
  std::FILE* f = out(vendor);
  writer->WriteCellHeader(name);
  edif_newline_open(f);
  text_put_wrapped(f, "interface ");
  int count = instance->formals ? array_count(instance->formals) : 0;
  const std::vector<std::string>* sources = edif_alien_port_names(instance);
  auto has_formal = [&](const std::string& formal) {
    for (int i = 0; i < count; ++i)
      if (formal == array_get<char*>(instance->formals, i)) return true;
    return false;
  };
  for (int i = 0; i < count; ++i) {
    const char* formal = array_get<char*>(instance->formals, i);
    // A starred formal is the second half of an inout pin and gets no port line. It still counts:
    // with formals "A" and "*A" and an input node on A, has_formal finds the star and the single
    // port A becomes INOUT.
    if (!formal || !*formal || *formal == '*') continue;
    auto* actual = instance->actuals && i < array_count(instance->actuals) ? array_get<node_record*>(instance->actuals, i) : nullptr;
    int32_t kind;
    if (actual) {
      // The direction flips between network and instance. An input node of the network is a signal
      // that comes out of the box, so the pin is an output of the cell; every other node feeds the
      // box.
      if (actual->type != NODE_PRIMARY_INPUT)
        kind = PIN_INPUT;
      else if (has_formal(std::string("*") + formal))
        kind = PIN_INOUT;
      else
        kind = PIN_OUTPUT;
    } else {
      if (instance->form == BLIF_FORM_PMACRO) continue;
      int32_t stored = instance->directions && i < array_count(instance->directions)
                           ? array_get<int32_t>(instance->directions, i)
                           : 0;
      // For an unconnected pin the stored direction decides: 0 is input, 1 is output, and other
      // values are taken as pin kinds as they stand. A missing entry reads as 0 and so gives an
      // input. Macros with parameters leave such pins out altogether.
      kind = stored == 0 ? PIN_INPUT : stored == 1 ? PIN_OUTPUT : stored;
    }
    const char* source = sources && std::size_t(i) < sources->size() ? (*sources)[std::size_t(i)].c_str() : nullptr;
    if (!edif_direction_word(kind))
      msg_internal_error(vformat("EDIF: port %s of %s has no direction", formal, name).c_str(), nullptr);
    // A '<' in the source name marks an element such as "D<3>", which is kept through a rename.
    // WriteRenamedPort leaves its form open, so it is closed here, while WritePortLine closes its
    // own.
    if (source && std::strchr(source, '<')) {
      writer->WriteRenamedPort(formal, source, kind);
      edif_close(f);
    } else {
      writer->WritePortLine(formal, kind);
    }
  }
  edif_close(f);
  edif_close(f);
  edif_close(f);
}

void edif_write_ports(ewWriter* writer, blif_model* m) {
  // The port form stays open after the first call so that properties can go inside it;
  // WritePortProperties closes it. The two calls must stay paired.
  auto one = [&](node_record* port, int32_t kind) {
    const char* name = strip_star(port->name);
    const edif_bus_port* bus = scope.top ? edif_bus_port_of(port) : nullptr;
    if (bus)
      writer->WriteRenamedPort(name, bus->full_name.c_str(), kind);
    else
      writer->WritePort(name, kind);
    writer->WritePortProperties(m, port);
  };
  each_node(scope.network->inputs, [&](node_record* port) {
    // Input halves of inout ports are left out because the output half below declares the pair
    // once, as INOUT.
    if (true_pi(port) && !is_instance_pin(port) && !inout_input_half(port)) one(port, PIN_INPUT);
  });
  each_node(scope.network->outputs, [&](node_record* port) {
    if (true_po(port) && !is_instance_pin(port)) one(port, edif_pair_partner(port) ? PIN_INOUT : PIN_OUTPUT);
  });
}

// One model's cell, once every model it instantiates is written.
void write_networks(ewWriter* writer, blif_model* m) {
  ewBaseVendor* vendor = writer->vendor;
  // -1 marks a model that is done. A model with a network waits until its count is zero, so the
  // cells it refers to come before it in the file. A model without a network writes nothing and
  // passes at once, just releasing its parents.
  if (m->placed_count < 0) return;
  if (m->network && m->placed_count != 0) return;
  if (m->network) {
    std::FILE* f = out(vendor);
    scope = ModelScope{};
    scope.model = m;
    scope.network = m->network->GetNetwork();
    scope.top = scope.network == vendor->top_network();
    if (scope.top) {
      scope.pad_table = vendor->io_buffers;
      scope.pad_style = vendor->library.pad_style;
    }
    scope.pad_instances = scope.pad_table && vendor->library.pads;
    if (scope.pad_instances) {
      // Declares the library's pad cells just before the top cell that uses them. The four closes
      // end the port, the interface, the view and the cell.
      for (const LibraryPad* row = vendor->library.pads; row->name; ++row) {
        writer->WriteCellHeader(row->name);
        edif_newline_open(f);
        text_put_wrapped(f, "interface");
        writer->WritePort(row->pin, row->direction);
        for (int i = 0; i < 4; ++i) edif_close(f);
      }
    }
    writer->WriteInterface(m);
    writer->WriteContents(m);
    scope = ModelScope{};
  }
  for (list_item* item = m->instances ? m->instances->first : nullptr; item; item = item->next) {
    auto* instance = static_cast<blif_instance*>(item->data);
    blif_model* parent = nullptr;
    if (!instance->parent_name || !hash_table_lookup(vendor->models, instance->parent_name, &parent))
      msg_internal_error("EDIF: an instance's parent model is missing", nullptr);
    // One step per instance, matching the count made in edif_write_models. A parent that holds
    // this model three times has its count lowered by three here.
    --parent->placed_count;
  }
  --vendor->remaining_models;
  m->placed_count = -1;
}

}  // namespace

// Empty here. edif_write_net calls it once "joined" is open and before the first reference, so
// text written at this point would land inside that form.
void ewWriter::BeginNet(node_record*) {}

void ewWriter::WriteHeader() {
  std::FILE* f = out(vendor);
  run_clock_time now = run_now();
  // The outermost form is written as plain text and is not counted in the indent. Together with
  // the library form at the end it stays open: WriteDesign closes the library, and the second
  // close in Close ends this one.
  text_printf_wrapped(f, "(EDIF %s", cell_identifier(vendor->design_name.c_str()).c_str());
  edif_line(f, "EDIFVersion 2 0 0");
  edif_line(f, "EDIFLevel 0");
  edif_line(f, "keywordMap (keywordLevel 0)");
  edif_newline_open(f);
  text_put_wrapped(f, "status");
  edif_open(f);
  text_put_wrapped(f, "Written");
  edif_newline(f);
  text_printf_wrapped(f, "(TimeStamp %d %d %d %d %d %d)", now.year, now.month, now.day, now.hour, now.minute,
                      now.second);
  edif_newline(f);
  text_printf_wrapped(f, "(Program \"Vennick\" (version \"%s\"))", edif_string(synth_version_text).c_str());
  edif_newline_open(f);
  text_printf_wrapped(f, "Comment \"%s\"", edif_string(synth_notice_text).c_str());
  edif_close(f);
  edif_close(f);
  edif_close(f);
  edif_newline_open(f);
  text_printf_wrapped(f, "library %s (EDIFLevel 0) (technology (numberdefinition))", vendor->library.name);
}

void ewWriter::WriteLibraries() {
  std::vector<std::pair<std::string, node_record*>> used;
  std::set<std::string> used_names;
  if (vendor->used_cells) {
    hash_generator* gen = hash_loop_start(vendor->used_cells);
    void* key = nullptr;
    void* value = nullptr;
    while (hash_loop_next(gen, &key, &value)) {
      used.emplace_back(static_cast<const char*>(key), static_cast<node_record*>(value));
      used_names.insert(static_cast<const char*>(key));
    }
  }
  // Hash order is not stable, so both lists are sorted by name to keep the output in a fixed
  // order.
  std::sort(used.begin(), used.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (auto& [name, r] : used) edif_write_library_cell(this, name.c_str(), r);
  std::vector<std::pair<std::string, blif_instance*>> boxes;
  if (vendor->black_box_cells) {
    hash_generator* gen = hash_loop_start(vendor->black_box_cells);
    void* key = nullptr;
    void* value = nullptr;
    while (hash_loop_next(gen, &key, &value)) {
      std::string name = static_cast<const char*>(key);
      // A box whose upper-case name is already a used cell is dropped, as the library would
      // otherwise declare it twice: "and2" gives way to "AND2". Only the box's name is converted,
      // so the match needs upper-case keys in the table of used cells.
      if (!used_names.count(upper(name.c_str()))) boxes.emplace_back(name, static_cast<blif_instance*>(value));
    }
  }
  std::sort(boxes.begin(), boxes.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  // The keys can go at this point because both lists hold their own string copies. The black-box
  // table is kept until all models are written.
  edif_free_used_cells(vendor);
  vendor->WriteGeneratorFiles();
  for (auto& [name, instance] : boxes) edif_write_black_box_cell(this, name.c_str(), instance);
}

// Leaves the cell and its view open, so a caller owes two closes beyond its own. The original name
// is added as a rename when it is no valid identifier, as with "add<3>" and "add_3_".
void ewWriter::WriteCellHeader(const char* name) {
  std::FILE* f = out(vendor);
  if (!name) name = "";
  edif_newline_open(f);
  std::string id = cell_identifier(name);
  if (id != name && rename_allowed())
    text_printf_wrapped(f, "cell (rename %s \"%s\") (celltype GENERIC) ", id.c_str(), edif_string(name).c_str());
  else
    text_printf_wrapped(f, "cell %s (celltype GENERIC) ", id.c_str());
  edif_open(f);
  text_put_wrapped(f, "view view_1 (viewType NETLIST)");
}

void ewWriter::WritePortLine(const char* name, int32_t kind) {
  WritePort(name, kind);
  edif_close(out(vendor));
}

// Closes its interface but leaves the cell and view open for WriteContents, which must follow.
// With pad instances the cell declares no ports, since the pads take their place.
void ewWriter::WriteInterface(blif_model* model) {
  std::FILE* f = out(vendor);
  WriteCellHeader(network_get_name(scope.network));
  edif_newline_open(f);
  text_put_wrapped(f, "interface");
  if (!scope.pad_instances) edif_write_ports(this, model);
  if (vendor->optimisation_goal != EDIF_GOAL_NONE && scope.top) vendor->AddModelProperties(model);
  edif_write_properties(vendor, model->attributes);
  vendor->WriteInterfaceExtras(model);
  edif_close(f);
}

void ewWriter::WriteRenamedPort(const char* name, const char* source, int32_t kind) {
  // Without renames the source name is lost and the plain port is written. Either way one form
  // stays open for the caller to close.
  if (!rename_allowed()) {
    WritePort(name, kind);
    return;
  }
  const char* direction = edif_direction_word(kind);
  if (!direction) msg_internal_error(vformat("EDIF: port %s has no direction", name).c_str(), nullptr);
  std::FILE* f = out(vendor);
  edif_newline_open(f);
  text_printf_wrapped(f, "port (rename %s \"%s\") (direction %s)", name, edif_string(source).c_str(), direction);
}

void ewWriter::WritePort(const char* name, int32_t kind) {
  const char* direction = edif_direction_word(kind);
  if (!direction) msg_internal_error(vformat("EDIF: port %s has no direction", name).c_str(), nullptr);
  std::FILE* f = out(vendor);
  edif_newline_open(f);
  text_printf_wrapped(f, "port %s (direction %s)", name, direction);
}

void ewWriter::WritePortProperties(blif_model* model, node_record* port) {
  std::FILE* f = out(vendor);
  dyn_array* properties = nullptr;
  if (model->net_attributes && hash_table_lookup(model->net_attributes, port, &properties))
    edif_write_properties(vendor, properties);
  if (scope.top) {
    // Records which bus the bit came from, with the bounds in declared order. For base D with
    // bounds 0 and 7, a descending bus gives D[7:0] and an ascending one D[0:7].
    if (const edif_bus_port* bus = edif_bus_port_of(port)) {
      const edif_bus_entry* e = bus->bus;
      edif_newline(f);
      text_printf_wrapped(f, "(property PortFromArray (string \"%s[%d:%d]\"))", edif_string(e->base.c_str()).c_str(),
                          e->ascending ? e->lowest : e->highest, e->ascending ? e->highest : e->lowest);
    }
    vendor->WritePinAttributes(strip_star(port->name));
  }
  edif_close(f);
}

void ewWriter::WritePortSeparator() {}

// Pad instances come first because they fill the table that port_ref reads while the nets are
// written. The three closes at the end finish the contents, and then the view and cell opened by
// WriteInterface.
void ewWriter::WriteContents(blif_model* model) {
  std::FILE* f = out(vendor);
  edif_newline_open(f);
  text_put_wrapped(f, "contents");
  if (scope.pad_instances) edif_write_pad_instances(vendor);
  edif_instances(vendor, model);
  each_node(scope.network->nodes, [&](node_record* n) { edif_write_net(this, n); });
  if (scope.pad_table)
    each_node(scope.network->inputs, [&](node_record* n) {
      if (hash_table_contains(scope.pad_table, n)) edif_write_pad_net(this, n);
    });
  edif_close(f);
  edif_close(f);
  edif_close(f);
}

// A null instance refers to a port of the cell being written; otherwise the pin belongs to the
// named instance within it.
void ewWriter::WritePortRef(const char* pin, const char* instance) {
  std::FILE* f = out(vendor);
  edif_newline(f);
  if (instance)
    text_printf_wrapped(f, "(portRef %s  (instanceRef %s))", pin, instance);
  else
    text_printf_wrapped(f, "(portRef %s)", pin);
}

void ewWriter::WriteDesign() {
  std::FILE* f = out(vendor);
  // Ends the library form opened by WriteHeader. The design form opened next stays open so that
  // the vendor's design properties go inside it; Close then ends the design and the whole file.
  edif_close(f);
  edif_newline(f);
  edif_open(f);
  // The design and its cell go by the cell's EDIF name.
  std::string design = cell_identifier(vendor->design_name.c_str());
  text_printf_wrapped(f, "design %s (cellRef %s (libraryRef %s))", design.c_str(), design.c_str(),
                      vendor->library.name);
}

void ewWriter::Close() {
  edif_close(out(vendor));
  edif_close(out(vendor));
}

void ewWriter::WriteModel(blif_model*) {}

// Writes cells in dependency order by counting. Take a top that holds A, which holds B, visited as
// A, B, top: the first pass writes B and brings A's count to zero, and the second writes A and
// then the top.
void edif_write_models(ewBaseVendor* vendor) {
  ewWriter* writer = vendor->writer;
  std::vector<blif_model*> models = blif_models_in(vendor->models);
  // Each model counts the instances placed inside it whose models are not
  // yet written.
  for (blif_model* m : models) m->placed_count = 0;
  for (blif_model* x : models)
    for (list_item* item = x->instances ? x->instances->first : nullptr; item; item = item->next) {
      auto* instance = static_cast<blif_instance*>(item->data);
      blif_model* parent = nullptr;
      if (!instance->parent_name || !hash_table_lookup(vendor->models, instance->parent_name, &parent))
        msg_internal_error("EDIF: an instance's parent model is missing", nullptr);
      ++parent->placed_count;
    }
  // The top goes last.
  std::stable_partition(models.begin(), models.end(), [&](blif_model* m) {
    // The stable partition moves the top behind the others and leaves their order as it was, so
    // the sequence of cells does not change otherwise.
    return !m->network || m->network->GetNetwork() != vendor->top_network();
  });
  vendor->remaining_models = int32_t(models.size());
  while (vendor->remaining_models != 0) {
    int32_t before = vendor->remaining_models;
    for (blif_model* m : models) write_networks(writer, m);
    // A pass that writes no model can make no progress later either, as no count has changed. That
    // happens when models contain each other in a circle, and without this test the loop would run
    // forever.
    if (vendor->remaining_models == before) msg_internal_error("EDIF: the models instantiate each other", nullptr);
  }
  edif_free_black_box_cells(vendor);
  writer->WriteDesign();
  vendor->WriteDesignProperties();
  writer->Close();
  text_putc_wrapped(vendor->text_file, '\n');
}

namespace {

// These tables own their key strings but not their values, which are nodes and instances that live
// elsewhere. The pointer is cleared, so the second release at the end of Write_Edif finds nothing
// to do.
void free_named_table(hash_table*& table) {
  if (!table) return;
  hash_generator* gen = hash_loop_start(table);
  void* key = nullptr;
  while (hash_loop_next(gen, &key)) mem_release(key);
  hash_table_free(table);
  table = nullptr;
}

}  // namespace

void edif_free_used_cells(ewBaseVendor* vendor) { free_named_table(vendor->used_cells); }
void edif_free_black_box_cells(ewBaseVendor* vendor) { free_named_table(vendor->black_box_cells); }

void edif_check_bindings(ewBaseVendor* vendor) {
  std::string text;
  int32_t count = 0;
  for (blif_model* m : blif_models_in(vendor->models)) {
    if (!m->network) continue;
    each_node(m->network->GetNetwork()->nodes, [&](node_record* node) {
      // Nodes without fanout are passed over here, while net_written also gives them no net.
      // Messages are collected over all models and reported together, so one run shows every
      // missing cell.
      if (node->type != NODE_INTERNAL || node_cell(node) || node_num_fanout(node) == 0) return;
      int32_t function = node_function(node);
      bool constant = function == NODE_FUNC_CONSTANT_0 || function == NODE_FUNC_CONSTANT_1;
      if (constant && vendor->library.vcc_name) return;
      text += vformat("# 480: Constraint: The %s library does not contain a cell for the node %s of %s.\n",
                      vendor->LibraryName().c_str(), edif_net_name(node).c_str(), m->name ? m->name : "");
      ++count;
    });
    each_latch(m->network->GetNetwork(), [&](latch_record* l) {
      // A latch passes if it is of a supported kind and has a library row. A kind that is_register
      // does not know is reported even when a row is bound to it.
      if (is_register(l) && latch_register(l)) return;
      text += vformat("# 480: Constraint: The %s library does not contain a cell for the latch %s of %s.\n",
                      vendor->LibraryName().c_str(), latch_name(l), m->name ? m->name : "");
      ++count;
    });
  }
  if (count > 0) msg_error_lines(text.c_str(), count);
}

void Write_Edif(ewBaseVendor* vendor, std::FILE* output, Ph_network_t* design, DesignAttribute* attributes,
                int32_t io_buffers, const char* output_name, int32_t clock_buffer_limit, int32_t select_level) {
  // The attribute list is the writer's to free, also when the run ends
  // inside.
  struct Owned {
    ewBaseVendor* vendor;
    DesignAttribute* attributes;
    ~Owned() {
      // The writer is already null after a normal run, and deleting null does nothing. The
      // vendor's pointer to the attribute list is cleared before the list is freed, so it is not
      // left pointing at released memory.
      delete vendor->writer;
      vendor->writer = nullptr;
      vendor->FreeTables();
      edif_free_used_cells(vendor);
      edif_free_black_box_cells(vendor);
      vendor->design_attributes = nullptr;
      design_attribute_free(attributes);
    }
  } owned{vendor, attributes};
  // Comes first because the steps after it depend on the vendor's tables, models and output file.
  // The binding check runs before the header, so missing cells are reported before any text is
  // written here.
  edif_prepare_run(vendor, design, select_level, clock_buffer_limit, output_name, io_buffers, attributes, output);
  vendor->writer = new ewWriter(vendor);
  edif_check_bindings(vendor);
  const char* name = network_get_name(vendor->top_network());
  // Must be set before WriteHeader. The header and the design form at the end both build their
  // identifier from it, and the design's cell reference has to match the top cell, which is headed
  // with the same network name.
  vendor->design_name = name ? name : "";
  vendor->OpenSideFiles();
  vendor->writer->WriteHeader();
  vendor->writer->WriteLibraries();
  edif_write_models(vendor);
  delete vendor->writer;
  vendor->writer = nullptr;
  vendor->CloseSideFiles();
}
