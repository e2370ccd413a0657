#pragma once
// How many bits a type needs, what an object holds before its first
// assignment, and the integer value of a static expression.
#include <cstdint>

#include "vhdl/Schema_c.h"

// Bits of a type: scalars by their bounds, arrays element count times
// element width (negative for a null index range), records the sum of
// their elements.
int32_t width_type(const vhdl_symbol* type);
// The default initial value of a type (owned tree).
syntax_node* width_var_init(vhdl_symbol* type);
// The integer value of a static expression; a value that does not
// evaluate to a constant is message 450, which ends the run.
int32_t eval_int(syntax_node* expr, int32_t mode);
int32_t constant_int_value(syntax_node* constant);
// A constant of the type with the type's width.
syntax_node* typed_constant(int32_t value, vhdl_symbol* type, const syntax_node* position);
