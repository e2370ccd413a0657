#pragma once
// The statement pass of elaboration: names of constants, generics, loop
// parameters and statically known variables become their values, guards
// with static conditions become the chosen branch, loops are unrolled,
// assertions are evaluated and reported, record elements become slices.
// What is left is what must become logic.
#include <cstdint>

#include "vhdl/Schema_c.h"

// Rewrites the list (consumed) and returns its new head. A report that ends
// the run frees what the pass holds.
syntax_node* meta(syntax_node* list);

// Gives every variable declared in the body its own symbol for this
// iteration and redirects the body's names to it.
void loop_remap(syntax_node* body, int32_t index);
// Next statements of the body that leave loop_label go to label instead.
void meta_label_next(syntax_node* body, vhdl_symbol* label, vhdl_symbol* loop_label);
// Stores the value (consumed) into the target's bits of the object's
// current value.
void merge_value(const syntax_node* target, syntax_node* value);
// A labelled statement with a new "_%d" label around the statements.
syntax_node* make_empty_label(syntax_node* statements);

// The exit or next statement that ended the current iteration, or nil.
const source_position* meta_pending_exit();
// Keeps the pending exit of an outer evaluation while an inner one runs;
// sequential: the list is a process's statements.
class meta_scope {
 public:
  explicit meta_scope(bool sequential);
  ~meta_scope();
  meta_scope(const meta_scope&) = delete;
  meta_scope& operator=(const meta_scope&) = delete;

 private:
  void* saved_;
};

// The values of a positional aggregate's elements (a list, consumed) as
// one value, the last element lowest.
syntax_node* meta_joined_elements(syntax_node* list);
// String literals in an expression as the 8-bit words of their characters.
void meta_character_bits(syntax_node*& expression);

// While one lives, a literal whose code is no plain bit ('Z', '-', 'X' of
// std_logic) reads as that code, as it does in an assignment's value.
class meta_value_codes {
 public:
  meta_value_codes();
  ~meta_value_codes();
  meta_value_codes(const meta_value_codes&) = delete;
  meta_value_codes& operator=(const meta_value_codes&) = delete;

 private:
  bool saved_;
};

// While one lives, a constant without a value yet (a package body's,
// before elaboration registers it) stays a name instead of ending the run
// with 430: for evaluations that only try whether a value is known.
class meta_trial_values {
 public:
  meta_trial_values();
  ~meta_trial_values();
  meta_trial_values(const meta_trial_values&) = delete;
  meta_trial_values& operator=(const meta_trial_values&) = delete;

 private:
  bool saved_;
};

// An enumeration type with a user's encoding of plain bits or one-hot
// codes: its objects hold codes, its constants positions.
bool meta_user_encoding(const vhdl_symbol* type);
// A static value of such a type that an object held (a code) as the
// position its constants hold; other values stay.
void meta_code_to_position(const vhdl_symbol* type, syntax_node* value);

// Dynamic depth: how many non-static conditions the walk is under.
int32_t& meta_current_level();

// Current values of objects, kept beside the symbols so that a variable's
// initial value stays as declared. The value is consumed.
void meta_set_value(vhdl_symbol* object, syntax_node* value);
const syntax_node* meta_value(const vhdl_symbol* object);
void meta_forget_value(const vhdl_symbol* object);

// Where new labels and per-iteration variables are declared (the current
// model's scope); a table of the pass's own when none is given.
void meta_set_model_scope(scope_table* scope);
// The constants declared in a package and its body (the package's
// declaration list, which stays the package's): each takes its value from
// its declaration when first read.
void meta_add_package_constants(const syntax_node* declarations);
// The value of such a constant, evaluated now if it has none yet (nil
// when it has none).
const syntax_node* meta_package_constant(const vhdl_symbol* constant);
// Empties the pass's state: at the start of a run and at unload.
void meta_reset();

// Most iterations one loop may unroll.
constexpr int64_t META_MAX_ITERATIONS = 65536;

// Kinds of design statements (processes, blocks, instances and their parts),
// which no expression or statement walk may meet.
bool is_design_kind(vhdl_kind k);
