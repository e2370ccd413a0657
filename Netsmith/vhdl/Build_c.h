#pragma once
// What the parser's reductions call to turn names, literals, ranges,
// operators, aggregates, attribute names and declarations into parse
// trees: names bound to their symbols, literals with their candidate
// types, operators with their candidate functions. The checks of these
// constructs report here; a builder that refuses its input frees what it
// was given and returns nil.
#include <cstdint>

#include "vhdl/Schema_c.h"

// Bits (1-32) that a non-negative value needs; 32 for a negative one.
int32_t bits_for_value(int32_t value);
int32_t bits_needed(int32_t value);
bool name_equal(const char* a, const char* b);

// ---- Names and references --------------------------------------------------

syntax_node* current_position_node();
syntax_node* constant_at_current(int32_t value, int32_t high_bit, vhdl_symbol* type);
// The symbol and its following homographs of the same kind (owned list).
type_list* overload_candidates(vhdl_symbol* symbol);
syntax_node* build_name(vhdl_symbol* symbol);
syntax_node* build_reference(vhdl_symbol* symbol);
syntax_node* build_undefined(const char* text);
syntax_node* build_name_from_text(const char* text);
syntax_node* build_operator_symbol(const char* text);
syntax_node* build_indexed(syntax_node* prefix, syntax_node* arguments);
syntax_node* build_attribute(syntax_node* prefix, const char* attribute, syntax_node* argument);
// Positional elements become associations (273) with an empty choice; a
// lone positional element is that association alone.
syntax_node* build_aggregate(syntax_node* first, syntax_node* rest);
// The association checks; with take (or a lone positional element) the
// element list comes out and the aggregate is freed.
syntax_node* aggregate_normalise(syntax_node* aggregate, bool take);
syntax_node* build_physical_literal(syntax_node* number, syntax_node* unit);

// ---- Literals --------------------------------------------------------------

// Literal text with its base and class: "string"/"string", "2", "8" or
// "16" with "bit_vector", "10" with "int" or "real"; the class "null" is
// the reserved word NULL in an expression.
syntax_node* build_literal(const char* text, const char* base, const char* class_text);

// Limit codes of a converted literal (word 8 of its constant).
enum : int32_t { LITERAL_IN_RANGE = 0, LITERAL_TOO_LARGE = 1, LITERAL_TOO_SMALL = 2, LITERAL_TRUNCATED = 3 };

// ---- Ranges, operators, declarations ------------------------------------------

// Marks of name nodes (bits of word 10): a name in a range bound, a signal
// a wait or a sensitivity list reads, and an enumeration literal whose
// overload the type check has fixed.
constexpr intptr_t NAME_USED_IN_RANGE = 1;
constexpr intptr_t NAME_READ = 2;
constexpr intptr_t NAME_LITERAL_FIXED = 4;
// Sets the mark bits on every name node of a tree (its next chain too).
void mark_names_used(syntax_node* tree, intptr_t mark);
// Both bounds are marked as used in a range.
syntax_node* build_range(syntax_node* left, int32_t direction, syntax_node* right);
syntax_node* attach_range_type(syntax_node* type_mark, syntax_node* range, syntax_node* other);
syntax_node* build_operator(syntax_node* left, vhdl_kind code, syntax_node* right);
syntax_node* build_unary(vhdl_kind code, syntax_node* operand);
// The declaration's assignment holds the written initial value (word 9 =
// 1), or no value (word 9 = 0): width_symbol makes the type's default.
syntax_node* build_declaration(vhdl_symbol* symbol, syntax_node* initial_value, int32_t flag);
syntax_node* build_assignment(syntax_node* target, syntax_node* value);
syntax_node* build_variable_assignment(syntax_node* target, syntax_node* value);
syntax_node* build_signal_assignment(syntax_node* target, syntax_node* waveform);
// Reports 108 for each element that is not a type mark; true when any is not.
bool check_type_marks(const syntax_node* list);
// signature: the parameter type marks, then the result type mark when
// has_result is set.
syntax_node* build_signature_name(syntax_node* name, syntax_node* signature, int32_t has_result);

// ---- Trees the grammar's actions build: associations, names, signatures -------

// choices => actual (choices nil for a positional element).
syntax_node* association(syntax_node* choices, syntax_node* actual);

// prefix.suffix, resolved to what it denotes.
syntax_node* selected(syntax_node* prefix, syntax_node* suffix);

// The arguments of a call or an index: one association, or an aggregate of
// them.
syntax_node* call_arguments(syntax_node* list);

// The one positional argument of an attribute (a named or second one is
// dropped).
syntax_node* single_argument(syntax_node* list);

// mark'(operand).
syntax_node* qualified(syntax_node* mark, syntax_node* operand);

// A signature is carried as an aggregate of its parameter marks, then the
// result mark, with word 9 telling whether the last mark is a result.
syntax_node* signature_node(syntax_node* marks, syntax_node* result);

// The one subprogram or literal of that name the signature matches (nil
// signature: the name as it is).
syntax_node* signed_name(syntax_node* name, syntax_node* signature);

// A range constraint on a type mark; a constraint that is no range is
// refused here rather than by an internal error.
syntax_node* range_of(syntax_node* type_mark, syntax_node* range);

// The name of a label text; nil for none.
syntax_node* label_name(const char* text);
