/*
 * Takes a cover down to a small set of cubes that still does its job, and shrinks or regrows cubes
 * so that a later pass can find a better one. The irredundant step sorts cubes into needed,
 * useless and optional ones, turns the optional ones into a covering table and marks the winners;
 * the essential step reads those marks, so it comes after. The reduction step swaps each cube for
 * the smallest cube the others leave necessary, and the gasp steps build new primes from such
 * reductions and hand them back to the irredundant step. Flags and indices in the cube headers
 * carry results between steps, and the recursions share the column statistics in cube_layout,
 * which each new count overwrites.
 */
#include "optimise/irred_c.h"

#include <functional>
#include <vector>

#include "frame/ErrorMsg_c.h"
#include "optimise/Exact_c.h"
#include "optimise/Expand_c.h"
#include "optimise/Minimize_c.h"

namespace {

int g_reduce_order = 1;
int g_nocomp_reduce_order = 1;

cube_layout_record& L() { return cube_layout; }

}  // namespace

// Returns the value from before the flip, so calls after a reset give 1, 0, 1 and so on; reduce
// thereby alternates between its two sort orders.
int reduce_order_flip() {
  int current = g_reduce_order;
  g_reduce_order = !g_reduce_order;
  return current;
}

int nocomp_reduce_order_flip() {
  int current = g_nocomp_reduce_order;
  g_nocomp_reduce_order = !g_nocomp_reduce_order;
  return current;
}

// Puts both toggles back to their starting value. Without it the order used by the next run would
// depend on how many flips came before.
void reduce_order_reset() { g_reduce_order = g_nocomp_reduce_order = 1; }

// Compacts in place: the write index never passes the read index, so no cube is overwritten before
// it is read. With A, void, B the cube B moves from slot 2 to slot 1 and the count becomes 2.
sf_family* drop_void_cubes(sf_family* f) {
  int kept = 0;
  for (int i = 0; i < f->count; i++) {
    word_set p = sf_set_at(f, i);
    if (cube_is_void(p)) continue;
    if (kept != i) set_assign_inline(sf_set_at(f, kept), p);
    kept++;
  }
  f->count = kept;
  return f;
}

// Leaves f untouched. Nil means there was nothing to drop and the caller goes on with f; otherwise
// the result is a new cover that the caller must release.
sf_family* cover_without_void(const sf_family* f) {
  for (int i = 0; i < f->count; i++)
    if (cube_is_void(sf_set_at(f, i))) return drop_void_cubes(sf_clone(f));
  return nullptr;
}

// ------------------------------------------------------------ irredundant

void irredundant_split(sf_family* f, const sf_family* d, sf_family** e, sf_family** rt, sf_family** rp) {
  // The cube index travels in the 16-bit cached-count field of the header.
  if (f->count > 0xffff) cover_internal_error("irredundant: more than 65535 cubes for the cube index field");
  // The index lets the copies in *e, *rt and *rp be traced back to their cube in f, so f must keep
  // its order until the marks are set.
  for (int i = 0; i < f->count; i++) set_put_cached_count(sf_set_at(f, i), unsigned(i));
  *e = cover_alloc(10);
  sf_family* r = cover_alloc(10);
  cubelist t = cubelist_from_two_covers(f, d);
  for (int i = 0; i < f->count; i++) {
    word_set p = sf_set_at(f, i);
    sf_push_set(cubelist_covers_cube(t, p) ? r : *e, p);
  }
  cubelist_release(t);
  *rt = cover_alloc(10);
  *rp = cover_alloc(10);
  // Second pass, against *e and d alone. Since all of *e stays, a cube covered now is useless
  // whatever else is chosen and goes to *rt; the others depend on each other and go to *rp. The
  // list is built once *e is complete.
  t = cubelist_from_two_covers(*e, d);
  for (int i = 0; i < r->count; i++) {
    word_set p = sf_set_at(r, i);
    sf_push_set(cubelist_covers_cube(t, p) ? *rt : *rp, p);
  }
  cubelist_release(t);
  sf_release(r);
}

