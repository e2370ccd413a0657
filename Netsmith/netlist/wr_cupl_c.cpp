/*
 * Turns a prepared logic network into CUPL source text: a header, pin and node declarations,
 * property statements, subcircuit calls and one equation per node that needs one. Write_Cupl
 * drives the run and changes the network as it goes, first renaming, then collapsing or exposing
 * internal nodes, and only then printing. The printing helpers share one route to the file, the
 * wrapped text output, so the wrapping has to be set before the first of them runs. The naming
 * layer, the model tables and the used-name set are state outside the network; writer_resources
 * gives them back however the run ends.
 */
#include "netlist/wr_cupl_c.h"

#include <cstring>
#include <unordered_set>

#include "frame/DynArray.h"
#include "frame/ErrorMsg_c.h"
#include "frame/LIST.h"
#include "frame/MemManage.h"
#include "frame/Processes.h"
#include "frame/ST.h"
#include "frame/syOptions.h"
#include "netlist/DesignAttribute.h"
#include "netlist/Ph_network.h"
#include "netlist/Pld_prep_c.h"
#include "netlist/RD_blif_c.h"
#include "netlist/wr_qz_c.h"
#include "netlist/wr_util_c.h"
#include "network/Net_seq_c.h"
#include "network/Network_util_c.h"
#include "network/Node_func_c.h"
#include "network/fan_c.h"
#include "network/syLogicNetwork.h"
#include "optimise/Cube_set_c.h"
#include "optimise/Net_collapse_c.h"
#include "optimise/sweep_c.h"

