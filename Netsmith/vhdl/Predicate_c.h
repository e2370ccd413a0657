#pragma once
// Tests over parse trees that the builders, the type checks, the static
// checks and elaboration share. Most come in a reporting form and a quiet
// form; the quiet form suppresses every report of the shared code while it
// runs.
#include <cstdint>

#include "vhdl/Schema_c.h"

using node_predicate = bool (*)(const syntax_node*);

// True when the predicate holds for a node of the list or of an operand
// below it; the walk stops at the first hit.
bool node_any(const syntax_node* list, node_predicate predicate);

bool is_static_expr(const syntax_node* expr);
bool is_static_expr_quiet(const syntax_node* expr);
// The node alone, without the nodes after it in its list (a choice among
// choices, an index among indexes).
bool is_static_node_quiet(const syntax_node* node);
bool is_globally_static(const syntax_node* expr);
// True when the type is NOT static.
bool static_type(const vhdl_symbol* type);

bool check_signal_target(const syntax_node* node);
bool is_signal_target(const syntax_node* node);
bool check_variable_target(const syntax_node* node);
bool is_variable_target(const syntax_node* node);
bool is_guarded_signal(const syntax_node* name);
bool has_signal_variable_assignment(const syntax_node* list);
bool is_static_name(const syntax_node* expr);
void check_primaries(const syntax_node* expr);
void check_out_port_reads(const syntax_node* list);
bool check_static_signal_actuals(const syntax_node* list);

// Modes of check_leave_placement.
enum : int32_t { LEAVE_OUTSIDE_LOOPS = 0, LEAVE_OUTSIDE_SUBPROGRAMS = 1, LEAVE_FIND_RETURN = 2 };
void check_leave_placement(const syntax_node* list, int32_t mode, int32_t* found);

// The object class word of an object symbol that marks a function's result
// and the implicit guard signal.
constexpr int16_t FLAVOUR_GUARD = 2009;
constexpr int16_t FLAVOUR_FUNCTION_RESULT = 2017;
