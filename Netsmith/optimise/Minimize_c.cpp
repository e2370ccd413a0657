/*
 * Minimises a two-level cover by repeated reduce, expand and irredundant steps against a given
 * off-set R, followed by a step that thins out the sparse variables. minimize enters
 * minimize_loop, which uses cover_cost to decide when a round no longer pays. The options and the
 * cube_layout counts are global: a run can change opt_unwrap, and a cost query overwrites the
 * column counts. Covers passed as non-const F are consumed and replaced by the returned one, while
 * D and R stay with the caller.
 */
#include "optimise/Minimize_c.h"

#include <string>
#include <vector>

#include "MessageBox.h"
#include "frame/MessageSink.h"
#include "frame/syTermination.h"
#include "optimise/Expand_c.h"
#include "optimise/irred_c.h"
#include "optimise/cover_internal.h"

minimiser_options_record minimiser_options{};

// Leaves opt_skip_sparse as it is; minimiser_options_reset clears that one too.
void minimiser_options_default() {
  minimiser_options.opt_repeat_sparse = 1;
  minimiser_options.opt_simplify_first = 0;
  minimiser_options.opt_essentials = 1;
  minimiser_options.opt_single_pass = 0;
  minimiser_options.opt_unwrap = 1;
  minimiser_options.opt_random_order = 0;
  minimiser_options.opt_strong_gasp = 0;
}

void minimiser_options_reset() {
  minimiser_options_default();
  minimiser_options.opt_skip_sparse = 0;
}

int cover_cost(const sf_family* f, cover_cost_record* cost) {
  const cube_layout_record& lay = cube_layout;
  *cost = cover_cost_record{};
  cost->cubes = f->count;
  // The list exists just to have the columns counted: the call leaves its zeros per variable in
  // cube_layout, where the sums below pick them up. Counts from an earlier query are lost.
  cubelist t = cubelist_from_cover(f);
  cubelist_count_columns(t);
  cubelist_release(t);
  // A binary literal leaves one of the two parts unset, so the zeros of binary variables are the
  // literals.
  for (int v = 0; v < lay.num_binary_vars; v++) cost->inputs += lay.var_zeros[v];
  if (lay.num_mv_vars > 0) {
    int last = lay.num_vars - 1;
    // Turns zeros into ones: 3 cubes over 4 output parts have 12 places, and 7 zeros leave an
    // output cost of 5.
    cost->outputs = f->count * lay.part_size[last] - lay.var_zeros[last];
    for (int v = lay.num_binary_vars; v < last; v++) cost->mv += f->count * lay.part_size[v] - lay.var_zeros[v];
  }
  cost->total = cost->inputs + cost->outputs + cost->mv;
  for (int i = 0; i < f->count; i++)
    if (set_flag_test(sf_set_at(f, i), SET_PRIME)) cost->primes++;
  return cost->total;
}

bool cover_cost_better(const cover_cost_record& a, const cover_cost_record& b) {
  return a.cubes < b.cubes || (a.cubes == b.cubes && a.total < b.total);
}

void minimiser_fatal(const char* text) {
  std::string line = std::string("minimize: ") + (text ? text : "") + "\\n";
  sink_fail(line.c_str());
  MessageBoxA(nullptr, text, "Death", MB_OK);
  terminate_run(1);
}

namespace {

cube_layout_record& L() { return cube_layout; }

// A copy of f's cubes that hold part i, with the variable reduced to i.
sf_family* part_slice(const sf_family* f, int v, int i, std::vector<int>* origin) {
  // Has room for all of f, so the slots can be taken by raising count without growing the family.
  sf_family* r = cover_alloc(f->count);
  for (int k = 0; k < f->count; k++) {
    const unsigned* p = sf_set_at(f, k);
    if (!set_has_bit(p, i)) continue;
    word_set c = sf_set_at(r, r->count++);
    set_minus(c, p, L().var_mask[v]);
    set_bit_on(c, i);
    // Remembers the cube's place in f, because skipped cubes shift the numbering of the slice.
    if (origin) origin->push_back(k);
  }
  return r;
}

}  // namespace

sf_family* cover_reduce_parts(sf_family* f, const sf_family* d) {
  for (int v = 0; v < L().num_vars; v++) {
    if (!L().sparse[v]) continue;
    for (int i = L().first_part[v]; i <= L().last_part[v]; i++) {
      std::vector<int> origin;
      sf_family* f1 = part_slice(f, v, i, &origin);
      sf_family* d1 = part_slice(d, v, i, nullptr);
      // Within one part the cubes compete directly: those not marked active are covered by the
      // others together with D and can give up part i.
      mark_irredundant(f1, d1);
      for (int k = 0; k < f1->count; k++) {
        if (set_flag_test(sf_set_at(f1, k), SET_ACTIVE)) continue;
        word_set p = sf_set_at(f, origin[std::size_t(k)]);
        // A variable that holds all its parts is no restriction, and taking one away would create
        // one. The last variable is exempt from this and may lose parts.
        if (var_full(p, v) && v != L().num_vars - 1) continue;
        set_bit_off(p, i);
        set_flag_off(p, SET_PRIME);
      }
      sf_release(f1);
      sf_release(d1);
    }
  }
  sf_mark_all_active(f);
  for (int k = 0; k < f->count; k++) {
    word_set p = sf_set_at(f, k);
    for (int v = 0; v < L().num_vars; v++)
      if (L().sparse[v] && var_empty(p, v)) {
        set_flag_off(p, SET_ACTIVE);
        // Kept in step with the flags for sf_drop_inactive; the break ensures that a cube with two
        // empty variables is counted once.
        f->active_count--;
        break;
      }
  }
  return sf_drop_inactive(f);
}

