#pragma once
// How a fanin occurs in a node's function.
#include "network/Nodeutil_c.h"

enum : int { PHASE_POSITIVE = 0, PHASE_NEGATIVE = 1, PHASE_BINATE = 2, PHASE_UNKNOWN = 3 };

int node_input_phase(const node_record* node, const node_record* fanin);
