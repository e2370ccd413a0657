/*
 * Collapses nodes into their fanouts under product-term and fanin limits, and checks the result
 * separately. pal_eliminate first splits shared output drivers, then repeats eliminate_pass until
 * one changes nothing. Each pass tries a node against its fanouts on clones through
 * pal_product_term_estimate and collapses it for real only when no fanout objects. The set of kept
 * ids is shared by the passes, so a refused node is not tried again.
 */
#include "optimise/Pal_eliminate_c.h"

#include <algorithm>
#include <string>
#include <unordered_set>
#include <vector>

#include "frame/DynArray.h"
#include "frame/LIST.h"
#include "frame/MemManage.h"
#include "frame/MessageSink.h"
#include "frame/syTermination.h"
#include "network/Collapse_c.h"
#include "network/DFS_c.h"
#include "network/Input_phase_c.h"
#include "network/Names_c.h"
#include "network/Node_func_c.h"
#include "network/fan_c.h"
#include "optimise/Cube_set_c.h"
#include "optimise/Eliminate_c.h"
#include "optimise/Node_order_c.h"
#include "optimise/sweep_c.h"

namespace {

// The simplification that keeps a cover within the product terms.
constexpr int pal_simplify_mode = 5;

std::vector<node_record*> fanouts_of(const node_record* node) {
  std::vector<node_record*> fanouts;
  node_visit_fanouts(node, [&](const fanout_entry* entry) { fanouts.push_back(entry->fanout); });
  return fanouts;
}

bool drives_only_an_output(const node_record* node) {
  return node_num_fanout(node) == 1 && node_get_fanout(node, 0)->type == NODE_PRIMARY_OUTPUT;
}

// Afterwards every output driver (not an input) drives outputs only: a
// PAL output stage cannot also feed other logic.
void duplicate_shared_output_drivers(network_record* network) {
  for (node_record* output : list_to_vector<node_record*>(network->outputs)) {
    node_record* driver = output->fanin_count > 0 ? output->fanin[0] : nullptr;
    // A driver with a single fanout has nothing to separate.
    if (!driver || driver->type == NODE_PRIMARY_INPUT || node_num_fanout(driver) <= 1) continue;
    std::vector<node_record*> others;
    for (node_record* fanout : fanouts_of(driver))
      if (fanout->type != NODE_PRIMARY_OUTPUT) others.push_back(fanout);
    // A driver that feeds several outputs and no logic needs no copy.
    if (others.empty()) continue;
    node_record* copy = node_clone(driver);
    // The copy joins the network without the driver's names; both pointers are cleared so that the
    // released strings are not reached through it.
    mem_release(copy->name);
    mem_release(copy->short_name);
    copy->name = copy->short_name = nullptr;
    network_add_node(network, copy);
    for (node_record* fanout : others) node_patch_fanin(fanout, driver, copy);
  }
}

// One fanout over a limit is enough to keep the node. A primary output among the fanouts also
// refuses it, so output drivers stay in place.
bool refused(node_record* node, int32_t product_terms, int32_t sum_terms) {
  for (node_record* fanout : fanouts_of(node)) {
    if (fanout->type == NODE_PRIMARY_OUTPUT) return true;
    pal_term_estimate estimate = pal_product_term_estimate(fanout, node, product_terms);
    if (estimate.product_terms > product_terms || estimate.fanins > sum_terms) return true;
  }
  return false;
}

// Collapses node into every fanout; true when one took it. A fanout that
// grew past the product terms is simplified (collapsing into one fanout
// reads no other fanout, so afterwards is the same as in between).
bool collapse_into_fanouts(node_record* node, int32_t product_terms, std::unordered_set<int32_t>& kept) {
  // The list is taken before the collapse, which changes the node's connections.
  std::vector<node_record*> fanouts = fanouts_of(node);
  if (!elim_collapse_into_fanouts(node, kept)) return false;
  for (node_record* fanout : fanouts)
    if (node_num_cube(fanout) > product_terms) node_simplify_if_better(fanout, nullptr, pal_simplify_mode);
  return true;
}

bool eliminate_pass(network_record* network, int32_t product_terms, int32_t sum_terms,
                    std::unordered_set<int32_t>& kept) {
  bool changed = false;
  network_cleanup(network);
  dyn_array* order = order_nodes_for_elimination(network);
  for (int32_t i = 0; i < array_count(order); ++i) {
    node_record* node = dfs_node_at(order, i);
    // Ids in the set last across passes, so a refusal holds even if the fanouts shrink later.
    if (node->type != NODE_INTERNAL || kept.count(node->id)) continue;
    if (refused(node, product_terms, sum_terms)) {
      kept.insert(node->id);
      continue;
    }
    if (collapse_into_fanouts(node, product_terms, kept)) changed = true;
  }
  array_free(order);
  return changed;
}

[[noreturn]] void term_limit_failure(const char* what, node_record* node) {
  std::string text = std::string("Internal factoring error too many ") + what + " " + node_display_name(node) + "\\n";
  sink_fail(text.c_str());
  terminate_run(1);
}

}  // namespace

pal_term_estimate pal_product_term_estimate(node_record* fanout, node_record* node, int32_t product_terms) {
  // The product is formed in 64 bits so that a large limit cannot overflow. With a limit of 16, a
  // node of 33 fanins read in negative or binate phase is refused before the costly trial
  // collapse.
  if (node->fanin_count > 2 * int64_t(product_terms)) {
    int phase = node_input_phase(fanout, node);
    if (phase == PHASE_NEGATIVE || phase == PHASE_BINATE) return {PAL_REFUSED, PAL_REFUSED};
  }
  // All trial work happens on a clone of the fanout, which is freed before returning.
  node_record* collapsed = node_clone(fanout);
  node_collapse(collapsed, node);
  if (node_num_cube(collapsed) > product_terms) node_simplify_if_better(collapsed, nullptr, pal_simplify_mode);
  int32_t cubes = node_num_cube(collapsed);
  // An output stage may produce the complement and invert it.
  if (cubes > product_terms && collapsed->fanin_count <= int64_t(product_terms) + 4 && drives_only_an_output(fanout)) {
    // With a limit of 16 the complement is tried for up to 20 fanins. The smaller cube count wins,
    // and a missing off-set leaves the count as it was.
    node_complement(collapsed);
    if (collapsed->off_set) cubes = std::min(cubes, collapsed->off_set->count);
  }
  pal_term_estimate estimate{cubes, collapsed->fanin_count};
  node_free(collapsed);
  return estimate;
}

void pal_eliminate(network_record* network, int32_t product_terms, int32_t sum_terms) {
  duplicate_shared_output_drivers(network);
  std::unordered_set<int32_t> kept;  // ids: a deleted node's address may come back
  // The work is done in the condition, and the loop ends with the first pass that collapses
  // nothing.
  while (eliminate_pass(network, product_terms, sum_terms, kept)) {
  }
}

void pal_check_term_limits(network_record* network, int32_t product_terms, int32_t sum_terms) {
  for (node_record* node : list_to_vector<node_record*>(network->nodes)) {
    if (node->type != NODE_INTERNAL) continue;
    if (node_num_cube(node) > product_terms) {
      // With a limit of 16, a node of 20 cubes still passes if its complement has 16 or fewer. The
      // fanin limit below has no such way out.
      node_complement(node);
      if (!node->off_set || node->off_set->count > product_terms) term_limit_failure("pterm", node);
    }
    if (node->fanin_count > sum_terms) term_limit_failure("sterm", node);
  }
}
