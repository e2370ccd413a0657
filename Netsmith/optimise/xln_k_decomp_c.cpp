/*
 * Splits a node's function into a root function and a few code functions that read only a chosen
 * bound set of its fanins. k_decomp minimises the node in place, crosses the cubes of its on-set
 * with those of its off-set to mark which bound-set minterms behave differently, and groups the
 * others into classes. Each digit of the binary class number becomes one code node, and the root
 * is rebuilt cube by cube over these codes. Matrix rows and class_of share one minterm numbering,
 * so the bit order of bound_pattern and minterm_product must stay the same.
 */
#include "optimise/xln_k_decomp_c.h"

#include <cstdio>
#include <string>

#include "frame/MessageSink.h"
#include "frame/syTermination.h"
#include "network/Node_func_c.h"
#include "network/nodemisc_c.h"
#include "optimise/Cube_set_c.h"
#include "optimise/Decomp_c.h"

int32_t xln_verbosity = 0;

namespace {

constexpr int simplify_with_off_set = 2;

std::string format(const char* pattern, long a, long b = 0) {
  char text[160];
  std::snprintf(text, sizeof text, pattern, a, b);
  return text;
}

const char* name_of(const node_record* node) { return node->name ? node->name : ""; }

[[noreturn]] void fatal(const std::string& text) {
  sink_fail(text.c_str());
  terminate_run(1);
}

// The bound-set minterms a cube covers, as the fixed bits and the free bits
// of a minterm number (the first bound fanin is the most significant bit).
struct minterm_pattern {
  uint32_t fixed_mask = 0;
  uint32_t fixed_value = 0;

