#pragma once
// Complementing a node inside its network without changing what its
// fanouts see.
#include "network/Nodeutil_c.h"

// 0 for a primary input or output, else 1.
int node_invert(node_record* node);
