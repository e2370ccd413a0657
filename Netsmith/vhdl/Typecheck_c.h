#pragma once
// The type-usage checker: every expression of an analysed unit gets the
// list of types it may have (its candidates), overloaded literals, operators
// and calls are narrowed to one meaning, the chosen type is written back
// into the tree and type errors are reported by number. Also the standard
// types and the seven pseudo types every later check compares against.
#include <cstdint>

#include "vhdl/Schema_c.h"

// ---- Standard and pseudo types -------------------------------------------------

// The pseudo types of a run (they live in no scope); also binds the
// universal types and _array_agg into the front end's state.
void init_universal_types();
// Binds the standard types of package STANDARD found through the scope
// stack; std_ulogic is cleared.
void init_standard_types();

vhdl_symbol* universal_integer_type();
vhdl_symbol* universal_real_type();
vhdl_symbol* overload_type();
vhdl_symbol* tc_fail_type();
vhdl_symbol* dont_care_type();
vhdl_symbol* aggregate_type();
vhdl_symbol* array_aggregate_type();

// ---- Candidate lists -------------------------------------------------------------

// Appends the second list (taken) at the end of the first; returns the list.
type_list* type_list_append(type_list* list, type_list* tail);
type_list* type_list_of_symbols(const type_list* list);
// Drops later cells with the same symbol; returns the list.
type_list* type_list_unique(type_list* list);
// Drops later subprograms with the same parameter and result profile.
type_list* type_list_unique_profiles(type_list* list);
void type_list_check(const type_list* list, const syntax_node* node);
void type_list_dump(const type_list* list);
void type_list_release(type_list* list);
bool type_list_is_resolved(const type_list* list);
bool type_list_is_single(const type_list* list);
bool type_list_is_ambiguous(const type_list* list);
vhdl_symbol* type_pick_specific(vhdl_symbol* a, vhdl_symbol* b);

// ---- Type rules ----------------------------------------------------------------------

bool type_equivalent(vhdl_symbol* a, vhdl_symbol* b);
bool operand_types_compatible(vhdl_symbol* a, vhdl_symbol* b, const syntax_node* node);
bool closely_related_types(vhdl_symbol* a, vhdl_symbol* b);
bool types_both_numeric(const vhdl_symbol* a, const vhdl_symbol* b);
// The types a binary context allows; both inputs are taken.
type_list* type_list_intersect(syntax_node* node, type_list* left, type_list* right);

// ---- Checks ----------------------------------------------------------------------------

// After a design unit: the type check, then the static checks when it
// added no report. A unit after one with reports is not checked.
void type_usage_check(syntax_node* tree);
// True when checking the statements added no report.
bool type_check_statements(syntax_node* tree);
void type_check_stmt(int collect, syntax_node* list);
// The candidates of an expression (owned; [_tc_fail] for nil).
type_list* type_check_expr(int collect, syntax_node* node);
void type_check_exprs(int collect, syntax_node* list);
vhdl_symbol* expr_resolved_type(syntax_node* node);
// True when the expression cannot have the type.
bool expr_check_type(syntax_node* expr, vhdl_symbol* type, bool coerce);
bool expr_check_coerce(syntax_node* expr, vhdl_symbol* type);
void report_type_error(int collect, const syntax_node* node);
vhdl_symbol* slice_type(syntax_node* range, vhdl_symbol* array_type);
// The evaluated copy of one static expression of a list (the nodes after
// it are neither copied nor touched).
syntax_node* static_value_of(syntax_node* expression);
// True when the value of an attribute specification fits the attribute's
// type; else message 204 with "Attribute Specification".
bool check_attribute_spec_value(vhdl_symbol* attribute, syntax_node* value);

// The static checks that run after a unit passed the type check: the
// static-check walk unless a test puts another in (nil puts the walk back).
using static_check_fn = void (*)(syntax_node* tree);
void set_static_checks(static_check_fn walk);

// ---- Shared small tests of the type checks -------------------------------------

bool is_type_symbol_kind(const vhdl_symbol* symbol);
// The element type of an array (through its base when a subtype has none).
vhdl_symbol* array_element_type(vhdl_symbol* array);
// An array type that is its own base.
bool is_unconstrained_array(const vhdl_symbol* type);
// Off while overloads are told apart by exact fits: a one-element array
// then fits no scalar.
extern bool g_one_element_fits;
// The operators coerced by coerce_operator (binary and unary).
bool is_operator_kind(vhdl_kind kind);
bool is_unary_operator_kind(vhdl_kind kind);
bool is_relational_kind(vhdl_kind kind);
bool is_shift_kind(vhdl_kind kind);
bool is_logical_kind(vhdl_kind kind);
// The operator's text for messages ("+", "AND", ...).
const char* operator_name(vhdl_kind kind);
