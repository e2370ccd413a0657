/*
 * Boolean operations on BDD handles. AND and OR are both turned into one if-then-else call with a
 * constant as one operand, and implication into a constant test of such an expression. Negation,
 * equality and the tautology test work on the edge alone. Each operation sets up its trace object
 * before it checks its arguments, so both checkpoints are reached on failure as well.
 */
#include "network/BOOL_OPS_c.h"

#include <string>

#include "network/ITE_CNST_c.h"
#include "network/Trace_c.h"
#include "network/ITE_c.h"
#include "network/extn_ptr_c.h"
#include "frame/MessageSink.h"

namespace {

// Reports "<op>: invalid BDD" or "<op>: different bdd managers"; true when both are usable.
bool check_pair(const char* op, const bdd_t* f, const bdd_t* g) {
  if (!f || !g) {
    sink_fail((std::string(op) + ": invalid BDD").c_str());
    return false;
  }
  // Edges point into their own manager's nodes, so operands from two managers cannot be combined
  // or compared.
  if (f->manager != g->manager) {
    sink_fail((std::string(op) + ": different bdd managers").c_str());
    return false;
  }
  return true;
}

bdd_edge with_phase(const bdd_t* f, int phase) { return phase ? f->node : bdd_not_edge(f->node); }

// Passes nil on as nil, because the trace object is built before the arguments are checked.
const bdd_stats* stats_of(const bdd_manager_record* m) { return m ? &m->stats : nullptr; }
const bdd_stats* stats_of(const bdd_t* f) { return f ? stats_of(f->manager) : nullptr; }

// Brackets an operation with the trace checkpoints "<op>STATS10" and "<op>STATS20".
struct traced {
  // A pointer, not a copy: the exit checkpoint sees the counters as the operation left them. The
  // destructor reaches it on every return path.
  const bdd_stats* stats;
  const char* exit_label;
  traced(const bdd_stats* s, const char* entry, const char* exit) : stats(s), exit_label(exit) {
    trace_bdd_stats(stats, entry);
  }
  ~traced() { trace_bdd_stats(stats, exit_label); }
};

}  // namespace

bdd_t* bdd_one(bdd_manager_record* m) {
  traced trace(stats_of(m), "bdd_oneSTATS10", "bdd_oneSTATS20");
  if (!m) {
    sink_fail("bdd_one: bad bdd manager");
    return nullptr;
  }
  return bdd_make_handle(m, bdd_one_edge(m));
}

bdd_t* bdd_zero(bdd_manager_record* m) {
  traced trace(stats_of(m), "bdd_zeroSTATS10", "bdd_zeroSTATS20");
  if (!m) {
    sink_fail("bdd_zero: bad bdd manager");
    return nullptr;
  }
  return bdd_make_handle(m, bdd_zero_edge(m));
}

bdd_t* bdd_not(bdd_t* f) {
  traced trace(stats_of(f), "bdd_notSTATS10", "bdd_notSTATS20");
  if (!f) {
    sink_fail("bdd_not: invalid BDD");
    return nullptr;
  }
  return bdd_make_handle(f->manager, bdd_not_edge(f->node));
}

bdd_t* bdd_and(bdd_t* f, bdd_t* g, int f_phase, int g_phase) {
  traced trace(stats_of(f), "bdd_andSTATS10", "bdd_andSTATS20");
  if (!check_pair("bdd_and", f, g)) return nullptr;
  bdd_manager_record* m = f->manager;
  // ITE(F, G, 0) is F and G. With phases 1 and 0 this becomes ITE(f, g', 0), that is f and not g.
  return bdd_make_handle(m, bdd__ITE(m, with_phase(f, f_phase), with_phase(g, g_phase), bdd_zero_edge(m)));
}

bdd_t* bdd_or(bdd_t* f, bdd_t* g, int f_phase, int g_phase) {
  traced trace(stats_of(f), "bdd_orSTATS10", "bdd_orSTATS20");
  if (!check_pair("bdd_or", f, g)) return nullptr;
  bdd_manager_record* m = f->manager;
  // ITE(F, 1, G) is 1 where F holds and G elsewhere, which is F or G.
  return bdd_make_handle(m, bdd__ITE(m, with_phase(f, f_phase), bdd_one_edge(m), with_phase(g, g_phase)));
}

bool bdd_leq(bdd_t* f, bdd_t* g, int f_phase, int g_phase) {
  traced trace(stats_of(f), "bdd_leqSTATS10", "bdd_leqSTATS20");
  if (!check_pair("bdd_leq", f, g)) return false;
  bdd_manager_record* m = f->manager;
  // ITE(F, G, 1) is 1 wherever F is 0 and equals G wherever F is 1, so it is constant 1 exactly
  // when F implies G.
  return bdd_ite_constant(m, with_phase(f, f_phase), with_phase(g, g_phase), bdd_one_edge(m)) == BDD_STATUS_ONE;
}

bool bdd_equal(bdd_t* f, bdd_t* g) {
  traced trace(stats_of(f), "bdd_equalSTATS10", "bdd_equalSTATS20");
  if (!check_pair("bdd_equal", f, g)) return false;
  // Reduced ordered BDDs are canonical: within one manager, equal functions have the same edge.
  return f->node == g->node;
}

bool bdd_is_tautology(bdd_t* f, int phase) {
  traced trace(stats_of(f), "bdd_is_tautologySTATS10", "bdd_is_tautologySTATS20");
  if (!f) {
    sink_fail("bdd_is_tautology: invalid BDD");
    return false;
  }
  // Phase 0 asks whether the complement is a tautology, so f itself must be constant 0.
  return f->node == (phase ? bdd_one_edge(f->manager) : bdd_zero_edge(f->manager));
}
