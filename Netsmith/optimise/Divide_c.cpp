#include "optimise/Divide_c.h"

#include <algorithm>
#include <vector>

#include "frame/ErrorMsg_c.h"
#include "frame/MemManage.h"
#include "frame/MessageSink.h"
#include "network/Node_func_c.h"
#include "network/nodemisc_c.h"
#include "optimise/Cube_set_c.h"

namespace {

// One cube of the dividend or the divisor in the general division.
struct sort_record {
  const unsigned* cube;
  word_set key;  // divisor: the cube itself; dividend: its own copy
  int is_divisor;
};

// Keys compare from the last data word down, as unsigned numbers.
int compare_keys(const unsigned* a, const unsigned* b) {
  for (int w = set_word_count(a); w > 0; --w)
    if (a[w] != b[w]) return a[w] > b[w] ? 1 : -1;
  return 0;
}

// Descending keys; among equal keys divisor records first.
bool sorts_before(const sort_record& a, const sort_record& b) {
  int order = compare_keys(a.key, b.key);
  if (order != 0) return order > 0;
  return a.is_divisor > b.is_divisor;
}

// The low bits of a set of that many bits (also right for zero bits).
word_set bit_mask(int bits) {
  word_set mask = set_alloc_empty(bits);
  for (int b = 0; b < bits; ++b) set_bit_on(mask, b);
  return mask;
}

// c with the literals of d removed: c | (mask & ~d).
void remove_literals(word_set r, const unsigned* c, const unsigned* d, const unsigned* mask) {
  set_minus(r, mask, d);
  set_union(r, r, c);
}

bool has_function_or_report(const node_record* f, const node_record* g, const char* text) {
  if (f->function && g->function) return true;
  sink_fail(text);
  return false;
}

// Quotient and remainder covers with their fanin array while they are built.
struct division {
  node_record** fanins = nullptr;
  int32_t count = 0;
  sf_family* quotient = nullptr;
  sf_family* remainder = nullptr;
};

division start_division(const node_record* f, node_record** fanins, int32_t count, bool with_remainder) {
  division d;
  d.fanins = fanins;
  d.count = count;
  d.quotient = sf_alloc(f->function->count, 2 * count);
  if (with_remainder) d.remainder = sf_alloc(f->function->count, 2 * count);
  return d;
}

void to_remainder(division& d, const unsigned* cube) {
  if (d.remainder) sf_push_set(d.remainder, cube);
}

// The cubes that divides accepts go to the quotient as strip leaves them,
// the others to the remainder; both keep the cover's order.
template <class Divides, class Strip>
void split_cover(division& d, const sf_family* cover, Divides divides, Strip strip) {
  word_set cube = set_alloc_empty(2 * d.count);
  for (int32_t c = 0; c < cover->count; ++c) {
    const unsigned* fc = sf_set_at(cover, c);
    if (!divides(fc)) {
      to_remainder(d, fc);
      continue;
    }
    strip(cube, fc);
    sf_push_set(d.quotient, cube);
  }
  set_release(cube);
}

// Results take the dividend's flags: a division by a literal keeps f's own
// fanin array, which may repeat a fanin, and minimum base merges it then.
node_record* finished_node(sf_family* cover, node_record** fanins, int32_t count, const node_record* f) {
  node_record* node = node_from_cover(cover, fanins, count);
  node->flags |= f->flags & (NODE_DUPLICATE_FREE | NODE_SCC_MINIMAL);
  node_minimum_base(node);
  return node;
}

node_record* finish_division(division& d, const node_record* f, node_record** remainder) {
  if (remainder) *remainder = finished_node(d.remainder, fanin_array_copy(d.fanins, d.count), d.count, f);
  return finished_node(d.quotient, d.fanins, d.count, f);
}

// Nothing divides: quotient 0, remainder a copy of f.
node_record* no_quotient(const node_record* f, node_record** remainder) {
  if (remainder) *remainder = node_clone(f);
  return node_constant(0);
}

node_record* divide_by_literal(node_record* f, node_record* g, node_record** remainder) {
  int32_t a = node_find_fanin(f, g->fanin[0]);
  if (a < 0) return no_quotient(f, remainder);
  int b = cube_input_value(sf_set_at(g->function, 0), 0);
  Assert(b == 1 || b == 2, "Divide_c", __LINE__);
  division d = start_division(f, fanin_array_copy(f->fanin, f->fanin_count), f->fanin_count, remainder != nullptr);
  split_cover(
      d, f->function, [&](const unsigned* c) { return cube_input_value(c, a) == b; },
      [&](word_set r, const unsigned* c) {
        set_assign(r, c);
        cube_set_input_value(r, a, 3);
      });
  return finish_division(d, f, remainder);
}

// Both covers over the id-sorted union of the fanins.
struct unified {
  node_record** fanins = nullptr;
  int32_t count = 0;
  sf_family* F = nullptr;
  sf_family* G = nullptr;
};

unified unify(node_record* f, node_record* g) {
  unified u;
  node_unify_fanins(f, g, &u.fanins, &u.count, &u.F, &u.G);
  return u;
}

node_record* divide_by_cube(node_record* f, node_record* g, node_record** remainder) {
  auto [fanins, count, F, G] = unify(f, g);
  division d = start_division(f, fanins, count, remainder != nullptr);
  const unsigned* divisor = sf_set_at(G, 0);
  word_set mask = bit_mask(2 * d.count);
  split_cover(
      d, F, [&](const unsigned* c) { return set_is_subset(c, divisor); },
      [&](word_set r, const unsigned* c) { remove_literals(r, c, divisor, mask); });
  set_release(mask);
  sf_release(F);
  sf_release(G);
  return finish_division(d, f, remainder);
}

// Cubes of F whose literals outside G's support, with G's cube removed,
// are the same for every cube of G form the quotient.
node_record* divide_general(node_record* f, node_record* g, node_record** remainder) {
  auto [fanins, count, F, G] = unify(f, g);
  word_set lits_f = sf_and_all(F);
  word_set lits_g = sf_and_all(G);
  bool supported = set_is_subset(lits_f, lits_g);
  set_release(lits_f);
  if (!supported) {
    set_release(lits_g);
    sf_release(F);
    sf_release(G);
    mem_release(fanins);
    return no_quotient(f, remainder);
  }
  division d = start_division(f, fanins, count, remainder != nullptr);
  word_set mask = bit_mask(2 * count);

  std::vector<sort_record> list;
  for (int32_t c = 0; c < G->count; ++c) list.push_back({sf_set_at(G, c), sf_set_at(G, c), 1});
  for (int32_t c = 0; c < F->count; ++c) {
    word_set key = set_alloc_empty(2 * count);
    set_union(key, sf_set_at(F, c), lits_g);
    list.push_back({sf_set_at(F, c), key, 0});
  }
  set_release(lits_g);
  std::stable_sort(list.begin(), list.end(), sorts_before);

  // Dividend records right after a divisor record of the same key are
  // candidates; their key becomes the quotient cube.
  std::vector<sort_record> candidates, unclaimed;
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (!list[i].is_divisor) {
      unclaimed.push_back(list[i]);
      continue;
    }
    const unsigned* divisor = list[i].key;
    for (; i + 1 < list.size() && !list[i + 1].is_divisor && compare_keys(list[i + 1].key, divisor) == 0; ++i) {
      sort_record claimed = list[i + 1];
      remove_literals(claimed.key, claimed.cube, divisor, mask);
      candidates.push_back(claimed);
    }
  }
  std::stable_sort(candidates.begin(), candidates.end(), sorts_before);

