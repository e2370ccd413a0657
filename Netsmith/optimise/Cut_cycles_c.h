#pragma once
// Cutting combinational cycles: every loop that passes no register is cut
// by a pseudo-register (kind "co"), so that depth-first orders exist.
#include "network/Network_util_c.h"

// Cuts until the network is acyclic; always 1.
int network_cut_cycles(network_record* network);
// 1 when the network has no combinational cycle, 0 after cutting one.
int network_find_cycle_and_cut(network_record* network);
