#pragma once
// The parse-tree node store: creation at a source position, deep copy,
// disposal, kind checks, small constructors, the text of an expression for
// messages and the BLIF text of an expression.
#include <cstdint>

#include "vhdl/Schema_c.h"

syntax_node* node_create(vhdl_kind kind, const char* file_name, int32_t line);
// At the position of another node; nil takes the lexer's current position.
// In built-in position mode every new node takes the fixed position.
syntax_node* node_new_at(vhdl_kind kind, const syntax_node* position);
// Deep copy of a whole list: next chains, bit lists and every owned part.
syntax_node* node_dup(const syntax_node* list);
// Frees a whole list with everything it owns.
void node_dispose(syntax_node* list);
void node_release(syntax_node* node);
// Frees every node still alive, with what each owns, and returns how many
// there were. Only for the release of the front end's state, when no owner
// is left: nodes still alive then were orphaned by a run that ended inside a
// builder.
int32_t node_store_release();
// How many nodes the releases have freed so far (a clean run leaves none).
int64_t node_store_orphans_freed();
void node_reset_counters();

// Internal errors for nil and for another kind.
void node_check_kind(const syntax_node* node, vhdl_kind kind);
syntax_node* node_expect_kind(syntax_node* node, vhdl_kind kind);

// Text for messages (constant storage or the name of a symbol).
const char* node_name(const syntax_node* node);

// Walks the whole list: a list grown one item at a time takes a
// node_list_appender.
syntax_node* node_list_append(syntax_node* list, syntax_node* tail);
// The first node of a non-empty list, cut off; the list keeps the rest.
syntax_node* node_take_first(syntax_node*& list);
// Appends to the list in a slot, keeping its end: n items cost O(n). The
// slot owns what is added at once.
class node_list_appender {
 public:
  explicit node_list_appender(syntax_node*& list) : tail_(&list) { skip(); }
  // A node or a whole list; nil adds nothing.
  void add(syntax_node* items) {
    *tail_ = items;
    skip();
  }

 private:
  void skip() {
    while (*tail_) tail_ = &(*tail_)->next;
  }
  syntax_node** tail_;
};
syntax_node* node_list_reverse(syntax_node* list);
void node_copy_bit_list(const syntax_node* from, syntax_node* to);

syntax_node* int_constant(int32_t value, const syntax_node* position);
// A constant of the type with the type's width (one bit without a type).
syntax_node* typed_constant(int32_t value, vhdl_symbol* type, const syntax_node* position);
// Constants of the types bit and boolean.
syntax_node* bit_constant(int32_t value, const syntax_node* position);
syntax_node* boolean_constant(int32_t value, const syntax_node* position);
syntax_node* build_array_index(syntax_node* prefix, int32_t low, int32_t high, vhdl_symbol* result_type);

// In-place changes; the parts the node owned under its old kind are freed.
void node_set_constant(syntax_node* node, int32_t value);
void node_set_declaration(syntax_node* node);
void node_set_name(syntax_node* node, vhdl_symbol* symbol);
void node_replace_leaf(syntax_node* name, const syntax_node* value);

// The boolean temporary "$$COND%d" (numbered for the life of the library).
syntax_node* make_cond_temp(const syntax_node* position);

// A temporary "$$COND%d" of the expression's type (its bit indexes and
// default value); the signal form's name node names all its bits.
syntax_node* make_temp_like(const syntax_node* expression);
syntax_node* make_signal_temp_like(const syntax_node* expression);
// The net of a version of an object's bit: the object's net for the version
// of a signal that leaves the process, else "%s<%d>%d.%d" (name, bit, block,
// version), with "+%d" (the version offset) for storage code 2102.
struct version_record;
char* version_net_name(const vhdl_symbol* object, int32_t bit, const version_record* version);

// New text of an expression (mem_release it).
char* expr_text(const syntax_node* expression);
void node_dump(const syntax_node* tree, int indent, const char* label);

// Writes the expression as ".names" lines into the state's lif_output and
// returns the net name of its output (mem_release it).
char* node_lif(const syntax_node* expression, const char* target, int32_t bit, int32_t block);
