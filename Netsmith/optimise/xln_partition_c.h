#pragma once
// Look-up-table partitioning: after splitting, nodes are merged again as
// long as every merged node still has at most n fanins. A node goes into all
// its fanouts when they all stay within n (trivial collapse); otherwise
// chosen fanin-fanout pairs are collapsed. Optionally a fanin of a node is
// first moved into one of its single-fanout fanins by a functional
// decomposition, so that more collapses fit.
#include <cstdint>

#include "network/Network_util_c.h"

// Repeats trivial collapses and pair collapses until a pass changes nothing.
void xln_partition_network(network_record* network, int32_t n, bool move, int32_t max_fanins);
// Passes of trivial collapses until one collapses nothing; the number of
// nodes collapsed (and deleted).
int32_t xln_do_trivial_collapse_network(network_record* network, int32_t n, bool move, int32_t max_fanins);
// 1 when the node went into all its fanouts; the caller deletes it then.
int xln_do_trivial_collapse_node(node_record* node, int32_t n, bool move, int32_t max_fanins);
// Tries to move each fanin in turn (nodes of at most max_fanins fanins).
void move_fanins(node_record* node, int32_t n, int32_t max_fanins);
// 1 when the fanin now feeds a single-fanout fanin of the node instead.
int move_one_fanin(node_record* node, node_record* fanin, int32_t n);
// The fanin count of v after collapsing its fanin u into it.
int32_t xln_composite_fanin(const node_record* v, const node_record* u);
