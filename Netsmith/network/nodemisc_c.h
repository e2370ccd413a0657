#pragma once
// Moving functions between nodes and fanin arrays.
#include <cstdint>

#include "network/Nodeutil_c.h"

// A new free-standing node owning the cover and the fanin array.
node_record* node_from_cover(sf_family* cover, node_record** fanins, int32_t count);
// Replaces the node's fanins and function, taking ownership of both.
void node_put_function(node_record* node, node_record** fanins, int32_t count, sf_family* cover);