namespace {

// The table being filled and the column of the cube now examined. A column number is the cube's
// index in the cover that was split; a row is a set of columns of which at least one must be kept.
struct table_state {
  sparse_matrix* table;
  int column;
};

// Splits the space inside one optional cube until the list is unate, and adds a row for each
// region that no fixed cube covers on its own.
void table_search(table_state& st, cubelist t) {
  const unsigned* cof = t[0];
  // A fixed cube fills this whole region, so it stays covered whichever optional cubes go, and no
  // row is needed.
  for (word_set* p = t + 2; *p; p++)
    if (!set_flag_test(*p, SET_REDUNDANT) && cube_full_with(*p, cof)) return;
  word_set ceil = cube_alloc();
  bool decided = false;
  for (;;) {
    cubelist_count_columns(t);
    if (L().vars_active == L().vars_unate) {
      // Numbers go on from the last row: 0 for an empty table, 5 when the last row is 4. Counting
      // rows instead could hit a number in use once dominated rows have been removed.
      int row = st.table->last_row ? st.table->last_row->row_num + 1 : 0;
      sm_matrix_insert(st.table, row, st.column);
      for (word_set* p = t + 2; *p; p++)
        if (set_flag_test(*p, SET_REDUNDANT) && cube_full_with(*p, cof))
          sm_matrix_insert(st.table, row, int(set_cached_count(*p)));
      decided = true;
      break;
    }
    // With no unate variable left the filter would remove nothing and the loop would never end, so
    // the list is split instead.
    if (L().vars_unate == 0) break;
    set_make_empty_inline(ceil, L().size);
    for (int v = 0; v < L().num_vars; v++)
      if (L().is_unate[v]) set_union_inline(ceil, ceil, L().var_mask[v]);
    // Keeps the cubes that are full in every unate variable. The others leave some region of that
    // variable bare, and there the kept cubes must do the covering alone. Their departure can make
    // further variables unate, hence the recount.
    cubelist_filter(t, [&](const unsigned* p) {
      // Word 0 is the header, so the scan stops at word 1.
      for (int w = set_word_count(ceil); w > 0; w--)
        if (ceil[w] & ~(p[w] | cof[w])) return false;
      return true;
    });
  }
  cube_release(ceil);
  if (decided) return;
  word_set cl = cube_alloc(), cr = cube_alloc();
  // Relies on the statistics of the last count, so it has to run before either recursive call
  // counts again.
  cubelist_split_select(t, cl, cr);
  cubelist a = cubelist_cofactor(t, cl);
  table_search(st, a);
  cubelist_release(a);
  cubelist b = cubelist_cofactor(t, cr);
  table_search(st, b);
  cubelist_release(b);
  cube_release(cl);
  cube_release(cr);
}

}  // namespace

sparse_matrix* irredundant_table(const sf_family* d, sf_family* e, sf_family* rp) {
  // The flags are written even though d is const. A flag left over on a cube of d would make it
  // pass for an optional cube and put its cached count into the table as a column.
  for (int i = 0; i < d->count; i++) set_flag_off(sf_set_at(d, i), SET_REDUNDANT);
  for (int i = 0; i < e->count; i++) set_flag_off(sf_set_at(e, i), SET_REDUNDANT);
  for (int i = 0; i < rp->count; i++) set_flag_on(sf_set_at(rp, i), SET_REDUNDANT);
  cubelist list = cubelist_from_three_covers(d, e, rp);
  table_state st{sm_matrix_new(), 0};
  int pruned_rows = 0;
  for (int i = 0; i < rp->count; i++) {
    word_set p = sf_set_at(rp, i);
    st.column = int(set_cached_count(p));
    cubelist t = cubelist_cofactor(list, p);
    table_search(st, t);
    cubelist_release(t);
    // All of p now has its rows, so later cubes may treat p as fixed. A region covered just by
    // cubes 3 and 5 gets the row {3, 5} while 3 is handled and no second one while 5 is.
    set_flag_off(p, SET_REDUNDANT);
    // Prunes after a growth of more than 1000 rows since the last pruning: if 400 rows were left
    // then, the next one comes above 1400.
    if (st.table->nrows > pruned_rows + 1000) {
      table_row_dominance(st.table);
      pruned_rows = st.table->nrows;
    }
  }
  cubelist_release(list);
  return st.table;
}