  template <class Fn>
  void for_each(uint32_t all, Fn fn) const {
    uint32_t free = all & ~fixed_mask;
    // Walks the subsets of the free bits downwards, since (s - 1) & free is the next smaller one.
    // With all = 7 and both fixed_mask and fixed_value 4, s runs 3, 2, 1, 0 and fn sees 7, 6, 5,
    // 4. Zero is a subset too, so the exit test comes after the call.
    for (uint32_t s = free;; s = (s - 1) & free) {
      fn(fixed_value | s);
      if (s == 0) return;
    }
  }
};

minterm_pattern bound_pattern(const unsigned* cube, const std::vector<int32_t>& bound) {
  minterm_pattern p;
  const int32_t d = int32_t(bound.size());
  for (int32_t j = 0; j < d; ++j) {
    uint32_t bit = 1u << (d - 1 - j);
    int value = cube_input_value(cube, bound[j]);
    // Value 3 admits both phases, so the bit stays free; 2 is the positive literal and 1 the
    // negative one, which leaves a 0 in fixed_value. For bound fanins a, b, c the cube a c' gives
    // mask 101 and value 100.
    if (value == 3) continue;
    p.fixed_mask |= bit;
    if (value == 2) p.fixed_value |= bit;
  }
  return p;
}

// No fanin outside the bound set has opposite literals in the two cubes.
bool agree_outside(const unsigned* a, const unsigned* b, const std::vector<bool>& in_bound, int32_t fanins) {
  // Opposite literals are 1 and 2, whose bitwise and is 0, while 3 shares a bit with either of
  // them.
  for (int32_t p = 0; p < fanins; ++p)
    if (!in_bound[p] && (cube_input_value(a, p) & cube_input_value(b, p)) == 0) return false;
  return true;
}

// A square matrix of flags over the bound-set minterms.
struct bit_matrix {
  uint32_t size;
  std::size_t words;
  std::vector<uint64_t> bits;
  // Rows are padded to whole 64-bit words so that or_into can set 64 flags at a time. 8 minterms
  // take one word a row; 32768 take 512, or 128 MiB in all.
  explicit bit_matrix(uint32_t n) : size(n), words((n + 63) / 64), bits(std::size_t(n) * ((n + 63) / 64)) {}
  uint64_t* row(uint32_t i) { return &bits[std::size_t(i) * words]; }
  bool test(uint32_t i, uint32_t j) const { return (bits[std::size_t(i) * words + j / 64] >> (j % 64)) & 1u; }
};

std::vector<uint64_t> minterm_row(const minterm_pattern& p, uint32_t all, std::size_t words) {
  std::vector<uint64_t> row(words);
  p.for_each(all, [&](uint32_t m) { row[m / 64] |= uint64_t(1) << (m % 64); });
  return row;
}

void or_into(uint64_t* row, const std::vector<uint64_t>& mask) {
  for (std::size_t w = 0; w < mask.size(); ++w) row[w] |= mask[w];
}

// Two minterms are incompatible when a cube of the on-set through one and
// a cube of the off-set through the other meet outside the bound set.
bit_matrix incompatibility(node_record* node, const sf_family* off_set, const std::vector<int32_t>& bound) {
  const uint32_t count = 1u << bound.size();
  const uint32_t all = count - 1;
  std::vector<bool> in_bound(node->fanin_count, false);
  for (int32_t p : bound) in_bound[p] = true;
  bit_matrix matrix(count);
  const sf_family* on_set = node->function;
  for (int32_t c = on_set->count - 1; c >= 0; --c) {
    const unsigned* on_cube = sf_set_at(on_set, c);
    minterm_pattern on = bound_pattern(on_cube, bound);
    std::vector<uint64_t> on_row = minterm_row(on, all, matrix.words);
    for (int32_t r = off_set->count - 1; r >= 0; --r) {
      const unsigned* off_cube = sf_set_at(off_set, r);
      if (!agree_outside(on_cube, off_cube, in_bound, node->fanin_count)) continue;
      minterm_pattern off = bound_pattern(off_cube, bound);
      std::vector<uint64_t> off_row = minterm_row(off, all, matrix.words);
      // The relation is recorded in both directions because minterm_classes tests only pairs with
      // i < j, and the on-set minterm may be the larger of the two.
      on.for_each(all, [&](uint32_t m) { or_into(matrix.row(m), off_row); });
      off.for_each(all, [&](uint32_t m) { or_into(matrix.row(m), on_row); });
    }
  }
  return matrix;
}

// Each step points x at its grandparent to shorten the path for later calls, so even a lookup
// writes to parent.
uint32_t find_root(std::vector<uint32_t>& parent, uint32_t x) {
  while (parent[x] != x) x = parent[x] = parent[parent[x]];
  return x;
}

// Class number of every minterm, numbered in the order of the classes'
// first minterms; the class count goes to *classes.
std::vector<uint32_t> minterm_classes(const bit_matrix& incompatible, uint32_t* classes) {
  const uint32_t count = incompatible.size;
  std::vector<uint32_t> parent(count);
  for (uint32_t m = 0; m < count; ++m) parent[m] = m;
  for (uint32_t i = 0; i < count; ++i)
    for (uint32_t j = i + 1; j < count; ++j) {
      // The two covers are complements, so a pair without a flag has equal cofactors. Equality is
      // transitive, which is why joining pairs by union-find cannot bring two incompatible
      // minterms into one class.
      if (incompatible.test(i, j)) continue;
      uint32_t ri = find_root(parent, i), rj = find_root(parent, j);
      if (ri != rj) parent[rj] = ri;
    }
  std::vector<uint32_t> number_of_root(count, UINT32_MAX), class_of(count);
  uint32_t next = 0;
  for (uint32_t m = 0; m < count; ++m) {
    uint32_t root = find_root(parent, m);
    if (number_of_root[root] == UINT32_MAX) number_of_root[root] = next++;
    class_of[m] = number_of_root[root];
  }
  *classes = next;
  return class_of;
}

// The smallest length with 2^length >= classes: 1 class gives 0, 2 give 1, 5 give 3.
int32_t code_length(uint32_t classes) {
  int32_t length = 0;
  while ((uint64_t(1) << length) < classes) ++length;
  return length;
}

// Digit b of the class number written in length digits, most significant first.
bool code_digit(uint32_t number, int32_t length, int32_t b) {
  if (length < 32 && (uint64_t(number) >> length) != 0)
    fatal(format(" The length of string of value '%ld' greater than %ld", long(number), long(length)));
  return (number >> (length - 1 - b)) & 1u;
}

node_record* and_literal(node_record* product, node_record* fanin, int phase) {
  node_combine_literal(&product, fanin, phase, node_and);
  return product;
}

// Uses up both arguments: they are freed once the new sum exists, and the caller keeps only the
// result.
node_record* or_into_node(node_record* sum, node_record* term) {
  node_record* next = node_or(sum, term);
  node_free(sum);
  node_free(term);
  return next;
}

node_record* simplified(node_record* node) {
  node_record* result = node_simplify(node, nullptr, simplify_with_off_set);
  node_free(node);
  return result;
}

node_record* minterm_product(node_record* node, const std::vector<int32_t>& bound, uint32_t m) {
  const int32_t d = int32_t(bound.size());
  node_record* product = node_constant(1);
  for (int32_t j = 0; j < d; ++j) product = and_literal(product, node->fanin[bound[j]], (m >> (d - 1 - j)) & 1u);
  return product;
}

// G_b: the bound-set minterms whose class code has a 1 at digit b.
node_record* code_function(node_record* node, const std::vector<int32_t>& bound, const std::vector<uint32_t>& class_of,
                           int32_t length, int32_t b) {
  node_record* sum = node_constant(0);
  for (uint32_t m = 0; m < class_of.size(); ++m)
    if (code_digit(class_of[m], length, b)) sum = or_into_node(sum, minterm_product(node, bound, m));
  return simplified(sum);
}

node_record* code_product(const std::vector<node_record*>& codes, uint32_t number) {
  const int32_t length = int32_t(codes.size());
  node_record* product = node_constant(1);
  for (int32_t b = 0; b < length; ++b) product = and_literal(product, codes[b], code_digit(number, length, b));
  return product;
}

// F: every cube with its bound-set part replaced by the codes of the
// minterms it covers.
node_record* root_function(node_record* node, const std::vector<int32_t>& bound, const std::vector<bool>& in_bound,
                           const std::vector<uint32_t>& class_of, const std::vector<node_record*>& codes) {
  const uint32_t all = uint32_t(class_of.size()) - 1;
  node_record* sum = node_constant(0);
  // Take N = a b + c with a and b bound. Minterms 0 to 2 leave the cofactor c and 3 leaves 1, so
  // the classes are 0, 0, 0, 1 and G1 = a b. Cube a b covers minterm 3 and turns into G1; cube c
  // covers all four, so its inside is G1' + G1 and c alone remains. F becomes G1 + c.
  for (int32_t c = 0; c < node->function->count; ++c) {
    const unsigned* cube = sf_set_at(node->function, c);
    node_record* outside = node_constant(1);
    for (int32_t p = 0; p < node->fanin_count; ++p) {
      int value = cube_input_value(cube, p);
      if (!in_bound[p] && value != 3) outside = and_literal(outside, node->fanin[p], value == 2 ? 1 : 0);
    }
    node_record* inside = node_constant(0);
    bound_pattern(cube, bound).for_each(all, [&](uint32_t m) { inside = or_into_node(inside, code_product(codes, class_of[m])); });
    node_record* term = node_and(outside, inside);
    node_free(outside);
    node_free(inside);
    sum = or_into_node(sum, term);
  }
  return simplified(sum);
}

// The bound-set fanins that the minimised node still has, as its positions.
std::vector<int32_t> surviving_positions(const node_record* before, const int32_t* positions, int32_t d,
                                         const node_record* after) {
  std::vector<int32_t> kept;
  for (int32_t j = 0; j < d; ++j) {
    int32_t at = node_find_fanin(after, before->fanin[positions[j]]);
    if (at >= 0) kept.push_back(at);
  }
  return kept;
}

}  // namespace

