/*
 * Solves tautology, complement and simplification of covers by splitting on a variable and
 * recursing on the cofactors. The work runs on cube lists, which hold a cofactor cube and pointers
 * to cubes of the caller's covers. Each recursion tries its leaf cases first;
 * cubelist_count_columns leaves the column statistics and the chosen variable in the shared cube
 * layout, cubelist_split_select turns them into two half cubes, and compl_merge joins the partial
 * covers. The next count overwrites that shared state, so it has to be used before recursing.
 * tautology, complement and cover_simplify release the list they are given.
 */
#include "optimise/Unate_c.h"
#include "optimise/cover_internal.h"

#include <cstring>
#include <vector>

#include "frame/MemManage.h"

namespace {

cube_layout_record& L() { return cube_layout; }

int listed(const cubelist t) { return cubelist_length(t); }

sf_family* single_cube_cover(const unsigned* p, const unsigned* cof) {
  sf_family* r = cover_alloc(1);
  word_set d = sf_set_at(r, 0);
  set_union_inline(d, p, cof);
  d[0] = L().fullset[0];
  r->count = 1;
  return r;
}

bool any_full_with(const cubelist t) {
  for (word_set* p = t + 2; *p; p++)
    if (cube_full_with(*p, t[0])) return true;
  return false;
}

}  // namespace

// ---- cube lists ----

cubelist cubelist_from_cover(const sf_family* f) { return cubelist_from_three_covers(f, nullptr, nullptr); }
cubelist cubelist_from_two_covers(const sf_family* f, const sf_family* d) { return cubelist_from_three_covers(f, d, nullptr); }

cubelist cubelist_from_three_covers(const sf_family* f, const sf_family* d, const sf_family* r) {
  const sf_family* parts[3] = {f, d, r};
  int n = 0;
  for (auto* p : parts)
    if (p) n += p->count;
  cubelist t = cubelist_new(n);
  // Slot 0 is the cofactor cube and the cubes start at slot 2, ended by a null entry. The entries
  // point into the covers, which must outlive the list, and flags set through the list show up in
  // the covers.
  int k = 2;
  for (auto* p : parts)
    if (p)
      for (int i = 0; i < p->count; i++) t[k++] = sf_set_at(p, i);
  cubelist_close(t, n);
  return t;
}

sf_family* cover_from_cubelist(const cubelist t) {
  int n = listed(t);
  sf_family* r = cover_alloc(n);
  for (word_set* p = t + 2; *p; p++) {
    word_set d = sf_set_at(r, r->count++);
    d[0] = L().fullset[0];
    set_union_inline(d, *p, t[0]);
  }
  return r;
}

namespace {
// The new slot 0 gathers the parts outside c. A cube's value in a list is the cube united with
// slot 0, so no cube is copied or edited. A cube at the address of c itself is dropped, which lets
// a caller ask whether the other cubes of a list cover one of its own.
template <class Keep>
cubelist cofactor_with(const cubelist t, const unsigned* c, Keep keep) {
  int n = listed(t);
  cubelist r = cubelist_new(n);
  word_set cof = r[0];
  set_minus_inline(cof, L().fullset, c);
  set_union_inline(cof, cof, t[0]);
  int k = 0;
  for (word_set* p = t + 2; *p; p++)
    if (*p != c && keep(*p)) r[2 + k++] = *p;
  cubelist_close(r, k);
  return r;
}
}  // namespace

cubelist cubelist_cofactor(const cubelist t, const unsigned* c) {
  return cofactor_with(t, c, [c](const unsigned* p) { return cubes_intersect(p, c); });
}

cubelist cubelist_cofactor_var(const cubelist t, const unsigned* c, int v) {
  const unsigned* m = L().var_mask[v];
  int first = L().first_word[v], last = L().last_word[v];
  return cofactor_with(t, c, [=](const unsigned* p) {
    for (int w = first; w <= last; w++)
      if (p[w] & c[w] & m[w]) return true;
    return false;
  });
}

