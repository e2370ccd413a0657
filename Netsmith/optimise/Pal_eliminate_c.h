#pragma once
// Elimination for PAL targets: nodes are collapsed into their fanouts while
// every fanout stays within the device's product-term limit P (cubes, or
// the cubes of its complement for a fanout that only drives an output) and
// sum-term limit S (fanins); then every node is checked against the limits.
#include <cstdint>

#include "network/Network_util_c.h"

// Gives every output driver with other fanouts a copy for those fanouts,
// then eliminates until a pass changes nothing.
void pal_eliminate(network_record* network, int32_t product_terms, int32_t sum_terms);

// Product terms and fanins of fanout after collapsing node into it (both
// PAL_REFUSED when the collapse is not worth trying).
constexpr int32_t PAL_REFUSED = 100000;
struct pal_term_estimate {
  int32_t product_terms;
  int32_t fanins;
};
pal_term_estimate pal_product_term_estimate(node_record* fanout, node_record* node, int32_t product_terms);

// Ends the run (exit code 1) at the first internal node with more than P
// cubes whose complement also has more than P, or with more than S fanins.
void pal_check_term_limits(network_record* network, int32_t product_terms, int32_t sum_terms);
