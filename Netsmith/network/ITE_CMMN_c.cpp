/*
 * Rewrites an ITE triple into one standard form, so that equivalent calls share a cache key, and
 * reads an edge's branches with its complement mark applied.
 */
#include "network/ITE_CMMN_c.h"

#include <utility>

namespace {

// Constants are recognised without the manager: the terminal has the largest id.
bool is_constant(bdd_edge e) { return bdd_edge_id(e) == BDD_CONST_ID; }
bool is_one(bdd_edge e) { return is_constant(e) && !bdd_is_complement(e); }

}  // namespace

bool bdd_standard_triple(bdd_edge* f, bdd_edge* g, bdd_edge* h) {
  if (is_constant(*g) && bdd_triple_precedes(*h, *f)) {
    if (is_one(*g)) {
      std::swap(*f, *h);  // ITE(f,1,h) = ITE(h,1,f)
    } else {
      bdd_edge old_f = *f;  // ITE(f,0,h) = ITE(h',0,f')
      *f = bdd_not_edge(*h);
      *h = bdd_not_edge(old_f);
    }
  } else if (is_constant(*h) && bdd_triple_precedes(*g, *f)) {
    if (is_one(*h)) {
      bdd_edge old_f = *f;  // ITE(f,g,1) = ITE(g',f',1)
      *f = bdd_not_edge(*g);
      *g = bdd_not_edge(old_f);
    } else {
      std::swap(*f, *g);  // ITE(f,g,0) = ITE(g,f,0)
    }
  } else if (*h == bdd_not_edge(*g) && bdd_triple_precedes(*g, *f)) {
    std::swap(*f, *g);  // ITE(f,g,g') = ITE(g,f,f')
    *h = bdd_not_edge(*g);
  }
  // ITE(f',g,h) = ITE(f,h,g), so swapping the branches makes f regular.
  if (bdd_is_complement(*f)) {
    *f = bdd_not_edge(*f);
    std::swap(*g, *h);
  }
  // ITE(f,g',h') = ITE(f,g,h)': g is made regular and the caller complements the result. h may
  // stay complemented.
  if (bdd_is_complement(*g)) {
    *g = bdd_not_edge(*g);
    *h = bdd_not_edge(*h);
    return true;
  }
  return false;
}

void bdd_get_branches(bdd_edge e, bdd_edge* then_edge, bdd_edge* else_edge) {
  bdd_node* n = bdd_regular(e);
  // Bit 0 marks a complemented edge; XOR passes it to both branches, so two marks cancel.
  bdd_edge complement = e & 1;
  *then_edge = n->then_edge ^ complement;
  *else_edge = n->else_edge ^ complement;
}
