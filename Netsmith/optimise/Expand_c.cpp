#include "optimise/Expand_c.h"

#include <vector>

#include "optimise/Exact_c.h"
#include "optimise/Minimize_c.h"

namespace {

cube_layout_record& L() { return cube_layout; }

void deactivate(sf_family* f, word_set p) {
  if (!set_flag_test(p, SET_ACTIVE)) return;
  set_flag_off(p, SET_ACTIVE);
  f->active_count--;
}

// Takes out of the column cover x every free part that no row of b needs: each
// row it meets is met by another column of x or by a part already kept low
// (neither raised nor free). The heuristic cover can hold such a column, and
// a minimum one may pick a free part where a part kept low would do; either
// way the cube would stay one part short of prime.
void drop_unneeded_columns(const sf_family* b, word_set x, const unsigned* raise, const unsigned* freeset) {
  word_set low = cube_alloc(), others = cube_alloc();
  set_union(low, raise, freeset);
  set_minus(low, L().fullset, low);
  for (int j = 0; j < L().size; j++) {
    if (!set_has_bit(x, j) || !set_has_bit(freeset, j)) continue;
    set_union(others, x, low);
    set_bit_off(others, j);
    bool needed = false;
    for (int i = 0; i < b->count && !needed; i++) {
      const unsigned* row = sf_set_at(b, i);
      needed = set_has_bit(row, j) && set_disjoint(row, others);
    }
    if (!needed) set_bit_off(x, j);
  }
  cube_release(low);
  cube_release(others);
}

}  // namespace

void expand_drop_unreachable(sf_family* bb, sf_family* cc, word_set raise, word_set freeset) {
  word_set r = L().temp[1];
  set_union(r, raise, freeset);
  for (int i = 0; i < bb->count && bb->active_count > 0; i++) {
    word_set b = sf_set_at(bb, i);
    if (set_flag_test(b, SET_ACTIVE) && !cubes_intersect(b, r)) deactivate(bb, b);
  }
  if (!cc) return;
  for (int i = 0; i < cc->count && cc->active_count > 0; i++) {
    word_set p = sf_set_at(cc, i);
    if (set_flag_test(p, SET_ACTIVE) && !set_is_subset(p, r)) deactivate(cc, p);
  }
}

void expand_lower_essential(sf_family* bb, sf_family* cc, word_set raise, word_set freeset) {
  word_set lower = L().temp[0];
  set_make_empty_inline(lower, L().size);
  for (int i = 0; i < bb->count; i++) {
    word_set b = sf_set_at(bb, i);
    if (!set_flag_test(b, SET_ACTIVE)) continue;
    int d = cube_distance_capped(b, raise);
    if (d == 0) minimiser_fatal("ON-set and OFF-set are not orthogonal");
    if (d == 1) {
      cube_force_lower(lower, b, raise);
      deactivate(bb, b);
    }
  }
  if (!set_is_empty(lower)) {
    set_minus_inline(freeset, freeset, lower);
    expand_drop_unreachable(bb, cc, raise, freeset);
  }
}

void expand_raise_free(sf_family* bb, word_set raise, word_set freeset) {
  word_set x = L().temp[2];
  set_make_empty_inline(x, L().size);
  for (int i = 0; i < bb->count; i++) {
    word_set b = sf_set_at(bb, i);
    if (set_flag_test(b, SET_ACTIVE)) set_union_inline(x, x, b);
  }
  set_minus_inline(x, freeset, x);
  set_union_inline(raise, raise, x);
  set_minus_inline(freeset, freeset, x);
}

int expand_most_frequent_part(const sf_family* cc, const unsigned* freeset) {
  std::vector<int> count(std::size_t(L().size) + 32, 0);
  if (cc)
    for (int i = 0; i < cc->count; i++) {
      const unsigned* p = sf_set_at(cc, i);
      if (set_flag_test(p, SET_ACTIVE)) set_add_weight_counts(p, count.data(), 1);
    }
  int best = -1, best_count = -1;
  for (int b = 0; b < L().size; b++)
    if (set_has_bit(freeset, b) && count[std::size_t(b)] > best_count) {
      best = b;
      best_count = count[std::size_t(b)];
    }
  return best;
}

