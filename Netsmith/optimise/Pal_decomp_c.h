#pragma once
// PAL decomposition: a PAL output is a sum of at most P product terms over
// at most S inputs. Every internal node over either limit is made to fit, by
// complementing where that shrinks its cover, by turning a complex node into
// a sum of single-cube nodes, and by splitting wide AND and OR nodes into
// trees of gates.
#include <cstdint>

#include "network/Network_util_c.h"

// A node is over the limits with more than P cubes or more than S fanins.
// Limits below 2 cannot be met by splitting: such nodes are reported by the
// gate splitters and left as they are.
void pal_decompose_network(network_record* network, int32_t product_terms, int32_t sum_terms);

// Splits an AND node of the network until it has at most limit fanins; the
// new gates join the network. Returns the final fanin count. A limit below 2
// or a node of another function is reported and the node is left as it was.
int32_t pal_decomp_and(network_record* network, node_record* node, int32_t limit);
// The same for an OR node and its cube count.
int32_t pal_decomp_or(network_record* network, node_record* node, int32_t limit);