sf_family* cover_make_sparse_with(sf_family* f, const sf_family* d, const sf_family* r, sparse_expand_fn expand) {
  cover_cost_record best, cost;
  cover_cost(f, &best);
  // Each round lowers and then expands. It ends at the first half that leaves the total unchanged,
  // so best has to follow cost after either half.
  for (;;) {
    f = cover_reduce_parts(f, d);
    cover_cost(f, &cost);
    if (cost.total == best.total) break;
    best = cost;
    f = expand(f, r, 1);
    cover_cost(f, &cost);
    if (cost.total == best.total) break;
    best = cost;
    if (!minimiser_options.opt_repeat_sparse) break;
  }
  return f;
}

sf_family* cover_make_sparse(sf_family* f, const sf_family* d, const sf_family* r) {
  return cover_make_sparse_with(f, d, r, cover_expand);
}

namespace {

sf_family* minimize_loop(sf_family* f, const sf_family* d, const sf_family* r);

}  // namespace

sf_family* minimize(sf_family* f, const sf_family* d, const sf_family* r) {
  return minimise_without_void(f, d, [r](sf_family* f1, const sf_family* d1) { return minimize_loop(f1, d1, r); });
}

sf_family* minimiser_prologue(sf_family* f) {
  if (minimiser_options.opt_simplify_first) {
    sf_family* s = cover_simplify(cubelist_from_cover(f));
    sf_release(f);
    f = s;
  }
  cover_cost_record cost;
  cover_cost(f, &cost);
  int last = L().num_vars - 1;
  // Splitting helps when cubes differ in their outputs. With 4 cubes and 3 output parts, an output
  // cost of 12 means that all cubes hold all parts and F stays whole; 9 lets it be split. The
  // bound of 5000 limits the growth.
  if (minimiser_options.opt_unwrap && last >= 0 && L().part_size[last] > 1 &&
      cost.outputs != cost.cubes * L().part_size[last] && cost.outputs < 5000)
    f = sf_contain(sf_unravel(f, last));
  for (int i = 0; i < f->count; i++) set_flag_off(sf_set_at(f, i), SET_PRIME);
  return f;
}

namespace {

sf_family* minimize_loop(sf_family* f, const sf_family* d, const sf_family* r) {
  bool restarted = false;
  for (;;) {
    sf_family* fsave = sf_clone(f);
    // essential changes the don't-care set it is given, so it works on a copy; the sparse step and
    // a restart need D as it came in.
    sf_family* dd = sf_clone(d);
    f = minimiser_prologue(f);
    cover_cost_record cost, best;
    f = cover_expand(f, r, 0);
    f = irredundant(f, dd);
    if (!minimiser_options.opt_single_pass) {
      sf_family* e = minimiser_options.opt_essentials ? essential(&f, &dd) : cover_alloc(0);
      cover_cost(f, &cost);
      for (;;) {
        // Repeats while the cube count falls; an equal count leaves the round to the gasp step,
        // which tries to escape from the local minimum.
        do {
          best = cost;
          f = reduce(f, dd);
          f = cover_expand(f, r, 0);
          f = irredundant(f, dd);
          cover_cost(f, &cost);
        } while (cost.cubes < best.cubes);
        best = cost;
        if (minimiser_options.opt_strong_gasp) {
          f = strong_gasp(f, dd, r);
          cover_cost(f, &cost);
          if (cost.cubes >= best.cubes) break;
        } else {
          f = last_gasp(f, dd, r);
          cover_cost(f, &cost);
        }
        if (!cover_cost_better(cost, best)) break;
      }
      // The essential cubes were set aside during the loop and have to come back before the sparse
      // step sees the cover.
      f = sf_append(f, e);
    }
    sf_release(dd);
    if (!minimiser_options.opt_skip_sparse) f = cover_make_sparse(f, d, r);
    if (fsave->count < f->count && !restarted) {
      // The input was smaller: try once more without unwrapping.
      sf_release(f);
      f = fsave;
      // This writes the global option, so unwrapping stays off after the return. The restarted
      // flag limits the loop to one repeat.
      minimiser_options.opt_unwrap = 0;
      restarted = true;
      continue;
    }
    sf_release(fsave);
    return f;
  }
}

}  // namespace
