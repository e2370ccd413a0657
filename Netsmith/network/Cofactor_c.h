#pragma once
// Algebraic and Boolean cofactors of a node's function.
#include "network/Nodeutil_c.h"

// P: cubes with the positive literal of fanin (literal removed), N: with the
// complemented literal, R: the cubes without it. Three new nodes.
void node_algebraic_cofactor(node_record* node, node_record* fanin, node_record** p, node_record** r,
                             node_record** n);
// The function with fanin fixed to phase (1 or 0), as a new node.
node_record* node_cofactor_literal(node_record* node, node_record* fanin, int phase);
// Cofactor by a cube node (constant 1, a literal or an AND of literals).
node_record* node_cofactor(node_record* node, node_record* cube);
