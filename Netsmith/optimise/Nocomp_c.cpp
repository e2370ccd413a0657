/*
 * Minimises covers without ever building the complete off-set. For a cube to be expanded,
 * ros_for_cube computes a reduced off-set (ROS): the off-set cubes that can block a cube
 * containing some reference, found by recursion over the cube list of F and D. Results are cached
 * in g_ros, which ros_context_start must fill before any expansion and ros_context_end clears.
 * Three methods build on this, a full loop, a single pass and a merging one, and
 * minimize_by_method selects among them. Counting and splitting leave their results in the global
 * cube_layout, so these are read before the next recursive call.
 */
#include "optimise/Nocomp_c.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <set>
#include <vector>

#include "frame/ErrorMsg_c.h"
#include "frame/MemManage.h"
#include "frame/qsort_c.h"
#include "optimise/Expand_c.h"
#include "optimise/Minimize_c.h"
#include "optimise/irred_c.h"
#include "optimise/cover_internal.h"

// Non-zero makes dc_simplify discard its result and give back a copy of its input, as if the
// equivalence check had failed.
int dc_simplify_force_mismatch = 0;

namespace {

cube_layout_record& L() { return cube_layout; }

// Owns both sets. The ROS may serve any cube that contains the reference, since whatever can block
// that cube is listed for the reference as well.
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
  // Points into a cache entry or the loose one and owns nothing; store moves it to the new entry
  // whenever it frees an old one.
  const sf_family* current = nullptr;
  const unsigned* current_reference = nullptr;
  ros_entry loose{};  // the last ROS too large to store
  sf_family* none = nullptr;  // the empty ROS of a cube without minterms
  // Carries a result between the levels of walk: set before a narrowing walk, cleared once that
  // walk has cut y, and read to skip the second half.
  bool narrowing = false;
  bool full_result = false;  // the last ROS branch was the whole space
  ros_cache_stats stats{};
};

ros_context_record g_ros;

void entry_free(ros_entry& e) {
  if (e.ros) sf_release(e.ros);
  if (e.reference) set_release(e.reference);
  e = ros_entry{};
}

// Depths divisible by this prune the list; in ros_rec the other depths try a component split
// instead. Both recursions begin at depth 2, so the first pruning is at depth 3.
constexpr int kPrunePeriod = 3;

// ---------------------------------------------------------- list helpers

cubelist list_copy(const cubelist t) {
  // Slot 0 is the cofactor and is copied by content, while the cubes from slot 2 on are shared
  // pointers. The copy can be filtered or given another cofactor without touching the original,
  // but the cubes must outlive it.
  int n = cubelist_length(t);
  cubelist r = cubelist_new(n);
  set_assign_inline(r[0], t[0]);
  for (int k = 0; k < n; k++) r[2 + k] = t[2 + k];
  cubelist_close(r, n);
  return r;
}

// Drops every listed cube that, united with the cofactor, lies inside
// another one (of equal ones the first stays).
void list_drop_contained(cubelist t) {
  int n = cubelist_length(t);
  std::vector<word_set> u(static_cast<std::size_t>(n));
  for (int k = 0; k < n; k++) {
    u[std::size_t(k)] = cube_alloc();
    set_union_inline(u[std::size_t(k)], t[2 + k], t[0]);
  }
  std::vector<char> drop(static_cast<std::size_t>(n), 0);
  for (int a = 0; a < n; a++)
    for (int b = 0; b < n && !drop[std::size_t(a)]; b++) {
      // Cubes already dropped can be skipped as containers: whatever holds them holds cube a too.
      if (a == b || drop[std::size_t(b)] || !set_is_subset(u[std::size_t(a)], u[std::size_t(b)])) continue;
      if (!set_equal(u[std::size_t(a)], u[std::size_t(b)]) || b < a) drop[std::size_t(a)] = 1;
    }
  int k = 0;
  // The counter k ties the calls to the flags, so the filter has to visit the cubes once each in
  // list order.
  cubelist_filter(t, [&](const unsigned*) { return !drop[std::size_t(k++)]; });
  for (word_set x : u) cube_release(x);
}

bool unate_list(const cubelist t) {
  // Returns before counting, so cube_layout is fresh only after a false answer or a list of two or
  // more cubes.
  if (cubelist_length(t) < 2) return true;
  cubelist_count_columns(t);
  return L().vars_active == L().vars_unate;
}

// True when binary variable v of a holds exactly one of its two literals.
bool binary_one_literal(const unsigned* a, int v) {
  // A binary variable reads as two bits: 1 and 2 are the literals, 3 is don't care and 0 is empty.
  int x = cube_input_value(a, v);
  return x == 1 || x == 2;
}

// A := AND of the listed cubes, each united with the cofactor.
word_set list_and(const cubelist t) {
  word_set a = cube_alloc();
  set_assign_inline(a, L().fullset);
  word_set u = cube_alloc();
  for (word_set* p = t + 2; *p; p++) {
    set_union_inline(u, *p, t[0]);
    set_intersection_inline(a, a, u);
  }
  cube_release(u);
  return a;
}