void cubelist_count_columns(const cubelist t) {
  cube_layout_record& lay = L();
  std::memset(lay.part_zeros, 0, sizeof(int) * std::size_t(lay.size > 0 ? lay.size : 1));
  const unsigned* full = lay.fullset;
  const unsigned* cof = t[0];
  int words = set_word_count(full);
  for (word_set* pp = t + 2; *pp; pp++) {
    const unsigned* p = *pp;
    for (int w = words; w > 0; w--) {
      // A zero is a part missing from both the cube and the cofactor. Bit 5 of word 2 counts for
      // part (2 - 1) * 32 + 5 = 37.
      unsigned x = full[w] & ~p[w] & ~cof[w];
      while (x) {
        lay.part_zeros[(w - 1) * 32 + bit_lowest_index(x)]++;
        x &= x - 1;
      }
    }
  }
  // Most active parts wins, then most zeros, then the smaller balance. For two binary variables
  // with 6 zeros each, 3 and 3 has balance 3 and beats 5 and 1 with balance 5, as both halves then
  // lose the same number of cubes.
  int best = -1, best_active = 0, best_zeros = 0, best_balance = 32000;
  lay.vars_active = lay.vars_unate = 0;
  for (int v = 0; v < lay.num_vars; v++) {
    int zeros, active, balance;
    if (v < lay.num_binary_vars) {
      int z0 = lay.part_zeros[2 * v], z1 = lay.part_zeros[2 * v + 1];
      zeros = z0 + z1;
      active = (z0 > 0) + (z1 > 0);
      balance = z0 > z1 ? z0 : z1;
    } else {
      zeros = active = 0;
      for (int i = lay.first_part[v]; i <= lay.last_part[v]; i++) {
        zeros += lay.part_zeros[i];
        active += lay.part_zeros[i] > 0;
      }
      balance = active;
    }
    lay.var_zeros[v] = zeros;
    lay.parts_active[v] = active;
    lay.is_unate[v] = active == 1;
    if (active > 0) lay.vars_active++;
    if (active == 1) lay.vars_unate++;
    if (active > best_active || (active == best_active && zeros > best_zeros) ||
        (active == best_active && zeros == best_zeros && balance < best_balance)) {
      best = v;
      best_active = active;
      best_zeros = zeros;
      best_balance = balance;
    }
  }
  lay.best = best;
}

// Needs the best variable from a cubelist_count_columns run on this same list. Parts already in
// slot 0 were settled by an earlier cofactor and are left out. With parts 0, 2 and 3 open, half is
// 1, so cl gets part 0 and cr gets 2 and 3.
void cubelist_split_select(const cubelist t, word_set cl, word_set cr) {
  int v = L().best;
  set_minus(cl, L().fullset, L().var_mask[v]);
  set_minus(cr, L().fullset, L().var_mask[v]);
  std::vector<int> parts;
  for (int i = L().first_part[v]; i <= L().last_part[v]; i++)
    if (!set_has_bit(t[0], i)) parts.push_back(i);
  int half = int(parts.size()) / 2;
  for (int k = 0; k < int(parts.size()); k++) set_bit_on(k < half ? cl : cr, parts[k]);
}

namespace {

// The variables in which p or cof is not full, in order.
void active_vars_of(const unsigned* p, const unsigned* cof, std::vector<int>& out) {
  out.clear();
  const cube_layout_record& lay = L();
  for (int w = 1; w <= lay.binary_tail_word; w++) {
    unsigned x = p[w] | cof[w];
    unsigned mask = w == lay.binary_tail_word ? lay.binary_tail_mask : 0x55555555u;
    // A binary variable has two neighbouring bits. x & (x >> 1) keeps the lower one when both are
    // set, so the complement marks variables that are not full; the mask drops the upper bits. Bit
    // 6 of word 2 is variable 16 + 3 = 19.
    for (unsigned y = ~(x & (x >> 1)) & mask; y; y &= y - 1) out.push_back((w - 1) * 16 + bit_lowest_index(y) / 2);
  }
  for (int v = lay.num_binary_vars; v < lay.num_vars; v++)
    for (int w = lay.first_word[v]; w <= lay.last_word[v]; w++)
      if (lay.var_mask[v][w] & ~(p[w] | cof[w])) {
        out.push_back(v);
        break;
      }
}

int find_root(std::vector<int>& parent, int v) {
  while (parent[std::size_t(v)] != v) v = parent[std::size_t(v)] = parent[std::size_t(parent[std::size_t(v)])];
  return v;
}

}  // namespace

