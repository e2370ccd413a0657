#pragma once
// Operators on bit vectors become calls of functions of seven packages the
// synthesiser carries as text: each package is analysed into library std
// from memory the first time elaboration needs one of its functions. The
// operator map chooses the function for an operator node and rewrites the
// node into its call.
#include <cstdint>
#include <string>

#include "vhdl/Schema_c.h"

// The packages in their stored order.
enum operator_package : int32_t {
  PKG_UNSIGNED,
  PKG_UNSIGNED_ARITH,
  PKG_UNSIGNED_ARITH_ALU,
  PKG_SIGNED,
  PKG_SIGNED_ARITH,
  PKG_SIGNED_ARITH_ALU,
  PKG_ONE_HOT,
  PKG_COUNT,
  PKG_NONE = -1,
};

const char* operator_package_name(int32_t package);
// The stored line texts of the package, ending with an empty text.
const char* const* operator_package_lines(int32_t package);
// The line texts joined into one source text (each "\n" pair a line end).
std::string operator_package_source(int32_t package);

// Analyses the package into library std when the cache cell is empty and
// returns its scope table. The scope stack, the current library and the
// built-in mode are the same afterwards, also when the analysis ends the
// run.
scope_table* load_predefined_package(scope_table*& cell, const char* name, const char* const* lines);
// The same through the run's cache, dependencies first.
scope_table* predefined_package(int32_t package);
// How often the package was analysed since the design library was last freed.
int32_t predefined_package_loads(int32_t package);
// Empties the cache cells (the tables go with the design library).
void forget_predefined_packages();

// What an operand of an operator is.
enum operand_class : int32_t { OPERANDS_UNSIGNED, OPERANDS_SIGNED, OPERANDS_ONE_HOT };
struct operator_choice {
  int32_t package;       // PKG_NONE when no function implements the operator
  const char* function;  // the function's name in the package
};
// The package function that implements the operator (kind of the operator
// node; NK_MINUS for unary minus, NK_ARRAY_INDEX for indexing by a vector)
// over operands of the class. left_one / right_one: the constant operand is
// the constant 1. signed_amount: the shift amount is of a signed type.
operator_choice choose_operator_function(vhdl_kind op, operand_class operands, bool left_constant,
                                         bool right_constant, bool left_one, bool right_one,
                                         bool signed_amount);

// Rewrites the operator node into a call of its package function (loading
// the package); returns the call.
// forced: the operand class to use (-1: from the operands' types).
syntax_node* complex_operator_function(syntax_node* node, syntax_node* left, syntax_node* right,
                                       bool right_constant, bool left_constant, const source_position* at,
                                       int32_t forced = -1);
// Walks the tree children first and rewrites the operators on vectors that
// are left for the operator packages; *calls is set when calls were made.
syntax_node* lower_vector_operators(syntax_node* tree, bool* calls);
// The same for integer operators whose operands are not static, after the
// statement pass: the operands become bit vectors of one width and the
// value a 32-bit integer again.
syntax_node* lower_integer_operators(syntax_node* tree, bool* calls);
// Whether the last lowering rewrote an operator by a constant operand.
bool lower_vector_operators_changed();

// A sign or zero extension of the expression to the width.
syntax_node* build_sign_extension(syntax_node* expression, int32_t width);
syntax_node* build_zero_extension(syntax_node* expression, int32_t width);

void set_mux_inference(int32_t on);
bool mux_inference();
