/*
 * Computes a function that agrees with f wherever g is 1 and may be simpler than f elsewhere. The
 * recursion walks both diagrams together by lowest variable id and leaves out a branch where g is
 * 0. The entry point checks its arguments, then opens the ad hoc cache that the recursion uses and
 * closes it afterwards.
 */
#include "network/bdd_cofactor_c.h"

#include "frame/MessageSink.h"
#include "network/Adhoc_ca.h"
#include "network/ITE_CMMN_c.h"
#include "network/ITE_c.h"
#include "network/extn_ptr_c.h"
#include "network/fnd_orad_c.h"

namespace {

bdd_edge cof(bdd_manager_record* m, bdd_edge f, bdd_edge g) {
  const bdd_edge one = bdd_one_edge(m), zero = bdd_zero_edge(m);
  if (bdd_is_constant_edge(m, f) || g == one) return f;
  const int32_t a = bdd_edge_id(f), b = bdd_edge_id(g);
  bdd_edge f1, f0, g1, g0, t = 0, e = 0, var = 0, result = 0;
  bdd_get_branches(f, &f1, &f0);
  bdd_get_branches(g, &g1, &g0);
  const bool g_branch_zero = g0 == zero || g1 == zero;
  // In the skipped cases cof returns straight from a single branch and stores nothing under f and
  // g, so a lookup would be wasted.
  if (!(a >= b && g_branch_zero) && bdd_adhoccache_lookup(m, f, g, 0, &result)) return result;

  bdd_safe_scope<10> safe(m, &f, &g, &f1, &f0, &g1, &g0, &t, &e, &var, &result);
  int32_t top;
  if (b < a) {
    if (g0 == zero) return cof(m, f, g1);
    if (g1 == zero) return cof(m, f, g0);
    t = cof(m, f, g1);
    e = cof(m, f, g0);
    top = b;
  } else if (a == b) {
    // With f = x0 AND x1 and g = x0, g0 is 0, so the result is cof(x1, 1) = x1.
    if (g0 == zero) return cof(m, f1, g1);
    if (g1 == zero) return cof(m, f0, g0);
    t = cof(m, f1, g1);
    e = cof(m, f0, g0);
    top = b;
  } else {
    t = cof(m, f1, g);
    e = cof(m, f0, g);
    top = a;
  }
  // A collection in the recursion may have moved the terminal.
  var = bdd_edge_of(bdd_find_or_add(m, top, bdd_one_edge(m), bdd_zero_edge(m)));
  result = bdd__ITE(m, var, t, e);
  bdd_adhoccache_insert(m, f, g, 0, result);
  return result;
}

}  // namespace

bdd_t* bdd_cofactor(bdd_t* f, bdd_t* g) {
  if (!f || !g) {
    sink_fail("bdd_cofactor: invalid BDD");
    return nullptr;
  }
  if (f->manager != g->manager) {
    sink_fail("bdd_cofactor: different bdd managers");
    return nullptr;
  }
  bdd_manager_record* m = f->manager;
  // The recursion never follows a zero branch of g, so g can be 0 only if it starts out that way.
  if (g->node == bdd_zero_edge(m)) {
    sink_fail("bdd_cofactor: cofactor wrt zero not defined");
    return nullptr;
  }
  bdd_adhoccache_init(m);
  bdd_edge result = cof(m, f->node, g->node);
  bdd_adhoccache_uninit(m);
  return bdd_make_handle(m, result);
}
