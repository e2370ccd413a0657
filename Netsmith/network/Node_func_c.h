#pragma once
// Node function accessors: constants and literals, function kind, cube and
// literal counts, single cubes and literals, and the node error reporter.
#include <cstdint>

#include "network/Nodeutil_c.h"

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