// Returns how many cubes lie outside the first cube's component; 0 means connected or empty, and
// then no lists are made. Cubes active in variables {0, 1}, {2} and {1, 3} give a the first and
// third, b the second, and a result of 1. The SET_COVERED flags of the listed cubes are rewritten.
int cubelist_split_component(const cubelist t, cubelist* a, cubelist* b) {
  int total = listed(t);
  *a = *b = nullptr;
  if (total == 0) return 0;
  // Cubes that share an active variable are joined through it: the first
  // cube's component holds the cubes with a variable joined to its own.
  std::vector<int> parent(std::size_t(L().num_vars));
  for (int v = 0; v < L().num_vars; v++) parent[std::size_t(v)] = v;
  std::vector<int> vars, first_var(std::size_t(total), -1);
  int k = 0;
  for (word_set* p = t + 2; *p; p++, k++) {
    active_vars_of(*p, t[0], vars);
    if (vars.empty()) continue;
    first_var[std::size_t(k)] = vars[0];
    int root = find_root(parent, vars[0]);
    for (std::size_t i = 1; i < vars.size(); i++) {
      int other = find_root(parent, vars[i]);
      if (other != root) parent[std::size_t(other)] = root;
    }
  }
  int seed = first_var[0] < 0 ? -1 : find_root(parent, first_var[0]);
  std::vector<char> in(std::size_t(total), 0);
  int count = 0;
  for (k = 0; k < total; k++) {
    int v = first_var[std::size_t(k)];
    in[std::size_t(k)] = k == 0 || (seed >= 0 && v >= 0 && find_root(parent, v) == seed);
    count += in[std::size_t(k)];
  }
  for (word_set* p = t + 2; *p; p++) set_flag_off(*p, SET_COVERED);
  for (k = 0; k < total; k++)
    if (in[std::size_t(k)]) set_flag_on(t[2 + k], SET_COVERED);
  if (count < total) {
    cubelist la = cubelist_new(count), lb = cubelist_new(total - count);
    set_assign_inline(la[0], t[0]);
    set_assign_inline(lb[0], t[0]);
    int ka = 0, kb = 0;
    for (k = 0; k < total; k++) {
      if (in[std::size_t(k)])
        la[2 + ka++] = t[2 + k];
      else
        lb[2 + kb++] = t[2 + k];
    }
    cubelist_close(la, ka);
    cubelist_close(lb, kb);
    *a = la;
    *b = lb;
  }
  return total - count;
}

word_set cubelist_ceiling(word_set r, const cubelist t) {
  set_assign_inline(r, t[0]);
  for (word_set* p = t + 2; *p; p++) set_union_inline(r, r, *p);
  return r;
}

// ---- tautology ----