  // A quotient cube met once per divisor cube belongs to the quotient.
  for (std::size_t first = 0; first < candidates.size();) {
    std::size_t end = first + 1;
    while (end < candidates.size() && compare_keys(candidates[end].key, candidates[first].key) == 0) ++end;
    if (int32_t(end - first) == G->count) {
      sf_push_set(d.quotient, candidates[first].key);
    } else {
      for (std::size_t k = first; k < end; ++k) to_remainder(d, candidates[k].cube);
    }
    first = end;
  }
  for (const sort_record& r : unclaimed) to_remainder(d, r.cube);

  for (const sort_record& r : candidates) set_release(r.key);
  for (const sort_record& r : unclaimed) set_release(r.key);
  set_release(mask);
  sf_release(F);
  sf_release(G);
  return finish_division(d, f, remainder);
}

// The working function q*lit + r of one division of f by divisor, or nil
// when nothing divides (then the remainder is dropped as well).
node_record* rewrite_by(node_record* f, node_record* divisor, node_record* g, int phase) {
  node_record* remainder = nullptr;
  node_record* quotient = node_div(f, divisor, &remainder);
  if (node_function(quotient) == NODE_FUNC_CONSTANT_0) {
    node_free(quotient);
    node_free(remainder);
    return nullptr;
  }
  node_record* literal = node_make_literal(g, phase);
  node_record* product = node_and(quotient, literal);
  node_record* sum = node_or(product, remainder);
  node_free(quotient);
  node_free(remainder);
  node_free(literal);
  node_free(product);
  return sum;
}

}  // namespace

node_record* node_div(node_record* f, node_record* g, node_record** remainder) {
  if (remainder) *remainder = nullptr;
  if (!has_function_or_report(f, g, "node_div: node does not have a function")) return nullptr;
  if (f->function->count < g->function->count) return no_quotient(f, remainder);
  if (g->function->count == 1 && g->fanin_count == 1) return divide_by_literal(f, g, remainder);
  if (g->function->count == 1) return divide_by_cube(f, g, remainder);
  return divide_general(f, g, remainder);
}

int node_substitute(node_record* f, node_record* g, int use_complement) {
  auto terminal = [](const node_record* n) { return n->type == NODE_PRIMARY_INPUT || n->type == NODE_PRIMARY_OUTPUT; };
  if (terminal(f) || terminal(g) || f == g) return 0;
  if (!has_function_or_report(f, g, "node_substitute: node does not have a function")) return 0;
  if (!node_fanins_include(f, g)) return 0;

  node_record* working = rewrite_by(f, g, g, 1);
  bool changed = working != nullptr;
  if (use_complement) {
    node_record* complement = node_not(g);
    node_record* base = working ? working : f;
    node_record* second = rewrite_by(base, complement, g, 0);
    node_free(complement);
    if (second) {
      node_free(working);
      working = second;
      changed = true;
    }
  }
  if (!changed) return 0;
  node_replace(f, working);
  return 1;
}