// Keeps only the listed cubes that can matter to cubes containing c: in a
// variable where every listed cube holds the same single literal (or lacks
// the same part) while c reaches beyond it, the cubes confined to that
// literal cannot block c.
void prune_against(const unsigned* c, cubelist t) {
  if (cubelist_length(t) < 2) return;
  word_set a = list_and(t);
  word_set s = cube_alloc();
  for (int v = 0; v < L().num_binary_vars; v++)
    if (binary_one_literal(a, v)) cube_set_input_value(s, v, cube_input_value(c, v));
  for (int v = L().num_binary_vars; v < L().num_vars; v++) {
    int missing = -1, count = 0;
    for (int b = L().first_part[v]; b <= L().last_part[v]; b++)
      if (!set_has_bit(a, b)) {
        missing = b;
        count++;
      }
    if (count == 1 && set_has_bit(c, missing)) set_bit_on(s, missing);
  }
  // When s lies inside the common part, all the listed cubes contain it and the filter would drop
  // nothing.
  if (!set_is_subset(s, a)) {
    const unsigned* cof = t[0];
    word_set u = cube_alloc();
    cubelist_filter(t, [&](const unsigned* p) {
      set_union_inline(u, p, cof);
      return set_is_subset(s, u);
    });
    cube_release(u);
  }
  cube_release(a);
  cube_release(s);
}

// The binary split of a list on w: a don't-care cube goes to a side unless
// a literal cube of that side already holds it.
void binary_list_split(const cubelist t, int w, const unsigned* cl, const unsigned* cr, cubelist* left,
                       cubelist* right) {
  int n = cubelist_length(t);
  const unsigned* split[2] = {cl, cr};
  cubelist out[2];
  word_set u = cube_alloc();
  word_set q = cube_alloc();
  for (int side = 0; side < 2; side++) {
    cubelist r = cubelist_new(n);
    // The cofactor of a side is everything outside its split cube, added to what the parent had
    // already fixed.
    set_minus_inline(r[0], L().fullset, split[side]);
    set_union_inline(r[0], r[0], t[0]);
    int lit = cube_input_value(split[side], w);
    int k = 0;
    for (word_set* p = t + 2; *p; p++) {
      set_union_inline(u, *p, t[0]);
      // Literal cubes are entered first, so that the don't-care cubes can be compared with a
      // finished group.
      if (cube_input_value(u, w) == lit) r[2 + k++] = *p;
    }
    int literal_cubes = k;
    for (word_set* p = t + 2; *p; p++) {
      set_union_inline(u, *p, t[0]);
      if (cube_input_value(u, w) != 3) continue;
      // United with the side's cofactor, a literal cube reads as full in w. The other variables
      // alone then decide whether it holds the don't-care cube.
      set_union_inline(u, *p, r[0]);
      bool held = false;
      for (int j = 0; j < literal_cubes && !held; j++) {
        set_union_inline(q, r[2 + j], r[0]);
        held = set_is_subset(u, q);
      }
      if (!held) r[2 + k++] = *p;
    }
    cubelist_close(r, k);
    out[side] = r;
  }
  cube_release(u);
  cube_release(q);
  *left = out[0];
  *right = out[1];
}

void split_halves(const cubelist t, int w, const unsigned* cl, const unsigned* cr, cubelist* left, cubelist* right) {
  if (w < L().num_binary_vars) {
    binary_list_split(t, w, cl, cr, left, right);
    return;
  }
  *left = cubelist_cofactor_var(t, cl, w);
  *right = cubelist_cofactor_var(t, cr, w);
  // A split on a multiple-valued variable can make cubes contained in ways the binary split checks
  // for itself, so both halves are cleaned here.
  list_drop_contained(*left);
  list_drop_contained(*right);
}

// ---------------------------------------------------- overexpanded cube

struct walk_args {
  const unsigned* c;
  // Shared by the whole recursion and only ever reduced, so a cut made in one branch shortens the
  // work in later ones.
  word_set y;
};

