#pragma once
// The static type of any expression node, the two overload resolvers of
// the type checker (subprogram calls, operators with the predefined
// operator rules) and the result subtype of a concatenation.
#include <cstdint>

#include "vhdl/Schema_c.h"

// The static type of an expression node (nil for nil).
vhdl_symbol* type_symbol(const syntax_node* node);
// True when type_symbol gives a node its left operand's type (an untyped
// arithmetic, logical or shift operator).
bool type_is_left_operands(const syntax_node* node);

// Candidate result types of a call; narrows the call to one subprogram
// when exactly one fits. The reports of the candidates tried are printed
// only when none fits (and report is set).
type_list* resolve_call(syntax_node* call, vhdl_symbol* expected, bool report);
// True when an ordered actual list fits a subprogram's formals.
bool check_call_actuals(const syntax_node* formals, syntax_node* actuals, const syntax_node* call);

// Candidate result types of an operator node (the operand lists are
// taken; right is nil for a unary operator). A single user-defined match
// turns the node into a call of that function.
type_list* resolve_operator(syntax_node* node, type_list* left, type_list* right);
// The predefined operators' result types for the operand candidates,
// skipping types the user functions already gave; adds their number to
// count. produced is set when a relational operator paired its operands
// without a single meaning (already reported).
type_list* predefined_operator_types(syntax_node* node, const type_list* user_types, const type_list* left,
                                     int32_t* count, const type_list* right, bool* produced);

// The result subtype of left & right as a one-cell list.
type_list* concat_type(vhdl_symbol* left, vhdl_symbol* right, const syntax_node* node);

syntax_node* range_length_expr(const syntax_node* range);
syntax_node* plus_expr(syntax_node* a, syntax_node* b);
syntax_node* minus_expr(syntax_node* a, syntax_node* b);

bool type_list_has_equivalent(const type_list* list, vhdl_symbol* type);
bool same_base_types(const type_list* list);