// Sets flags without removing anything. Cubes of e become active and relatively essential, the
// chosen optional cubes just active, and essential later tests that difference.
void mark_irredundant(sf_family* f, const sf_family* d) {
  sf_family *e, *rt, *rp;
  irredundant_split(f, d, &e, &rt, &rp);
  sparse_matrix* table = irredundant_table(d, e, rp);
  sm_row* cover = sm_minimum_cover(table, nullptr, 1, 0);
  for (int i = 0; i < f->count; i++) set_flag_off(sf_set_at(f, i), SET_ACTIVE | SET_REL_ESSENTIAL);
  f->active_count = 0;
  for (int i = 0; i < e->count; i++) {
    word_set c = sf_set_at(e, i);
    int k = int(set_cached_count(c));
    word_set p = k < f->count ? sf_set_at(f, k) : nullptr;
    // Checks that the carried index still leads to the same cube; a reordered f or a damaged
    // header would otherwise mark the wrong one.
    Assert(p && set_equal(p, c), "IRRED_C", 115);
    set_flag_on(p, SET_ACTIVE | SET_REL_ESSENTIAL);
    f->active_count++;
  }
  for (sparse_element* x = cover->first_col; x; x = x->next_col) {
    word_set p = sf_set_at(f, x->col_num);
    // Counts a cube only when it was not active yet, so active_count stays equal to the number of
    // flagged cubes.
    if (!set_flag_test(p, SET_ACTIVE)) f->active_count++;
    set_flag_on(p, SET_ACTIVE);
  }
  sm_row_dispose(cover);
  sm_matrix_free(table);
  sf_release(e);
  sf_release(rt);
  sf_release(rp);
}

sf_family* irredundant(sf_family* f, const sf_family* d) {
  mark_irredundant(f, d);
  return sf_drop_inactive(f);
}

// ------------------------------------------------------------ essentials

namespace {

// Gives the stored copy a fresh header, since the first word of a scratch cube may hold anything
// the set operations left there.
void push_cube(sf_family* r, const unsigned* c) {
  sf_push_set(r, c);
  sf_set_at(r, r->count - 1)[0] = L().fullset[0];
}

// Collects what the cubes of t contribute around c by consensus. Cubes two or more variables away
// contribute nothing.
sf_family* consensus_cover(const sf_family* t, const unsigned* c) {
  sf_family* r = cover_alloc(2 * t->count);
  word_set x = cube_alloc();
  for (int i = 0; i < t->count; i++) {
    const unsigned* p = sf_set_at(t, i);
    if (p == c) continue;
    int d = cube_distance_capped(p, c);
    // Exactly one variable conflicts, and the consensus bridges it: 01 and 11 give -1.
    if (d == 1) {
      cube_consensus(x, p, c);
      push_cube(r, x);
    } else if (d == 0) {
      // A cube inside c says nothing about whether c can be replaced. This also drops the copy of
      // c itself in the joined cover that is_essential passes, which the pointer test above cannot
      // recognise.
      if (set_is_subset(p, c)) continue;
      bool added = false;
      // Yields one cube for each multi-valued variable in which p sticks out of c. With parts
      // {1,2} in p and {0,1} in c, the result holds {0,1} there and the intersection elsewhere.
      for (int v = L().num_binary_vars; v < L().num_vars; v++) {
        const unsigned* m = L().var_mask[v];
        bool outside = false;
        for (int w = L().first_word[v]; w <= L().last_word[v] && !outside; w++) outside = (p[w] & ~c[w] & m[w]) != 0;
        if (!outside) continue;
        set_intersection(x, p, c);
        for (int w = L().first_word[v]; w <= L().last_word[v]; w++) x[w] = (x[w] & ~m[w]) | (c[w] & m[w]);
        push_cube(r, x);
        added = true;
      }
      // Here p sticks out of c in binary variables alone, and the plain intersection is its
      // contribution.
      if (!added && L().num_binary_vars > 0) {
        set_intersection(x, p, c);
        push_cube(r, x);
      }
    }
  }
  cube_release(x);
  return r;
}

// c is essential when the consensus cubes together with d fail to cover it. The other cubes of f
// count only through their consensus with c.
bool is_essential(const sf_family* f, const sf_family* d, const unsigned* c) {
  sf_family* fd = sf_join(f, d);
  sf_family* h = consensus_cover(fd, c);
  sf_release(fd);
  cubelist t = cubelist_from_two_covers(h, d);
  bool covered = cubelist_covers_cube(t, c);
  cubelist_release(t);
  sf_release(h);
  return !covered;
}

}  // namespace

