#include "optimise/Nocomp_c.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

#include "frame/MemManage.h"
#include "frame/qsort_c.h"
#include "optimise/Expand_c.h"
#include "optimise/Minimize_c.h"
#include "optimise/irred_c.h"

int dc_simplify_force_mismatch = 0;

namespace {

cube_layout_record& L() { return cube_layout; }

struct ros_entry {
  sf_family* ros;
  word_set reference;
  int uses;
};

// The one ROS context of a run. The cofactor tree is built with level limit
// 1, so it is a single leaf: the cube list of FD.
struct ros_context_record {
  bool active = false;
  sf_family* fd = nullptr;
  cubelist leaf = nullptr;
  std::vector<ros_entry> cache;
  int capacity = 0;
  int size_limit = 0;
  const sf_family* current = nullptr;
  const unsigned* current_reference = nullptr;
  ros_entry loose{};  // the last ROS too large to store
  ros_cache_stats stats{};
};

ros_context_record g_ros;

void entry_free(ros_entry& e) {
  if (e.ros) sf_release(e.ros);
  if (e.reference) set_release(e.reference);
  e = ros_entry{};
}

// The smallest cube holding every implicant of FD that contains c: a part
// is raised when c with that part alone raised is still covered by FD.
word_set overexpanded_cube(const unsigned* c) {
  word_set y = set_alloc_copy(c);
  y[0] = L().fullset[0];
  word_set probe = cube_alloc();
  for (int v = 0; v < L().num_vars; v++) {
    if (v < L().num_binary_vars) {
      if (cube_input_value(c, v) == 3) continue;
      set_assign(probe, c);
      probe[0] = L().fullset[0];
      cube_set_input_value(probe, v, 3);
      if (cubelist_covers_cube(g_ros.leaf, probe)) cube_set_input_value(y, v, 3);
      continue;
    }
    for (int b = L().first_part[v]; b <= L().last_part[v]; b++) {
      if (set_has_bit(c, b)) continue;
      set_assign(probe, c);
      probe[0] = L().fullset[0];
      set_bit_on(probe, b);
      if (cubelist_covers_cube(g_ros.leaf, probe)) set_bit_on(y, b);
    }
  }
  cube_release(probe);
  return y;
}

// The off-set inside y, and everything outside y.
sf_family* offset_within(const unsigned* y) {
  sf_family* inside = complement(cubelist_cofactor(g_ros.leaf, y));
  for (int i = 0; i < inside->count; i++) set_intersection_inline(sf_set_at(inside, i), sf_set_at(inside, i), y);
  inside = sf_contain(inside);
  if (!set_equal(y, L().fullset)) inside = sf_append(inside, cube_complement_cover(y));
  return inside;
}

const sf_family* store(sf_family* ros, const unsigned* reference) {
  ros_entry e{ros, set_alloc_copy(reference), 1};
  if (ros->count > g_ros.size_limit || g_ros.capacity == 0) {
    entry_free(g_ros.loose);
    g_ros.loose = e;
  } else if (int(g_ros.cache.size()) < g_ros.capacity) {
    g_ros.cache.push_back(e);
  } else {
    std::size_t least = 0;
    for (std::size_t k = 1; k < g_ros.cache.size(); k++)
      if (g_ros.cache[k].uses < g_ros.cache[least].uses) least = k;
    entry_free(g_ros.cache[least]);
    g_ros.cache[least] = e;
    g_ros.stats.replaced++;
  }
  g_ros.stats.computed++;
  g_ros.current = e.ros;
  g_ros.current_reference = e.reference;
  return e.ros;
}

// ---------------------------------------------------------- expansion

sf_family* reorder(sf_family* f, const std::vector<int>& order) {
  sf_family* r = sf_alloc(f->count, f->bits_per_set);
  for (int k : order) sf_push_set(r, sf_set_at(f, k));
  r->active_count = f->active_count;
  sf_release(f);
  return r;
}

void order_for_expansion(sf_family** f, sf_family** fold) {
  int n = (*f)->count;
  std::vector<int> order(static_cast<std::size_t>(n));
  std::iota(order.begin(), order.end(), 0);
  if (minimiser_options.opt_random_order) {
    for (int k = n - 1; k >= 1; k--) std::swap(order[std::size_t(k)], order[std::size_t((k * 23 + 997) % k)]);
  } else {
    int* counts = sf_column_counts(*f);
    std::vector<word_set> sets;
    for (int i = 0; i < n; i++) {
      word_set s = sf_set_at(*f, i);
      unsigned sum = 0;
      for (int b = 0; b < (*f)->bits_per_set; b++)
        if (set_has_bit(s, b)) sum += unsigned(counts[b]);
      set_put_cached_count(s, sum & 0xffffu);
      sets.push_back(s);
    }
    mem_release(counts);
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return cmp_size_asc(&sets[std::size_t(a)], &sets[std::size_t(b)]) < 0; });
  }
  *f = reorder(*f, order);
  if (fold && *fold) *fold = reorder(*fold, order);
}

