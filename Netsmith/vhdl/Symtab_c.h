#pragma once
// Symbols, scope tables, the scope stack, signature interning and the type
// descriptor accessors.
#include <cstdint>

#include "frame/ST.h"
#include "vhdl/Front_state_h.h"
#include "vhdl/Namecmp_c.h"
#include "vhdl/Schema_c.h"

constexpr int32_t SCOPE_TABLE_TAG = 7777;

struct visible_cell {
  visible_cell* next;
  scope_table* table;
};

// Symbols under their name keys, the tables made visible by use clauses,
// and the tag of a live table.
struct scope_table {
  hash_table* symbols;
  visible_cell* visible;
  int32_t tag;
  scope_table* registered_next;  // the registry's link
};

// ---- Symbols and tables ----------------------------------------------------

// The symbol under the name's key, or nil; with create, a missing name gets
// a new symbol of kind 2093 (SK_NEW) named as written.
vhdl_symbol* symtab_lookup(scope_table* table, const char* name, bool create);
scope_table* symtab_new();
scope_table* symtab_new_registered();
// Disposes of every symbol, then of the table; nil does nothing.
void symtab_free(scope_table* table);
// Calls back for every entry: 0 continue, 1 stop, 2 remove the entry (its
// key is freed; the symbol is the callback's).
void symtab_foreach(scope_table* table, int (*callback)(const char* key, vhdl_symbol* symbol, void* arg), void* arg);
// Frees every registered table (newest first) and empties the registry.
void symtab_free_registry();

void attr_list_free(attr_cell* list);
void group_template_entries_free(group_template_entry* entries);

// Type lists (the candidate lists of the type checks).
type_list* type_list_new(vhdl_symbol* symbol);
type_list* type_list_copy(const type_list* list);
type_list* type_list_reverse(type_list* list);
void type_list_free(type_list* list);

// ---- Scopes ----------------------------------------------------------------

void scope_add_visible_first(scope_table* table);
void scope_add_visible_last(scope_table* table);
// Opens a level with a new registered table; more than the stack's levels
// ends the run with an internal error.
scope_table* scope_push();
// Opens a level whose table is the given one.
void scope_push_table(scope_table* table);
void scope_pop();
scope_table* scope_current();
// The symbol for a declaration in the innermost scope (see architecture_flag).
vhdl_symbol* scope_declare(const char* name);
// The symbol a declaration of the name would meet there, or nil.
vhdl_symbol* scope_declared(const char* name);
// Clears the levels (innermost level 0, every slot nil).
void scope_stack_clear();

// The interned number (1, 2, 3, ...) of a signature text, case-insensitive.
int32_t signature_id(const char* text);

// ---- Type descriptors ------------------------------------------------------

bool type_is_scalar(const vhdl_symbol* type);
bool type_is_discrete(const vhdl_symbol* type);
bool type_is_floating(const vhdl_symbol* type);
bool type_is_integer(const vhdl_symbol* type);
bool type_is_physical(const vhdl_symbol* type);
bool type_is_enum(const vhdl_symbol* type);
bool type_is_universal_integer(const vhdl_symbol* type);
bool type_is_array(const vhdl_symbol* type);
bool type_is_record(const vhdl_symbol* type);
bool type_is_composite(const vhdl_symbol* type);
bool type_is_ascending_array(const vhdl_symbol* type);
bool type_is_descending_array(const vhdl_symbol* type);
bool symbol_is_port(const vhdl_symbol* symbol);

type_list*& type_enum_literals(vhdl_symbol* type);
vhdl_symbol*& type_element(vhdl_symbol* type);
vhdl_symbol*& type_index(vhdl_symbol* type);
scope_table*& type_record_elements(vhdl_symbol* type);
syntax_node*& type_range_saved(vhdl_symbol* type);
syntax_node*& type_range_expr(vhdl_symbol* type);
vhdl_symbol*& type_base(vhdl_symbol* type);
int32_t type_direction(const vhdl_symbol* type);
int32_t type_left(const vhdl_symbol* type);
int32_t type_right(const vhdl_symbol* type);
int32_t type_low(const vhdl_symbol* type);
int32_t type_high(const vhdl_symbol* type);

// A version of one bit of a process's signal or variable: one per
// assignment of the bit, in the bit's chain (newest first).
struct branch_block;
struct version_record;

// The version of a bit that reaches the end of a process.
struct pending_entry {
  pending_entry* next;
  vhdl_symbol* symbol;
  int32_t bit;
  version_record* version;
  intptr_t w5, w6;
};

// Flags of the per-bit state entries of elaboration.
struct bit_state {
  void* versions;  // version chain of elaboration, newest first
  int32_t flags;   // 1 written, 2 assigned and pending, 4 read before any assignment
  syntax_node* last_reference;
};
void bit_state_set_emitted(bit_state* state);
void bit_state_set_assigned(bit_state* state);
void bit_state_set_read_first(bit_state* state);
void bit_state_clear_assigned(bit_state* state);
bool bit_state_is_assigned(const bit_state* state);
bool bit_state_is_read_first(const bit_state* state);

// A then or else branch of one process's versioning: the root is the
// process itself. Its number is part of the names of the versions made in it.
struct branch_block {
  int16_t depth;   // 0 for the root
  int16_t number;  // from the process's block counter
  branch_block* parent;
  branch_block* first_child;  // the then branch of the first if at this level
  branch_block* next_sibling;  // the else branch after the then branch
  branch_block* next_block;    // the block of the following if at the same level
};

// One assignment of one bit of an object.
struct version_record {
  branch_block* block;  // where the assignment stands
  int32_t number;       // 1 + the newest earlier version's number in the same block
  version_record* previous;
  syntax_node* statement;  // the defining assignment
  bool reaches_end;        // the version that leaves the process
};

// Anonymous types, declared in the innermost scope.
vhdl_symbol* make_range_subtype(syntax_node* range_expr, int32_t direction, int32_t left, vhdl_symbol* base,
                                int32_t right);
vhdl_symbol* make_array_type(vhdl_symbol* index, vhdl_symbol* element, vhdl_symbol* base);
vhdl_symbol* make_constrained_array(int32_t left, int32_t direction, int32_t right, const source_position* position,
                                    vhdl_symbol* base_array, vhdl_symbol* element, syntax_node* range_expr);
