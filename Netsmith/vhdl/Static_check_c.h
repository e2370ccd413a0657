#pragma once
// The static checks of an analysed unit: one walk over its tree checks
// what static values allow (array lengths, constant indexes, constants
// assigned to scalar subtypes, choices of case statements and aggregates,
// attribute parameters at the edges of a type, metalogic values) and
// rewrites the tree on the way (static values evaluated in place,
// explicit aggregate choices, encoded enumeration choices, comparisons
// against metalogic constants folded). Every report is a warning.
#include <cstdint>
#include <string>

#include "vhdl/Schema_c.h"

// Walks a node list (by next); returns the list with its rewrites. write
// is set inside assignment targets, OUT actuals and formals.
syntax_node* static_check_walk(syntax_node* list, bool write);

// The walk over a tree the type check has passed, as the analysis runs it
// (the first node of a unit's tree is a declaration or a statement, which
// the walk never replaces).
void static_check_unit(syntax_node* tree);

// Message 254 when two array types differ in width (two null ranges are
// equal).
void check_operand_lengths(const vhdl_symbol* a, const vhdl_symbol* b, const syntax_node* node);
// Message 255 when a constant index lies outside the array's index range;
// true when it was reported.
bool check_index_bounds(const syntax_node* indexed, const syntax_node* index);
// Evaluates a static value for a target type (message 271 when a scalar
// constant lies outside it); returns the value that takes its place.
syntax_node* check_constant_range(syntax_node* value, vhdl_symbol* target, int32_t mode);
// Message 281 when a subtype's static bounds leave its type's.
void check_subtype_range(const vhdl_symbol* subtype, const vhdl_symbol* type, const syntax_node* node);
// The expression contains a metalogic value (with any: every special code).
bool expr_has_metalogic(const syntax_node* expr, bool any);
// "prefix(left to right)" of an array type's index.
std::string range_text(const char* prefix, const vhdl_symbol* array_type);

// Explicit choices, duplicates and counts of an array aggregate; marks it
// checked.
void check_array_aggregate(syntax_node* aggregate);
// Gives the leading positional associations of an aggregate their
// choices (index values, or record element names) and checks each value
// against its element type.
void aggregate_name_choices(syntax_node* aggregate);
