#pragma once
// Selections that become calls of the unsigned package's multiplexer and
// table functions: an if/else assigning one wide target in both branches
// becomes target := mux(...) (with mux inference on), a case statement that
// covers every selector value with one assignment per alternative becomes
// a ROM (static values) or one wide multiplexer per target bit.
#include <cstdint>

#include "vhdl/Schema_c.h"

// The statements that replace the if statement (consumed), or the
// statement itself when it stays.
syntax_node* recognise_mux(syntax_node* if_statement);
// The same for a case statement.
syntax_node* recognise_table(syntax_node* case_statement);
// Both over a statement list and the lists nested in it; *calls is set
// when a call was made.
syntax_node* recognise_selections(syntax_node* statements, bool* calls);
// The selections of the tree, then every constant table of 4 (2) bits
// indexed by a signal or variable of an integer range 0 to 3 (0 to 1)
// becomes its gate.
syntax_node* lower_selections(syntax_node* tree, bool* calls);
// The run-wide number of the last ROM table (0 before the first).
int32_t rom_table_count();

// Indexing a constant table of 4 (2) bits by 2 (1) bits: the gate whose
// truth table the constant is, over copies of the index bits (high nil for
// one bit), or nil when the table is no such gate. Table bit i is the
// result for index value i.
syntax_node* constant_table_gate(uint32_t table, int32_t index_bits, const syntax_node* low, const syntax_node* high);
