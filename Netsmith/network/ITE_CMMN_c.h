#pragma once
#include "network/bdd_h.h"

// x precedes y: smaller variable id, or the same id and a lower node address.
inline bool bdd_triple_precedes(bdd_edge x, bdd_edge y) {
  bdd_node* a = bdd_regular(x);
  bdd_node* b = bdd_regular(y);
  return a->id < b->id || (a->id == b->id && a < b);
}

// Brings (f, g, h) to the standard triple of its function; true when the
// result of the standard triple must be complemented.
bool bdd_standard_triple(bdd_edge* f, bdd_edge* g, bdd_edge* h);

// The then and else edges of the edge's node, complemented when the edge is.
void bdd_get_branches(bdd_edge e, bdd_edge* then_edge, bdd_edge* else_edge);

// The two cofactors of e with respect to variable v: the branches when e's
// node tests v, else e itself twice.
inline void bdd_var_cofactors(bdd_edge e, int32_t v, bdd_edge* e1, bdd_edge* e0) {
  if (bdd_edge_id(e) == v) {
    bdd_get_branches(e, e1, e0);
  } else {
    *e1 = *e0 = e;
  }
}

// Where a branch is f or f', ite(f, g, h) reads it as the constant it takes
// under f: ite(f, f, h) = ite(f, 1, h), ite(f, g, f) = ite(f, g, 0).
inline void bdd_branches_given_f(bdd_edge f, bdd_edge* g, bdd_edge* h, bdd_edge one, bdd_edge zero) {
  if (*g == f) {
    *g = one;
  } else if (*g == bdd_not_edge(f)) {
    *g = zero;
  }
  if (*h == f) {
    *h = zero;
  } else if (*h == bdd_not_edge(f)) {
    *h = one;
  }
}
