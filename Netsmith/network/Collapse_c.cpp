// Collapsing a fanin into a node: f = P·g + N·g' + R.
#include "network/Collapse_c.h"

#include "network/Cofactor_c.h"
#include "network/Node_func_c.h"
#include "network/nodemisc_c.h"
#include "network/network_internal.h"
#include "optimise/Cube_set_c.h"

namespace {

// g is a constant: drop the cubes that need the other value and free g's
// position in the rest.
void collapse_constant(node_record* f, int32_t position, bool one) {
  sf_family* cover = f->function;
  sf_mark_all_active(cover);
  int dropped = one ? 1 : 2;
  for (int32_t c = 0; c < cover->count; ++c) {
    unsigned* cube = sf_set_at(cover, c);
    if (cube_input_value(cube, position) == dropped)
      set_flag_off(cube, SET_ACTIVE);
    else
      cube_set_input_value(cube, position, 3);
  }
  f->function = sf_drop_inactive(cover);
  node_invalidate_function(f);
  node_minimum_base(f);
}

// acc := acc + part·literal, freeing what it replaces.
void add_term(node_record*& acc, node_record* part, node_record* literal) {
  node_record* term = node_and(part, literal);
  node_record* sum = node_or(acc, term);
  node_free(term);
  node_free(acc);
  acc = sum;
}

}  // namespace

int node_collapse(node_record* f, node_record* g) {
  if (is_terminal_node(f) || is_terminal_node(g)) return 0;
  if (node_find_fanin(f, g) < 0 || !f->function || !g->function) return 0;
  // With g at two positions the split below would keep g as a fanin.
  if (!(f->flags & NODE_DUPLICATE_FREE)) node_remove_duplicate_fanins(f);
  int32_t position = node_find_fanin(f, g);
  if (g->fanin_count == 0) {
    collapse_constant(f, position, g->function->count > 0);
    return 1;
  }
  node_record *p = nullptr, *r = nullptr, *n = nullptr;
  node_algebraic_cofactor(f, g, &p, &r, &n);
  node_record* result = r;
  if (node_function(p) != NODE_FUNC_CONSTANT_0) add_term(result, p, g);
  if (node_function(n) != NODE_FUNC_CONSTANT_0) {
    node_record* not_g = node_not(g);
    add_term(result, n, not_g);
    node_free(not_g);
  }
  node_free(p);
  node_free(n);
  node_replace(f, result);
  return 1;
}
