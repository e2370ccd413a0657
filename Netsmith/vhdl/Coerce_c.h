#pragma once
// Pushes the type an expression was narrowed to down into it: open
// literals and calls are fixed, aggregates get their constrained subtype
// and operators that resolve to user functions become calls.
#include "vhdl/Schema_c.h"

void type_coerce(int collect, syntax_node* node, vhdl_symbol* type);
void coerce_aggregate(int collect, syntax_node* aggregate, vhdl_symbol* type);
void coerce_operator(int collect, syntax_node* node, vhdl_symbol* type);
void fix_enum_literal(syntax_node* name, vhdl_symbol* type);
// The first parameter declaration of a formal list that has a mode.
const syntax_node* next_formal(const syntax_node* list);
// A node becomes a resolved call of the function with the actuals.
void make_resolved_call(syntax_node* node, syntax_node* actuals, vhdl_symbol* function, vhdl_symbol* result);