namespace {

int taut_leaf_cases(cubelist t) {
  if (any_full_with(t)) return UNATE_TRUE;
  word_set ceil = cube_alloc();
  int result = UNATE_MAYBE;
  for (;;) {
    cubelist_ceiling(ceil, t);
    if (!set_equal(ceil, L().fullset)) {
      result = UNATE_FALSE;
      break;
    }
    cubelist_count_columns(t);
    // With no full cube, a cover unate in all its active variables cannot be a tautology.
    if (L().vars_active == L().vars_unate) {
      result = UNATE_FALSE;
      break;
    }
    // One active variable with more than one part that has zeros, and a full ceiling: together the
    // cubes hold all its parts.
    if (L().vars_active == 1) {
      result = UNATE_TRUE;
      break;
    }
    if (L().vars_unate == 0) break;
    // Where the one part with zeros of a unate variable is chosen, just the cubes full in that
    // variable remain; the other parts keep at least those. So the rest can be dropped without
    // changing the answer. At least one cube goes per round, and the changed columns are tested
    // again.
    set_make_empty_inline(ceil, L().size);
    for (int v = 0; v < L().num_vars; v++)
      if (L().is_unate[v]) set_union_inline(ceil, ceil, L().var_mask[v]);
    const unsigned* cof = t[0];
    cubelist_filter(t, [&](const unsigned* p) {
      for (int w = set_word_count(ceil); w > 0; w--)
        if (ceil[w] & ~(p[w] | cof[w])) return false;
      return true;
    });
  }
  set_release(ceil);
  if (result != UNATE_MAYBE) return result;
  int n = listed(t);
  // The component search is tried when the best variable has few zeros: with 10 cubes, fewer than
  // 5. Groups without a common active variable form a tautology exactly when one of them does by
  // itself. tautology frees its list, so b needs a release when a has decided.
  if (L().var_zeros[L().best] < n / 2) {
    cubelist a, b;
    if (cubelist_split_component(t, &a, &b)) {
      if (tautology(a)) {
        cubelist_release(b);
        return UNATE_TRUE;
      }
      return tautology(b) ? UNATE_TRUE : UNATE_FALSE;
    }
  }
  return UNATE_MAYBE;
}

}  // namespace

namespace {

// A listed cube active in one variable only covers the parts it holds there;
// the list is a tautology exactly when it covers the other parts. Into c
// the cube of those parts; false when no listed cube is of that kind.
bool single_variable_cube(const cubelist t, word_set c) {
  for (word_set* p = t + 2; *p; p++) {
    set_union_inline(c, *p, t[0]);
    int v = cube_single_active_var(c);
    if (v < 0) continue;
    const unsigned* m = L().var_mask[v];
    // Outside v the cube is full, inside v it keeps the parts the found cube lacks. For a binary v
    // held as 01 it keeps 10, the half still to be covered.
    for (int w = set_word_count(c); w > 0; w--) c[w] = (L().fullset[w] & ~m[w]) | (m[w] & ~c[w]);
    return true;
  }
  return false;
}

}  // namespace

int tautology(cubelist t) {
  int result = taut_leaf_cases(t);
  if (result == UNATE_MAYBE) {
    word_set cl = cube_alloc(), cr = cube_alloc();
    if (single_variable_cube(t, cl)) {
      // Splitting on that variable first gives the same answer without
      // carrying the cube through a whole cofactor tree.
      result = tautology(cubelist_cofactor(t, cl));
    } else {
      // The best variable still belongs to t, since no recursive call has followed its count when
      // the leaf cases end in UNATE_MAYBE.
      cubelist_split_select(t, cl, cr);
      // The answer is the AND of the halves: a false first half decides it.
      result = tautology(cubelist_cofactor(t, cl)) && tautology(cubelist_cofactor(t, cr));
    }
    cube_release(cl);
    cube_release(cr);
  }
  cubelist_release(t);
  return result;
}

int cubelist_covers_cube(const cubelist t, const unsigned* c) { return tautology(cubelist_cofactor(t, c)); }

// ---- complement ----

sf_family* cube_complement_cover(const unsigned* c) {
  sf_family* r = cover_alloc(L().num_vars);
  word_set x = cube_alloc();
  for (int v = 0; v < L().num_vars; v++) {
    const unsigned* m = L().var_mask[v];
    set_minus_inline(x, m, c);  // parts of v missing from c
    if (set_is_empty(x)) continue;
    word_set d = sf_set_at(r, r->count++);
    d[0] = L().fullset[0];
    set_minus_inline(d, L().fullset, m);
    set_union_inline(d, d, x);
  }
  cube_release(x);
  return r;
}

int abs_select_restricted(const sf_family* m, const unsigned* r) {
  int* weights = sf_column_weights_restricted(m, r);
  int best = -1, best_weight = 0;
  for (int j = 0; j < m->bits_per_set; j++)
    if (weights[j] > best_weight) {
      best_weight = weights[j];
      best = j;
    }
  mem_release(weights);
  if (best == -1) cover_report("abs_select_restricted: should not have best_var = -1");
  return best;
}

