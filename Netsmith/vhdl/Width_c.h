#pragma once
// How many bits a type needs, where an object's bits start, how
// enumeration values are encoded, what an object holds before its first
// assignment, what the predefined attributes evaluate to, and the element
// values of an aggregate.
#include <cstdint>
#include <vector>

#include "vhdl/Schema_c.h"

// Bits of a type: scalars by their bounds, arrays element count times
// element width (negative for a null index range), records the sum of
// their elements.
int32_t width_type(const vhdl_symbol* type);
// The bit index at which the type's values start.
int32_t width_lobit(const vhdl_symbol* type);
// An integer, physical or floating type with a negative bound.
bool width_twos_comp(const vhdl_symbol* type);
// The root of the type is an encoded enumeration; width gets the code width.
bool width_is_enum_enc(const vhdl_symbol* type, int32_t* width);
bool width_is_one_hot(const vhdl_symbol* type);
// The code of an enumeration value (the value node is consumed); other
// types give the value back.
syntax_node* width_get_enum_enc(const vhdl_symbol* type, syntax_node* value);
// An integer constant: the position of the first '1' bit of a code.
syntax_node* one_hot_position(const syntax_node* value);

int32_t type_min_bound(const vhdl_symbol* type);
int32_t type_max_bound(const vhdl_symbol* type);
// Lowest and highest value; codes for an encoded enumeration, 0 for
// composite types.
int32_t type_low_value(const vhdl_symbol* type);
int32_t type_high_value(const vhdl_symbol* type);
bool type_range_is_null(const vhdl_symbol* type);
void type_drop_range_expr(vhdl_symbol* type);
// Evaluates a scalar type's range expression into its bounds.
void type_eval_range(vhdl_symbol* type, int32_t mode);

// Sizes one declared object, or evaluates one scalar type's range.
void width_symbol(syntax_node* declaration, int32_t mode);
// The default initial value of a type (owned tree).
syntax_node* width_var_init(vhdl_symbol* type);
// The integer value of a static expression; a value that does not
// evaluate to a constant is message 450, which ends the run.
int32_t eval_int(syntax_node* expr, int32_t mode);
int32_t constant_int_value(syntax_node* constant);

// Replaces a predefined attribute (consumed) by its value.
syntax_node* fold_attribute(syntax_node* node);
// The element values of an aggregate, chained through their bit lists,
// lowest index first; nil for an empty aggregate.
syntax_node* aggregate_expand(syntax_node* aggregate);
// A copy of the value of the user attribute of that name (and of that
// attribute type unless nil); nil when absent.
syntax_node* attr_list_lookup(const attr_cell* list, const char* name, const vhdl_symbol* type);
// The same for an attribute whose type is rooted at the predefined type
// (string, boolean): an attribute of that name and another type is not
// found.
syntax_node* attr_list_lookup_predefined(const attr_cell* list, const char* name, vhdl_symbol* predefined);

// The elements of a record type in declaration order.
std::vector<vhdl_symbol*> record_elements_in_order(const vhdl_symbol* type);

// Marks of an aggregate (its word 10).
enum : int32_t { AGGREGATE_CHECKED = 1, AGGREGATE_EXPANDED = 2 };
// Special codes of the event attributes' constants.
constexpr int16_t CODE_STABLE = 1112;
constexpr int16_t CODE_EVENT = 1113;
