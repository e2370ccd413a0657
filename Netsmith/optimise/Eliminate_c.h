#pragma once
// Elimination: a node whose value (the literals its elimination saves, on
// factored forms) is at most a threshold is collapsed into all of its
// fanouts, as long as the fanouts stay within size limits.
#include <cstdint>

#include "network/Network_util_c.h"

// Eliminates until a pass changes nothing. The cube limit only falls: to
// twice the largest cube count of the network when that is smaller.
void order_nodes_elim(network_record* network, int32_t threshold, int32_t cube_limit);

// The estimated cube count of fanout after collapsing node into it: from
// both factored forms when both have one, else by collapsing a copy.
// Saturates at INFINITY_VALUE.
int32_t elim_cube_estimate(node_record* fanout, node_record* node);
// Estimated cube count of the complement of a factored form (-1 for a tree
// node of no known kind); saturates at INFINITY_VALUE.
struct ft_node;
int32_t ft_complement_estimate(const ft_node* ft);