namespace {

void put_counts(sf_family* m) {
  for (int i = 0; i < m->count; i++) set_put_cached_count(sf_set_at(m, i), unsigned(set_bit_count(sf_set_at(m, i))));
}

template <class Keep>
sf_family* rows_where(const sf_family* m, Keep keep) {
  sf_family* r = sf_alloc(m->count, m->bits_per_set);
  for (int i = 0; i < m->count; i++)
    if (keep(sf_set_at(m, i))) sf_push_set(r, sf_set_at(m, i));
  return r;
}

// Rows stand for cubes and set bits for the columns in which a cube is not full. Each result row
// is a set of columns that meets every row of m. Needs the bit counts cached by put_counts. For
// rows {a, b} and {a, c}, taking column a leaves no rows and gives {a}; clearing it leaves {b} and
// {c} and gives {b, c}.
sf_family* unate_compl_rec(sf_family* m) {
  int bits = m->bits_per_set;
  if (m->count == 0) {
    sf_family* r = sf_alloc(1, bits);
    word_set e = set_alloc_empty(bits);
    sf_push_set(r, e);
    set_release(e);
    return r;
  }
  if (m->count == 1) {
    word_set row = sf_set_at(m, 0);
    sf_family* r = sf_alloc(bits, bits);
    word_set e = set_alloc_empty(bits);
    for (int j = 0; j < bits; j++)
      if (set_has_bit(row, j)) {
        set_make_empty_inline(e, bits);
        set_bit_on(e, j);
        sf_push_set(r, e);
      }
    set_release(e);
    return r;
  }
  unsigned least = 0xffffffffu;
  for (int i = 0; i < m->count; i++) least = std::min(least, set_cached_count(sf_set_at(m, i)));
  word_set restrict_set = set_alloc_empty(bits);
  for (int i = 0; i < m->count; i++)
    if (set_cached_count(sf_set_at(m, i)) == least) set_union_inline(restrict_set, restrict_set, sf_set_at(m, i));
  sf_family* result;
  if (least == 0) {
    result = sf_alloc(0, bits);
  } else if (least == 1) {
    // A row with one column forces that column into each result row; rows that meet a forced
    // column are already satisfied and leave the recursion.
    sf_family* rest = rows_where(m, [&](const unsigned* p) { return set_disjoint(p, restrict_set); });
    result = unate_compl_rec(rest);
    sf_release(rest);
    for (int i = 0; i < result->count; i++) set_union_inline(sf_set_at(result, i), sf_set_at(result, i), restrict_set);
  } else {
    int column = abs_select_restricted(m, restrict_set);
    if (column < 0) {
      for (int j = 0; j < bits; j++)
        if (set_has_bit(restrict_set, j)) {
          column = j;
          break;
        }
    }
    sf_family* without = rows_where(m, [&](const unsigned* p) { return !set_has_bit(p, column); });
    result = unate_compl_rec(without);
    sf_release(without);
    for (int i = 0; i < result->count; i++) set_bit_on(sf_set_at(result, i), column);
    sf_family* reduced = sf_clone(m);
    for (int i = 0; i < reduced->count; i++) {
      word_set p = sf_set_at(reduced, i);
      if (set_has_bit(p, column)) {
        set_bit_off(p, column);
        // The cached count must follow the cleared bit, as the next level finds the smallest row
        // by it. Each row had at least 2 bits here, so none becomes empty.
        set_put_cached_count(p, set_cached_count(p) - 1);
      }
    }
    result = sf_append(result, unate_compl_rec(reduced));
    sf_release(reduced);
  }
  set_release(restrict_set);
  return result;
}

}  // namespace

sf_family* unate_matrix_complement(sf_family* m) {
  put_counts(m);
  sf_family* r = unate_compl_rec(m);
  sf_release(m);
  return sf_contain_reverse(r);
}

