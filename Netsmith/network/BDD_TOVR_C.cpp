#include "network/BDD_TOVR_C.h"

#include <algorithm>

#include "frame/ErrorMsg_c.h"

dyn_array* bdd_get_varids(dyn_array* variables) {
  int n = variables ? array_count(variables) : 0;
  // Every handle is checked before anything is allocated, so that a failed
  // check leaves nothing behind.
  for (int i = 0; i < n; i++) {
    bdd_t* v = array_get<bdd_t*>(variables, i);
    bdd_node* node = bdd_regular(v->node);
    Assert(!bdd_is_complement(v->node) && node->then_edge == bdd_one_edge(v->manager) &&
               node->else_edge == bdd_zero_edge(v->manager),
           "BDD_TOVR_C", __LINE__);
  }
  dyn_array* ids = array_create(sizeof(int32_t), n);
  for (int i = 0; i < n; i++) array_store<int32_t>(ids, i, bdd_regular(array_get<bdd_t*>(variables, i)->node)->id);
  if (n > 0) {
    auto* first = static_cast<int32_t*>(array_get_ref(ids, 0));
    std::sort(first, first + n);
  }
  return ids;
}