namespace {

// The reserved words of the naming pass, case-sensitive.
const char* const kReservedWords[] = {
    "append", "assembly", "assy", "company", "condition", "date", "default", "designer", "device", "else",
    "field", "fld", "format", "function", "fuse", "group", "if", "jump", "loc", "location", "macro", "min",
    "name", "node", "out", "partno", "pin", "pinnode", "present", "rev", "revision", "sequence", "sequenced",
    "sequencejk", "sequencers", "sequencet", "table"};

// Continuation: a bare line end, at 148 columns.
const char* const kContinuation = "\n";
constexpr int kColumns = 148;

// The keys are the literals of kReservedWords themselves, and the values are nil because only
// membership counts. A word listed twice would trip the assertion, so check for duplicates when
// extending the list.
struct reserved_words {
  hash_table* table = hash_table_create(compare_string_keys, hash_string_key);
  reserved_words() {
    for (const char* word : kReservedWords) {
      Assert(!hash_table_contains(table, word), "wr_cupl_c", __LINE__);
      hash_table_insert(table, word, nullptr);
    }
  }
  ~reserved_words() { hash_table_free(table); }
  reserved_words(const reserved_words&) = delete;
  reserved_words& operator=(const reserved_words&) = delete;
};

// The writer owns the property list from its call on, and the used-name
// set from the naming pass on; both go also when the run ends on the way,
// and so does the design's model table from the naming state.
struct writer_resources {
  DesignAttribute* properties;
  explicit writer_resources(DesignAttribute* list) : properties(list) {}
  ~writer_resources() {
    free_used_names();
    design_attribute_free(properties);
    naming_set_writer_models(nullptr);
    oabel_set_models(nullptr, nullptr);
  }
  writer_resources(const writer_resources&) = delete;
  writer_resources& operator=(const writer_resources&) = delete;
  // Lets the run drop the list early. The pointer becomes nil so that the destructor does not
  // release the same list a second time.
  void free_properties() {
    design_attribute_free(properties);
    properties = nullptr;
  }
};

void put(std::FILE* file, const std::string& text) { text_put_wrapped(file, text.data(), text.size()); }

// A name as the equations write it: without a leading '*'.
std::string unstarred(const char* name) {
  if (!name) return "";
  return name[0] == '*' ? name + 1 : name;
}

// A name read on the right-hand side: the extensions ".L" and ".D" (the
// whole text from the first '.') read the register's internal node.
std::string right_hand_name(node_record* node) {
  // The comparison takes everything from the first '.', so "q.L" becomes "q.int", while "q.oe" and
  // "q.L.x" come back unchanged. The leading '*' is already gone at this point.
  std::string name = unstarred(node_output_name(node, 0));
  std::size_t dot = name.find('.');
  if (dot != std::string::npos && (name.compare(dot, std::string::npos, ".L") == 0 ||
                                   name.compare(dot, std::string::npos, ".D") == 0))
    return name.substr(0, dot) + ".int";
  return name;
}

std::vector<blif_model*> models_of(Ph_network_t* design) {
  return design->models ? blif_models_in(design->models) : std::vector<blif_model*>{};
}

// The top model is recognised by its network pointer, not by its name. The result is nil when the
// design has no model table or no model holds the top network, and callers have to test for that.
blif_model* top_model(Ph_network_t* design) {
  for (blif_model* model : models_of(design))
    if (model->network == design->top) return model;
  return nullptr;
}

// True inputs that nothing reads go; an instance's connection stays, since
// its call line names it.
void delete_unread_inputs(Ph_network_t* design, network_record* network) {
  // The connections of all live instances in all models are gathered before anything is deleted.
  // An input without fanout may still be an argument of a call line, and node_num_fanout alone
  // would not show that.
  std::unordered_set<node_record*> connections;
  for (blif_model* model : models_of(design))
    for (blif_instance* instance : model_live_instances(model))
      for (int32_t i = 0; instance->actuals && i < array_count(instance->actuals); ++i)
        connections.insert(array_get<node_record*>(instance->actuals, i));
  // The loop walks a vector taken from the input list, because the deletions change the list
  // itself.
  for (node_record* input : list_to_vector<node_record*>(network->inputs))
    if (network_is_true_pi(network, input) && node_num_fanout(input) == 0 && !connections.count(input))
      network_delete_node(network, input);
}

// Only models without a network are handled. Each formal is replaced in place by its CUPL form,
// and nil formals stay nil.
void translate_instance_formals(Ph_network_t* design) {
  for (blif_model* model : models_of(design)) {
    if (model->network) continue;
    for (blif_instance* instance : list_to_vector<blif_instance*>(model->instances))
      for (int32_t i = 0; instance->formals && i < array_count(instance->formals); ++i) {
        char* formal = array_get<char*>(instance->formals, i);
        if (!formal) continue;
        array_store(instance->formals, i, name_to_target(formal, NAME_STYLE_CUPL, nullptr));
        // The old text is released last, since name_to_target still has to read it.
        mem_release(formal);
      }
  }
}

// ---- The text ----

void write_header(std::FILE* file, network_record* network, const DesignAttribute* properties) {
  // A nil network name becomes empty text, and at most the first eight characters are written:
  // "controller" gives "controll".
  std::string name = network->name ? network->name : "";
  const char* device = property_value(properties, "$device");
  put(file, std::string("/* created by Vennick ") + synth_version_text + " */\n");
  put(file, "Name       " + name.substr(0, 8) + ";\n");
  put(file, "Partno     None;\n");
  put(file, "Date       " + run_now_time_text() + ";\n");
  for (const char* line : {"Revision   None;\n", "Designer   None;\n", "Company    None;\n", "Location   None;\n",
                           "Assembly   None;\n"})
    put(file, line);
  put(file, std::string("Device     ") + (device && *device ? device : "Virtual") + ";\n\n");
  put(file, "/*** Declarations ****/\n\n");
}

// Drops one trailing mark at most: "q-" gives "q", and a name without a mark stays as it is. The
// property lookup and the declaration both use the stripped name.
std::string without_polarity_mark(const std::string& pin) {
  if (!pin.empty() && (pin.back() == '+' || pin.back() == '-')) return pin.substr(0, pin.size() - 1);
  return pin;
}

// With io_pins zero each entry becomes a "Pinnode" line and a number found in the properties is
// not used. Otherwise the number is written when there is one, as in "Pin 5  =  a;", and left out
// when there is none. An empty list writes no heading either.
void write_pins(std::FILE* file, const char* heading, const std::vector<std::string>& pins,
                const DesignAttribute* properties, int io_pins) {
  if (pins.empty()) return;
  put(file, heading);
  for (const std::string& entry : pins) {
    std::string pin = without_polarity_mark(entry);
    const char* number = property_value(properties, pin);
    if (!io_pins)
      put(file, "  Pinnode  =  " + pin + ";\n");
    else if (number)
      put(file, "  Pin " + std::string(number) + "  =  " + pin + ";\n");
    else
      put(file, "  Pin  =  " + pin + ";\n");
  }
  put(file, "\n");
}

// Empty entries are filtered out first, so that a list holding nothing else does not leave a
// heading without declarations.
void write_nodes(std::FILE* file, const std::vector<std::string>& buried, const DesignAttribute* properties) {
  std::vector<std::string> nodes;
  for (const std::string& node : buried)
    if (!node.empty()) nodes.push_back(node);
  if (nodes.empty()) return;
  put(file, "/*** Nodes ****/\n");
  for (const std::string& node : nodes) {
    const char* number = property_value(properties, node);
    put(file, number ? "  Pinnode " + std::string(number) + "  =  " + node + ";\n" : "  Pinnode  =  " + node + ";\n");
  }
  put(file, "\n");
}

// Internal nodes whose name starts with '[' get a new unique name, except a node whose single
// fanout is a primary output.
void name_bracketed_nodes(network_record* network) {
  for (node_record* node : list_to_vector<node_record*>(network->nodes)) {
    if (node->type != NODE_INTERNAL) continue;
    const char* name = node_output_name(node, 0);
    bool feeds_one_output = node_num_fanout(node) == 1 && node_get_fanout(node, 0)->type == NODE_PRIMARY_OUTPUT;
    if (!feeds_one_output && name && name[0] == '[') new_unique_name(node, NAME_STYLE_CUPL);
  }
}

// An attribute without a name carries statement text as its value, which is copied out under a
// heading of its own. Named attributes are skipped here.
void write_statements(std::FILE* file, const DesignAttribute* properties) {
  for (const DesignAttribute* a = properties; a; a = a->next) {
    if (a->name) continue;
    put(file, "\n/*** Statements from VHDL property attribute ****/\n\n");
    put(file, a->value);
    put(file, "\n");
  }
}

// A design with one model or none has no section. The arguments run from the last actual to the
// first, without nil and starred ones, and each is cut at its first '.': actuals a, b.L and *c of
// a model add give "add( b, a );".
void write_subcircuits(std::FILE* file, Ph_network_t* design) {
  std::vector<blif_model*> models = models_of(design);
  if (models.size() <= 1) return;
  put(file, "\n/*** Subcircuits ****/\n\n");
  for (blif_model* model : models)
    for (blif_instance* instance : model_live_instances(model)) {
      std::string line = std::string("   ") + model->name + "( ";
      bool first = true;
      for (int32_t i = instance->actuals ? array_count(instance->actuals) - 1 : -1; i >= 0; --i) {
        node_record* actual = array_get<node_record*>(instance->actuals, i);
        const char* name = actual ? node_output_long_name(actual) : nullptr;
        if (!name || name[0] == '*') continue;
        line += (first ? "" : ", ") + std::string(name).substr(0, std::string(name).find('.'));
        first = false;
      }
      put(file, line + " );\n");
    }
}

// Products are written from the last cube to the first, joined by " #" and a new line indented by
// six blanks.
void write_products(std::FILE* file, node_record* node, const sf_family* cover) {
  for (int32_t c = cover->count - 1; c >= 0; --c) {
    std::vector<std::string> literals = cube_literal_texts(node, sf_set_at(cover, c), "!", right_hand_name);
    bool odd = literals.size() % 2 == 1;
    // Whether a product gets parentheses depends on the cube count and on the parity of its
    // literals. A single cube never gets them and three or more always do. With two cubes, "a & b"
    // is enclosed (2 - 1 - 0 = 1) but "a" is not (2 - 1 - 1 = 0).
    bool parenthesised = cover->count - 1 - (odd ? 1 : 0) > 0;
    // A cube without literals covers every input, so it stands for constant 1. The parity was
    // taken before this text is added, so such a cube counts as even.
    if (literals.empty()) literals.push_back("'b'1");
    for (std::size_t l = 0; l < literals.size(); ++l) {
      std::string piece = (parenthesised && l == 0 ? "(" : "") + literals[l];
      if (l + 1 < literals.size()) piece += " & ";
      if (l + 1 == literals.size() && parenthesised) piece += ")";
      put(file, piece);
    }
    if (c > 0) {
      put(file, " #");
      text_putc_wrapped(file, '\n');
      for (int blank = 0; blank < 6; ++blank) text_putc_wrapped(file, ' ');
    }
  }
}

}  // namespace

