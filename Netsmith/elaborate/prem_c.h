#pragma once
// The branch-block tree of one process: one block per then and else branch
// of its if statements, numbered for the version names.
#include <cstdint>
#include <vector>

struct syntax_node;
struct branch_block;
struct vhdl_symbol;
struct bit_state;

// Walks the statements in the block; a nil block makes a new root (the
// counter starts again) and returns it. An if statement keeps its then
// block in word 9 and its else block in word 10.
branch_block* premult(syntax_node* statements, branch_block* block);
// Frees the tree of the current process.
void free_branch_blocks();
// The per-bit states of an object (created on first use when asked).
bit_state* bit_states_of(vhdl_symbol* object, bool create);
// The objects given states since the last call.
std::vector<vhdl_symbol*> take_objects_with_states();
// The state of one bit; a bit outside the object is an internal error.
bit_state* bit_state_of(vhdl_symbol* object, int32_t bit);
// Splits a name of several bits into one name per bit, chained through the
// bit list in its place.
void split_name_bits(syntax_node* name);
