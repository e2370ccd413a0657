// Algebraic and Boolean cofactors.
#include "network/Cofactor_c.h"

#include "frame/MessageSink.h"
#include "network/Node_func_c.h"
#include "network/nodemisc_c.h"
#include "optimise/Cube_order_c.h"
#include "optimise/Cube_set_c.h"

namespace {

// A node over a copy of the node's fanins, with its duplicate-free bit,
// reduced to minimum base.
node_record* node_over_fanins_of(const node_record* node, sf_family* cover) {
  // The covers passed in are never released by the callers, so the new node takes them over. It
  // gets its own copy of the fanin array, leaving the source node's array untouched.
  node_record* result = node_from_cover(cover, fanin_array_copy(node->fanin, node->fanin_count), node->fanin_count);
  result->flags |= node->flags & NODE_DUPLICATE_FREE;
  node_minimum_base(result);
  return result;
}

// The literal of fanin in a cube, over every position the fanin holds: 3
// when it holds none or all are free, 0 when they conflict (an empty cube);
// -1 for a corrupt value.
int combined_literal(const node_record* node, const unsigned* cube, const node_record* fanin) {
  // Values are ANDed across positions: 1 is the complemented literal, 2 the positive one, 3 free.
  // A fanin at positions 0 and 2 with values 3 and 2 gives 3 & 3 & 2 = 2, while 1 and 2 give 0.
  int literal = 3;
  for (int32_t i = 0; i < node->fanin_count; ++i) {
    if (node->fanin[i] != fanin) continue;
    int value = cube_input_value(cube, i);
    if (value == 0) return -1;
    literal &= value;
  }
  return literal;
}

// Resets every position of the fanin, so no duplicate of it stays behind as a literal in the
// remaining cube.
void free_positions(const node_record* node, unsigned* cube, const node_record* fanin) {
  for (int32_t i = 0; i < node->fanin_count; ++i)
    if (node->fanin[i] == fanin) cube_set_input_value(cube, i, 3);
}

}  // namespace

void node_algebraic_cofactor(node_record* node, node_record* fanin, node_record** p, node_record** r,
                             node_record** n) {
  *p = *r = *n = nullptr;
  if (!node->function) {
    sink_fail("node_algebraic_cofactor: node does not have a function");
    return;
  }
  const sf_family* cover = node->function;
  // Each cube goes to at most one of the three covers, so the source count is enough capacity for
  // each.
  sf_family* positive = sf_alloc(cover->count, cover->bits_per_set);
  sf_family* rest = sf_alloc(cover->count, cover->bits_per_set);
  sf_family* negative = sf_alloc(cover->count, cover->bits_per_set);
  // A fanin held at several positions counts as one literal.
  word_set cube = set_alloc_empty(cover->bits_per_set);
  for (int32_t c = 0; c < cover->count; ++c) {
    // Work on a copy, because freeing the literal would otherwise change the node's own cover.
    set_assign(cube, sf_set_at(cover, c));
    int value = combined_literal(node, cube, fanin);
    // This must follow combined_literal; read after freeing, each cube would give 3 and land in
    // the rest.
    free_positions(node, cube, fanin);
    switch (value) {
      // The cube asks for both phases of the fanin, so it covers nothing and goes into none of the
      // covers.
      case 0: break;
      case 1: sf_push_set(negative, cube); break;
      case 2: sf_push_set(positive, cube); break;
      case 3: sf_push_set(rest, cube); break;
      default: sink_fail("node_algebraic_cofactor: bad cube");
    }
  }
  set_release(cube);
  *p = node_over_fanins_of(node, positive);
  *r = node_over_fanins_of(node, rest);
  *n = node_over_fanins_of(node, negative);
}

node_record* node_cofactor_literal(node_record* node, node_record* fanin, int phase) {
  if (!node->function) {
    sink_fail("node_cofactor: node does not have a function");
    return nullptr;
  }
  const sf_family* cover = node->function;
  // Without the fanin the function can't depend on it, so the result is the same function in a new
  // node.
  if (node_find_fanin(node, fanin) < 0) return node_over_fanins_of(node, sf_clone(cover));
  int keep = phase ? 2 : 1;
  sf_family* result = sf_alloc(cover->count, cover->bits_per_set);
  word_set cube = set_alloc_empty(cover->bits_per_set);
  for (int32_t c = 0; c < cover->count; ++c) {
    set_assign(cube, sf_set_at(cover, c));
    int value = combined_literal(node, cube, fanin);
    if (value < 0) sink_fail("node_cofactor: bad cube");
    // With phase 1, cubes valued 2 or 3 stay and those valued 1 are dropped, since they are 0 when
    // the fanin is 1. Conflicting cubes, valued 0, go as well.
    if (value != keep && value != 3) continue;
    free_positions(node, cube, fanin);
    sf_push_set(result, cube);
  }
  set_release(cube);
  return node_over_fanins_of(node, result);
}

node_record* node_cofactor(node_record* node, node_record* cube_node) {
  // Single literals go through node_cofactor_literal, which handles duplicate positions itself;
  // only a cube of several literals needs the common fanin list built below.
  switch (node_function(cube_node)) {
    case NODE_FUNC_CONSTANT_1: return node_clone(node);
    case NODE_FUNC_BUFFER: return node_cofactor_literal(node, cube_node->fanin[0], 1);
    case NODE_FUNC_INVERTER: return node_cofactor_literal(node, cube_node->fanin[0], 0);
    case NODE_FUNC_AND: break;
    case NODE_FUNC_CONSTANT_0: sink_fail("node_cofactor: not defined for the 0 function"); return nullptr;
    default: sink_fail("node_cofactor: defined for a single cube only"); return nullptr;
  }
  if (!node->function) {
    sink_fail("node_cofactor: node does not have a function");
    return nullptr;
  }
  node_record** fanins = nullptr;
  int32_t count = 0;
  sf_family *f = nullptr, *c = nullptr;
  // Both covers are rewritten over one merged fanin list, so equal positions mean the same fanin.
  // The two covers are released below; the list goes to the new node.
  node_unify_fanins(node, cube_node, &fanins, &count, &f, &c);
  cube_size_for_inputs(count);
  const unsigned* literal = sf_set_at(c, 0);
  // The cube's fanins become free: OR with the complement of the cube.
  word_set outside = set_alloc_empty(2 * count);
  set_make_full(outside, 2 * count);
  // For a·b' over a, b, c the literals are 2, 1, 3, so outside becomes 1, 2, 0. The cube a·c, 2,
  // 3, 2, then turns into 3, 3, 2, which is just c.
  set_minus(outside, outside, literal);
  sf_family* result = sf_alloc(f->count, 2 * count);
  word_set cube = set_alloc_empty(2 * count);
  for (int32_t i = 0; i < f->count; ++i) {
    const unsigned* q = sf_set_at(f, i);
    // A cube with a' has no point in common with a·b' and is 0 there, so it adds nothing to the
    // cofactor.
    if (!cubes_intersect(q, literal)) continue;
    set_union(cube, q, outside);
    sf_push_set(result, cube);
  }
  set_release(cube);
  set_release(outside);
  sf_release(f);
  sf_release(c);
  node_record* cofactor = node_from_cover(result, fanins, count);
  cofactor->flags |= NODE_DUPLICATE_FREE;
  node_minimum_base(cofactor);
  return cofactor;
}
