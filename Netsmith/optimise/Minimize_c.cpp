#include "optimise/Minimize_c.h"

minimiser_options_record minimiser_options{};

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
  cubelist t = cubelist_from_cover(f);
  cubelist_count_columns(t);
  cubelist_release(t);
  for (int v = 0; v < lay.num_binary_vars; v++) cost->inputs += lay.var_zeros[v];
  if (lay.num_mv_vars > 0) {
    int last = lay.num_vars - 1;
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