// Cuts y down to what implicants containing c can reach. In plain mode it follows the halves that
// c meets; in narrowing mode it explores a half beyond c, to find out whether y may extend there
// in variable v. For a binary v, s is the split cube of the side c is on. The list t may be
// filtered, but the caller still releases it.
void walk(walk_args& a, cubelist t, int depth, int v, bool narrowing, const unsigned* s) {
  const unsigned* c = a.c;
  word_set y = a.y;
  word_set tmp = cube_alloc();
  if (!narrowing) {
    set_minus_inline(tmp, y, t[0]);
    // What is left of y in this branch already lies inside c, and y has to keep c, so nothing more
    // can be cut here.
    if (set_is_subset(tmp, c)) {
      cube_release(tmp);
      return;
    }
  }
  if (depth % kPrunePeriod == 0) prune_against(c, t);
  if (unate_list(t)) {
    // r: the supercube of the listed cubes that contain c here
    set_minus_inline(tmp, c, t[0]);
    word_set r = cube_alloc();
    bool any = false;
    for (word_set* p = t + 2; *p; p++)
      if (set_is_subset(tmp, *p)) {
        set_union_inline(r, r, *p);
        any = true;
      }
    if (any)
      set_union_inline(r, r, t[0]);
    else
      set_assign_inline(r, L().fullset);
    if (!narrowing) {
      set_intersection_inline(y, y, r);
    } else if (v >= L().num_binary_vars) {
      var_keep_only(y, r, v);
    } else if (!any) {
      // No cube on the far side contains c, so no implicant around c can cross over. y is confined
      // to the near side, and clearing the flag saves the remaining halves.
      g_ros.narrowing = false;
      set_intersection_inline(y, y, s);
    }
    cube_release(r);
    cube_release(tmp);
    return;
  }
  cube_release(tmp);
  word_set cl = cube_alloc(), cr = cube_alloc();
  cubelist_split_select(t, cl, cr);
  // Read at once, because the recursive calls below choose their own variable and overwrite it.
  int w = L().best;
  cubelist halves[2];
  split_halves(t, w, cl, cr, &halves[0], &halves[1]);
  const unsigned* split[2] = {cl, cr};
  for (int h = 0; h < 2; h++) {
    const unsigned* other = split[1 - h];
    if (narrowing) {
      if (w == v)
        walk(a, halves[h], depth + 1, v, true, s);
      else if (var_meets(split[h], c, w) && (h == 0 || g_ros.narrowing))
        walk(a, halves[h], depth + 1, v, true, s);
    } else if (var_meets(split[h], c, w)) {
      walk(a, halves[h], depth + 1, -1, false, nullptr);
    } else if (var_meets(split[h], y, w)) {
      g_ros.narrowing = true;
      walk(a, halves[h], depth + 1, w, true, other);
    }
  }
  cubelist_release(halves[0]);
  cubelist_release(halves[1]);
  cube_release(cl);
  cube_release(cr);
}

// The overexpanded cube of c with x (nil: none): a cube holding every
// implicant of FD that contains c.
word_set overexpanded_cube(const unsigned* c, const unsigned* x) {
  word_set y = cube_alloc();
  if (x) {
    // The parts of x belong to the result in any case. They are taken out first, so the walk
    // decides the remaining ones, and are added again at the end.
    set_minus_inline(y, L().fullset, x);
    set_union_inline(y, y, c);
  } else {
    set_assign_inline(y, L().fullset);
  }
  cubelist root = g_ros.leaf;
  word_set tmp = cube_alloc();
  set_minus_inline(tmp, y, root[0]);
  if (!set_is_subset(tmp, c)) {
    set_minus_inline(tmp, L().fullset, root[0]);
    cubelist t;
    // If y covers all that the root leaves open, a cofactor by y changes nothing and a copy is
    // cheaper. It has to be a copy, because the walk filters its list.
    if (set_is_subset(tmp, y)) {
      t = list_copy(root);
    } else {
      t = cubelist_cofactor(root, y);
      list_drop_contained(t);
    }
    walk_args a{c, y};
    walk(a, t, 2, -1, false, nullptr);
    cubelist_release(t);
  }
  cube_release(tmp);
  if (x) set_union_inline(y, y, x);
  return y;
}

// ------------------------------------------------------- ROS recursion

struct ros_args {
  const unsigned* c;
  const unsigned* y;
  int measure;
};

sf_family* whole_space() {
  sf_family* r = cover_alloc(1);
  sf_push_set(r, L().fullset);
  return r;
}

// Every cube keeps, in variable w, only the parts of h.
sf_family* narrow_to(sf_family* f, const unsigned* h, int w) {
  // Cubes that had no part of h in w become void and are removed; f is consumed.
  for (int i = 0; i < f->count; i++) var_keep_only(sf_set_at(f, i), h, w);
  return drop_void_cubes(f);
}

sf_family* cube_product(sf_family* a, sf_family* b) {
  // Consumes both families. Removing contained cubes first keeps the number of pairs down, and the
  // extra place in the result keeps its size above zero when one factor is empty.
  a = sf_contain(a);
  b = sf_contain(b);
  if (a->count > b->count) std::swap(a, b);
  sf_family* r = cover_alloc(a->count * b->count + 1);
  word_set x = cube_alloc();
  for (int i = 0; i < a->count; i++)
    for (int j = 0; j < b->count; j++) {
      set_intersection(x, sf_set_at(a, i), sf_set_at(b, j));
      if (!cube_is_void(x)) sf_push_set(r, x);
    }
  cube_release(x);
  sf_release(a);
  sf_release(b);
  return r;
}

sf_family* ros_rec(const ros_args& a, cubelist t, int depth);

// On a unate list the complement can be taken directly. Cubes that do not contain c in this branch
// cannot be part of an implicant around c, so they are dropped first, which enlarges the result
// without blocking any valid expansion. If none remains, the whole space blocks.
sf_family* ros_unate_leaf(const ros_args& a, cubelist t) {
  word_set need = cube_alloc();
  set_minus_inline(need, a.c, t[0]);
  cubelist_filter(t, [&](const unsigned* p) { return set_is_subset(need, p); });
  cube_release(need);
  if (cubelist_length(t) == 0) {
    g_ros.full_result = true;
    return whole_space();
  }
  g_ros.full_result = false;
  // complement consumes its list, while t still belongs to the caller, so it gets a copy. Adding
  // the outside of y to the cofactor limits the answer to y.
  cubelist u = list_copy(t);
  word_set outside = cube_alloc();
  set_minus_inline(outside, L().fullset, a.y);
  set_union_inline(u[0], u[0], outside);
  cube_release(outside);
  return complement(u);
}

