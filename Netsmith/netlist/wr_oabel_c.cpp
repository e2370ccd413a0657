/*
 * Writes a design as BLIF logic headed by '#$' property lines: a section for the top network
 * first, then one for each other model that has a network. Write_Oabel builds the state of the
 * run, notes which instances sit in which network and settles port and bus names before text goes
 * out. write_module then takes one network at a time: it collects buried nodes, prepares and
 * sweeps the network, writes the property and cell lines, and ends with the logic. The order
 * matters: port groups are read from untranslated names, cell lines need the nodes that the body
 * step may delete, and the attribute list lives only until the top's property lines are written.
 */
#include "netlist/wr_oabel_c.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "frame/DynArray.h"
#include "frame/ErrorMsg_c.h"
#include "frame/Files.h"
#include "frame/LIST.h"
#include "frame/MemManage.h"
#include "frame/Processes.h"
#include "frame/ST.h"
#include "frame/syOptions.h"
#include "frame/syTermination.h"
#include "netlist/DesignAttribute.h"
#include "netlist/Ph_network.h"
#include "netlist/Pld_prep_c.h"
#include "netlist/RD_blif_c.h"
#include "netlist/WR_blif_c.h"
#include "netlist/wr_qz_c.h"
#include "netlist/wr_util_c.h"
#include "network/Latch_c.h"
#include "network/Net_seq_c.h"
#include "network/Network_util_c.h"
#include "network/Node_func_c.h"
#include "network/fan_c.h"
#include "network/syLogicNetwork.h"
#include "optimise/sweep_c.h"

namespace {

// The cells of a macro or pmacro instance, one group per port or bus.
struct port_group {
  std::string base;
  std::string actual_base;  // "" when none (a port that is no bus member)
  // Connected nodes in the order of the formals. Nil actuals are left out, so the size can be
  // below the number of formals; more than one node gives the group a "#$ BUS" line.
  std::vector<node_record*> nodes;
  int32_t direction = 0;  // 0 input, 1 output, 55 bidirectional
  int32_t low = 0, high = 0;
  bool bus = false;
};

// Everything the writer holds for one run. The instance counter of unnamed
// instances starts again with every run, so that one design always gives
// the same file.
struct writer_run {
  // Owned by the run from construction; nil after free_properties.
  DesignAttribute* properties;
  // Gets one NODE line per buried node; may be nil, and then none are written.
  std::FILE* declarations;
  // input_name gives the hierarchy file its base name, output_name its folder; vector_name is
  // written only in vector mode 2.
  std::string input_name, output_name, vector_name;
  // long_names 0 cuts module and cell names to 8 characters. param_cells 0 turns port groups off,
  // so pmacro instances are written as plain ones.
  int long_names, param_cells, vector_mode;
  int32_t polarity;
  Ph_network_t* design;
  std::vector<blif_model*> models;
  // Filled only for live macro and pmacro instances of models without a network, and only when
  // param_cells is set. Its vectors must not grow once rename_shared_bus_names holds pointers into
  // them.
  std::map<blif_instance*, std::vector<port_group>> groups;
  // The instances placed in each network, found by its name before the
  // naming pass renames it.
  std::map<network_record*, std::vector<std::pair<blif_model*, blif_instance*>>> placed;
  int unnamed_instances = 0;
  std::string hierarchy_file;  // removed when the run ends before the writer is done
  bool done = false;