// Needs the column counts of t still in the layout and a list whose active variables are all
// unate, so that there is one column per active variable.
sf_family* unate_leaf_complement(const cubelist t) {
  cube_layout_record& lay = L();
  std::vector<int> column_bit;
  for (int b = 0; b < lay.size; b++)
    if (lay.part_zeros[b] > 0) column_bit.push_back(b);
  int columns = int(column_bit.size());
  if (columns > lay.vars_unate) cover_report("Error In UNATE_C Line 67");
  int n = listed(t);
  sf_family* m = sf_alloc(n, columns);
  word_set pc = cube_alloc();
  for (word_set* pp = t + 2; *pp; pp++) {
    set_union_inline(pc, *pp, t[0]);
    word_set row = sf_set_at(m, m->count++);
    set_make_empty_inline(row, columns);
    for (int k = 0; k < columns; k++)
      if (!set_has_bit(pc, column_bit[k])) set_bit_on(row, k);
  }
  cube_release(pc);
  sf_family* c = unate_matrix_complement(m);
  sf_family* r = cover_alloc(c->count);
  for (int i = 0; i < c->count; i++) {
    word_set row = sf_set_at(c, i);
    word_set d = sf_set_at(r, r->count++);
    set_assign_inline(d, lay.fullset);
    for (int k = 0; k < columns; k++) {
      if (!set_has_bit(row, k)) continue;
      int v = 0;
      while (column_bit[k] > lay.last_part[v]) v++;
      // Clearing the parts without zeros leaves the one active part. For the cubes of a + b the
      // matrix rows are {0} and {1}, the result row is {0, 1}, and the cube becomes a'b'.
      for (int b = lay.first_part[v]; b <= lay.last_part[v]; b++)
        if (lay.part_zeros[b] == 0) set_bit_off(d, b);
    }
  }
  sf_release(c);
  return r;
}

// Joins the partial covers l and r of the halves cl and cr and releases both. Cubes alike outside
// v are merged, then lift_side tries to raise each remaining cube into the other half, so that
// fewer cubes stay cut at the split.
sf_family* compl_merge(const cubelist t, sf_family* l, sf_family* r, const unsigned* cl, const unsigned* cr, int v,
                       int mode) {
  const unsigned* mv = L().var_mask[v];
  for (int i = 0; i < l->count; i++) {
    set_intersection_inline(sf_set_at(l, i), sf_set_at(l, i), cl);
    set_flag_on(sf_set_at(l, i), SET_ACTIVE);
  }
  for (int i = 0; i < r->count; i++) {
    set_intersection_inline(sf_set_at(r, i), sf_set_at(r, i), cr);
    set_flag_on(sf_set_at(r, i), SET_ACTIVE);
  }
  set_assign_inline(L().temp[0], mv);
  word_set* ll = sf_to_list(l);
  word_set* lr = sf_to_list(r);
  set_list_sort(ll, l->count, cmp_outside_mask);
  set_list_sort(lr, r->count, cmp_outside_mask);
  for (word_set *a = ll, *b = lr; *a && *b;) {
    int c = cmp_outside_mask(a, b);
    if (c == 0) {
      // b is absorbed by a and, without its flag, left out of the result. a stays put, so several
      // equal cubes of r can join it.
      set_flag_off(*b, SET_ACTIVE);
      set_union_inline(*a, *a, *b);
      b++;
    } else if (c < 0) {
      a++;
    } else {
      b++;
    }
  }
  mem_release(ll);
  mem_release(lr);
  word_set lift = cube_alloc();
  word_set part = cube_alloc();
  auto lift_side = [&](sf_family* side, const sf_family* other, const unsigned* split, sf_family* onset) {
    set_intersection_inline(part, split, mv);  // split's parts in v
    for (int i = 0; i < side->count; i++) {
      word_set a = sf_set_at(side, i);
      if (!set_flag_test(a, SET_ACTIVE)) continue;
      if (mode == LIFT_CUBE) {
        set_minus_inline(lift, a, mv);
        // The cube's extension into the other half; when one cube there contains it, raising adds
        // no point outside the result.
        set_union_inline(lift, lift, part);
        for (int j = 0; j < other->count; j++)
          if (set_is_subset(lift, sf_set_at(other, j))) {
            set_union_inline(a, a, part);
            break;
          }
      } else if (mode == LIFT_ONSET_FORCED) {
        set_make_empty_inline(lift, L().size);
        for (int j = 0; j < onset->count; j++) {
          int d = cube_distance_capped(sf_set_at(onset, j), a);
          if (d == 0) cover_report("compl: ON-set and OFF-set are not orthogonal");
          if (d == 1) cube_force_lower(lift, sf_set_at(onset, j), a);
        }
        for (int w = L().first_word[v]; w <= L().last_word[v]; w++) a[w] |= mv[w] & ~lift[w];
      } else {
        set_union_inline(lift, a, part);
        bool clash = false;
        for (int j = 0; j < onset->count && !clash; j++) clash = cubes_intersect(sf_set_at(onset, j), lift);
        if (!clash) set_assign_inline(a, lift);
        // Set again after lift was copied over a, because cubes of r without the flag are dropped
        // below.
        set_flag_on(a, SET_ACTIVE);
      }
    }
  };
  sf_family* onset = mode == LIFT_CUBE ? nullptr : cover_from_cubelist(t);
  lift_side(l, r, cr, onset);
  lift_side(r, l, cl, onset);
  if (onset) sf_release(onset);
  cube_release(lift);
  cube_release(part);
  sf_family* result = cover_alloc(l->count + r->count);
  for (int i = 0; i < l->count; i++) sf_push_set(result, sf_set_at(l, i));
  for (int i = 0; i < r->count; i++)
    if (set_flag_test(sf_set_at(r, i), SET_ACTIVE)) sf_push_set(result, sf_set_at(r, i));
  sf_release(l);
  sf_release(r);
  return result;
}

