#pragma once
// Resource sharing of one process's operators before they are
// instantiated: equal operators are computed once, compatible comparisons
// become one magnitude comparator, an addition and a subtraction of the
// same operands one add/sub operator.
//
// An operator is a macro node (1081): w5 operand A, w6 operand B, w8 the
// results, each a list of assignment nodes (target the bit's name, value
// the bit's value, low half of w9 the used flag); w9 the control; w10 the
// name, whose first five characters are the operator code.
#include <cstdint>

#include "vhdl/Schema_c.h"

// Shares the operators of the statement list (changed in place).
void resource_share(syntax_node*& statements);
// The operators after o that compute what o computes are replaced by
// copies of o's results.
void rshare_same_function(syntax_node* o);
// An addition and a subtraction of the same operands selected by one
// condition become one add/sub operator.
void rshare_different_function(syntax_node*& statements, syntax_node* o);
// Joins o and p (the counterpart) into one "_ADS_"; false when they stay.
bool merge_add_sub(syntax_node*& statements, syntax_node* o, syntax_node* p);
// Counters of the same register counting both ways (inert without counter
// register descriptions).
bool merge_counters(const char* partner, syntax_node*& statements, syntax_node* o);
// The module style of the run (783 and 784 keep crossed comparisons apart).
void rshare_set_style(int32_t module_style);
// Test switch: off, resource_share leaves every operator alone.
void rshare_set_enabled(bool on);