// Moves the essential cubes out of *fp into the returned cover and also adds them to *dp, so that
// later steps see their area as already covered. The old *dp is released, so other pointers to it
// go stale; the caller has to put the returned cubes back into the final cover.
sf_family* essential(sf_family** fp, sf_family** dp) {
  sf_family* f = *fp;
  sf_mark_all_active(f);
  sf_family* e = cover_alloc(10);
  for (int i = 0; i < f->count; i++) {
    word_set p = sf_set_at(f, i);
    if (set_flag_test(p, SET_NONESSENTIAL) || !set_flag_test(p, SET_REL_ESSENTIAL)) continue;
    if (!is_essential(f, *dp, p)) continue;
    sf_push_set(e, p);
    // The cube stays in f until the loop ends, so every later test still sees the full cover.
    set_flag_off(p, SET_ACTIVE);
    f->active_count--;
  }
  *fp = sf_drop_inactive(f);
  sf_family* joined = sf_join(*dp, e);
  sf_release(*dp);
  *dp = joined;
  return e;
}

// ------------------------------------------------------------ reduction

namespace {

// Narrows r by q: when q is not full in exactly one variable, r keeps in
// that variable only the parts q lacks.
void narrow_by(word_set r, const unsigned* q) {
  // Negative unless exactly one variable is not full. Two such variables leave a complement that
  // reaches every part of both, so nothing can be narrowed.
  int v = cube_single_active_var(q);
  if (v < 0) return;
  const unsigned* m = L().var_mask[v];
  // With parts 011 in the variable the xor gives 100, the parts q lacks. In the other variables q
  // is full and the mask zero, so r keeps its bits.
  for (int w = set_word_count(r); w > 0; w--) r[w] &= q[w] ^ m[w];
}

// Finds the smallest cube that contains the complement of the list. An empty list gives the full
// cube, a list with a full cube the empty one. The caller owns the result.
word_set containing_rec(cubelist t, const containing_variant& variant, int depth) {
  if (variant.prune) variant.prune(t, depth);
  int n = cubelist_length(t);
  word_set r = cube_alloc();
  if (n == 0) return set_assign(r, L().fullset);
  const unsigned* cof = t[0];
  for (word_set* p = t + 2; *p; p++)
    if (cube_full_with(*p, cof)) return set_make_empty(r, L().size);
  cubelist_count_columns(t);
  word_set q = cube_alloc();
  if (L().vars_active == L().vars_unate || n == 1) {
    set_assign(r, L().fullset);
    for (word_set* p = t + 2; *p; p++) {
      set_union(q, *p, cof);
      narrow_by(r, q);
    }
    cube_release(q);
    return r;
  }
  word_set ceil = cube_alloc();
  cubelist_ceiling(ceil, t);
  // All cubes lie inside the ceiling, so the complement is everything outside it plus what is
  // missing inside. If the outside already needs the full cube, the inside cannot add to it and
  // the recursion is skipped.
  if (!set_equal(ceil, L().fullset)) {
    set_assign(r, L().fullset);
    narrow_by(r, ceil);
    if (!set_equal(r, L().fullset)) {
      cubelist inner = cubelist_cofactor(t, ceil);
      word_set in = containing_rec(inner, variant, depth + 1);
      cubelist_release(inner);
      set_intersection_inline(in, in, ceil);
      set_union_inline(r, r, in);
      cube_release(in);
    }
    cube_release(ceil);
    cube_release(q);
    return r;
  }
  cube_release(ceil);
  cube_release(q);
  // No cube is full, yet the ceiling is, and only one variable matters: the cubes together cover
  // everything and the complement is empty.
  if (L().vars_active == 1) return set_make_empty(r, L().size);
  // Looks for independent components only if the best variable is active in fewer than half the
  // cubes. The variants differ for odd n: with n = 5 and 2 such cubes, 2 < 2 fails in integers
  // while 2 < 2.5 holds.
  if (variant.integer_half ? L().var_zeros[L().best] < n / 2 : double(L().var_zeros[L().best]) < n / 2.0) {
    cubelist a, b;
    if (cubelist_split_component(t, &a, &b)) {
      word_set ra = containing_rec(a, variant, depth + 1), rb = containing_rec(b, variant, depth + 1);
      // The components share no variable, so the complement of the whole is the product of both
      // complements and the enclosing cubes simply intersect.
      set_intersection(r, ra, rb);
      cube_release(ra);
      cube_release(rb);
      cubelist_release(a);
      cubelist_release(b);
      return r;
    }
  }
  word_set cl = cube_alloc(), cr = cube_alloc();
  cubelist_split_select(t, cl, cr);
  // Saved now because the recursion on the left half counts columns again and overwrites best
  // before the right half is formed.
  int v = L().best;
  cubelist tl = cubelist_cofactor_var(t, cl, v);
  word_set rl = containing_rec(tl, variant, depth + 1);
  cubelist_release(tl);
  cubelist tr = cubelist_cofactor_var(t, cr, v);
  word_set rr = containing_rec(tr, variant, depth + 1);
  cubelist_release(tr);
  // Each half's result is valid only within its half, so it is cut to that half before the two are
  // joined.
  set_intersection_inline(rl, rl, cl);
  set_intersection_inline(rr, rr, cr);
  set_union(r, rl, rr);
  for (word_set s : {rl, rr, cl, cr}) cube_release(s);
  return r;
}

}  // namespace

