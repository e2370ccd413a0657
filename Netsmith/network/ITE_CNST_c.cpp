/*
 * Decides by recursion whether an ITE is constant. Easy cases are settled first, then the triple
 * is standardised and looked up in two caches, and last the cofactors are tested. Cached answers
 * belong to the standard triple, so the complement is applied only on return.
 */
#include "network/ITE_CNST_c.h"

#include <algorithm>

#include "network/CNST_CAS_c.h"
#include "network/ITE_CMMN_c.h"
#include "network/hash_cac_c.h"

namespace {

bdd_constant_status classify(const bdd_manager_record* m, bdd_edge e) {
  if (e == bdd_zero_edge(m)) return BDD_STATUS_ZERO;
  if (e == bdd_one_edge(m)) return BDD_STATUS_ONE;
  return BDD_STATUS_NONCONST;
}

bdd_constant_status complement_if(bool flag, bdd_constant_status s) {
  if (!flag) return s;
  if (s == BDD_STATUS_ZERO) return BDD_STATUS_ONE;
  if (s == BDD_STATUS_ONE) return BDD_STATUS_ZERO;
  return s;
}

}  // namespace

bdd_constant_status bdd_ite_constant(bdd_manager_record* m, bdd_edge f, bdd_edge g, bdd_edge h) {
  const bdd_edge one = bdd_one_edge(m), zero = bdd_zero_edge(m);
  m->stats.ite_const_calls++;
  if (f == one) {
    m->stats.ite_const_trivial++;
    return classify(m, g);
  }
  if (f == zero) {
    m->stats.ite_const_trivial++;
    return classify(m, h);
  }
  bdd_branches_given_f(f, &g, &h, one, zero);
  if (g == h) {
    m->stats.ite_const_trivial++;
    return classify(m, g);
  }
  // g and h are opposite constants here, so the function is f or f', and f is not constant.
  if (bdd_is_constant_edge(m, g) && bdd_is_constant_edge(m, h)) {
    m->stats.ite_const_trivial++;
    return BDD_STATUS_NONCONST;
  }
  const bool complement = bdd_standard_triple(&f, &g, &h);

  bdd_constant_status answer = 0;
  if (bdd_const_cache_lookup(m, f, g, h, &answer)) {
    m->stats.ite_const_cached++;
    return complement_if(complement, answer);
  }
  bdd_edge cached = 0;
  if (bdd_ite_cache_lookup(m, f, g, h, &cached)) {
    m->stats.ite_const_cached++;
    return complement_if(complement, classify(m, cached));
  }

  // f is not constant and the terminal has the largest id, so v is a real variable.
  const int32_t v = std::min({bdd_edge_id(f), bdd_edge_id(g), bdd_edge_id(h)});
  bdd_edge f1, f0, g1, g0, h1, h0;
  bdd_var_cofactors(f, v, &f1, &f0);
  bdd_var_cofactors(g, v, &g1, &g0);
  bdd_var_cofactors(h, v, &h1, &h0);
  answer = bdd_ite_constant(m, f1, g1, h1);
  // One non-constant cofactor settles the answer, so the second call is skipped.
  if (answer != BDD_STATUS_NONCONST) {
    bdd_constant_status r0 = bdd_ite_constant(m, f0, g0, h0);
    // Cofactors 0 and 1 make the function depend on v.
    if (r0 != answer) answer = BDD_STATUS_NONCONST;
  }
  bdd_const_cache_insert(m, f, g, h, answer);
  m->stats.ite_const_full++;
  return complement_if(complement, answer);
}