sf_family* ros_expand(sf_family* f, sf_family* fold, int restrict_parts) {
  order_for_expansion(&f, &fold);
  word_set init_lower = cube_alloc();
  if (restrict_parts)
    for (int v = 0; v < L().num_vars; v++)
      if (L().sparse[v]) set_union_inline(init_lower, init_lower, L().var_mask[v]);
  for (int i = 0; i < f->count; i++) set_flag_off(sf_set_at(f, i), SET_COVERED | SET_NONESSENTIAL);
  word_set raise = cube_alloc(), freeset = cube_alloc(), over = cube_alloc(), super_cube = cube_alloc();
  for (int i = 0; i < f->count; i++) {
    word_set c = sf_set_at(f, i);
    if (set_flag_test(c, SET_PRIME | SET_COVERED)) continue;
    sf_family* bb = const_cast<sf_family*>(ros_for_cube(i, f, fold));
    int count = 0;
    cover_expand_cube(bb, f, raise, freeset, over, super_cube, init_lower, &count, c);
    for (int w = set_word_count(c); w > 0; w--) c[w] = raise[w];
    set_flag_on(c, SET_PRIME);
    set_flag_off(c, SET_COVERED);
    if (count == 0 && !set_equal(c, over)) set_flag_on(c, SET_NONESSENTIAL);
  }
  bool any_covered = false;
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
  if (fold) sf_release(fold);
  return f;
}

sf_family* ros_expand_sparse(sf_family* f, const sf_family* r, int restrict_parts) {
  (void)r;
  return ros_expand(f, nullptr, restrict_parts);
}

void mark_contained_covered(sf_family* f, const unsigned* c, int except) {
  for (int k = 0; k < f->count; k++)
    if (k != except && set_is_subset(sf_set_at(f, k), c)) set_flag_on(sf_set_at(f, k), SET_COVERED);
}

// First expansion of a small cover: each cube against the off-set inside
// its overexpanded cube.
sf_family* small_expand(sf_family* f, int restrict_parts) {
  for (int i = 0; i < f->count; i++) set_flag_off(sf_set_at(f, i), SET_COVERED | SET_NONESSENTIAL);
  word_set raise = cube_alloc(), freeset = cube_alloc(), over = cube_alloc(), super_cube = cube_alloc();
  word_set lower = cube_alloc();
  for (int i = 0; i < f->count; i++) {
    word_set c = sf_set_at(f, i);
    if (set_flag_test(c, SET_PRIME | SET_COVERED)) continue;
    word_set y = overexpanded_cube(c);
    if (set_equal(y, c)) {
      mark_contained_covered(f, c, i);
      set_flag_on(c, SET_PRIME);
      set_release(y);
      continue;
    }
    if (restrict_parts)
      for (int v = 0; v < L().num_vars; v++)
        if (L().sparse[v])
          for (int w = L().first_word[v]; w <= L().last_word[v]; w++) y[w] &= ~L().var_mask[v][w] | c[w];
    sf_family* inside = complement(cubelist_cofactor(g_ros.leaf, y));
    for (int k = 0; k < inside->count; k++) set_intersection_inline(sf_set_at(inside, k), sf_set_at(inside, k), y);
    if (inside->count > 0) {
      set_minus(lower, L().fullset, y);
      int count = 0;
      cover_expand_cube(inside, f, raise, freeset, over, super_cube, lower, &count, c);
      for (int w = set_word_count(c); w > 0; w--) c[w] = raise[w];
      set_flag_off(c, SET_COVERED);
    } else {
      for (int w = set_word_count(c); w > 0; w--) c[w] = y[w];
      mark_contained_covered(f, c, i);
    }
    set_flag_on(c, SET_PRIME);
    sf_release(inside);
    set_release(y);
  }
  f->active_count = 0;
  for (int i = 0; i < f->count; i++) {
    word_set c = sf_set_at(f, i);
    if (set_flag_test(c, SET_COVERED)) {
      set_flag_off(c, SET_ACTIVE);
    } else {
      set_flag_on(c, SET_ACTIVE);
      f->active_count++;
    }
  }
  for (word_set s : {raise, freeset, over, super_cube, lower}) cube_release(s);
  return sf_drop_inactive(f);
}

