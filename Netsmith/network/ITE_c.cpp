/*
 * Computes an ITE as an edge of the shared graph. Simple triples return at once; others are
 * standardised, looked up in the cache, or split on the top variable and joined by
 * bdd_find_or_add. The cache holds the result before complementing, so flip is applied at each
 * return after standardising.
 */
#include "network/ITE_c.h"

#include <algorithm>

#include "network/ITE_CMMN_c.h"
#include "network/Trace_c.h"
#include "network/fnd_orad_c.h"
#include "network/hash_cac_c.h"

bdd_edge bdd__ITE(bdd_manager_record* m, bdd_edge f, bdd_edge g, bdd_edge h) {
  const bdd_edge one = bdd_one_edge(m), zero = bdd_zero_edge(m);
  trace_bdd_stats(&m->stats, "bdd__ITESTATS10");
  m->stats.ite_calls++;
  if (f == one) {
    m->stats.ite_trivial++;
    return g;
  }
  if (f == zero) {
    m->stats.ite_trivial++;
    return h;
  }
  bdd_branches_given_f(f, &g, &h, one, zero);
  // Also catches ite(f,f,f'), whose branches have both just become 1.
  if (g == h) {
    m->stats.ite_trivial++;
    return g;
  }
  if (g == one && h == zero) {
    m->stats.ite_trivial++;
    return f;
  }
  if (g == zero && h == one) {
    m->stats.ite_trivial++;
    return bdd_not_edge(f);
  }
  const bool complement = bdd_standard_triple(&f, &g, &h);
  const bdd_edge flip = complement ? 1 : 0;

  bdd_node* fn = bdd_regular(f);
  // f is a bare variable above g and h, so the node is built from g and h without recursion.
  if (fn->then_edge == one && fn->else_edge == zero && fn->id < bdd_edge_id(g) && fn->id < bdd_edge_id(h)) {
    m->stats.ite_trivial++;
    return bdd_edge_of(bdd_find_or_add(m, fn->id, g, h)) ^ flip;
  }
  bdd_edge result = 0;
  if (bdd_ite_cache_lookup(m, f, g, h, &result)) {
    m->stats.ite_cached++;
    trace_bdd_stats(&m->stats, "bdd__ITESTATS30");
    return result ^ flip;
  }

  const int32_t v = std::min({fn->id, bdd_edge_id(g), bdd_edge_id(h)});
  bdd_edge f1, f0, g1, g0, h1, h0, t = 0, e = 0;
  bdd_var_cofactors(f, v, &f1, &f0);
  bdd_var_cofactors(g, v, &g1, &g0);
  bdd_var_cofactors(h, v, &h1, &h0);
  // The calls below may collect garbage, so the edges are registered by address: t must survive
  // the second call, and f, g and h are the cache key afterwards.
  bdd_safe_scope<12> safe(m, &f, &g, &h, &f1, &f0, &g1, &g0, &h1, &h0, &t, &e, &result);
  t = bdd__ITE(m, f1, g1, h1);
  e = bdd__ITE(m, f0, g0, h0);
  result = t == e ? t : bdd_edge_of(bdd_find_or_add(m, v, t, e));
  bdd_ite_cache_insert(m, f, g, h, result);
  m->stats.ite_full++;
  trace_bdd_stats(&m->stats, "bdd__ITESTATS90");
  return result ^ flip;
}
