#pragma once
// Subprogram inlining: every call is replaced by a copy of the callee's
// body with local copies of its objects, the parameters bound to the
// actuals and the function's value taken from its local result object.
// Calls with static actuals under static evaluation give their value
// instead. The same walk carries synthesis attributes to local copies and
// turns while loops into loops with a leading exit.
#include <cstdint>

#include "vhdl/Schema_c.h"

// Expands every call of the tree (a statement or expression list, consumed);
// returns the new list. With static_evaluation, a function call whose
// actuals are static becomes its value; other calls are inlined where the
// tree is a statement list and stay where it is not.
syntax_node* inline_expand(syntax_node* tree, bool static_evaluation);
// Inlines the calls of an expanded tree only, each with the predefined mode
// on (the stored packages' macros are operators); evaluate: each call's code
// goes through the statement pass (the tree has been through it).
syntax_node* inline_predefined(syntax_node* tree, bool evaluate = true, bool static_evaluation = false);
// Inlines one call: the code goes before *insertion (a link of the
// enclosing statement list, nil for none); returns the node that stands for
// the call (the call itself when it stays) and moves insertion past the
// inserted code.
syntax_node* inline_call(syntax_node* call, syntax_node**& insertion, bool evaluate);

// The local copy of an object for the call being inlined.
vhdl_symbol* map_local(vhdl_symbol* symbol, const source_position* at);
// The copy that stands for the object in the body being inlined, or nil.
vhdl_symbol* inline_mapping(const vhdl_symbol* symbol);
// A constrained array over the type's base and its index ranges, for a
// type whose ranges are not static; saved tells whether a saved range was
// used.
vhdl_symbol* map_non_static_type(vhdl_symbol* type, const source_position* at, bool* saved);
// Copies of the user attributes that stay with an object (the others are
// gathered for the design), each with its evaluated value; the bits of an
// array value other than a string high bit first.
attr_cell* copy_synthesis_attributes(const attr_cell* list, vhdl_kind kind);
bool is_uncons(const vhdl_symbol* type);
// Whether the routine has a boolean user attribute of that name set true.
bool routine_has_attribute(const vhdl_symbol* routine, const char* name);
// A declaration of the symbol with the value, inserted before *insertion.
void insert_declaration(vhdl_symbol* symbol, syntax_node* value, const source_position* at,
                        syntax_node**& insertion);
// A new constant "$$ANON%d" in the temporaries.
vhdl_symbol* new_anonymous_constant();
// Whether the node is an attribute of that predefined code.
bool is_attribute(const syntax_node* node, vhdl_kind code);
// Whether the object's copy was marked critical by its "critical" attribute.
inline bool object_is_critical(const vhdl_symbol* s) { return s->object.critical != 0; }

// Empties the mappings and the busy marks (start of a run, unload).
void inline_reset();