// ------------------------------------------------------------ reduction

sf_family* ros_reduce(sf_family* f, const sf_family* d, sf_family** fold) {
  if (minimiser_options.opt_random_order)
    f = sf_shuffle(f);
  else if (nocomp_reduce_order_flip())
    f = sf_sort_for_reduce(f);
  else
    f = sf_sort_by_column_weight(f, cmp_size_desc);
  *fold = sf_clone(f);
  cubelist t = cubelist_from_two_covers(f, d);
  bool dropped = false;
  for (int i = 0; i < f->count; i++) {
    word_set p = sf_set_at(f, i);
    word_set u = cube_reduce(t, p);
    if (set_equal(u, p)) {
      set_flag_on(p, SET_ACTIVE | SET_PRIME);
    } else {
      for (int w = set_word_count(p); w > 0; w--) p[w] = u[w];
      set_flag_off(p, SET_PRIME);
      if (cube_is_void(u)) {
        set_flag_off(p, SET_ACTIVE);
        dropped = true;
      } else {
        set_flag_on(p, SET_ACTIVE);
      }
    }
    cube_release(u);
  }
  cubelist_release(t);
  if (dropped) {
    for (int i = 0; i < f->count; i++) {
      word_set o = sf_set_at(*fold, i);
      if (set_flag_test(sf_set_at(f, i), SET_ACTIVE)) set_flag_on(o, SET_ACTIVE);
      else set_flag_off(o, SET_ACTIVE);
    }
    f = sf_drop_inactive(f);
    *fold = sf_drop_inactive(*fold);
  }
  return f;
}

sf_family* nc_reduce_gasp(const sf_family* f, const sf_family* d) {
  sf_family* g = cover_alloc(f->count);
  cubelist t = cubelist_from_two_covers(f, d);
  for (int i = 0; i < f->count; i++) {
    const unsigned* p = sf_set_at(f, i);
    word_set u = cube_reduce(t, p);
    if (cube_is_void(u)) {
      cover_report("empty reduction in nc_reduce_gasp, shouldn't happen");
    } else {
      bool same = set_equal(u, p);
      u[0] = p[0];
      if (!same) set_flag_off(u, SET_PRIME);
      sf_push_set(g, u);
    }
    cube_release(u);
  }
  cubelist_release(t);
  return g;
}

sf_family* nc_last_gasp(sf_family* f, const sf_family* d) {
  sf_family* g = nc_reduce_gasp(f, d);
  sf_family* g1 = cover_alloc(10);
  for (int i = 0; i < g->count; i++) gasp_expand_cube(g, i, f, d, ros_for_cube(i, g, nullptr), g1);
  g1 = ros_expand(sf_drop_duplicates(g1), nullptr, 0);
  sf_release(g);
  if (g1->count > 0) return irredundant(sf_append(f, g1), d);
  sf_release(g1);
  return f;
}

sf_family* nc_strong_gasp(sf_family* f, const sf_family* d) {
  sf_family* g = nc_reduce_gasp(f, d);
  sf_family* g1 = gasp_all_primes(g, [g](int i) { return ros_for_cube(i, g, nullptr); });
  sf_release(g);
  f = sf_drop_duplicates(sf_append(f, g1));
  return irredundant(f, d);
}

bool beats(const cover_cost_record& a, const cover_cost_record& start) {
  return a.cubes < start.cubes || (a.cubes == start.cubes && a.inputs < start.inputs);
}

}  // namespace

// ---------------------------------------------------------------- context

void ros_context_start(const sf_family* f, const sf_family* d) {
  ros_context_end();
  g_ros.active = true;
  g_ros.fd = sf_join(f, d);
  g_ros.leaf = cubelist_from_cover(g_ros.fd);
  g_ros.capacity = 2 * f->count;
  g_ros.size_limit = f->count > 0 ? int(std::lround(1000000.0 / (2.0 * f->count))) : 0;
  g_ros.stats = ros_cache_stats{};
  g_ros.stats.capacity = g_ros.capacity;
}

