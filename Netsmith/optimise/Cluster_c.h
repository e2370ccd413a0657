#pragma once
// PAL clustering: the decomposed network is grouped into clusters that each
// fit one PAL output stage, by level labels given depth-first within a
// cluster-size budget; every cluster root that feeds further logic becomes
// an output fed back as an input through an asynchronous latch (kind 5).
#include <cstdint>

#include "network/Network_util_c.h"

// Clusters and cuts the network in place and returns it; *levels gets the
// highest label given (the AND-OR delays added), *inserted the number of
// latches created. The PAL mapping uses a cluster size of 1.
network_record* pal_cluster_network(network_record* network, int32_t* levels, int32_t* inserted,
                                    int32_t cluster_size);