// Complement of the two components of t (after the unate variables are
// set aside), or nil when t does not split.
sf_family* ros_components(const ros_args& a, cubelist t, int depth) {
  word_set saved = set_alloc_copy(t[0]);
  word_set all = list_and(t);
  for (int v = 0; v < L().num_binary_vars; v++)
    if (binary_one_literal(all, v)) {
      // If all cubes have 1 or 3 in v, the opposite is 2; with 2 in the cofactor they all read as
      // 3, and v no longer links one cube with another.
      int opposite = 3 - cube_input_value(all, v);
      cube_set_input_value(t[0], v, cube_input_value(t[0], v) | opposite);
    }
  cube_release(all);
  // the component seed is the first cube not full with the cofactor
  for (word_set* p = t + 2; *p; p++)
    if (!cube_full_with(*p, t[0])) {
      std::swap(*p, t[2]);
      break;
    }
  cubelist first, second;
  int split = cubelist_split_component(t, &first, &second);
  // The altered cofactor served the component test alone. t and both parts need the original back,
  // or the unate literals would be missing from the complement.
  set_assign_inline(t[0], saved);
  set_release(saved);
  if (!split) return nullptr;
  set_assign_inline(first[0], t[0]);
  set_assign_inline(second[0], t[0]);
  sf_family* r1 = ros_rec(a, first, depth + 1);
  cubelist_release(first);
  // The complement of two independent parts is the product of their complements, so an empty first
  // factor makes the second superfluous.
  if (r1->count == 0) {
    cubelist_release(second);
    return r1;
  }
  // The whole space is neutral in a product, so the answer is that of the second part, including
  // its full_result.
  if (g_ros.full_result) {
    sf_release(r1);
    sf_family* r2 = ros_rec(a, second, depth + 1);
    cubelist_release(second);
    return r2;
  }
  sf_family* r2 = ros_rec(a, second, depth + 1);
  cubelist_release(second);
  sf_family* r = cube_product(r1, r2);
  g_ros.full_result = false;  // neither factor was the whole space
  return r;
}

// Returns the off-set cubes of this branch that matter to cubes containing a.c. Alongside the
// result it sets full_result, which the caller must read before the next recursive call; a
// whole-space answer lets the caller skip or discard the other half. t may be filtered and
// reordered, but stays with the caller.
sf_family* ros_rec(const ros_args& a, cubelist t, int depth) {
  if (depth % kPrunePeriod == 0) {
    word_set free_parts = cube_alloc();
    set_minus_inline(free_parts, L().fullset, t[0]);
    bool inside = set_is_subset(free_parts, a.c);
    cube_release(free_parts);
    // A branch lying entirely inside c holds nothing that could block its expansion. The depth
    // comparison stops this from ending a branch before the recursion is deeper than the measure
    // of c.
    if (a.measure < depth && inside) {
      g_ros.full_result = false;
      return cover_alloc(0);
    }
    prune_against(a.c, t);
  }
  if (unate_list(t)) return ros_unate_leaf(a, t);
  if (depth % kPrunePeriod != 0)
    if (sf_family* r = ros_components(a, t, depth)) return r;
  // The component attempt may have counted other lists and reordered this one, so the counts are
  // taken again for the choice of the split variable.
  cubelist_count_columns(t);
  word_set cl = cube_alloc(), cr = cube_alloc();
  cubelist_split_select(t, cl, cr);
  int w = L().best;
  cubelist halves[2];
  split_halves(t, w, cl, cr, &halves[0], &halves[1]);
  const unsigned* split[2] = {cl, cr};
  sf_family* r = nullptr;
  if (w < L().num_binary_vars) {
    // The reference is an intersection of several cubes and can have no part left in w; then
    // neither side is the side of c.
    bool c_void = cube_input_value(a.c, w) == 0;
    if (!c_void) {
      // The side that c meets goes first. Its cubes need no literal in w: a cube containing c
      // includes that side anyway, so the literal would not change what is blocked.
      int first = var_meets(split[0], a.c, w) ? 0 : 1, second = 1 - first;
      sf_family* r1 = ros_rec(a, halves[first], depth + 1);
      // The whole space on the side of c blocks everything, so the other half need not be
      // computed.
      if (g_ros.full_result) {
        r = r1;
      } else {
        sf_family* r2 = ros_rec(a, halves[second], depth + 1);
        if (!var_meets(split[second], a.c, w)) {
          // On the far side a blocking cube counts only once an expansion crosses over, so it
          // keeps its literal in w and the result is no longer the whole space.
          if (r2->count > 0) r2 = narrow_to(r2, split[second], w);
          g_ros.full_result = false;
          r = sf_append(r1, r2);
        } else if (g_ros.full_result) {
          sf_release(r1);
          r = r2;
        } else {
          r = sf_append(r1, r2);
        }
      }
    } else {
      sf_family* r1 = ros_rec(a, halves[0], depth + 1);
      bool full1 = g_ros.full_result;
      sf_family* r2 = ros_rec(a, halves[1], depth + 1);
      if (full1 && g_ros.full_result) {
        sf_release(r2);
        r = r1;
      } else {
        // Without a side of c both literals must be kept, unless both halves were the whole space.
        r = sf_append(narrow_to(r1, split[0], w), narrow_to(r2, split[1], w));
        g_ros.full_result = false;
      }
    }
  } else {
    r = cover_alloc(0);
    for (int h = 0; h < 2; h++) {
      sf_family* rh = ros_rec(a, halves[h], depth + 1);
      // A whole-space answer on a half that c meets makes what was collected so far superfluous.
      if (var_meets(split[h], a.c, w) && g_ros.full_result) {
        sf_release(r);
        r = rh;
        break;
      }
      r = sf_append(r, narrow_to(rh, split[h], w));
      g_ros.full_result = false;
    }
  }
  cubelist_release(halves[0]);
  cubelist_release(halves[1]);
  cube_release(cl);
  cube_release(cr);
  return r;
}