word_set containing_cube(cubelist t) { return containing_rec(t, containing_variant{}, 1); }

// Returns the smallest cube within c that still holds what the rest of t leaves uncovered; a void
// result means c is not needed. The caller releases it.
word_set cube_reduce(const cubelist t, const unsigned* c, const containing_variant& variant) {
  cubelist cf = cubelist_cofactor(t, c);
  word_set r = containing_rec(cf, variant, 1);
  cubelist_release(cf);
  set_intersection_inline(r, r, c);
  return r;
}

// Reduces the cubes one after another in place, so the order matters: of two cubes sharing an
// area, the first may give it up and the second must then keep it. Sorting precedes the list,
// because the list points into f.
sf_family* reduce(sf_family* f, const sf_family* d) {
  if (minimiser_options.opt_random_order)
    f = sf_shuffle(f);
  else if (reduce_order_flip())
    f = sf_sort_for_reduce(f);
  else
    f = sf_sort_by_column_weight(f, cmp_size_desc);
  cubelist t = cubelist_from_two_covers(f, d);
  f->active_count = 0;
  for (int i = 0; i < f->count; i++) {
    word_set p = sf_set_at(f, i);
    word_set u = cube_reduce(t, p);
    if (set_equal(u, p)) {
      set_flag_on(p, SET_ACTIVE | SET_PRIME);
      f->active_count++;
    } else {
      // Writing back through p lets the list see the smaller cube at once, even a void one.
      // Otherwise a later cube could give up an area in reliance on this one. The header word is
      // left alone.
      for (int w = set_word_count(p); w > 0; w--) p[w] = u[w];
      set_flag_off(p, SET_PRIME);
      if (cube_is_void(u)) {
        set_flag_off(p, SET_ACTIVE);
      } else {
        set_flag_on(p, SET_ACTIVE);
        f->active_count++;
      }
    }
    cube_release(u);
  }
  cubelist_release(t);
  return sf_drop_inactive(f);
}

