#pragma once
// Resubstitution: a node re-expressed by algebraic division through nodes
// that already exist next to it (the fanouts of its fanins), optionally
// through their complements as well.
#include "network/Network_util_c.h"

// 1 when the node changed.
int resub_node_alg(node_record* node, int use_complement);
// Passes over the node list until one changes nothing.
void resub_network_alg(network_record* network, int use_complement);
// Boolean resubstitution is not available: these say so and run the
// algebraic form with complements.
int resub_node_bool(node_record* node);
void resub_network_bool(network_record* network);
