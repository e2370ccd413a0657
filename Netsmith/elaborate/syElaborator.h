#pragma once
// The elaboration phase: the analysed top design becomes BLIF model texts
// (a header with the ".model" and port lines, a body with the same lines,
// the connections and the logic), one model per bound entity, handed to
// the optimiser in two lists; the design attributes the mapper and the
// writers read are collected on the way.
#include <cstdint>
#include <string>
#include <vector>

#include "frame/ErrorMsg_c.h"
#include "frame/syPhaseEnvironments.h"  // the model records

struct syntax_node;
struct vhdl_symbol;
struct scope_table;
struct hash_table;
struct virtual_file_type;
struct DesignAttribute;
struct attr_cell;
class TSymbolTable;
class TBlifNetlist;

class TElaborator {
 public:
  explicit TElaborator(TSymbolTable* table);
  void Elaborate();
  DesignAttribute* CollectDesignAttributes(vhdl_symbol* entity, int32_t format, const char* device);
  // A new netlist of the elaborated models; the caller frees it.
  TBlifNetlist* GetNetlist();
};

// A net's driver or reader, keyed by the net's name in a model's tables.
struct port_bit {
  port_bit* next;
  vhdl_symbol* object;  // the elaborated object
  int32_t bit;
  int32_t word1, word2;
  int32_t tristate;  // an instance output that may share the net
};

// The run state of the elaboration: reset when a run's elaboration
// starts, freed at unload.
struct elab_run_state {
  std::string prefix;         // hierarchical prefix: "" in a model, "b/" in block b
  std::string instance_path;  // hierarchical name of the instance being elaborated
  std::string design_name;    // the top model's name, for instance paths
  scope_table* model_scope;   // the elaborated objects of the current model
  hash_table* objects;        // analysed object -> its elaborated object here
  int32_t attribute_flag;     // component attributes are read (formats 3, 6, 16, 22, 27, 28)
  DesignAttribute* attributes;  // the list under construction
  hash_table* drivers;        // net name -> port_bit, of the current model
  hash_table* loads;
  std::vector<char*> driver_order, load_order;  // keys in entry order (table-owned)
  int64_t progress_total, progress_weight;
};

elab_run_state& elab_state();
// Frees what the state holds and empties it.
void elab_state_release();

// The progress hook after statements were elaborated (processes,
// instances), on the scale of the design's statement weight.
void elab_advance_progress(int64_t statements);

// Set up by the run for output formats 3 and 28.
void elab_set_port_keep_mode(int32_t keep);
int32_t elab_port_keep_mode();

// The chosen architecture (an Entity Aspect node) into models; the top
// model's scope stays in elab_state() for the design attributes.
void elaborate_design(syntax_node* architecture, syntax_node* configuration, const char* design_name);
// Readies an analysed package for the design: the constants it and its
// body declare get their values, a used package's static ones now and the
// others when first read.
void elab_package(vhdl_symbol* package);
// A new text: the name without the backslashes of an extended identifier,
// made unique with "%s__%d" when asked, entered in the model-name table.
char* elab_unique_model_name(const char* name, bool make_unique);
// Takes the name, texts and a copy of the position into a new record at the
// head of the ungroup list or of the second list.
void elab_add_model(char* name, virtual_file_type* header, virtual_file_type* body, bool ungroup,
                    const source_position* position);
// A net name made from a VHDL name: the backslashes of an extended
// identifier go, and characters that the BLIF text gives a meaning
// (blanks, "=", "<", ">", "*", "/", "#", "\", control characters) are
// written "%XX".
std::string elab_net_name(const char* name);
// Whether an attribute of that name is written as an ".attrib" line of an
// entity (is_entity) or of a port or instance.
bool elab_attribute_is_output(const char* name, bool is_entity);
// The ".attrib" lines of the attributes of an object (not an entity).
void elab_object_attrib_lines(virtual_file_type* file, const vhdl_symbol* object);
// Whether the object carries the boolean attribute of that name set true.
bool elab_boolean_attribute_set(const vhdl_symbol* object, const char* name);
// The ".attrib" line of an attribute given to an object.
std::string elab_attrib_line(const attr_cell* cell);
// A net the current model's logic drives (a second driver is error 400)
// or reads.
// tristate: a tristate driver, which may share the net with other such.
void elab_enter_driver(const std::string& net, vhdl_symbol* object, int32_t bit, const source_position* at,
                       bool tristate = false);
void elab_enter_load(const std::string& net, vhdl_symbol* object, int32_t bit);