void ros_context_end() {
  for (ros_entry& e : g_ros.cache) entry_free(e);
  g_ros.cache.clear();
  entry_free(g_ros.loose);
  if (g_ros.leaf) cubelist_release(g_ros.leaf);
  if (g_ros.fd) sf_release(g_ros.fd);
  ros_cache_stats stats = g_ros.stats;
  g_ros = ros_context_record{};
  g_ros.stats = stats;
}

ros_cache_stats ros_cache_statistics() {
  ros_cache_stats s = g_ros.stats;
  s.entries = int(g_ros.cache.size());
  return s;
}

const sf_family* ros_for_cube(int i, const sf_family* f, const sf_family* fold) {
  if (!fold) fold = f;
  const unsigned* c = sf_set_at(f, i);
  if (cube_is_void(c)) {
    // A cube without minterms blocks nothing and is no reference for others.
    entry_free(g_ros.loose);
    g_ros.loose = ros_entry{cover_alloc(0), nullptr, 0};
    return g_ros.loose.ros;
  }
  if (g_ros.current && set_is_subset(g_ros.current_reference, c)) {
    g_ros.stats.hits++;
    return g_ros.current;
  }
  for (ros_entry& e : g_ros.cache)
    if (set_is_subset(e.reference, c)) {
      e.uses++;
      g_ros.stats.hits++;
      g_ros.current = e.ros;
      g_ros.current_reference = e.reference;
      return e.ros;
    }
  const unsigned* x = sf_set_at(fold, i);
  word_set y;
  if (set_equal(x, L().fullset)) {
    y = set_alloc_copy(L().fullset);
  } else {
    y = overexpanded_cube(c);
  }
  sf_family* ros = set_equal(y, c) || set_equal(y, x) ? cube_complement_cover(y) : offset_within(y);
  set_release(y);
  return store(ros, c);
}

int covers_equivalent_check(const sf_family* f, const sf_family* fold, const sf_family* d) {
  int reported = 0;
  cubelist t = cubelist_from_two_covers(fold, d);
  for (int i = 0; i < f->count; i++)
    if (!cubelist_covers_cube(t, sf_set_at(f, i))) {
      cover_report("some minterm in F is not covered by Fold u Dold\\n");
      reported = 1;
      break;
    }
  cubelist_release(t);
  t = cubelist_from_two_covers(f, d);
  for (int i = 0; i < fold->count; i++)
    if (!cubelist_covers_cube(t, sf_set_at(fold, i))) {
      cover_report("some minterm in Fold is not covered by F u Dold\\n");
      reported = 1;
      break;
    }
  cubelist_release(t);
  return reported;
}

// ---------------------------------------------------------------- methods

sf_family* nocomp_minimize(sf_family* f, const sf_family* d) {
  if (L().size <= 2 * L().num_binary_vars + 1) {
    minimiser_options.opt_skip_sparse = 1;
    minimiser_options.opt_unwrap = 0;
  }
  bool restarted = false;
  for (;;) {
    sf_family* fsave = sf_clone(f);
    sf_family* dd = sf_clone(d);
    ros_context_start(f, dd);
    if (minimiser_options.opt_simplify_first) {
      sf_family* s = cover_simplify(cubelist_from_cover(f));
      sf_release(f);
      f = s;
    }
    cover_cost_record cost, best;
    cover_cost(f, &cost);
    int last = L().num_vars - 1;
    if (minimiser_options.opt_unwrap && last >= 0 && L().part_size[last] > 1 &&
        cost.outputs != cost.cubes * L().part_size[last] && cost.outputs < 5000)
      f = sf_contain(sf_unravel(f, last));
    for (int i = 0; i < f->count; i++) set_flag_off(sf_set_at(f, i), SET_PRIME);
    int input_cubes = f->count;
    f = f->count < 7 ? small_expand(f, 0) : ros_expand(f, nullptr, 0);
    f = irredundant(f, dd);
    if (!minimiser_options.opt_single_pass) {
      sf_family* e = minimiser_options.opt_essentials ? essential(&f, &dd) : cover_alloc(0);
      cover_cost_record start;
      cover_cost(f, &start);
      cost = start;
      sf_family* fbest = sf_clone(f);
      auto keep_if_better = [&]() {
        cover_cost(f, &cost);
        if (beats(cost, start)) {
          sf_release(fbest);
          fbest = sf_clone(f);
        }
      };
      for (bool again = true; again;) {
        bool single = false;
        do {
          best = cost;
          sf_family* fold;
          f = ros_reduce(f, dd, &fold);
          f = ros_expand(f, fold, 0);
          if (f->count == 1) {
            single = true;
            break;
          }
          f = irredundant(f, dd);
          keep_if_better();
        } while (cost.cubes < best.cubes);
        if (single || input_cubes < 5) break;
        best = cost;
        if (minimiser_options.opt_strong_gasp) {
          f = nc_strong_gasp(f, dd);
          keep_if_better();
          if (cost.cubes >= best.cubes) break;
        } else {
          f = nc_last_gasp(f, dd);
          keep_if_better();
        }
        again = cost.cubes < best.cubes || (cost.cubes == best.cubes && cost.total < best.total);
      }
      cover_cost(f, &cost);
      if (beats(cost, start)) {
        sf_release(fbest);
        fbest = sf_clone(f);
      }
      sf_release(f);
      f = sf_append(fbest, e);
    }
    sf_release(dd);
    if (!minimiser_options.opt_skip_sparse) f = cover_make_sparse_with(f, d, nullptr, ros_expand_sparse);
    if (f->count > fsave->count && !restarted) {
      // The input was smaller: once more without unwrapping.
      sf_release(f);
      f = fsave;
      minimiser_options.opt_unwrap = 0;
      restarted = true;
      continue;
    }
    sf_release(fsave);
    ros_context_end();
    return f;
  }
}

