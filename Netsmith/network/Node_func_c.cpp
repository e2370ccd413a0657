// Node function accessors.
#include "network/Node_func_c.h"

#include "frame/MemManage.h"
#include "frame/ErrorMsg_c.h"
#include "optimise/Cube_set_c.h"

namespace {

bool is_terminal(const node_record* node) {
  return node->type == NODE_PRIMARY_INPUT || node->type == NODE_PRIMARY_OUTPUT;
}

// Literals of a cube over n fanins: each position with exactly one bit set.
int32_t cube_literals(const unsigned* cube, int32_t n) {
  int32_t literals = 0;
  for (int32_t i = 0; i < n; ++i) {
    int value = cube_input_value(cube, i);
    if (value == 1 || value == 2) ++literals;
  }
  return literals;
}

}  // namespace

node_record* node_constant(int phase) {
  if (phase != 0 && phase != 1) {
    sink_fail("node_constant: phase must be 0 or 1");
    phase = 0;
  }
  node_record* node = node_new();
  node->function = sf_alloc(1, 0);
  if (phase == 1) {
    word_set cube = set_alloc_empty(0);
    sf_push_set(node->function, cube);
    set_release(cube);
  }
  node->flags |= NODE_DUPLICATE_FREE | NODE_SCC_MINIMAL;
  return node;
}

node_record* node_make_literal(node_record* fanin, int phase) {
  node_record* node = node_new();
  node->fanin_count = 1;
  node->fanin = static_cast<node_record**>(mem_alloc_array(1, sizeof(node_record*)));
  node->fanin[0] = fanin;
  node->function = sf_alloc(1, 2);
  word_set cube = set_alloc_empty(2);
  cube_set_input_value(cube, 0, phase ? 2 : 1);
  sf_push_set(node->function, cube);
  set_release(cube);
  node->flags |= NODE_DUPLICATE_FREE | NODE_SCC_MINIMAL;
  return node;
}

int node_function(const node_record* node) {
  if (node->type == NODE_PRIMARY_INPUT) return NODE_FUNC_PRIMARY_INPUT;
  if (node->type == NODE_PRIMARY_OUTPUT) return NODE_FUNC_PRIMARY_OUTPUT;
  const sf_family* cover = node->function;
  if (!cover) return NODE_FUNC_UNDEFINED;
  int32_t n = node->fanin_count;
  if (cover->count == 0) {
    if (n == 0) return NODE_FUNC_CONSTANT_0;
  } else if (cover->count == 1) {
    if (n == 0) return NODE_FUNC_CONSTANT_1;
    const unsigned* cube = sf_set_at(cover, 0);
    if (n == 1) {
      int value = cube_input_value(cube, 0);
      if (value == 1) return NODE_FUNC_INVERTER;
      if (value == 2) return NODE_FUNC_BUFFER;
    } else if (cube_literals(cube, n) == n) {
      return NODE_FUNC_AND;
    }
  } else {
    bool all_single = true;
    for (int32_t c = 0; c < cover->count && all_single; ++c) all_single = cube_literals(sf_set_at(cover, c), n) == 1;
    return all_single ? NODE_FUNC_OR : NODE_FUNC_COMPLEX;
  }
  sink_fail("node_function: function is not minimum-base");
  return NODE_FUNC_COMPLEX;
}

unsigned char node_get_type(const node_record* node) { return node->type; }

int32_t node_num_cube(const node_record* node) {
  if (is_terminal(node)) return 0;
  if (!node->function) {
    sink_fail("node_num_cube: node does not have a function");
    return 0;
  }
  return node->function->count;
}

int32_t node_num_literal(const node_record* node) {
  if (is_terminal(node)) return 0;
  if (!node->function) {
    sink_fail("node_num_literal: node does not have a function");
    return 0;
  }
  int32_t literals = 0;
  for (int32_t c = 0; c < node->function->count; ++c) literals += cube_literals(sf_set_at(node->function, c), node->fanin_count);
  return literals;
}

unsigned* node_get_cube(const node_record* node, int32_t index) {
  if (!node->function) return static_cast<unsigned*>(node_report_error(0));
  if (index < 0 || index >= node->function->count) return static_cast<unsigned*>(node_report_error(1));
  return sf_set_at(node->function, index);
}

int node_get_literal(const unsigned* cube, int32_t position) {
  if (!cube) {
    node_report_error(2);
    return 0;
  }
  return cube_input_value(cube, position);
}

void* node_report_error(int code) {
  const char* text = "error code unused";
  switch (code) {
    case 0: text = "node_get_cube: node does not have a function"; break;
    case 1: text = "node_get_cube: cube index out of bounds"; break;
    case 2: text = "node_get_literal: bad cube"; break;
    case 4: text = "foreach_fanin: node changed during generation"; break;
    case 5: text = "foreach_fanout: node changed during generation"; break;
  }
  sink_fail(text);
  return nullptr;
}