// The cases are tried from the simplest form to the most general, and the first match writes the
// whole statement. An output only copies its driver, and constants and two-input XOR or XNOR are
// settled before any cover is printed.
void cupl_write_equation(std::FILE* file, node_record* node) {
  if (!node_needs_names_line(node)) return;
  put(file, "   " + unstarred(node_output_name(node, 0)) + " = ");
  if (node->type == NODE_PRIMARY_OUTPUT) {
    put(file, right_hand_name(node->fanin[0]) + ";\n");
    return;
  }
  int constant = node_constant_value(node);
  if (constant >= 0) {
    put(file, constant ? "'b'1;\n" : "'b'0;\n");
    return;
  }
  if (node_is_exor(node) || node_is_exnor(node)) {
    std::string first = right_hand_name(node->fanin[0]), second = right_hand_name(node->fanin[1]);
    put(file, node_is_exor(node) ? first + " $ " + second + ";\n" : first + " $ (!" + second + ");\n");
    return;
  }
  const sf_family* on = node->function;
  const sf_family* off = node->off_set;
  // An empty off-set is a constant 1 that the on-set does not show.
  if (off && off->count == 0) {
    put(file, "'b'1;\n");
    return;
  }
  // The complement is written when its cover has fewer cubes: three on-set cubes against one
  // off-set cube give "! (" plus a single product. An OR keeps its on-set, so a # b is not turned
  // into ! (!a & !b).
  if (off && off->count < on->count && node_function(node) != NODE_FUNC_OR) {
    put(file, "! (");
    write_products(file, node, off);
    put(file, ")");
  } else {
    write_products(file, node, on);
  }
  put(file, ";\n");
}