sf_family* nocomp_single_pass(sf_family* f, const sf_family* d) {
  sf_family* dd = sf_clone(d);
  ros_context_start(f, dd);
  for (int i = 0; i < f->count; i++) {
    set_flag_on(sf_set_at(f, i), SET_REL_ESSENTIAL);
    set_flag_off(sf_set_at(f, i), SET_NONESSENTIAL);
  }
  sf_family* e = essential(&f, &dd);
  sf_family* fold;
  f = ros_reduce(f, dd, &fold);
  for (int i = 0; i < f->count; i++) set_flag_off(sf_set_at(f, i), SET_PRIME);
  f = ros_expand(f, fold, 0);
  if (f->count > 1) f = irredundant(f, dd);
  f = sf_append(f, e);
  sf_release(dd);
  ros_context_end();
  return f;
}

namespace {

sf_family* leaf_cover(cubelist tf, cubelist td) {
  cubelist_count_columns(tf);
  if (cubelist_length(tf) <= 1 || L().vars_active == L().vars_unate) {
    sf_family* cubes = sf_contain(cover_from_cubelist(tf));
    if (cubelist_length(td) > 0) {
      sf_family* dleaf = cover_from_cubelist(td);
      cubes = reduce(cubes, dleaf);
      sf_release(dleaf);
    }
    return cubes;
  }
  word_set cl = cube_alloc(), cr = cube_alloc();
  cubelist_split_select(tf, cl, cr);
  cubelist lf = cubelist_cofactor(tf, cl), ld = cubelist_cofactor(td, cl);
  cubelist rf = cubelist_cofactor(tf, cr), rd = cubelist_cofactor(td, cr);
  sf_family* right = leaf_cover(rf, rd);
  sf_family* left = leaf_cover(lf, ld);
  // A cube that the split cube leaves without a part of some variable covers
  // nothing: it goes.
  for (auto [side, split] : {std::pair{right, cr}, std::pair{left, cl}}) {
    side->active_count = 0;
    for (int i = 0; i < side->count; i++) {
      word_set p = sf_set_at(side, i);
      set_intersection_inline(p, p, split);
      if (cube_is_void(p)) {
        set_flag_off(p, SET_ACTIVE);
      } else {
        set_flag_on(p, SET_ACTIVE);
        side->active_count++;
      }
    }
    sf_drop_inactive(side);
  }
  for (cubelist x : {lf, ld, rf, rd}) cubelist_release(x);
  cube_release(cl);
  cube_release(cr);
  return sf_append(right, left);
}

bool meets_ros(const sf_family* ros, const unsigned* b) {
  for (int k = 0; k < ros->count; k++)
    if (cubes_intersect(sf_set_at(ros, k), b)) return true;
  return false;
}

sf_family* dc_merge(sf_family* q, int limit) {
  int free_inputs = std::max(0, L().num_binary_vars - 1);
  struct keyed {
    int dcs, index;
  };
  std::vector<keyed> keys(static_cast<std::size_t>(q->count));
  for (int i = 0; i < q->count; i++) {
    keys[std::size_t(i)] = {0, i};
    for (int v = 0; v < free_inputs; v++) keys[std::size_t(i)].dcs += cube_input_value(sf_set_at(q, i), v) == 3;
  }
  sort_records(keys.data(), q->count, int(sizeof(keyed)), [](const void* a, const void* b) {
    return static_cast<const keyed*>(b)->dcs - static_cast<const keyed*>(a)->dcs;
  });
  std::vector<int> order;
  for (const keyed& k : keys) order.push_back(k.index);
  q = reorder(q, order);
  sf_family* result = cover_alloc(q->count);
  word_set b = cube_alloc();
  for (int i = 0; i < q->count; i++) {
    word_set c = sf_set_at(q, i);
    const sf_family* ros = ros_for_cube(i, q, nullptr);
    set_assign(b, c);
    for (int k = 0; k < q->count; k++) {
      const unsigned* p = sf_set_at(q, k);
      int differ = 0;
      for (int v = 0; v < L().num_binary_vars; v++) {
        int cv = cube_input_value(c, v);
        if ((cv == 1 || cv == 2) && cube_input_value(p, v) != cv) differ++;
      }
      if (differ >= limit) continue;
      set_union_inline(b, b, p);
      if (!meets_ros(ros, b))
        set_assign_inline(c, b);
      else
        set_assign_inline(b, c);
    }
    sf_push_set(result, b);
  }
  cube_release(b);
  sf_release(q);
  return result;
}

void dc_expand_all(sf_family* q) {
  word_set raise = cube_alloc(), freeset = cube_alloc();
  for (int i = 0; i < q->count; i++) {
    word_set c = sf_set_at(q, i);
    sf_family* ros = const_cast<sf_family*>(ros_for_cube(i, q, nullptr));
    sf_mark_all_active(ros);
    set_assign(raise, c);
    set_flag_off(raise, SET_ACTIVE | SET_PRIME | SET_COVERED);
    set_minus(freeset, L().fullset, raise);
    expand_lower_essential(ros, nullptr, raise, freeset);
    while (ros->active_count > 0) expand_cover_blocking(ros, raise, freeset);
    for (int w = set_word_count(c); w > 0; w--) c[w] = raise[w] | freeset[w];
    set_flag_on(c, SET_PRIME);
    set_flag_off(c, SET_COVERED);
  }
  cube_release(raise);
  cube_release(freeset);
}

}  // namespace

