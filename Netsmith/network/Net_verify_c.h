#pragma once
// Equivalence of two networks, their external don't-care networks included.
#include "network/Network_util_c.h"

// Method 0 compares output functions by name, 1 by BDDs. 0 when equal, 1
// when not; the findings go to sink_fail.
int net_verify_with_dc(network_record* a, network_record* b, int method, bool verbose);
// 1 when equal, 0 when not; findings in the error buffer.
int verify_networks(network_record* a, network_record* b, int method);
