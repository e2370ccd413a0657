#pragma once
// Static evaluation of expressions: the part of elaboration that analysis
// calls to get the values of static expressions (constants, enumeration
// and physical literals, names of constants with values, the arithmetic,
// relational and logical operators on them, and the predefined attributes
// of types with evaluated bounds). The stages that elaboration adds
// (inline expansion, the statement pass, the operator packages, bit-level
// evaluation of non-constant values) plug in behind main_eval.
#include <cstdint>
#include <string>

#include "vhdl/Schema_c.h"

// Mode 99: the tree is evaluated in place (as mode 0); any other mode
// works on a copy and leaves the tree to its owner.
constexpr int32_t EVAL_IN_PLACE = 99;

// Evaluates a statement or expression list; returns the new list.
syntax_node* main_eval(syntax_node* tree, int32_t mode);
// main_eval of an expression that must give a constant, a tristate constant
// or a range of two constants; anything else is an internal error. The
// expression stays with the caller unless mode is EVAL_IN_PLACE.
syntax_node* eval_static(syntax_node* expression, int32_t mode);
// The same on the inline-expanded copy; nil stays nil.
syntax_node* expand_eval_static(syntax_node* expression, int32_t mode);
// Evaluates a copy of the expression and returns whatever it gives (nil
// for nil), for callers that report a non-constant result themselves.
syntax_node* eval_static_value(syntax_node* expression, bool expanded);

// Evaluates every node of a list (consumed); returns the new list.
syntax_node* eval(syntax_node* list);
// Folds the operator node over its simple constant operands: the result
// is written into left, which is returned; node and right are freed.
syntax_node* Constant_prop(syntax_node* node, syntax_node* left, syntax_node* right, syntax_node* low);

bool is_simple_constant(const syntax_node* node);
// A chain of plain constants (linked through bits, lowest bits first)
// re-packed into constants of at most 32 bits; any other chain comes back
// as it is. The chain is consumed.
syntax_node* bitpack(syntax_node* value);
// The text of the first constant of a list: the bits of its whole chain
// read 8 at a time from the low end as characters (10 read as 13), the
// text reversed; "" when the list holds no constant.
std::string constant_to_string(const syntax_node* value);
bool is_foldable_operator(vhdl_kind kind);
int32_t bit_mask(int32_t high_bit);
// base ** exponent in floating point, 0.01 added before truncation.
double int_power(int32_t base, int32_t exponent);
