#include "network/BOOL_OPS_c.h"

#include <string>

#include "network/ITE_CNST_c.h"
#include "network/ITE_c.h"
#include "network/extn_ptr_c.h"

namespace {

// Reports "<op>: invalid BDD" or "<op>: different bdd managers"; true when both are usable.
bool check_pair(const char* op, const bdd_t* f, const bdd_t* g) {
  if (!f || !g) {
    sink_fail((std::string(op) + ": invalid BDD").c_str());
    return false;
  }
  if (f->manager != g->manager) {
    sink_fail((std::string(op) + ": different bdd managers").c_str());
    return false;
  }
  return true;
}

bdd_edge with_phase(const bdd_t* f, int phase) { return phase ? f->node : bdd_not_edge(f->node); }

}  // namespace

bdd_t* bdd_one(bdd_manager_record* m) {
  if (!m) {
    sink_fail("bdd_one: bad bdd manager");
    return nullptr;
  }
  return bdd_make_handle(m, bdd_one_edge(m));
}

bdd_t* bdd_zero(bdd_manager_record* m) {
  if (!m) {
    sink_fail("bdd_zero: bad bdd manager");
    return nullptr;
  }
  return bdd_make_handle(m, bdd_zero_edge(m));
}

bdd_t* bdd_not(bdd_t* f) {
  if (!f) {
    sink_fail("bdd_not: invalid BDD");
    return nullptr;
  }
  return bdd_make_handle(f->manager, bdd_not_edge(f->node));
}

bdd_t* bdd_and(bdd_t* f, bdd_t* g, int f_phase, int g_phase) {
  if (!check_pair("bdd_and", f, g)) return nullptr;
  bdd_manager_record* m = f->manager;
  return bdd_make_handle(m, bdd__ITE(m, with_phase(f, f_phase), with_phase(g, g_phase), bdd_zero_edge(m)));
}

bdd_t* bdd_or(bdd_t* f, bdd_t* g, int f_phase, int g_phase) {
  if (!check_pair("bdd_or", f, g)) return nullptr;
  bdd_manager_record* m = f->manager;
  return bdd_make_handle(m, bdd__ITE(m, with_phase(f, f_phase), bdd_one_edge(m), with_phase(g, g_phase)));
}

bool bdd_leq(bdd_t* f, bdd_t* g, int f_phase, int g_phase) {
  if (!check_pair("bdd_leq", f, g)) return false;
  bdd_manager_record* m = f->manager;
  return bdd_ite_constant(m, with_phase(f, f_phase), with_phase(g, g_phase), bdd_one_edge(m)) == BDD_STATUS_ONE;
}

bool bdd_equal(bdd_t* f, bdd_t* g) {
  if (!check_pair("bdd_equal", f, g)) return false;
  return f->node == g->node;
}

bool bdd_is_tautology(bdd_t* f, int phase) {
  if (!f) {
    sink_fail("bdd_is_tautology: invalid BDD");
    return false;
  }
  return f->node == (phase ? bdd_one_edge(f->manager) : bdd_zero_edge(f->manager));
}
