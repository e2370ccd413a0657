/*
 * Quantifies variables out of a BDD. A recursive walk moves down the graph and along the ascending
 * ids together, keeping its results in the ad hoc cache. bdd_smooth opens and closes that cache
 * around the walk and wraps the result in a handle.
 */
#include "network/bdd_smooth_c.h"

#include "frame/MessageSink.h"
#include "network/Adhoc_ca.h"
#include "network/BDD_TOVR_C.h"
#include "network/ITE_CMMN_c.h"
#include "network/ITE_c.h"
#include "network/extn_ptr_c.h"
#include "network/fnd_orad_c.h"

namespace {

struct smoother {
  bdd_manager_record* m;
  dyn_array* ids;  // ascending

  int32_t id_at(int i) const { return array_get<int32_t>(ids, i); }

  bdd_edge sm(bdd_edge f, int i) {
    const int n = array_count(ids);
    if (i >= n || id_at(n - 1) < bdd_edge_id(f)) return f;
    bdd_edge result = 0;
    if (bdd_adhoccache_lookup(m, f, 0, static_cast<uintptr_t>(i), &result)) return result;
    const int32_t b = id_at(i), a = bdd_edge_id(f);
    // With ids {2, 5} and top id 3, 2 is passed over; 5 then makes the walk keep 3 and descend
    // with the same i.
    if (b < a) return sm(f, i + 1);
    bdd_edge f1, f0, t = 0, e = 0, var = 0;
    bdd_get_branches(f, &f1, &f0);
    // A collection in the calls below may move nodes, so these edges are registered; f is still
    // needed as cache key.
    bdd_safe_scope<7> safe(m, &f, &f1, &f0, &t, &e, &var, &result);
    if (b == a) {
      t = sm(f1, i + 1);
      e = sm(f0, i + 1);
      result = bdd__ITE(m, t, bdd_one_edge(m), e);
    } else {
      t = sm(f1, i);
      e = sm(f0, i);
      var = bdd_edge_of(bdd_find_or_add(m, a, bdd_one_edge(m), bdd_zero_edge(m)));
      result = bdd__ITE(m, var, t, e);
    }
    bdd_adhoccache_insert(m, f, 0, static_cast<uintptr_t>(i), result);
    return result;
  }
};

}  // namespace

bdd_t* bdd_smooth(bdd_t* f, dyn_array* variables) {
  if (!f) {
    sink_fail("bdd_smooth: invalid BDD");
    return nullptr;
  }
  bdd_manager_record* m = f->manager;
  dyn_array* ids = bdd_get_varids(variables);
  bdd_adhoccache_init(m);
  smoother s{m, ids};
  bdd_edge result = s.sm(f->node, 0);
  bdd_adhoccache_uninit(m);
  array_free(ids);
  return bdd_make_handle(m, result);
}
