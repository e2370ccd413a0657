/*
 * Makes, copies and releases BDD handles, steps from a handle to its branches and counts nodes.
 * Bad arguments are reported through sink_fail and answered with nil or 0. Handles returned here
 * are new ones, even when they refer to an existing node, so each needs its own bdd_release.
 */
#include "network/BDD_UTIL_c.h"

#include "frame/MessageSink.h"
#include "network/ITE_CMMN_c.h"
#include "network/bdd_iter_c.h"
#include "network/extn_ptr_c.h"
#include "network/fnd_orad_c.h"

namespace {

bool g_nil_size_warned = false;

}  // namespace

bdd_t* bdd_get_variable(bdd_manager_record* m, int id) {
  if (!m || id < 0 || id >= BDD_FORWARDED_ID) {
    sink_fail("bdd_get_variable: invalid variable");
    return nullptr;
  }
  // With a count of 3, asking for id 5 makes the count 6, and bdd_create_variable hands out 6
  // next.
  if (id >= m->variable_count) m->variable_count = id + 1;
  return bdd_make_handle(m, bdd_edge_of(bdd_find_or_add(m, id, bdd_one_edge(m), bdd_zero_edge(m))));
}

bdd_t* bdd_create_variable(bdd_manager_record* m) {
  if (!m) {
    sink_fail("bdd_get_variable: invalid variable");
    return nullptr;
  }
  return bdd_get_variable(m, m->variable_count);
}

bdd_t* bdd_dup(bdd_t* f) { return f ? bdd_make_handle(f->manager, f->node) : nullptr; }

void bdd_release(bdd_t* f) {
  if (f) bdd_handle_free(f);
}

namespace {

bdd_t* branch(bdd_t* f, bool then_branch, const char* invalid, const char* constant) {
  if (!f) {
    sink_fail(invalid);
    return nullptr;
  }
  // A constant has no variable to branch on, so callers test for constants before they descend.
  if (bdd_is_constant_edge(f->manager, f->node)) {
    sink_fail(constant);
    return nullptr;
  }
  bdd_edge t, e;
  bdd_get_branches(f->node, &t, &e);
  return bdd_make_handle(f->manager, then_branch ? t : e);
}

}  // namespace

bdd_t* bdd_then(bdd_t* f) { return branch(f, true, "bdd_then: invalid BDD", "bdd_then: constant BDD"); }

bdd_t* bdd_else(bdd_t* f) { return branch(f, false, "bdd_else: invalid BDD", "bdd_else: constant BDD"); }

void bdd_run_start() { g_nil_size_warned = false; }

int bdd_size(bdd_t* f) {
  if (!f) {
    sink_fail("bdd_size: illegal BDD");
    return 0;
  }
  if (!f->node) {
    if (!g_nil_size_warned) sink_fail("WARNING: size of nil bdd computed????\\n");
    g_nil_size_warned = true;
    return 0;
  }
  int count = 1;
  bdd_node* node = nullptr;
  bdd_gen* gen = bdd_first_node(f, &node);
  // bdd_first_node has already delivered a node when the status is 1, so it is counted before
  // stepping on.
  while (gen->status == 1) {
    count++;
    bdd_next_node(gen, &node);
  }
  bdd_gen_free(gen);
  return count;
}