// Unlike reduce, measures every cube against the unreduced f, so order plays no part and the
// results together need not cover f. With an irredundant f none vanishes, and index i means the
// same cube in f and in the result, as gasp_expand_cube requires.
sf_family* reduce_gasp(const sf_family* f, const sf_family* d) {
  sf_family* g = cover_alloc(f->count);
  cubelist t = cubelist_from_two_covers(f, d);
  for (int i = 0; i < f->count; i++) {
    const unsigned* p = sf_set_at(f, i);
    word_set u = cube_reduce(t, p);
    if (cube_is_void(u)) {
      cover_report("empty reduction in reduce_gasp, shouldn't happen");
    } else if (set_equal(u, p)) {
      sf_push_set(g, p);
    } else {
      // The header comes from the original cube, but a shrunken cube can no longer count as prime.
      u[0] = p[0];
      set_flag_off(u, SET_PRIME);
      sf_push_set(g, u);
    }
    cube_release(u);
  }
  cubelist_release(t);
  return g;
}

// Tries to grow the reduced cube i over another reduced cube j and appends each workable union to
// g1. The flags of g and r are overwritten as working state, so neither may be in use elsewhere
// meanwhile.
void gasp_expand_cube(sf_family* g, int i, const sf_family* f, const sf_family* d, const sf_family* r_in, sf_family* g1) {
  sf_family* r = const_cast<sf_family*>(r_in);
  sf_mark_all_active(r);
  g->active_count = 0;
  for (int j = 0; j < g->count; j++) {
    word_set p = sf_set_at(g, j);
    if (j != i && !set_flag_test(p, SET_PRIME)) {
      set_flag_on(p, SET_ACTIVE);
      g->active_count++;
    } else {
      set_flag_off(p, SET_ACTIVE);
    }
  }
  word_set raise = cube_alloc(), freeset = cube_alloc(), lower = cube_alloc(), x = cube_alloc();
  set_assign(raise, sf_set_at(g, i));
  set_flag_off(raise, SET_ACTIVE | SET_PRIME | SET_COVERED);
  set_minus(freeset, L().fullset, raise);
  expand_lower_essential(r, g, raise, freeset);
  expand_raise_free(r, raise, freeset);
  for (int j = 0; j < g->count; j++) {
    word_set p = sf_set_at(g, j);
    if (!set_flag_test(p, SET_ACTIVE)) continue;
    if (!set_is_subset(p, raise) && !expand_feasibly_covered(r, p, raise, lower)) continue;
    sf_family* copy = sf_clone(f);
    // Cube i takes its reduced form while the rest keep their full size, so u is what j must still
    // hold once i has shrunk. That can be more than j's own entry in g, hence the second
    // feasibility test.
    set_assign_inline(sf_set_at(copy, i), sf_set_at(g, i));
    cubelist t = cubelist_from_two_covers(copy, d);
    word_set u = cube_reduce(t, sf_set_at(copy, j));
    cubelist_release(t);
    if (expand_feasibly_covered(r, u, raise, lower)) {
      set_union(x, raise, u);
      x[0] = L().fullset[0];
      sf_push_set(g1, x);
    }
    cube_release(u);
    sf_release(copy);
  }
  for (word_set s : {raise, freeset, lower, x}) cube_release(s);
}

