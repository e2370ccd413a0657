#pragma once
// Equivalence of two networks by BDDs of their outputs.
#include "network/Network_util_c.h"

// Order method 0 depth-first, 1 random; verify method 0 one output at a
// time, 1 all outputs together. 1 when equal, else 0; a difference is
// described in the error buffer.
int ntbdd_verify_network(network_record* a, network_record* b, int order_method, int verify_method);
