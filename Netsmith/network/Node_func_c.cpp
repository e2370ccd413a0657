// Node function accessors.
#include "network/Node_func_c.h"

#include <string>

#include "frame/MemManage.h"
#include "frame/MessageSink.h"
#include "network/nodemisc_c.h"
#include "network/network_internal.h"
#include "optimise/Cube_order_c.h"
#include "optimise/Cube_set_c.h"
#include "optimise/Exact_c.h"
#include "optimise/Minimize_c.h"
#include "optimise/Nocomp_c.h"
#include "optimise/Unate_c.h"

namespace {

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
  if (is_terminal_node(node)) return 0;
  if (!node->function) {
    sink_fail("node_num_cube: node does not have a function");
    return 0;
  }
  return node->function->count;
}

int32_t node_num_literal(const node_record* node) {
  if (is_terminal_node(node)) return 0;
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

// ---- Boolean operations ----

namespace {

constexpr int32_t CLEAN = NODE_DUPLICATE_FREE | NODE_SCC_MINIMAL;

bool has_function(const node_record* node, const char* operation) {
  if (node->function) return true;
  sink_fail((std::string(operation) + ": node does not have a function").c_str());
  return false;
}

// A copy of the node's function without names, type or network.
node_record* nameless_clone(const node_record* node) {
  node_record* copy = node_clone(node);
  mem_release(copy->name);
  mem_release(copy->short_name);
  copy->name = copy->short_name = nullptr;
  copy->type = NODE_UNASSIGNED;
  return copy;
}

// Node over fanins owning cover, marked clean and reduced to minimum base.
node_record* clean_result(sf_family* cover, node_record** fanins, int32_t count) {
  node_record* node = node_from_cover(cover, fanins, count);
  node->flags |= CLEAN;
  node_minimum_base(node);
  return node;
}

bool is_constant(const node_record* node) { return node->fanin_count == 0; }
bool constant_value(const node_record* node) { return node->function->count > 0; }

enum class Binary { And, Or };

node_record* node_binary(node_record* a, node_record* b, Binary op, const char* name) {
  if (!has_function(a, name) || !has_function(b, name)) return nullptr;
  // A constant operand decides the result or passes the other through.
  node_record* constant = is_constant(a) ? a : is_constant(b) ? b : nullptr;
  if (constant) {
    node_record* other = constant == a ? b : a;
    bool dominant = op == Binary::And ? !constant_value(constant) : constant_value(constant);
    return dominant ? node_constant(op == Binary::And ? 0 : 1) : nameless_clone(other);
  }
  node_record** fanins = nullptr;
  int32_t count = 0;
  sf_family *fa = nullptr, *fb = nullptr;
  node_unify_fanins(a, b, &fanins, &count, &fa, &fb);
  cube_size_for_inputs(count);
  sf_family* cover;
  if (op == Binary::And) {
    cover = cover_intersect(fa, fb);
    sf_release(fa);
    sf_release(fb);
  } else {
    cover = sf_contain(sf_append(fa, fb));
  }
  return clean_result(cover, fanins, count);
}

}  // namespace

node_record* node_and(node_record* a, node_record* b) { return node_binary(a, b, Binary::And, "node_and"); }
node_record* node_or(node_record* a, node_record* b) { return node_binary(a, b, Binary::Or, "node_or"); }

node_record* node_not(node_record* a) {
  if (!has_function(a, "node_not")) return nullptr;
  if (is_constant(a)) return node_constant(constant_value(a) ? 0 : 1);
  node_complement(a);
  node_record* result = node_from_cover(sf_clone(a->off_set), fanin_array_copy(a->fanin, a->fanin_count), a->fanin_count);
  result->flags |= (a->flags & NODE_DUPLICATE_FREE) | NODE_SCC_MINIMAL;
  node_minimum_base(result);
  return result;
}

namespace {

// (a·b') + (a'·b), or with same set (a·b) + (a'·b').
node_record* exclusive(node_record* a, node_record* b, bool same) {
  node_record* not_a = node_not(a);
  node_record* not_b = node_not(b);
  if (!not_a || !not_b) {
    node_free(not_a);
    node_free(not_b);
    return nullptr;
  }
  node_record* left = same ? node_and(a, b) : node_and(not_a, b);
  node_record* right = same ? node_and(not_a, not_b) : node_and(a, not_b);
  node_record* result = node_or(left, right);
  node_free(not_a);
  node_free(not_b);
  node_free(left);
  node_free(right);
  return result;
}

}  // namespace

node_record* node_exor(node_record* a, node_record* b) { return exclusive(a, b, false); }
node_record* node_exnor(node_record* a, node_record* b) { return exclusive(a, b, true); }

node_record* node_largest_cube_divisor(node_record* a) {
  if (!has_function(a, "node_largest_cube_divisor")) return nullptr;
  // No cube at all is divided by everything: constant 1 as well.
  if (a->fanin_count == 0 || a->function->count == 0) return node_constant(1);
  word_set divisor = sf_or_all(a->function);
  sf_family* cover = sf_alloc(1, a->function->bits_per_set);
  sf_push_set(cover, divisor);
  set_release(divisor);
  node_record* result = node_from_cover(cover, fanin_array_copy(a->fanin, a->fanin_count), a->fanin_count);
  // over a's fanins as they are: one cube, free where the cubes disagree
  result->flags |= (a->flags & NODE_DUPLICATE_FREE) | NODE_SCC_MINIMAL;
  return result;
}

// ---- comparisons ----

namespace {

// Every cube of cover b lies in cover a (both over the current layout).
bool cover_contains(const sf_family* a, const sf_family* b) {
  cubelist list = cubelist_from_cover(a);
  bool contained = true;
  for (int32_t c = 0; c < b->count && contained; ++c) contained = cubelist_covers_cube(list, sf_set_at(b, c));
  cubelist_release(list);
  return contained;
}

// Containment both ways (or one way) over the unified fanin space.
bool compare_on_space(node_record* a, node_record* b, bool by_name, bool both_ways) {
  node_record** fanins = nullptr;
  int32_t count = 0;
  sf_family *fa = nullptr, *fb = nullptr;
  if (by_name)
    node_unify_fanins_by_name(a, b, &fanins, &count, &fa, &fb);
  else
    node_unify_fanins(a, b, &fanins, &count, &fa, &fb);
  bool result;
  if (count == 0) {
    result = by_name ? fa->count == fb->count : (fa->count > 0 || fb->count == 0);
  } else {
    cube_size_for_inputs(count);
    result = cover_contains(fa, fb) && (!both_ways || cover_contains(fb, fa));
  }
  sf_release(fa);
  sf_release(fb);
  mem_release(fanins);
  return result;
}

}  // namespace

bool node_contains(node_record* a, node_record* b) {
  if (!has_function(a, "node_contains") || !has_function(b, "node_contains")) return false;
  return compare_on_space(a, b, false, false);
}

bool node_same_function(node_record* a, node_record* b) { return node_contains(a, b) && node_contains(b, a); }

bool node_equal_by_name(node_record* a, node_record* b) {
  if (is_terminal_node(a) || is_terminal_node(b)) return a->type == b->type;
  if (!has_function(a, "node_equal_by_name") || !has_function(b, "node_equal_by_name")) return false;
  return compare_on_space(a, b, true, true);
}

// ---- exclusive-or and multiplexer shapes ----

namespace {

bool two_cube_shape(const node_record* node, int32_t fanins) {
  return node->type == NODE_INTERNAL && node->function && node->fanin_count == fanins && node->function->count == 2;
}

// Whether the two cubes, in either order, have the given literal pairs.
bool cube_pair_is(const node_record* node, int p0, int p1, int q0, int q1) {
  const unsigned* p = sf_set_at(node->function, 0);
  const unsigned* q = sf_set_at(node->function, 1);
  auto is = [](const unsigned* c, int v0, int v1) { return cube_input_value(c, 0) == v0 && cube_input_value(c, 1) == v1; };
  return (is(p, p0, p1) && is(q, q0, q1)) || (is(q, p0, p1) && is(p, q0, q1));
}

bool data_literal(int value, bool any_phase) { return value == 2 || (any_phase && value == 1); }

bool mux_match(const unsigned* p, const unsigned* q, int s, int y, int x, bool any_phase) {
  return cube_input_value(p, s) == 1 && cube_input_value(q, s) == 2 && data_literal(cube_input_value(p, x), any_phase) &&
         cube_input_value(p, y) == 3 && data_literal(cube_input_value(q, y), any_phase) && cube_input_value(q, x) == 3;
}

// Positions (select, data for select 1, data for select 0) in trial order.
constexpr int mux_triples[6][3] = {{0, 2, 1}, {0, 1, 2}, {1, 2, 0}, {1, 0, 2}, {2, 1, 0}, {2, 0, 1}};

// The first matching triple, or nil.
const int* mux_assignment(const node_record* node, bool any_phase) {
  if (!two_cube_shape(node, 3)) return nullptr;
  const unsigned* p = sf_set_at(node->function, 0);
  const unsigned* q = sf_set_at(node->function, 1);
  for (const auto& t : mux_triples)
    if (mux_match(p, q, t[0], t[1], t[2], any_phase) || mux_match(q, p, t[0], t[1], t[2], any_phase)) return t;
  return nullptr;
}

node_record* mux_input(const node_record* node, int which) {
  const int* t = mux_assignment(node, false);
  return t ? node->fanin[t[which]] : nullptr;
}

}  // namespace

bool node_is_exor(const node_record* node) { return two_cube_shape(node, 2) && cube_pair_is(node, 2, 1, 1, 2); }
bool node_is_exnor(const node_record* node) { return two_cube_shape(node, 2) && cube_pair_is(node, 2, 2, 1, 1); }
bool node_is_mux(const node_record* node) { return mux_assignment(node, false) != nullptr; }
bool node_is_mux_any_phase(const node_record* node) { return mux_assignment(node, true) != nullptr; }

bool node_mux_cubes_match(const unsigned* p, const unsigned* q, int select, int data1, int data0) {
  return mux_match(p, q, select, data1, data0, false);
}

node_record* node_mux_select_input(const node_record* node) { return mux_input(node, 0); }
node_record* node_mux_high_input(const node_record* node) { return mux_input(node, 1); }
node_record* node_mux_low_input(const node_record* node) { return mux_input(node, 2); }

// ---- minimisation and clean-ups ----

namespace {

// Modes 2 to 7: the two-level minimiser with the don't-care set; the
// on-set is consumed.
sf_family* minimise_with_dont_cares(sf_family* on, const sf_family* dc, int mode) {
  switch (mode) {
    case 2: {
      sf_family* off = complement(cubelist_from_two_covers(on, dc));
      sf_family* result = minimize(on, dc, off);
      sf_release(off);
      return result;
    }
    case 3:
    case 4: {
      sf_family* result = mode == 3 ? exact_minimize_cubes(on, dc, nullptr, 1) : exact_minimize_lits(on, dc, nullptr, 1);
      sf_release(on);
      return result;
    }
    case 5: return minimize_by_method(on, dc, 2);
    case 6: return minimize_by_method(on, dc, 0);
    default: return minimize_by_method(on, dc, 1);
  }
}

}  // namespace

node_record* node_simplify(node_record* node, node_record* dont_care, int mode) {
  if (!has_function(node, "node_simplify")) return nullptr;
  if (node->function->count == 0 || node->fanin_count == 0) return node_clone(node);
  if (mode < 0 || mode > 7) {
    sink_fail("node_simplify: bad mode\\n");
    return nullptr;
  }
  if (dont_care && !has_function(dont_care, "node_simplify")) return nullptr;
  node_record* zero = dont_care ? nullptr : node_constant(0);
  node_record** fanins = nullptr;
  int32_t count = 0;
  sf_family *on = nullptr, *dc = nullptr;
  node_unify_fanins(node, dont_care ? dont_care : zero, &fanins, &count, &on, &dc);
  node_free(zero);
  cube_size_for_inputs(count);
  sf_family* result = nullptr;
  switch (mode) {
    case 0: result = sf_contain(on); on = nullptr; break;
    case 1: result = cover_simplify(cubelist_from_cover(on)); break;
    default:
      // The minimiser's cover can repeat a cube (a tautology comes back
      // from the don't-care simplifier as two full cubes), and the result
      // is marked SCC-minimal below.
      result = sf_contain(minimise_with_dont_cares(on, dc, mode));
      on = nullptr;
      break;
  }
  if (on) sf_release(on);
  sf_release(dc);
  return clean_result(result, fanins, count);
}

int node_simplify_if_better(node_record* node, node_record* dont_care, int mode) {
  node_record* result = node_simplify(node, dont_care, mode);
  if (!result) return 0;
  if (node_num_literal(result) < node_num_literal(node)) {
    node_replace(node, result);
    return 1;
  }
  node_free(result);
  return 0;
}

void node_cover_changed(node_record* node) {
  node->flags &= ~CLEAN;
  node_minimum_base(node);
}

int32_t* node_literal_count(const node_record* node) {
  if (is_terminal_node(node)) return nullptr;
  if (!has_function(node, "node_literal_count")) return nullptr;
  int32_t n = node->fanin_count;
  auto* counts = static_cast<int32_t*>(mem_alloc_array(n > 0 ? 2 * n : 1, sizeof(int32_t)));
  for (int32_t c = 0; c < node->function->count; ++c) {
    const unsigned* cube = sf_set_at(node->function, c);
    for (int32_t i = 0; i < n; ++i) {
      int value = cube_input_value(cube, i);
      if (value == 2) ++counts[2 * i];
      if (value == 1) ++counts[2 * i + 1];
    }
  }
  return counts;
}

void node_complement(node_record* node) {
  if (is_terminal_node(node)) return;
  if (!has_function(node, "node_complement")) return;
  if (node->off_set) return;
  if (node->fanin_count == 0) {
    node->off_set = sf_alloc(1, 0);
    if (node->function->count == 0) {
      word_set one = set_alloc_empty(0);
      sf_push_set(node->off_set, one);
      set_release(one);
    }
    return;
  }
  cube_size_for_inputs(node->fanin_count);
  node->off_set = sf_contain(complement(cubelist_from_cover(node->function)));
}

void node_merge_adjacent_cubes(node_record* node) {
  if (!has_function(node, "node_merge_adjacent_cubes")) return;
  if (node->fanin_count > 0) {
    cube_size_for_inputs(node->fanin_count);
    int32_t literals = node_num_literal(node);
    for (;;) {
      for (int32_t i = 0; i < node->fanin_count; ++i) node->function = sf_merge_on_var(node->function, i);
      int32_t now = node_num_literal(node);
      if (now >= literals) break;
      literals = now;
    }
    // A merged cube can contain another cube of the cover.
    node->function = sf_contain(node->function);
  }
  node->flags |= NODE_SCC_MINIMAL;
  node_minimum_base(node);
}

unsigned* node_get_off_cube(const node_record* node, int32_t index) {
  if (!node->off_set) return static_cast<unsigned*>(node_report_error(0));
  if (index < 0 || index >= node->off_set->count) return static_cast<unsigned*>(node_report_error(1));
  return sf_set_at(node->off_set, index);
}