int literal_measure(const unsigned* c) {
  word_set u = cube_alloc();
  set_union_inline(u, c, L().mv_mask);
  // Counts the literals of c plus the multiple-valued variables. With 4 binary variables and one
  // of 3 parts, size is 11; a c with 2 literals leaves 9 bits in u, giving 5 + 11 - 9 - 4 = 3.
  int m = L().num_vars + L().size - set_bit_count(u) - L().num_binary_vars;
  cube_release(u);
  return m;
}

// The off-set of FD inside y, as far as it can block cubes containing c.
sf_family* ros_recursion(const unsigned* c, const unsigned* y) {
  ros_args a{c, y, literal_measure(c)};
  cubelist root = g_ros.leaf;
  word_set free_parts = cube_alloc();
  set_minus_inline(free_parts, L().fullset, root[0]);
  cubelist t = set_is_subset(free_parts, y) ? list_copy(root) : cubelist_cofactor(root, y);
  cube_release(free_parts);
  // Clears what an earlier recursion left, as the flag outlives a call.
  g_ros.full_result = false;
  sf_family* r = ros_rec(a, t, 2);
  cubelist_release(t);
  return r;
}

// Takes over the ROS and copies the reference. The returned pointer belongs to the context and
// holds until a later store frees its entry or the context ends.
const sf_family* store(sf_family* ros, const unsigned* reference) {
  ros_entry e{ros, set_alloc_copy(reference), 1};
  // Large results share the single loose slot. It is not searched with the cache, so such a ROS is
  // reused just while it is the current one.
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
  // order has to list each index of f once; f itself is released.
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
    // The exchange is fixed arithmetic, so equal input gives equal order: for k = 5, (115 + 997) %
    // 5 is 2, and places 5 and 2 change over.
    for (int k = n - 1; k >= 1; k--) std::swap(order[std::size_t(k)], order[std::size_t((k * 23 + 997) % k)]);
  } else {
    int* counts = sf_column_counts(*f);
    std::vector<word_set> sets;
    for (int i = 0; i < n; i++) {
      word_set s = sf_set_at(*f, i);
      unsigned sum = 0;
      // The weight of a cube is the sum of the counts of its columns. Cubes with few common parts
      // come out light and are expanded first.
      for (int b = 0; b < (*f)->bits_per_set; b++)
        if (set_has_bit(s, b)) sum += unsigned(counts[b]);
      // The comparison reads this cached field, which takes the low 16 bits: a sum of 65540 sorts
      // as 4.
      set_put_cached_count(s, sum & 0xffffu);
      sets.push_back(s);
    }
    mem_release(counts);
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return cmp_size_asc(&sets[std::size_t(a)], &sets[std::size_t(b)]) < 0; });
  }
  *f = reorder(*f, order);
  // ros_for_cube pairs the two covers by index, so fold has to follow the same order.
  if (fold && *fold) *fold = reorder(*fold, order);
}

sf_family* ros_expand(sf_family* f, sf_family* fold, int restrict_parts) {
  order_for_expansion(&f, &fold);
  // The callback asks for the ROS of a cube when its turn comes, so a cube that is never asked for
  // costs none. fold has to live until the last call.
  f = cover_expand_ordered(f, restrict_parts, [&](int i) { return ros_for_cube(i, f, fold); });
  if (fold) sf_release(fold);
  return f;
}

sf_family* ros_expand_sparse(sf_family* f, const sf_family* r, int restrict_parts) {
  (void)r;
  // Fits the signature of the sparse step. The off-set comes from the active context, which
  // therefore must not be ended before that step.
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
    if (set_flag_test(c, SET_PRIME | SET_COVERED) || cube_is_void(c)) continue;
    word_set y = overexpanded_cube(c, nullptr);
    // Nothing larger than c exists, so it is prime without an off-set being computed.
    if (set_equal(y, c)) {
      mark_contained_covered(f, c, i);
      set_flag_on(c, SET_PRIME);
      cube_release(y);
      continue;
    }
    if (restrict_parts)
      for (int v = 0; v < L().num_vars; v++)
        if (L().sparse[v]) var_keep_only(y, c, v);
    sf_family* inside = sf_contain(ros_recursion(c, y));
    if (inside->count > 0) {
      // Whatever lies outside y can never be raised and is passed on as already lowered.
      set_minus(lower, L().fullset, y);
      int count = 0;
      cover_expand_cube(inside, f, raise, freeset, over, super_cube, lower, &count, c);
      // Copies from word 1 on, because word 0 carries the flags of the cube in the cover.
      for (int w = set_word_count(c); w > 0; w--) c[w] = raise[w];
      // c lies inside its own expansion; a covered mark on it would make the final pass drop it.
      set_flag_off(c, SET_COVERED);
    } else {
      // No off-set inside y means that the bound itself can be reached, so c becomes y without a
      // search.
      for (int w = set_word_count(c); w > 0; w--) c[w] = y[w];
      mark_contained_covered(f, c, i);
    }
    set_flag_on(c, SET_PRIME);
    sf_release(inside);
    cube_release(y);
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
  for (word_set x : {raise, freeset, over, super_cube, lower}) cube_release(x);
  return sf_drop_inactive(f);
}