sf_family* dc_simplify(sf_family* f, const sf_family* d) {
  sf_family* ff = sf_clone(f);
  sf_family* dd = sf_clone(d);
  ros_context_start(ff, dd);
  for (int i = 0; i < ff->count; i++) {
    set_flag_on(sf_set_at(ff, i), SET_REL_ESSENTIAL);
    set_flag_off(sf_set_at(ff, i), SET_NONESSENTIAL);
  }
  sf_family* e = essential(&ff, &dd);
  cubelist tf = cubelist_from_cover(ff), td = cubelist_from_cover(dd);
  sf_family* q = leaf_cover(tf, td);
  cubelist_release(tf);
  cubelist_release(td);
  if (q->count > 0) {
    if (q->count > 20) {
      q = dc_merge(q, (L().num_binary_vars + 1) / 3);
      q = reduce(q, dd);
    }
    if (q->count > 1) q = dc_merge(q, L().num_binary_vars);
    dc_expand_all(q);
  }
  sf_family* result = sf_append(q, e);
  if (covers_equivalent_check(result, f, dd) || dc_simplify_force_mismatch) {
    sf_release(result);
    result = sf_clone(f);
  }
  sf_release(f);
  sf_release(ff);
  sf_release(dd);
  ros_context_end();
  return result;
}

sf_family* minimize_by_method(sf_family* f, const sf_family* d, int method) {
  if (method < 0 || method > 2) {
    cover_report("Wrong minimize type");
    return f;
  }
  // Cubes without minterms add nothing; without them every ROS reference
  // is a real implicant.
  f = drop_void_cubes(f);
  sf_family* clean = cover_without_void(d);
  if (clean) d = clean;
  sf_family* g = method == 0 ? nocomp_minimize(f, d) : method == 1 ? nocomp_single_pass(f, d) : dc_simplify(f, d);
  if (clean) sf_release(clean);
  return g;
}