// All or nothing: the matching outputs are collected first, and one that is not driven directly by
// a primary input ends the call with the network untouched. The suffix must equal the whole text
// from the first '.' of the name.
void cupl_remove_suffixed_outputs(network_record* network, const char* suffix) {
  auto extension = [](const node_record* node) {
    const char* dot = node->name ? std::strchr(node->name, '.') : nullptr;
    return std::string(dot ? dot : "");
  };
  std::vector<node_record*> outputs = list_to_vector<node_record*>(network->outputs);
  // A single ".ck" output anywhere in the network keeps all the ".ckmux" outputs.
  if (std::strcmp(suffix, ".ckmux") == 0)
    for (node_record* output : outputs)
      if (extension(output) == ".ck") return;
  std::vector<node_record*> suffixed;
  for (node_record* output : outputs) {
    if (extension(output) != suffix) continue;
    if (output->fanin[0]->type != NODE_PRIMARY_INPUT) return;
    suffixed.push_back(output);
  }
  if (suffixed.empty()) return;
  for (node_record* output : suffixed) network_delete_node(network, output);
  network_sweep(network);
}

// The buried list is the one write_nodes declares later, so this has to run before the
// declarations are written.
void cupl_expose_internal_nodes(network_record* network, std::vector<std::string>& buried) {
  pld_expose_internal_nodes(network, buried, {true, NAME_STYLE_CUPL, "*", ""});
}

// Takes over the property list and modifies the design's top network, which must exist. The file
// stays open for the caller.
void Write_Cupl(std::FILE* file, Ph_network_t* design, DesignAttribute* properties, int io_pins, int drop_oe,
                int drop_ckmux, int32_t polarity, int multi_level) {
  writer_resources owned(properties);
  network_record* network = design->top->GetNetwork();
  oabel_set_models(design->models, network);  // 1
  naming_set_writer_models(design->models);
  naming_set_formal_models(nullptr);
  delete_unread_inputs(design, network);  // 2
  blif_model* top = top_model(design);
  if (top && node_is_macrocell(top)) flatten_bus_port_names(network, top->node_table);  // 3
  {
    // The table is needed for the naming pass alone, and the block frees it right after.
    reserved_words reserved;  // 4
    Io_Neet_Names(network, reserved.table, NAME_STYLE_CUPL, nullptr);
  }
  translate_instance_formals(design);
  pld_pin_lists pins;
  pld_prepare_network(network, pins, PLD_TARGET_CUPL, PLD_MODE_CUPL, polarity);  // 5
  // Exposed nodes keep equations of their own and join the buried list; otherwise the logic is
  // collapsed.
  if (multi_level)  // 6
    cupl_expose_internal_nodes(network, pins.buried);
  else
    network_collapse_all(network);
  if (drop_ckmux) cupl_remove_suffixed_outputs(network, ".ckmux");  // 7
  if (drop_oe) cupl_remove_suffixed_outputs(network, ".oe");
  text_set_wrapping(kContinuation, kColumns);  // 8
  write_header(file, network, owned.properties);  // 9
  write_pins(file, "/*** Inputs ****/\n", pins.inputs, owned.properties, io_pins);  // 10
  write_pins(file, "/*** Outputs ****/\n", pins.outputs, owned.properties, io_pins);  // 11
  write_nodes(file, pins.buried, owned.properties);  // 12
  // The new names must be given out before the used-name set is freed, and the name tables are
  // rebuilt afterwards because nodes have been renamed.
  name_bracketed_nodes(network);  // 13
  free_used_names();
  network_rebuild_name_tables(network, true, false);
  write_statements(file, owned.properties);  // 14
  // write_statements was the last reader of the properties, so nothing below may use them.
  owned.free_properties();
  write_subcircuits(file, design);  // 15
  put(file, "\n/*** Logic Equations ****/\n\n");  // 16
  text_output_name_scope names(network);
  for (node_record* node : list_to_vector<node_record*>(network->nodes)) cupl_write_equation(file, node);
  text_flush(file);
}