// ------------------------------------------------------------ reduction

// Long lists keep only the cubes within distance 1 of the cube opposite to
// their common literals; the others lie too far away to shrink the result
// much, and dropping cubes only makes the containing cube larger.
void prune_far_cubes(cubelist t) {
  word_set a = list_and(t);
  word_set o = cube_alloc();
  set_assign_inline(o, L().fullset);
  for (int v = 0; v < L().num_binary_vars; v++) {
    int x = cube_input_value(a, v);
    if (x == 1 || x == 2) cube_set_input_value(o, v, 3 - x);
  }
  cube_release(a);
  // The bits missing from o are the variables with a common literal. With fewer than two of them
  // no cube can be farther away than 1, and filtering would change nothing.
  if (L().size - set_bit_count(o) >= 2) {
    const unsigned* cof = t[0];
    word_set u = cube_alloc();
    cubelist_filter(t, [&](const unsigned* p) {
      set_union_inline(u, p, cof);
      return cube_distance_capped(u, o) <= 1;
    });
    cube_release(u);
  }
  cube_release(o);
}

// Long lists are pruned before the containing-cube recursion works on them.
void prune_long_lists(cubelist t, int depth) {
  int n = cubelist_length(t);
  // A list of 201 cubes is pruned at any depth, one of 51 to 200 just at depths divisible by 3,
  // and shorter ones are left whole.
  if (n > 200 || (n > 50 && depth % kPrunePeriod == 0)) prune_far_cubes(t);
}

word_set nc_cube_reduce(const cubelist t, const unsigned* c) {
  return cube_reduce(t, c, containing_variant{prune_long_lists, true});
}

// Shrinks the cubes of f in turn and returns in fold the same cubes as they were before. Position
// i in both means the same cube, which ros_for_cube needs. The rewriting is done in place while
// the list t still refers to these cubes, so later cubes see the earlier reductions and the order
// matters.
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
    word_set u = nc_cube_reduce(t, p);
    if (set_equal(u, p)) {
      // A cube that could not shrink keeps its prime mark, so the expansion need not treat it
      // again.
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
      // The active flags are copied over so that both covers drop the same positions.
      if (set_flag_test(sf_set_at(f, i), SET_ACTIVE)) set_flag_on(o, SET_ACTIVE);
      else set_flag_off(o, SET_ACTIVE);
    }
    f = sf_drop_inactive(f);
    *fold = sf_drop_inactive(*fold);
  }
  return f;
}