  // Takes over the list at once, so the destructor frees it on each way out of the scope.
  explicit writer_run(DesignAttribute* list) : properties(list) {}
  ~writer_run() {
    free_used_names();
    design_attribute_free(properties);
    // The naming layer holds pointers to lists of this design; clearing them keeps a later run
    // from reading stale ones.
    naming_set_writer_models(nullptr);
    naming_set_formal_models(nullptr);
    oabel_set_models(nullptr, nullptr);
    if (!done && !hierarchy_file.empty()) std::remove(hierarchy_file.c_str());
  }
  // A copy would free the same attribute list a second time.
  writer_run(const writer_run&) = delete;
  writer_run& operator=(const writer_run&) = delete;
  void free_properties() {
    design_attribute_free(properties);
    // Set to nil because the destructor and each later module free the list again.
    properties = nullptr;
  }
};

// Sends text through the layer that breaks long lines by the current text_set_wrapping rule. The
// hierarchy and declaration files use file_write_text instead, so the rule does not touch them.
void put(std::FILE* file, const std::string& text) { text_put_wrapped(file, text.data(), text.size()); }

std::string text_of(const char* text) { return text ? text : ""; }

std::string lower(std::string text) {
  // The cast matters: std::tolower is undefined for negative char values other than EOF.
  for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

std::string cut_name(const std::string& name, int long_names) { return long_names ? name : name.substr(0, 8); }

// The text in front of the first c, or the whole name when c is absent, since substr takes npos as
// "to the end": "d<3>" cut at '<' gives "d", "en" stays "en".
std::string before(const std::string& name, char c) { return name.substr(0, name.find(c)); }

int32_t count_of(dyn_array* array) { return array ? array_count(array) : 0; }

bool starred(const char* name) { return name && name[0] == '*'; }

node_record* actual_at(blif_instance* instance, int32_t i) { return array_get<node_record*>(instance->actuals, i); }

std::string actual_name(node_record* actual) { return actual ? text_of(node_output_long_name(actual)) : ""; }

// A directions array shorter than the formals is allowed; the pins past its end count as 0, input.
int32_t direction_at(blif_instance* instance, int32_t i) {
  return i < count_of(instance->directions) ? array_get<int32_t>(instance->directions, i) : 0;
}

bool is_param_cell(const writer_run& run, const blif_instance* instance) {
  return run.param_cells && (instance->form == BLIF_FORM_MACRO || instance->form == BLIF_FORM_PMACRO);
}

// ---- Design preparation ----

void build_port_groups(writer_run& run) {
  // Splits the formals of each parameterised cell into groups: a<0>, a<1>, en become bus "a" with
  // two nodes and single port "en". It looks for '<' in formal and actual names, so it has to run
  // before name_models translates them.
  for (blif_model* model : run.models) {
    if (model->network) continue;
    for (blif_instance* instance : model_live_instances(model)) {
      if (!is_param_cell(run, instance)) continue;
      std::vector<port_group>& groups = run.groups[instance];
      for (int32_t i = 0; i < count_of(instance->formals); ++i) {
        std::string formal = text_of(array_get<char*>(instance->formals, i));
        // Empty formals and those marked with '*' belong to no group.
        if (formal.empty() || formal[0] == '*') continue;
        node_record* actual = i < count_of(instance->actuals) ? actual_at(instance, i) : nullptr;
        std::size_t open = formal.find('<');
        if (open == std::string::npos) {
          groups.push_back({formal, "", {}, direction_at(instance, i), 0, 0, false});
        } else {
          std::string base = formal.substr(0, open);
          int32_t index = name_index_between(formal.c_str(), '<', '>');
          // Only neighbouring formals with one base join: a<0>, a<1>, en, a<2> make three groups,
          // the last a second "a".
          if (!groups.empty() && groups.back().bus && groups.back().base == base) {
            groups.back().high = index;
          } else {
            // The bus takes its outer name from the actual of its first formal alone: with "d<4>"
            // connected there, actual_base is "d". A nil actual leaves it empty.
            groups.push_back({base, before(actual_name(actual), '<'), {}, direction_at(instance, i), index, index,
                              true});
          }
        }
        if (actual) groups.back().nodes.push_back(actual);
      }
    }
  }
}

// Replaces the name by its target form. name_to_target hands back a string the caller must
// release; an empty name stays empty, which keeps the "no outer bus" mark of a group.
void translate(std::string& name) {
  if (name.empty()) return;
  char* translated = name_to_target(name.c_str(), NAME_STYLE_OABEL_INSTANCE, nullptr);
  name = translated;
  mem_release(translated);
}

// Brings names into the target's style: through Io_Neet_Names for a model with a network, and
// directly on the formals and port groups of the instances for a model without one.
void name_models(writer_run& run) {
  for (blif_model* model : run.models) {
    if (model->network) {
      // The naming pass gets a list holding just this model as its formal models. The setting is
      // cleared before the list is freed, so the naming layer never keeps a dangling pointer.
      linked_list* rename = list_create();
      list_append(rename, model);
      naming_set_formal_models(rename);
      Io_Neet_Names(model->network->GetNetwork(), nullptr, NAME_STYLE_OABEL_INSTANCE, nullptr);
      naming_set_formal_models(nullptr);
      list_free(rename);
      continue;
    }
    for (blif_instance* instance : list_to_vector<blif_instance*>(model->instances)) {
      for (int32_t i = 0; i < count_of(instance->formals); ++i) {
        char* formal = array_get<char*>(instance->formals, i);
        if (!formal) continue;
        // The array owns its strings: the new one is stored first, and the old one is released
        // only after it has been translated.
        array_store(instance->formals, i, name_to_target(formal, NAME_STYLE_OABEL_INSTANCE, nullptr));
        mem_release(formal);
      }
      auto found = run.groups.find(instance);
      if (found == run.groups.end()) continue;
      for (port_group& group : found->second) {
        translate(group.base);
        translate(group.actual_base);
      }
    }
  }
}

// A pmacro bus name that is illegal in BLIF or shared with another pmacro
// instance gets a fresh one.
void rename_shared_bus_names(writer_run& run, network_record* top) {
  // Gathered over all cells first, because two instances of different pmacros can clash too.
  std::vector<std::pair<blif_instance*, port_group*>> buses;
  for (blif_model* model : run.models) {
    if (model->network) continue;
    for (blif_instance* instance : model_live_instances(model))
      if (instance->form == BLIF_FORM_PMACRO && run.groups.count(instance))
        for (port_group& group : run.groups[instance]) buses.push_back({instance, &group});
  }
  for (auto& [instance, group] : buses) {
    if (group->actual_base.empty()) continue;
    bool shared = false;
    // Compares current names, so earlier renames count. With two instances on "d", the first gets
    // a fresh name and the second, now alone, keeps "d". Equal names within one instance are not a
    // clash.
    for (auto& [other, other_group] : buses)
      if (other != instance && other_group->actual_base == group->actual_base) shared = true;
    if (!shared && !name_is_illegal(group->actual_base.c_str(), NAME_STYLE_BLIF)) continue;
    char* name = save_string(group->actual_base.c_str());
    // new_unique_name_cell changes the pointer it is given, so it works on a heap copy, and
    // whatever it leaves there is released after being copied into the group.
    new_unique_name_cell(&name, top, NAME_STYLE_BLIF);
    group->actual_base = name;
    mem_release(name);
  }
}

// A macro formal "q_7_" is written "q7".
void trim_macro_formals(writer_run& run) {
  // Only formals that end in '_' change. The last '_' goes, and so does each '_' in front of a
  // digit: "a_b_3_" becomes "a_b3", while "a_3" stays. It works on the names as name_models left
  // them.
  for (blif_model* model : run.models) {
    if (model->network) continue;
    for (blif_instance* instance : model_live_instances(model)) {
      if (instance->form != BLIF_FORM_MACRO) continue;
      for (int32_t i = 0; i < count_of(instance->formals); ++i) {
        char* formal = array_get<char*>(instance->formals, i);
        std::size_t length = formal ? std::strlen(formal) : 0;
        if (length == 0 || formal[length - 1] != '_') continue;
        std::string trimmed;
        for (std::size_t k = 0; k + 1 < length; ++k)
          if (formal[k] != '_' || !std::isdigit(static_cast<unsigned char>(formal[k + 1]))) trimmed += formal[k];
        array_store(instance->formals, i, save_string(trimmed.c_str()));
        mem_release(formal);
      }
    }
  }
}

// ---- The property lines ----

// The pin's name as the properties name it: without a trailing quoted
// suffix and without a trailing polarity mark.
std::string property_pin_name(std::string pin) {
  if (!pin.empty() && pin.back() == '\'') {
    // The search starts one character before the closing quote, so that quote cannot match itself:
    // "q+'o'" is cut to "q+", and the next step makes it "q".
    std::size_t open = pin.rfind('\'', pin.size() - 2);
    if (open != std::string::npos) pin.erase(open);
  }
  if (!pin.empty() && (pin.back() == '+' || pin.back() == '-')) pin.pop_back();
  return pin;
}

bool same_ignoring_case(const std::string& a, const char* b) { return lower(a) == lower(text_of(b)); }

// Without a trailing "_digits_" index.
std::string without_index(const std::string& name) {
  if (name.size() < 3 || name.back() != '_') return name;
  std::size_t k = name.size() - 1;
  while (k > 0 && std::isdigit(static_cast<unsigned char>(name[k - 1]))) --k;
  // Without digits ("d__") or without an opening '_' ("12_") there is no index and the name stays
  // whole. "d_12_" passes with k at the '1' and gives "d".
  if (k == name.size() - 1 || k == 0 || name[k - 1] != '_') return name;
  return name.substr(0, k - 1);
}

// Finds the signal attribute of a pin, ignoring case and a dot extension. An attribute on a bus
// covers its members: "D_3_.q" is tried as "D_3_" and as "D", so one named "d" matches. The first
// hit in list order wins. The result points into the list and lasts only until free_properties.
const char* pin_attribute(const DesignAttribute* properties, const std::string& name) {
  std::string base = name.substr(0, name.find('.'));
  std::string unindexed = without_index(base);
  for (const DesignAttribute* a = properties; a; a = a->next)
    if (a->kind == DESIGN_ATTRIBUTE_SIGNAL && a->name &&
        (same_ignoring_case(base, a->name) || same_ignoring_case(unindexed, a->name)))
      return a->value;
  return nullptr;
}

void write_header(std::FILE* file, const writer_run& run, const std::string& module) {
  put(file, "######## " + module + " ########\n");
  put(file, std::string("#$ TOOL Vennick v") + synth_version_text + "\n");
  put(file, "#$ MODULE " + module + "\n");
  put(file, "#$ DATE " + run_now_date_time_text() + "\n");
  put(file, "#$ JEDECFILE " + module + "\n");
  const char* device = property_value(run.properties, "$device");
  if (device && *device) put(file, std::string("#$ DEVICE ") + device + "\n");
  if (run.vector_mode == 1) put(file, "#$ VECTORFILE " + module + ".tmv\n");
  if (run.vector_mode == 2) put(file, "#$ VECTORFILE " + run.vector_name + "\n");
  for (const DesignAttribute* a = run.properties; a; a = a->next) {
    // Entries without a name carry free text for PROPERTY lines; named ones are looked up by name
    // elsewhere.
    if (a->name) continue;
    std::string text = a->value;
    // Writes one PROPERTY line per non-blank text line, its words parted by single blanks: "a
    // b\n\nc" gives "a b" and "c". Since start becomes end + 1, the loop stops after the piece
    // that ends the text.
    for (std::size_t start = 0; start <= text.size();) {
      std::size_t end = text.find('\n', start);
      if (end == std::string::npos) end = text.size();
      std::vector<std::string> words;
      std::string word;
      for (std::size_t k = start; k <= end; ++k) {
        // A blank is assumed at the line's end so that the last word is stored as well.
        char c = k < end ? text[k] : ' ';
        if (c == ' ' || c == '\t' || c == '\r') {
          if (!word.empty()) words.push_back(word);
          word.clear();
        } else {
          word += c;
        }
      }
      if (!words.empty()) {
        std::string line = "#$ PROPERTY ";
        for (std::size_t w = 0; w < words.size(); ++w) line += words[w] + (w + 1 < words.size() ? " " : "\n");
        put(file, line);
      }
      start = end + 1;
    }
  }
}

void write_pins(std::FILE* file, const writer_run& run, const pld_pin_lists& pins) {
  std::vector<std::string> all = pins.inputs;
  all.insert(all.end(), pins.outputs.begin(), pins.outputs.end());
  if (all.empty()) return;
  // The count stands before the items, inputs first and then outputs. Pin "clk" with number "5"
  // and attribute "x" comes out as "clk:5'x'".
  put(file, "#$ PINS " + std::to_string(all.size()) + " ");
  for (const std::string& pin : all) {
    std::string name = property_pin_name(pin);
    const char* number = property_value(run.properties, name);
    const char* attribute = pin_attribute(run.properties, name);
    std::string item = pin;
    if (number) item += ":" + std::string(number);
    if (attribute) item += "'" + std::string(attribute) + "'";
    put(file, item + " ");
  }
  put(file, "\n");
}

void write_nodes(std::FILE* file, const writer_run& run, const std::vector<std::string>& buried) {
  std::vector<std::string> nodes;
  // Empty names are dropped before counting, so the number on the NODES line matches the names
  // that follow.
  for (const std::string& node : buried)
    if (!node.empty()) nodes.push_back(node);
  if (nodes.empty()) return;
  put(file, "#$ NODES " + std::to_string(nodes.size()) + " ");
  for (const std::string& node : nodes) {
    if (run.declarations) file_write_text(run.declarations, ("  " + node + " NODE;\n").c_str());
    std::size_t quote = node.find('\'');
    std::string name = node.substr(0, quote);
    std::string suffix = quote == std::string::npos ? "" : node.substr(quote);
    const char* number = property_value(run.properties, name);
    // The number goes between name and suffix: "q'co'" with number "14" is written "q:14'co'".
    put(file, number ? name + ":" + number + suffix + " " : node + " ");
  }
  put(file, "\n");
}

// The base name of a path: folder and extension removed.
std::string base_name(const std::string& path) {
  // Without a '/' find_last_of gives npos, and npos + 1 wraps to 0, which keeps the whole path.
  // Only the last extension goes: "x/top.a.b" gives "top.a".
  std::string name = path.substr(path.find_last_of('/') + 1);
  std::size_t dot = name.rfind('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

// Lists the submodules of the design in a file named after the input but placed beside the output:
// input "src/top.abl" and output "out/t.bl" give "out/top.jhd". An empty output name or "-" leaves
// the folder empty. Listed are the models without a network that have at least one subcircuit
// instance.
void write_hierarchy(writer_run& run, const std::string& module) {
  std::string base = base_name(run.input_name);
  if (base.empty()) {
    msg_print_s("ERROR unable to open output file '%s'.\n", (run.input_name + ".jhd").c_str());
    terminate_run(1);
  }
  std::string folder;
  if (!run.output_name.empty() && run.output_name != "-") {
    std::size_t slash = run.output_name.find_last_of('/');
    if (slash != std::string::npos) folder = run.output_name.substr(0, slash + 1);
  }
  // Stored in the run before the file is opened, so the destructor knows what to remove if the run
  // stops early.
  run.hierarchy_file = folder + base + ".jhd";
  std::FILE* file = open_output_file(run.hierarchy_file.c_str());
  std::string text = "MODULE " + module + "\n";
  for (blif_model* model : run.models) {
    if (model->network) continue;
    bool subckt = false;
    for (blif_instance* instance : list_to_vector<blif_instance*>(model->instances))
      if (instance->form == BLIF_FORM_SUBCKT) subckt = true;
    if (subckt) text += "   SUBMODULE " + cut_name(text_of(model->name), run.long_names) + "\n";
  }
  file_write_text(file, text.c_str());
  file_close(file);
}

// ---- Cell lines ----

std::string formal_at(blif_instance* instance, int32_t i) { return text_of(array_get<char*>(instance->formals, i)); }

bool has_formal(blif_instance* instance, const std::string& name) {
  for (int32_t i = 0; i < count_of(instance->formals); ++i)
    if (formal_at(instance, i) == name) return true;
  return false;
}

// Writes the line that describes a cell, once for all its instances in a network. The first live
// instance supplies ports and directions.
void write_interface(std::FILE* file, writer_run& run, blif_model* model, blif_instance* first,
                     const std::vector<blif_instance*>& instances) {
  std::string name = cut_name(lower(text_of(model->name)), run.long_names);
  if (first->form == BLIF_FORM_PMACRO && is_param_cell(run, first)) {
    std::vector<port_group>& groups = run.groups[first];
    for (blif_instance* later : instances) {
      if (later == first || !run.groups.count(later)) continue;
      std::vector<port_group>& others = run.groups[later];
      // One line has to fit every instance, so a group is a bus as soon as one of them connects
      // more than one node to it. Groups are matched by position.
      for (std::size_t g = 0; g < others.size() && g < groups.size(); ++g)
        if (others[g].nodes.size() > 1) groups[g].bus = true;
    }
    put(file, "#$ PARAM_EXT " + name + " " + std::to_string(groups.size()) + " ");
    for (const port_group& group : groups) {
      const char* direction = group.direction == 0 ? "i" : group.direction == 1 ? "o" : group.direction == 55 ? "io" : "?";
      put(file, group.base + "'" + direction + (group.bus ? ",bus" : "") + ",opt' ");
    }
    put(file, "\n");
    return;
  }
  int32_t connections = 0;
  // Counts by the same rule as the INSTANCE line, leaving out actuals marked '*', so both lines of
  // the first instance show the same number.
  for (int32_t i = 0; i < count_of(first->actuals); ++i)
    if (!starred(actual_name(actual_at(first, i)).c_str())) ++connections;
  put(file, std::string(first->form == BLIF_FORM_MACRO ? "#$ EXTERNAL " : "#$ INTERFACE ") + name + " " +
                std::to_string(connections) + " ");
  network_record* network = model->network ? model->network->GetNetwork() : nullptr;
  for (int32_t i = 0; i < count_of(first->formals); ++i) {
    std::string formal = formal_at(first, i);
    // A model with a network gives the directions itself: a formal found as primary input is 'i',
    // another node 'o', and one not in its name table is left out.
    if (network) {
      void* found = nullptr;
      hash_table_lookup(network->name_table, formal.c_str(), &found);
      auto* node = static_cast<node_record*>(found);
      if (node && node->type == NODE_PRIMARY_INPUT)
        put(file, formal + "'i' ");
      else if (node)
        put(file, formal + "'o' ");
    } else if (direction_at(first, i) == 1) {
      // An inout port appears as two formals, "d" and "*d". It is written once, as "d'io'"; the
      // input branch below skips the starred half.
      put(file, formal + (has_formal(first, "*" + formal) ? "'io' " : "'o' "));
    } else if (!starred(formal.c_str())) {
      put(file, formal + "'i' ");
    }
  }
  put(file, "\n");
}

std::string instance_name(writer_run& run, blif_instance* instance) {
  std::string name = text_of(instance->instance_name);
  // Each call for an unnamed instance uses up a number ("$0", "$1", ...), so call this once per
  // instance.
  if (name.empty()) name = "$" + std::to_string(run.unnamed_instances++);
  for (char& c : name)
    if (c == '/') c = '_';
  return name;
}

void write_instance(std::FILE* file, writer_run& run, blif_model* model, blif_instance* instance) {
  std::string name = instance_name(run, instance);
  std::string cell = cut_name(lower(text_of(model->name)), run.long_names);
  if (instance->form == BLIF_FORM_PMACRO && is_param_cell(run, instance)) {
    std::vector<port_group>& groups = run.groups[instance];
    // The BUS lines come first because the PARAM_INST line names these buses by the same
    // actual_base.
    for (const port_group& group : groups) {
      if (group.nodes.size() <= 1) continue;
      put(file, "#$ BUS " + group.actual_base + " " + std::to_string(group.nodes.size()) + " ");
      for (node_record* node : group.nodes) put(file, before(actual_name(node), '.') + " ");
      put(file, "\n");
    }
    put(file, "#$ PARAM_INST " + name + " " + cell + " " + std::to_string(groups.size()) + " ");
    for (const port_group& group : groups) {
      if (!group.actual_base.empty()) {
        put(file, group.actual_base + " ");
      } else if (group.nodes.empty()) {
        // '*' holds the place of an unconnected port, keeping the later groups in position.
        put(file, "* ");
      } else {
        std::string first = before(actual_name(group.nodes.front()), '.');
        if (!starred(first.c_str())) put(file, first + " ");
      }
    }
    int32_t attributes = count_of(instance->attributes);
    if (attributes > 0) {
      put(file, std::to_string(attributes) + " ");
      // Attributes are written from the last entry to the first, each as name and value; values of
      // kind 3 are put in quotes.
      for (int32_t a = attributes - 1; a >= 0; --a) {
        auto* attribute = array_get<blif_attribute*>(instance->attributes, a);
        put(file, text_of(attribute->name) + " ");
        put(file, attribute->kind == 3 ? "\"" + text_of(attribute->value) + "\" " : text_of(attribute->value) + " ");
      }
    }
    put(file, "\n");
    return;
  }
  // Collected before writing because their number stands in front of them. The '*' test must see
  // the full name, before the part from '.' on is cut off.
  std::vector<std::string> actuals;
  for (int32_t i = 0; i < count_of(instance->actuals); ++i) {
    std::string actual = actual_name(actual_at(instance, i));
    if (!starred(actual.c_str())) actuals.push_back(before(actual, '.'));
  }
  put(file, "#$ INSTANCE " + name + " " + cell + " " + std::to_string(actuals.size()) + " ");
  for (const std::string& actual : actuals) put(file, actual + " ");
  put(file, "\n");
}

// Goes by cell, not by placement order, so that each interface line stands directly above all
// instances of its cell.
void write_cells(std::FILE* file, writer_run& run, network_record* network) {
  for (blif_model* model : run.models) {
    std::vector<blif_instance*> instances;
    for (auto& [m, instance] : run.placed[network])
      if (m == model && !instance->removed) instances.push_back(instance);
    if (instances.empty()) continue;
    write_interface(file, run, model, instances.front(), instances);
    for (blif_instance* instance : instances) write_instance(file, run, model, instance);
  }
}

// ---- The body ----

void prepare_body(network_record* network) {
  // Strips the '*' of internal marks from nodes that will show up in the logic; the name tables
  // are rebuilt afterwards to match.
  for (node_record* node : list_to_vector<node_record*>(network->nodes))
    if (node_needs_names_line(node) && starred(node->name)) node_set_name(node, save_string(node->name + 1));
  network_rebuild_name_tables(network, true, false);
  // Drops true inputs that nothing reads. The loop runs over a copy of the list, so deleting a
  // node does not disturb it. The PINS line is already out and still names them.
  for (node_record* input : list_to_vector<node_record*>(network->inputs))
    if (network_is_true_pi(network, input) && node_num_fanout(input) == 0) network_delete_node(network, input);
  for (node_record* output : list_to_vector<node_record*>(network->outputs)) {
    node_record* driver = output->fanin[0];
    // An output whose driver also feeds something else gets a buffer of its own, with a fresh
    // name; a driver that feeds just this output stays connected directly.
    if (node_num_fanout(driver) <= 1) continue;
    node_record* buffer = node_make_literal(driver, 1);
    network_add_node(network, buffer);
    // This call does the rewiring as well as the check: exactly one fanin of the output must have
    // moved to the buffer.
    Assert(node_patch_fanin(output, driver, buffer) == 1, "wr_oabel_c", __LINE__);
    new_unique_name(buffer, NAME_STYLE_OABEL);
  }
}

// Names the nodes that must stay visible: those connected to live instances, marked 'co', and the
// outputs of certain latch kinds. The quoted suffix stays part of the string until write_nodes
// splits it off.
std::vector<std::string> instance_and_element_nodes(writer_run& run, network_record* network) {
  std::vector<std::string> buried;
  for (auto& [model, instance] : run.placed[network]) {
    if (instance->removed) continue;
    for (int32_t i = 0; i < count_of(instance->actuals); ++i) {
      node_record* actual = actual_at(instance, i);
      const char* name = actual ? node_output_name(actual, 0) : nullptr;
      if (name && !starred(name)) buried.push_back(std::string(name) + "'co'");
    }
  }
  for (latch_record* latch : list_to_vector<latch_record*>(network->latches)) {
    // The bits above the low seven are masked off so that they do not disturb the comparison of
    // kinds.
    unsigned kind = latch->kind & 0x7fu;
    std::string name = text_of(node_output_name(latch->output, 0));
    if (kind == LATCH_KE) buried.push_back(name + "'ke'");
    if (kind == LATCH_CO || kind == LATCH_ASYNCH) buried.push_back(name);
  }
  return buried;
}

void write_module(std::FILE* file, writer_run& run, network_record* network, int32_t mode) {
  // Continuation lines begin with '#', so a long property line remains a BLIF comment after it is
  // broken.
  text_set_wrapping(" \\\n#  ", 77);  // 1
  pld_pin_lists pins;
  pins.buried = instance_and_element_nodes(run, network);  // 2
  oabel_set_models(run.design->models, network);
  // pins goes in with the buried names already collected; the header, pin and node lines below are
  // written from what it holds afterwards.
  pld_prepare_network(network, pins, PLD_TARGET_OABEL, mode, run.polarity);  // 3
  std::string module = cut_name(text_of(network->name), run.long_names);  // 4
  network_sweep(network);  // 5
  oabel_expose_internal_nodes(network, pins.buried);
  oabel_upcase_port_extensions(network);
  write_header(file, run, module);  // 6
  write_pins(file, run, pins);  // 7
  write_nodes(file, run, pins.buried);  // 8
  if (mode == PLD_MODE_OABEL_TOP) write_hierarchy(run, module);  // 9
  // The top is written first, so it alone gets PROPERTY lines and pin attributes; submodels find
  // an empty list.
  run.free_properties();  // 10
  // Must come before prepare_body, which deletes nodes the instances may still point to and strips
  // the '*' by which actuals are skipped.
  write_cells(file, run, network);  // 11
  prepare_body(network);  // 12
  // The logic is no comment, so its continuation is a plain backslash and line feed, with a far
  // higher limit.
  text_set_wrapping("\\\n", 32000);  // 13
  blif_write_logic(file, network);
  text_flush(file);
}

}  // namespace

void Write_Oabel(std::FILE* file, std::FILE* declarations, const char* input_name, const char* output_name,
                 int long_names, int param_cells, int32_t polarity, const char* vector_name, int vector_mode,
                 DesignAttribute* properties, Ph_network_t* design) {
  writer_run run(properties);
  run.declarations = declarations;
  run.input_name = text_of(input_name);
  run.output_name = text_of(output_name);
  run.vector_name = text_of(vector_name);
  run.long_names = long_names;
  run.param_cells = param_cells;
  run.vector_mode = vector_mode;
  run.polarity = polarity;
  run.design = design;
  run.models = design->models ? blif_models_in(design->models) : std::vector<blif_model*>{};
  network_record* top = design->top->GetNetwork();
  naming_set_writer_models(design->models);  // 1
  oabel_set_models(design->models, top);
  // Ties each instance to the network whose name equals its parent_name. This has to be done
  // before name_models, after which the names may no longer agree.
  for (blif_model* model : run.models) {
    if (!model->network) continue;
    network_record* network = model->network->GetNetwork();
    for (blif_model* cell : run.models)
      for (blif_instance* instance : list_to_vector<blif_instance*>(cell->instances))
        if (instance->parent_name && network->name && std::strcmp(instance->parent_name, network->name) == 0)
          run.placed[network].push_back({cell, instance});
  }
  // Applied to the top network only.
  oabel_fold_latch_inits(top);  // 2
  build_port_groups(run);  // 3
  name_models(run);  // 4
  rename_shared_bus_names(run, top);  // 5
  trim_macro_formals(run);  // 6
  // The top goes first: the hierarchy file and the attribute list belong to its section.
  write_module(file, run, top, PLD_MODE_OABEL_TOP);  // 7
  for (blif_model* model : run.models)
    if (model->network && model->network->GetNetwork() != top)
      write_module(file, run, model->network->GetNetwork(), PLD_MODE_SUBMODEL);
  // Set last; until then the destructor deletes the hierarchy file.
  run.done = true;
}