int expand_feasibly_covered(sf_family* bb, const unsigned* p, const unsigned* raise, word_set lower) {
  word_set r = L().temp[3];
  set_union(r, raise, p);
  set_make_empty_inline(lower, L().size);
  for (int i = 0; i < bb->count; i++) {
    word_set b = sf_set_at(bb, i);
    if (!set_flag_test(b, SET_ACTIVE)) continue;
    int d = cube_distance_capped(b, r);
    if (d == 0) return 0;
    if (d == 1) cube_force_lower(lower, b, r);
  }
  return 1;
}

void expand_select_feasible(sf_family* bb, sf_family* cc, word_set raise, word_set freeset, word_set super_cube,
                            int* num_covered) {
  std::vector<word_set> cand;
  for (int i = 0; i < cc->count; i++)
    if (set_flag_test(sf_set_at(cc, i), SET_ACTIVE)) cand.push_back(sf_set_at(cc, i));
  sf_family* lowers = cover_alloc(int(cand.size()));
  for (std::size_t i = 0; i < cand.size(); i++) set_make_empty_inline(sf_set_at(lowers, int(i)), L().size);
  int n = int(cand.size());
  for (;;) {
    expand_raise_free(bb, raise, freeset);
    int kept = 0;
    for (int i = 0; i < n; i++) {
      word_set p = cand[std::size_t(i)];
      if (!set_flag_test(p, SET_ACTIVE)) continue;
      if (set_is_subset(p, raise)) {
        (*num_covered)++;
        set_union_inline(super_cube, super_cube, p);
        deactivate(cc, p);
        set_flag_on(p, SET_COVERED);
      } else if (expand_feasibly_covered(bb, p, raise, sf_set_at(lowers, kept))) {
        cand[std::size_t(kept++)] = p;
      }
    }
    n = kept;
    if (n == 0) break;
    int best = -1, best_count = 0, best_size = 9999;
    for (int i = 0; i < n; i++) {
      int size = set_common_count(cand[std::size_t(i)], freeset);
      int count = 0;
      for (int j = 0; j < n; j++)
        if (set_disjoint(cand[std::size_t(j)], sf_set_at(lowers, i))) count++;
      if (count > best_count || (count == best_count && size < best_size)) {
        best = i;
        best_count = count;
        best_size = size;
      }
    }
    set_union_inline(raise, raise, cand[std::size_t(best)]);
    set_minus_inline(freeset, freeset, raise);
    expand_lower_essential(bb, cc, raise, freeset);
  }
  sf_release(lowers);
}

word_set family_minimum_column_cover(const sf_family* b) {
  sparse_matrix* m = sm_matrix_new();
  for (int i = 0; i < b->count; i++) {
    const unsigned* s = sf_set_at(b, i);
    for (int j = 0; j < b->bits_per_set; j++)
      if (set_has_bit(s, j)) sm_matrix_insert(m, i, j);
  }
  sm_row* cover = sm_minimum_cover(m, nullptr, 1, 0);
  word_set x = set_alloc_empty(b->bits_per_set);
  for (sparse_element* e = cover->first_col; e; e = e->next_col) set_bit_on(x, e->col_num);
  sm_row_dispose(cover);
  sm_matrix_free(m);
  return x;
}

void expand_cover_blocking(sf_family* bb, word_set raise, word_set freeset) {
  sf_family* b = cover_alloc(bb->active_count);
  for (int i = 0; i < bb->count; i++) {
    word_set p = sf_set_at(bb, i);
    if (!set_flag_test(p, SET_ACTIVE)) continue;
    word_set row = sf_set_at(b, b->count++);
    set_make_empty_inline(row, L().size);
    cube_force_lower(row, p, raise);
  }
  long sum = 0;
  bool too_big = false;
  for (int i = 0; i < b->count && !too_big; i++) {
    long product = 1;
    for (int v = L().num_binary_vars; v < L().num_vars; v++) {
      int k = set_common_count(sf_set_at(b, i), L().var_mask[v]);
      if (k > 1) product *= k;
      if (product > 500) too_big = true;
    }
    sum += product;
    if (sum > 500) too_big = true;
  }
  if (!too_big) {
    b = sf_unravel(b, L().num_binary_vars);
    word_set x = family_minimum_column_cover(b);
    drop_unneeded_columns(b, x, raise, freeset);
    sf_release(b);
    word_set raised = L().temp[4];
    set_minus(raised, freeset, x);
    set_union_inline(raise, raise, raised);
    set_make_empty_inline(freeset, L().size);
    bb->active_count = 0;
    set_release(x);
    return;
  }
  sf_release(b);
  int p = expand_most_frequent_part(nullptr, freeset);
  if (p < 0) {  // nothing left to raise: every blocking cube is settled
    bb->active_count = 0;
    return;
  }
  set_bit_on(raise, p);
  set_minus_inline(freeset, freeset, raise);
  expand_lower_essential(bb, nullptr, raise, freeset);
}