// Returns f unchanged when no pair of reduced cubes can be merged. Otherwise the merged cubes are
// expanded and compete with the old ones in the irredundant step.
sf_family* last_gasp(sf_family* f, const sf_family* d, const sf_family* r) {
  sf_family* g = reduce_gasp(f, d);
  sf_family* g1 = cover_alloc(10);
  for (int i = 0; i < g->count; i++) gasp_expand_cube(g, i, f, d, r, g1);
  g1 = cover_expand(sf_drop_duplicates(g1), r, 0);
  sf_release(g);
  if (g1->count > 0) return irredundant(sf_append(f, g1), d);
  sf_release(g1);
  return f;
}

// Keeps the primes of g and replaces each other cube by the primes that contain it. offset_of(i)
// supplies the off-set for cube i, whose activity flags are overwritten.
sf_family* gasp_all_primes(const sf_family* g, const std::function<const sf_family*(int)>& offset_of) {
  sf_family* out = cover_alloc(g->count);
  word_set raise = cube_alloc(), freeset = cube_alloc(), x = cube_alloc();
  for (int i = 0; i < g->count; i++)
    if (set_flag_test(sf_set_at(g, i), SET_PRIME)) sf_push_set(out, sf_set_at(g, i));
  for (int i = 0; i < g->count; i++) {
    const unsigned* p = sf_set_at(g, i);
    if (set_flag_test(p, SET_PRIME)) continue;
    sf_family* r = const_cast<sf_family*>(offset_of(i));
    set_assign(raise, p);
    raise[0] = L().fullset[0];
    set_minus(freeset, L().fullset, raise);
    sf_mark_all_active(r);
    expand_lower_essential(r, nullptr, raise, freeset);
    if (r->active_count == 0) {
      // Nothing blocks the free parts: the prime is the whole overexpansion.
      set_union(x, raise, freeset);
      set_flag_on(x, SET_PRIME);
      sf_push_set(out, x);
      continue;
    }
    sf_family* b = cover_alloc(r->active_count);
    for (int k = 0; k < r->count; k++) {
      word_set q = sf_set_at(r, k);
      if (!set_flag_test(q, SET_ACTIVE)) continue;
      // The row is claimed by raising the count, within the room for active_count rows, and must
      // be emptied before bits are gathered in it.
      word_set row = sf_set_at(b, b->count++);
      set_make_empty_inline(row, L().size);
      cube_force_lower(row, q, raise);
    }
    b = sf_unravel(b, L().num_binary_vars);
    // A row holding a part kept low by the lowering above is met already;
    // left in, its covers would pick free parts it does not need, and those
    // cubes lie inside the primes of the other covers.
    set_union(x, raise, freeset);
    int kept = 0;
    for (int k = 0; k < b->count; k++)
      if (set_is_subset(sf_set_at(b, k), x)) set_assign(sf_set_at(b, kept++), sf_set_at(b, k));
    b->count = kept;
    b = sf_contain_reverse(b);
    sf_family* covers = unate_all_minimal_covers(b);
    for (int k = 0; k < covers->count; k++) {
      // Each minimal cover is a set of free parts to give up. With rows {a,b} and {a,c} the covers
      // are {a} and {b,c}: one prime gains b and c, the other gains a.
      set_minus(x, freeset, sf_set_at(covers, k));
      set_union_inline(x, x, raise);
      x[0] = L().fullset[0];
      set_flag_on(x, SET_PRIME);
      sf_push_set(out, x);
    }
    sf_release(covers);
    sf_release(b);
  }
  for (word_set s : {raise, freeset, x}) cube_release(s);
  return out;
}

// Uses the same off-set for every cube and skips the expansion that last_gasp needs, as the new
// cubes are already primes. Primes that survived reduction are in f too, so duplicates go before
// the irredundant step.
sf_family* strong_gasp(sf_family* f, const sf_family* d, const sf_family* r) {
  sf_family* g = reduce_gasp(f, d);
  sf_family* g1 = gasp_all_primes(g, [r](int) { return r; });
  sf_release(g);
  f = sf_drop_duplicates(sf_append(f, g1));
  return irredundant(f, d);
}
