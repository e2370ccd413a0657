#pragma once
// What a PAL-mapped network is held to: every internal node within the
// product-term limit (or its complement within it) and the sum-term limit,
// and the outputs' functions with the clustering's asynchronous latches
// taken as wires.
#include <string>

#include "network/Latch_c.h"
#include "network/Net_seq_c.h"
#include "network/Node_func_c.h"
#include "network_kit.h"

namespace palkit {

// Empty when every internal node fits; else the first that does not.
inline std::string over_pal_limits(network_record* network, int product_terms, int sum_terms) {
  for (node_record* node : kit::nodes_of(network->nodes)) {
    if (node->type != NODE_INTERNAL) continue;
    std::string name = node->name ? node->name : "<nil>";
    if (node->fanin_count > sum_terms) return name + " has " + std::to_string(node->fanin_count) + " fanins";
    if (node_num_cube(node) <= product_terms) continue;
    node_complement(node);
    if (!node->off_set || node->off_set->count > product_terms)
      return name + " has " + std::to_string(node_num_cube(node)) + " cubes and a larger complement";
  }
  return "";
}

inline int asynchronous_latches(network_record* network) {
  int count = 0;
  for (latch_record* latch : kit::latches_of(network)) count += latch->kind == LATCH_ASYNCH ? 1 : 0;
  return count;
}

// Joins the two ends of every asynchronous latch again.
inline void wire_asynchronous_latches(network_record* network) {
  for (latch_record* latch : kit::latches_of(network)) {
    if (latch->kind != LATCH_ASYNCH) continue;
    node_record* input = latch->input;
    node_record* output = latch->output;
    network_remove_latch(network, latch);
    latch_free(latch);
    network_connect(input, output);
  }
}

}  // namespace palkit
