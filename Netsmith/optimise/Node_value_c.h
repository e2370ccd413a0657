#pragma once
// The literal saving of eliminating a node into its fanouts, counted on
// factored forms: INFINITY when the node cannot be eliminated.
#include <cstdint>

#include "network/Nodeutil_c.h"

constexpr int32_t INFINITY_VALUE = 1 << 30;

int32_t node_value(node_record* node);
