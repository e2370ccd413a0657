#pragma once
// Declarations become symbols: subprogram headers and bodies with
// their interned signatures and homographs, interface lists, objects,
// enumeration, integer and physical types, components, assertions and the
// scopes that configurations re-enter.
#include <cstdint>

#include "vhdl/Schema_c.h"

// The signature number of a subprogram profile (purity: KW_PURE, KW_IMPURE
// or 0).
int32_t routine_signature(const char* name, const syntax_node* interfaces, const syntax_node* return_mark,
                          int32_t purity);
// Declares (or finds the declaration of) a subprogram and opens its scope;
// returns a name node of it.
syntax_node* define_routine(const char* name, syntax_node* interfaces, syntax_node* return_mark, int32_t purity,
                            int32_t function_flag);
// Closes a subprogram body (keyword KW_FUNCTION or KW_PROCEDURE).
syntax_node* end_routine(syntax_node* header, char* closing_name, syntax_node* declarations, int32_t keyword,
                         syntax_node* statements);

syntax_node* interface_element(int32_t object_class, syntax_node* identifiers, int32_t mode, syntax_node* type_mark,
                               syntax_node* constraint, int32_t signal_kind, syntax_node* default_value);
// The declaration node of one object, or nil (a refused declaration, or a
// constant whose static value went straight into its symbol).
syntax_node* declare_object(syntax_node* name, vhdl_kind object_class, int32_t mode, int32_t signal_kind,
                            syntax_node* default_value, syntax_node* type_mark);
// The declared unconstrained array type of a static constant that took
// its value's constrained type; nil for any other symbol.
vhdl_symbol* constant_declared_type(const vhdl_symbol* constant);
syntax_node* declare_objects(syntax_node* identifiers, vhdl_kind object_class, int32_t mode, int32_t signal_kind,
                             syntax_node* default_value, syntax_node* type_mark);

// Enumeration (definition: the literal names), integer (a range) and
// physical types (a range followed by the units, each an association of
// the unit's name with nil for the base unit or with its multiplier: a
// number followed by the name of an earlier unit).
syntax_node* define_type(const char* name, syntax_node* definition, int32_t type_class, char* closing_name);
// Declares a literal and puts it in front of the type's literal list, which
// define_type turns round once every literal is in (so n literals cost O(n)).
void enum_literal(syntax_node* name, int32_t position, vhdl_symbol* type, int32_t count);

void component_begin(const char* name);
void component_end(const char* name, syntax_node* ports, syntax_node* generics, char* closing_name);
void enter_unit_scope(const syntax_node* binding);
void leave_unit_scope(const syntax_node* binding);
syntax_node* assertion_statement(syntax_node* condition, syntax_node* report, syntax_node* severity);
syntax_node* enter_label_scope(const char* name, syntax_node* tree);

// A copy of one node of a list, without the nodes after it.
syntax_node* node_dup_one(const syntax_node* node);

// ---- Trees the grammar's actions build: interfaces, types, subprogram ends ----

// One interface element as written; object_class NK_UNDEFINED when no
// class is written.
syntax_node* interface_of(int32_t object_class, syntax_node* identifiers, int32_t mode,
                          syntax_node* subtype, int32_t signal_kind, syntax_node* default_value);

// The objects of a port or generic clause, declared in the current scope:
// ports are signals of their mode, generics constants without one.
syntax_node* interface_declarations(syntax_node* interfaces, vhdl_kind object_class);

// A range with real bounds makes a floating type, else an integer one.
int32_t range_class(const syntax_node* range);

// A unit of a physical type: its name, with nil for the base unit or its
// multiplier (a number followed by the unit it counts).
syntax_node* physical_unit(const char* name, syntax_node* multiplier);

// An array type definition: its index list and element subtype.
syntax_node* array_definition(syntax_node* indexes, syntax_node* element);

// A subprogram declaration without a body: its scope closes here.
syntax_node* subprogram_declaration_end(syntax_node* specification);

// A subprogram body, closing the scope its specification opened; closing is
// the name after END (copied).
syntax_node* subprogram_body_end(syntax_node* specification, syntax_node* declarations,
                                 syntax_node* statements, int32_t keyword, const char* closing);
