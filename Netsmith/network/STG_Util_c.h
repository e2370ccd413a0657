#pragma once
// Input and output names of a state-transition graph.
#include <cstdint>

#include "network/Network_util_c.h"

struct graph_record;
struct dyn_array;

// "IN_0", "IN_1", ... (flag 1) or "OUT_0", ... (flag 0); nil for count <= 0.
dyn_array* stg_make_io_names(int flag, int32_t count);
// Gives the graph the names of the network's primary outputs and inputs that
// are not latch terminals, where it has none yet.
void stg_name_io_from_network(network_record* network, graph_record* stg);
