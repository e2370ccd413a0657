#pragma once
// Node function accessors: constants and literals, function kind, cube and
// literal counts, single cubes and literals, and the node error reporter.
#include <cstdint>

#include "network/Nodeutil_c.h"
#include "optimise/Cube_set_c.h"

// Function kinds of node_function.
enum : int {
  NODE_FUNC_PRIMARY_INPUT = 0,
  NODE_FUNC_PRIMARY_OUTPUT = 1,
  NODE_FUNC_CONSTANT_0 = 2,
  NODE_FUNC_CONSTANT_1 = 3,
  NODE_FUNC_BUFFER = 4,
  NODE_FUNC_INVERTER = 5,
  NODE_FUNC_AND = 6,
  NODE_FUNC_OR = 7,
  NODE_FUNC_COMPLEX = 8,
  NODE_FUNC_UNDEFINED = 9,
};

node_record* node_constant(int phase);
node_record* node_make_literal(node_record* fanin, int phase);
int node_function(const node_record* node);
unsigned char node_get_type(const node_record* node);
int32_t node_num_cube(const node_record* node);
int32_t node_num_literal(const node_record* node);
unsigned* node_get_cube(const node_record* node, int32_t index);
int node_get_literal(const unsigned* cube, int32_t position);
void* node_report_error(int code);

// ---- Boolean operations: each result is a new free-standing node ----
node_record* node_and(node_record* a, node_record* b);
node_record* node_or(node_record* a, node_record* b);
node_record* node_not(node_record* a);
node_record* node_exor(node_record* a, node_record* b);
node_record* node_exnor(node_record* a, node_record* b);
node_record* node_largest_cube_divisor(node_record* a);

// ---- comparisons ----
bool node_contains(node_record* a, node_record* b);
bool node_same_function(node_record* a, node_record* b);
bool node_equal_by_name(node_record* a, node_record* b);

// ---- exclusive-or and multiplexer shapes ----
bool node_is_exor(const node_record* node);
bool node_is_exnor(const node_record* node);
bool node_is_mux(const node_record* node);
bool node_is_mux_any_phase(const node_record* node);
// p has select' and data0, q has select and data1, each free at the other
// data position; data literals positive.
bool node_mux_cubes_match(const unsigned* p, const unsigned* q, int select, int data1, int data0);
node_record* node_mux_select_input(const node_record* node);
node_record* node_mux_high_input(const node_record* node);
node_record* node_mux_low_input(const node_record* node);

// ---- minimisation and clean-ups ----
// Modes: 0 containment, 1 unate simplification, 2 with the off-set, 3 exact
// by cubes, 4 exact by literals, 5 "dcsimp", 6 "nocomp", 7 "snocomp".
node_record* node_simplify(node_record* node, node_record* dont_care, int mode);
int node_simplify_if_better(node_record* node, node_record* dont_care, int mode);
void node_cover_changed(node_record* node);
// 2n counters (mem_release): 2i positive, 2i+1 complemented literals of fanin i.
int32_t* node_literal_count(const node_record* node);
void node_complement(node_record* node);
void node_merge_adjacent_cubes(node_record* node);
unsigned* node_get_off_cube(const node_record* node, int32_t index);

// Sum over the cubes of the node's cover of the product of its fanins'
// literals; literal(fanin, phase) gives a new node for each literal.
template <class Literal>
inline node_record* node_sum_of_products(const node_record* node, Literal literal) {
  node_record* sum = node_constant(0);
  for (int32_t c = 0; node->function && c < node->function->count; ++c) {
    const unsigned* cube = sf_set_at(node->function, c);
    node_record* product = node_constant(1);
    for (int32_t i = 0; i < node->fanin_count; ++i) {
      int value = cube_input_value(cube, i);
      if (value != 1 && value != 2) continue;
      node_record* factor = literal(node->fanin[i], value == 2 ? 1 : 0);
      node_record* next = node_and(product, factor);
      node_free(factor);
      node_free(product);
      product = next;
    }
    node_record* next = node_or(sum, product);
    node_free(product);
    node_free(sum);
    sum = next;
  }
  return sum;
}