namespace {

sf_family* compl_rec(cubelist t);

sf_family* compl_leaf_cases(cubelist t, int* status) {
  *status = UNATE_TRUE;
  int n = listed(t);
  if (n == 0) return full_cover();
  if (n == 1) {
    word_set c = cube_alloc();
    set_union_inline(c, t[2], t[0]);
    sf_family* r = cube_complement_cover(c);
    cube_release(c);
    return r;
  }
  if (any_full_with(t)) return cover_alloc(0);
  word_set ceil = cube_alloc();
  cubelist_ceiling(ceil, t);
  if (!set_equal(ceil, L().fullset)) {
    sf_family* c = cube_complement_cover(ceil);
    word_set freed = cube_alloc();
    set_minus_inline(freed, L().fullset, ceil);
    // Parts in no cube are raised in slot 0 and their complement is added apart: with a in every
    // cube, F = aG and F' = G' + a'. compl_rec is called, not complement, since the caller still
    // owns t.
    set_union_inline(t[0], t[0], freed);
    cube_release(freed);
    cube_release(ceil);
    return sf_append(compl_rec(t), c);
  }
  cube_release(ceil);
  cubelist_count_columns(t);
  if (L().vars_active == 1) return cover_alloc(0);
  if (L().vars_active == L().vars_unate) return unate_leaf_complement(t);
  *status = UNATE_MAYBE;
  return nullptr;
}

sf_family* compl_rec(cubelist t) {
  int status;
  sf_family* r = compl_leaf_cases(t, &status);
  if (status != UNATE_MAYBE) return r;
  word_set cl = cube_alloc(), cr = cube_alloc();
  cubelist_split_select(t, cl, cr);
  int v = L().best;
  sf_family* tl = complement(cubelist_cofactor(t, cl));
  sf_family* tr = complement(cubelist_cofactor(t, cr));
  long n = listed(t);
  // Compares pair counts, tl * tr for cube against cube and (tl + tr) * n for cube against ON-set.
  // With 10 and 10 cubes, 100 exceeds 80 for n = 4 and the ON-set is used; for n = 6 it does not
  // exceed 120.
  int mode = long(tr->count) * tl->count > long(tr->count + tl->count) * n ? LIFT_ONSET : LIFT_CUBE;
  r = compl_merge(t, tl, tr, cl, cr, v, mode);
  cube_release(cl);
  cube_release(cr);
  return r;
}

sf_family* simp_rec(cubelist t);

sf_family* simp_leaf_cases(cubelist t, int* status) {
  *status = UNATE_TRUE;
  int n = listed(t);
  if (n == 0) return cover_alloc(0);
  if (n == 1) return single_cube_cover(t[2], t[0]);
  if (any_full_with(t)) return full_cover();
  if (sf_family* r = cover_under_ceiling(t, simp_rec)) return r;
  cubelist_count_columns(t);
  if (L().vars_active == 1) return full_cover();
  if (L().vars_active == L().vars_unate) return sf_contain(cover_from_cubelist(t));
  *status = UNATE_MAYBE;
  return nullptr;
}

sf_family* simp_rec(cubelist t) {
  int status;
  sf_family* r = simp_leaf_cases(t, &status);
  if (status != UNATE_MAYBE) return r;
  word_set cl = cube_alloc(), cr = cube_alloc();
  cubelist_split_select(t, cl, cr);
  int v = L().best;
  sf_family* tl = cover_simplify(cubelist_cofactor(t, cl));
  sf_family* tr = cover_simplify(cubelist_cofactor(t, cr));
  r = compl_merge(t, tl, tr, cl, cr, v, LIFT_CUBE);
  // Falls back to the listed cubes, so the result has no more cubes than the list.
  if (r->count > listed(t)) {
    sf_release(r);
    r = cover_from_cubelist(t);
  }
  cube_release(cl);
  cube_release(cr);
  return r;
}

}  // namespace