void cover_expand_cube(sf_family* bb, sf_family* cc, word_set raise, word_set freeset, word_set overexpanded,
                       word_set super_cube, const unsigned* init_lower, int* num_covered, word_set c) {
  set_flag_on(c, SET_PRIME);
  sf_mark_all_active(bb);
  cc->active_count = 0;
  for (int i = 0; i < cc->count; i++) {
    word_set p = sf_set_at(cc, i);
    if (set_flag_test(p, SET_COVERED | SET_PRIME)) {
      set_flag_off(p, SET_ACTIVE);
    } else {
      set_flag_on(p, SET_ACTIVE);
      cc->active_count++;
    }
  }
  *num_covered = 0;
  set_assign(super_cube, c);
  set_assign(raise, c);
  set_minus(freeset, L().fullset, raise);
  set_flag_off(raise, SET_PRIME | SET_ACTIVE | SET_COVERED | SET_NONESSENTIAL);
  if (init_lower && !set_is_empty(init_lower)) {
    set_minus_inline(freeset, freeset, init_lower);
    expand_drop_unreachable(bb, cc, raise, freeset);
  }
  expand_lower_essential(bb, cc, raise, freeset);
  set_union(overexpanded, raise, freeset);
  if (cc->active_count > 0) expand_select_feasible(bb, cc, raise, freeset, super_cube, num_covered);
  while (cc->active_count > 0) {
    int p = expand_most_frequent_part(cc, freeset);
    if (p < 0) break;
    set_bit_on(raise, p);
    set_bit_off(freeset, p);
    expand_lower_essential(bb, cc, raise, freeset);
  }
  while (bb->active_count > 0) expand_cover_blocking(bb, raise, freeset);
  set_union_inline(raise, raise, freeset);
}

sf_family* cover_expand_ordered(sf_family* f, int restrict_parts,
                                const std::function<const sf_family*(int)>& offset_of) {
  word_set init_lower = cube_alloc();
  if (restrict_parts)
    for (int v = 0; v < L().num_vars; v++)
      if (L().sparse[v]) set_union_inline(init_lower, init_lower, L().var_mask[v]);
  for (int i = 0; i < f->count; i++) set_flag_off(sf_set_at(f, i), SET_COVERED | SET_NONESSENTIAL);
  word_set raise = cube_alloc(), freeset = cube_alloc(), over = cube_alloc(), super_cube = cube_alloc();
  bool any_covered = false;
  for (int i = 0; i < f->count; i++) {
    word_set c = sf_set_at(f, i);
    // A cube without minterms stays as it is: an off-set that does not block
    // it would raise it to the full cube.
    if (set_flag_test(c, SET_PRIME | SET_COVERED) || cube_is_void(c)) continue;
    // only the active flags and count of the off-set change
    sf_family* bb = const_cast<sf_family*>(offset_of(i));
    int count = 0;
    cover_expand_cube(bb, f, raise, freeset, over, super_cube, init_lower, &count, c);
    for (int w = set_word_count(c); w > 0; w--) c[w] = raise[w];
    set_flag_on(c, SET_PRIME);
    set_flag_off(c, SET_COVERED);
    if (count == 0 && !set_equal(c, over)) set_flag_on(c, SET_NONESSENTIAL);
  }
  f->active_count = 0;
  for (int i = 0; i < f->count; i++) {
    word_set c = sf_set_at(f, i);
    if (set_flag_test(c, SET_COVERED)) {
      set_flag_off(c, SET_ACTIVE);
      any_covered = true;
    } else {
      set_flag_on(c, SET_ACTIVE);
      f->active_count++;
    }
  }
  if (any_covered) f = sf_drop_inactive(f);
  for (word_set s : {init_lower, raise, freeset, over, super_cube}) cube_release(s);
  return f;
}

sf_family* cover_expand(sf_family* f, const sf_family* r, int restrict_parts) {
  if (minimiser_options.opt_random_order)
    f = sf_shuffle(f);
  else
    f = sf_sort_by_column_weight(f, cmp_size_asc);
  return cover_expand_ordered(f, restrict_parts, [r](int) { return r; });
}