std::vector<node_record*> k_decomp(node_record* node, const int32_t* positions, int32_t d, int32_t g) {
  node_record* minimised = node_simplify(node, nullptr, simplify_with_off_set);
  if (!minimised) return {};
  // A constant keeps its fanins through the minimiser; without them its
  // bound set is empty instead of one class, which would end the run.
  node_minimum_base(minimised);
  if (minimised->fanin_count != node->fanin_count) {
    sink_fail("warning---- node was not expressed on minimal support");
    sink_fail((std::string("warning---- changing node ") + name_of(node)).c_str());
  }
  // Must run before node_replace, because positions index the fanins node has until then, while
  // the result indexes those of minimised. After the replacement node stays changed, even when an
  // empty result is returned.
  std::vector<int32_t> bound = surviving_positions(node, positions, d, minimised);
  node_replace(node, minimised);
  const int32_t size = int32_t(bound.size());
  if (size != d) {
    sink_fail("warning---- a fanin of the node deleted after simplifying");
    sink_fail(format("warning---- new lambda set is of cardinality %ld (not %ld),", size, d).c_str());
    if (size <= 1) {
      sink_fail("the lambda set is no good");
      return {};
    }
  }
  if (size > XLN_MAX_BOUND_SET) {
    sink_fail(format("warning---- lambda set of %ld fanins is too large (at most %ld), not decomposed", size,
                     XLN_MAX_BOUND_SET).c_str());
    return {};
  }
  std::vector<bool> in_bound(node->fanin_count, false);
  for (int32_t p : bound) in_bound[p] = true;

  node_record* complement = node_not(node);
  // The complement may list its fanins in another order, so its cover is expressed on node's own
  // array; agree_outside and bound_pattern need both covers to use the same positions.
  sf_family* off_set = node_cover_on_fanins(complement, node->fanin, node->fanin_count);
  node_free(complement);
  uint32_t classes = 0;
  std::vector<uint32_t> class_of = minterm_classes(incompatibility(node, off_set, bound), &classes);
  sf_release(off_set);

  const int32_t length = code_length(classes);
  if (xln_verbosity >= 1) sink_fail(format("number of equivalence classes  :=  %ld", long(classes)).c_str());
  // There are at most 2^size classes, so length never exceeds size. Equality means no saving: 3
  // bound fanins with 5 classes need 3 codes.
  if (length > g || length == size) return {};
  if (classes == 0) fatal("Fatal error: no class?\\n");
  // One class has length 0 and gets past the test above; it would mean that the node does not
  // depend on its bound set.
  if (classes == 1) fatal("Fatal error: strange!!\\n");
  if (node->function->count == 0) fatal(std::string("Fatal error:  node ") + name_of(node) + " has no cubes??");

  // Slot 0 waits for the root, which needs the code nodes as fanins and so is built last. codes
  // repeats the same pointers and owns nothing.
  std::vector<node_record*> result(1);
  for (int32_t b = 0; b < length; ++b) result.push_back(code_function(node, bound, class_of, length, b));
  std::vector<node_record*> codes(result.begin() + 1, result.end());
  result[0] = root_function(node, bound, in_bound, class_of, codes);
  return result;
}