// Unlike ros_reduce this leaves f untouched: each cube is reduced against the unreduced others, so
// the result does not depend on the order and need not be a cover by itself.
sf_family* nc_reduce_gasp(const sf_family* f, const sf_family* d) {
  sf_family* g = cover_alloc(f->count);
  cubelist t = cubelist_from_two_covers(f, d);
  for (int i = 0; i < f->count; i++) {
    const unsigned* p = sf_set_at(f, i);
    word_set u = nc_cube_reduce(t, p);
    if (cube_is_void(u)) {
      cover_report("empty reduction in nc_reduce_gasp, shouldn't happen");
    } else {
      bool same = set_equal(u, p);
      // Word 0 brings the flags of the original along; the prime mark holds only if the cube did
      // not change.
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
  // New primes are added to f and irredundant chooses among old and new; with none found, f goes
  // back as it was.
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
  // Weighs inputs after the cube count, where cover_cost_better weighs the total.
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
  // Capacity and limit balance each other: 50 cubes give 100 entries of at most 10000 cubes, about
  // a million in all. An empty cover gives zero for both, and store then uses the loose slot.
  g_ros.size_limit = f->count > 0 ? int(std::lround(1000000.0 / (2.0 * f->count))) : 0;
  g_ros.stats = ros_cache_stats{};
  g_ros.stats.capacity = g_ros.capacity;
}

void ros_context_end() {
  for (ros_entry& e : g_ros.cache) entry_free(e);
  g_ros.cache.clear();
  entry_free(g_ros.loose);
  if (g_ros.none) sf_release(g_ros.none);
  if (g_ros.leaf) cubelist_release(g_ros.leaf);
  if (g_ros.fd) sf_release(g_ros.fd);
  ros_cache_stats stats = g_ros.stats;
  g_ros = ros_context_record{};
  // The statistics survive the reset, so they can still be read after a run; the entry count is
  // taken from the cache and is then 0.
  g_ros.stats = stats;
}

ros_cache_stats ros_cache_statistics() {
  ros_cache_stats s = g_ros.stats;
  s.entries = int(g_ros.cache.size());
  return s;
}

const sf_family* ros_for_cube(int i, const sf_family* f, const sf_family* fold) {
  if (!fold) fold = f;
  // needs a context, and a cube of both covers
  Assert(g_ros.active && i >= 0 && i < f->count && i < fold->count, "Nocomp_c", __LINE__);
  const unsigned* c = sf_set_at(f, i);
  if (cube_is_void(c)) {
    // A cube without minterms blocks nothing and is no reference for others;
    // the current ROS stays as it is.
    if (!g_ros.none) g_ros.none = cover_alloc(0);
    return g_ros.none;
  }
  // The current ROS is tried before the cache because neighbouring cubes often share it, and
  // because it may be the loose one that the cache search would miss.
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
  // the reference cube: this cube with the following ones while it keeps
  // more than (cube size - Z) bits; Z is the cube size
  const int zero_threshold = L().size;
  word_set ref = set_alloc_copy(c);
  word_set x = set_alloc_copy(sf_set_at(fold, i));
  // With the threshold equal to the size the bound is 0, so cubes are taken in until ref has no
  // bit left or the cover ends. An empty reference is contained in any cube and so serves all
  // later lookups.
  for (int j = i + 1; j < f->count && L().size - zero_threshold < set_bit_count(ref); j++) {
    set_intersection_inline(ref, ref, sf_set_at(f, j));
    set_union_inline(x, x, sf_set_at(fold, j));
  }
  word_set y;
  // The bound has to hold x; if x is already the full set, the walk has nothing to decide.
  if (set_equal(x, L().fullset)) {
    y = cube_alloc();
    set_assign_inline(y, L().fullset);
  } else {
    y = overexpanded_cube(ref, x);
  }
  sf_family* ros;
  // The bound is the cube itself, so there is no room to expand and everything outside it may
  // block.
  if (set_equal(y, c) || set_equal(y, sf_set_at(fold, i))) {
    ros = cube_complement_cover(y);
  } else {
    ros = sf_contain(ros_recursion(ref, y));
    // The recursion looks inside y alone, so the outside is added to keep expansions from leaving
    // it.
    if (!set_equal(y, L().fullset)) ros = sf_append(ros, cube_complement_cover(y));
  }
  cube_release(y);
  const sf_family* stored = store(ros, ref);
  set_release(x);
  set_release(ref);
  return stored;
}

// Checks containment both ways, each time with the don't-cares added, and returns 1 at a mismatch
// and 0 otherwise. Each direction stops at its first uncovered cube.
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
  // True when at most one part lies beyond the binary variables: with 4 of them the limit is 9. A
  // single output part leaves nothing to unwrap or thin out. The options are global and keep these
  // values afterwards.
  if (L().size <= 2 * L().num_binary_vars + 1) {
    minimiser_options.opt_skip_sparse = 1;
    minimiser_options.opt_unwrap = 0;
  }
  bool restarted = false;
  for (;;) {
    sf_family* fsave = sf_clone(f);
    sf_family* dd = sf_clone(d);
    // Built before the essentials move from f to dd, so the context covers F and D in full for all
    // later steps.
    ros_context_start(f, dd);
    f = minimiser_prologue(f);
    cover_cost_record cost, best;
    int input_cubes = f->count;
    // Below 7 cubes each one gets its own off-set, without filling the cache.
    f = f->count < 7 ? small_expand(f, 0) : ros_expand(f, nullptr, 0);
    f = irredundant(f, dd);
    if (!minimiser_options.opt_single_pass) {
      sf_family* e = minimiser_options.opt_essentials ? essential(&f, &dd) : cover_alloc(0);
      cover_cost_record start;
      cover_cost(f, &start);
      cost = start;
      // The loop can make the cover worse, so a copy is kept aside and replaced when f beats the
      // fixed starting cost.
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
          // One cube cannot become fewer, so the loop ends here. The cost check after the loop
          // still picks this cover up, as keep_if_better is skipped.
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
    // No off-set is passed, as ros_expand_sparse takes its blocking cubes from the context, which
    // is still active here.
    if (!minimiser_options.opt_skip_sparse) f = cover_make_sparse_with(f, d, nullptr, ros_expand_sparse);
    if (f->count > fsave->count && !minimiser_options.opt_unwrap && !restarted) {
      // The input was smaller: start once more from it.
      sf_release(f);
      f = fsave;
      restarted = true;
      // The context stays active for the moment; ros_context_start at the top of the loop ends it
      // before building the new one.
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
    // No irredundant step has run yet to set these flags, so they are set by hand to make all
    // cubes candidates for essential.
    set_flag_on(sf_set_at(f, i), SET_REL_ESSENTIAL);
    set_flag_off(sf_set_at(f, i), SET_NONESSENTIAL);
  }
  sf_family* e = essential(&f, &dd);
  sf_family* fold;
  f = ros_reduce(f, dd, &fold);
  // ros_reduce marks unchanged cubes as prime, but here no expansion came before it, so the marks
  // are cleared and all cubes get expanded.
  for (int i = 0; i < f->count; i++) set_flag_off(sf_set_at(f, i), SET_PRIME);
  f = ros_expand(f, fold, 0);
  if (f->count > 1) f = irredundant(f, dd);
  f = sf_append(f, e);
  sf_release(dd);
  ros_context_end();
  return f;
}

namespace {

// Splits the cover until its parts are unate, which makes the cubes of different leaves disjoint.
// Both lists stay with the caller. In a leaf the contained cubes are dropped, and the rest is
// reduced if don't-cares are present.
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
  cover_narrow_to_cube(right, cr);
  cover_narrow_to_cube(left, cl);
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

sf_family* dc_merge(sf_family* q, int limit, const sf_family* ros) {
  // The last binary variable is left out of the don't-care count: with 5 of them, variables 0 to 3
  // decide the order.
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
    // Descending, so cubes with many don't cares come first and get the first chance to take in
    // others.
    return static_cast<const keyed*>(b)->dcs - static_cast<const keyed*>(a)->dcs;
  });
  std::vector<int> order;
  for (const keyed& k : keys) order.push_back(k.index);
  q = reorder(q, order);
  sf_family* result = cover_alloc(q->count);
  word_set b = cube_alloc();
  for (int i = 0; i < q->count; i++) {
    word_set c = sf_set_at(q, i);
    set_assign(b, c);
    for (int k = 0; k < q->count; k++) {
      const unsigned* p = sf_set_at(q, k);
      int differ = 0;
      for (int v = 0; v < L().num_binary_vars; v++) {
        int cv = cube_input_value(c, v);
        // Counts the literals of c that p does not share, a don't care included: c with 1, 2, 3
        // and p with 1, 3, 3 differ once, so a limit of 2 lets the merge be tried.
        if ((cv == 1 || cv == 2) && cube_input_value(p, v) != cv) differ++;
      }
      if (differ >= limit) continue;
      set_union_inline(b, b, p);
      // A union clear of the off-set replaces c within q, so later cubes meet the grown version;
      // otherwise b falls back to c before the next partner is tried.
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

void dc_expand_all(sf_family* q, sf_family* ros) {
  word_set raise = cube_alloc(), freeset = cube_alloc();
  for (int i = 0; i < q->count; i++) {
    word_set c = sf_set_at(q, i);
    // The expansion of the previous cube has used up the active flags, so all blocking cubes are
    // switched on again.
    sf_mark_all_active(ros);
    set_assign(raise, c);
    set_flag_off(raise, SET_ACTIVE | SET_PRIME | SET_COVERED);
    set_minus(freeset, L().fullset, raise);
    expand_lower_essential(ros, nullptr, raise, freeset);
    while (ros->active_count > 0) expand_cover_blocking(ros, raise, freeset);
    // With no blocking cube left, all parts that are still free can be raised together.
    for (int w = set_word_count(c); w > 0; w--) c[w] = raise[w] | freeset[w];
    set_flag_on(c, SET_PRIME);
    set_flag_off(c, SET_COVERED);
  }
  cube_release(raise);
  cube_release(freeset);
}

// Merged cubes can come out equal: the first of equal cubes stays, in
// place, and no other containment is looked at.
sf_family* drop_repeated_cubes(sf_family* f) {
  std::set<std::vector<unsigned>> seen;
  int kept = 0;
  for (int i = 0; i < f->count; i++) {
    word_set p = sf_set_at(f, i);
    // The key begins after word 0, so cubes that differ only in their flags count as equal.
    if (!seen.emplace(p + 1, p + 1 + set_word_count(p)).second) continue;
    // kept never passes i, so the move overwrites no cube that is still to be read.
    if (kept != i) set_assign_inline(sf_set_at(f, kept), p);
    kept++;
  }
  f->count = kept;
  return f;
}

}  // namespace

sf_family* dc_simplify(sf_family* f, const sf_family* d) {
  // Works on copies, because f itself is needed for the final check and as the fallback result.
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
    // one off-set for all of Q: the reference of its first cube groups
    // the cubes that follow it
    sf_family* ros = const_cast<sf_family*>(ros_for_cube(0, q, nullptr));
    if (q->count > 20) {
      // A large Q is first merged among close cubes and reduced: 9 binary variables give a limit
      // of 3, so partners may miss at most 2 literals.
      q = dc_merge(q, (L().num_binary_vars + 1) / 3, ros);
      q = reduce(q, dd);
    }
    if (q->count > 1) q = dc_merge(q, L().num_binary_vars, ros);
    dc_expand_all(q, ros);
  }
  sf_family* result = drop_repeated_cubes(sf_append(q, e));
  if (covers_equivalent_check(result, f, dd) || dc_simplify_force_mismatch) {
    sf_release(result);
    // On a mismatch the input goes back as a copy, since f is released below in either case.
    result = sf_clone(f);
  }
  sf_release(f);
  sf_release(ff);
  sf_release(dd);
  ros_context_end();
  return result;
}

sf_family* minimize_by_method(sf_family* f, const sf_family* d, int method) {
  // An unknown method is reported and the cover is returned unchanged, still owned by the caller.
  if (method < 0 || method > 2) {
    cover_report("Wrong minimize type");
    return f;
  }
  // without cubes that have no minterm every ROS reference is a real implicant
  return minimise_without_void(f, d, [method](sf_family* f1, const sf_family* d1) {
    return method == 0 ? nocomp_minimize(f1, d1) : method == 1 ? nocomp_single_pass(f1, d1) : dc_simplify(f1, d1);
  });
}
