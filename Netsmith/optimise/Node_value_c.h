#pragma once
// The literal saving of eliminating a node into its fanouts, counted on
// factored forms: INFINITY when the node cannot be eliminated.
#include <cstdint>

#include "network/Nodeutil_c.h"

constexpr int32_t INFINITY_VALUE = 1 << 30;

int32_t node_value(node_record* node);
// How often the node occurs in the factored forms of its non-output fanouts,
// after fanouts that read it twice were factored again to merge the two.
int32_t node_factored_uses(node_record* node);
