/*
 * Substitutes g for one variable of f. The recursion goes down to the level of v, puts g in there
 * with an if-then-else and recombines the levels above. The ad hoc cache is open for just this one
 * recursion, and v must be a plain, uncomplemented variable.
 */
#include "network/bdd_compose_c.h"

#include "frame/MessageSink.h"
#include "network/Adhoc_ca.h"
#include "network/ITE_CMMN_c.h"
#include "network/ITE_c.h"
#include "network/extn_ptr_c.h"
#include "network/fnd_orad_c.h"

namespace {

bdd_edge comp(bdd_manager_record* m, bdd_edge f, int32_t v, bdd_edge g) {
  // Ids grow along a path, so v cannot occur below this point. The terminal's large id ends the
  // recursion on constants too.
  if (v < bdd_edge_id(f)) return f;
  bdd_edge f1, f0, t = 0, e = 0, var = 0, result = 0;
  if (bdd_adhoccache_lookup(m, f, g, static_cast<uint32_t>(v), &result)) return result;
  bdd_get_branches(f, &f1, &f0);
  bdd_safe_scope<7> safe(m, &f, &g, &f1, &f0, &t, &e, &result);
  if (bdd_edge_id(f) == v) {
    result = bdd__ITE(m, g, f1, f0);
  } else {
    t = comp(m, f1, v, g);
    e = comp(m, f0, v, g);
    var = bdd_edge_of(bdd_find_or_add(m, bdd_edge_id(f), bdd_one_edge(m), bdd_zero_edge(m)));
    // ITE is needed because g may hold variables that come before this one. For f = x0 AND x1, v =
    // 1 and g = x2, t is x2 and e is 0, which gives x0 AND x2.
    result = bdd__ITE(m, var, t, e);
  }
  bdd_adhoccache_insert(m, f, g, static_cast<uint32_t>(v), result);
  return result;
}

}  // namespace

bdd_t* bdd_compose(bdd_t* f, bdd_t* v, bdd_t* g) {
  if (!f || !v || !g) {
    sink_fail("bdd_compose: invalid BDD");
    return nullptr;
  }
  if (f->manager != v->manager || f->manager != g->manager) {
    sink_fail("bdd_compose: different bdd managers");
    return nullptr;
  }
  bdd_manager_record* m = f->manager;
  bdd_node* vn = bdd_regular(v->node);
  if (bdd_is_complement(v->node) || vn->then_edge != bdd_one_edge(m) || vn->else_edge != bdd_zero_edge(m)) {
    sink_fail("bdd_compose: second argument not a variable");
    return nullptr;
  }
  bdd_adhoccache_init(m);
  bdd_edge result = comp(m, f->node, vn->id, g->node);
  bdd_adhoccache_uninit(m);
  return bdd_make_handle(m, result);
}
