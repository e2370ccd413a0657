#pragma once
// The run-wide state of the VHDL front end: what the lexer, the parse-tree
// store and the scope stack share during one run. It is emptied at the
// start of each run (yylex_init) and when the library is unloaded, so that a
// failed run leaves nothing behind for the next.
#include <cstdint>

struct syntax_node;
struct vhdl_symbol;
struct scope_table;
struct visible_cell;
struct virtual_file_type;
struct hash_table;

constexpr int SCOPE_STACK_LEVELS = 200;

struct vhdl_front_state {
  // The four name tables.
  scope_table* keyword_table;
  scope_table* delimiter_table;
  scope_table* attribute_table;
  scope_table* operator_function_table;

  // Every registered scope table, newest first (linked through the tables).
  scope_table* registry;

  // Scope stack: the innermost level and its slots. Level 0 is package
  // STANDARD, level 1 the libraries; level 1's visible tables live in
  // library_visible.
  int32_t scope_level;
  scope_table* scope_slots[SCOPE_STACK_LEVELS];
  visible_cell* library_visible;
  int32_t architecture_flag;

  vhdl_symbol* current_library;
  syntax_node* design_units;     // a name node of each analysed design unit
  scope_table* package_body;     // the package whose body is being analysed
  int32_t selected_name_flag;    // set while a selected name becomes a name node
  int32_t anonymous_types;  // counter of anonymous type names
  scope_table* temporaries;

  // Parse-tree counters.
  int32_t live_nodes;
  int32_t node_operations;
  int32_t generated_names;  // "_C%d", "_N%d", "_B%d", "_M%d"

  // Position of new nodes: the lexer's current file and line, or the fixed
  // position while built-in position mode is on.
  const char* current_file;
  const int32_t* current_line;
  int32_t builtin_position;
  const char* builtin_file;
  int32_t builtin_line;
  int32_t builtin_mode;  // analysing the built-in library sources
  int32_t cache_not_written;  // a compiled library cache could not be written (noted once)

  // The other standard types the type checks compare against (bound when
  // package STANDARD has been analysed).
  vhdl_symbol* integer_type;
  vhdl_symbol* time_type;
  vhdl_symbol* bit_vector_type;
  vhdl_symbol* real_type;
  vhdl_symbol* severity_level_type;

  syntax_node* file_name_nodes;  // one Constant node per opened file
  virtual_file_type* lif_output;  // where node_lif writes

  // Standard and pseudo types the store's constructors use (set by the
  // type model).
  vhdl_symbol* universal_integer;
  vhdl_symbol* bit_type;
  vhdl_symbol* boolean_type;
  vhdl_symbol* universal_real;
  vhdl_symbol* character_type;
  vhdl_symbol* array_agg;  // pseudo array type of string and bit-string literals

  // Static values: widths, attribute values and the static checks.
  int32_t attribute_encoding_off;  // attribute values of encoded enumerations stay positions
  int32_t variable_retention;      // versioned variables stay variables
  const char* design_name;         // current design and architecture ('path_name)
  const char* architecture_name;
  vhdl_symbol* string_type;
  vhdl_symbol* std_ulogic_type;    // ieee's std_ulogic, once analysed
  int32_t elaboration_level;       // given to objects as they are sized
  // A static constant of an unconstrained array type -> that declared type
  // (the constant itself takes its value's constrained type).
  hash_table* constant_types;

  // Statements: the label of the statement being built, the label of the
  // open process and how many processes are open.
  vhdl_symbol* current_label;
  vhdl_symbol* process_label;
  int32_t process_open;

  scope_table* elaboration_names;  // the run's name table that elaboration fills and reads
  // Current values of objects during elaboration: vhdl_symbol* -> value
  // node (owned; the nodes go with the node store).
  hash_table* current_values;
};

vhdl_front_state& vhdl_state();
// Frees what the state holds (registered tables with their symbols, the
// file-name nodes) and empties it.
void vhdl_state_release();