sf_family* complement(cubelist t) {
  sf_family* r = compl_rec(t);
  cubelist_release(t);
  return r;
}

sf_family* cover_simplify(cubelist t) {
  sf_family* r = simp_rec(t);
  cubelist_release(t);
  return r;
}

sf_family* cover_intersect(const sf_family* a, const sf_family* b) {
  sf_family* result = nullptr;
  sf_family* buffer = cover_alloc(500);
  word_set x = cube_alloc();
  auto flush = [&]() {
    sf_family* reduced = sf_contain(buffer);
    result = result ? sf_union_minimal(result, reduced) : reduced;
  };
  for (int i = 0; i < a->count; i++)
    for (int j = 0; j < b->count; j++) {
      const unsigned *p = sf_set_at(a, i), *q = sf_set_at(b, j);
      if (!cubes_intersect(p, q)) continue;
      set_intersection_inline(x, p, q);
      x[0] = L().fullset[0];
      sf_push_set(buffer, x);
      // 1200 crossing pairs are reduced in batches of 500, 500 and 200, so the buffer stays
      // bounded. flush gives the buffer away, hence the new one.
      if (buffer->count == 500) {
        flush();
        buffer = cover_alloc(500);
      }
    }
  // Also run for an empty buffer, so without a crossing pair the result is an empty cover and not
  // null.
  flush();
  cube_release(x);
  return result;
}

// Null means that the ceiling was full and t is unchanged. Otherwise the parts no cube holds are
// raised in slot 0, t is solved, and the result is cut back to the ceiling. After the raise the
// ceiling is full, so solve may call this again on t without looping.
sf_family* cover_under_ceiling(cubelist t, sf_family* (*solve)(cubelist)) {
  word_set ceil = cube_alloc();
  cubelist_ceiling(ceil, t);
  if (set_equal(ceil, L().fullset)) {
    cube_release(ceil);
    return nullptr;
  }
  word_set freed = cube_alloc();
  set_minus_inline(freed, L().fullset, ceil);
  set_union_inline(t[0], t[0], freed);
  cube_release(freed);
  sf_family* r = solve(t);
  for (int i = 0; i < r->count; i++) set_intersection_inline(sf_set_at(r, i), sf_set_at(r, i), ceil);
  cube_release(ceil);
  return r;
}
