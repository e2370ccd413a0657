#pragma once
// Algebraic (weak) division of one node's sum-of-products by another's, and
// substitution of a divisor node into a node. A literal and its complement
// count as unrelated variables, so f = q*g + r holds term by term.
#include "network/Nodeutil_c.h"

// Quotient f / g as a new free-standing node; with remainder given, the
// remainder as well. Nil (remainder nil) when f or g has no function.
node_record* node_div(node_record* f, node_record* g, node_record** remainder = nullptr);
// Rewrites f as q*g + r, with use_complement also by g's complement; 1 when
// f was rewritten, else 0 and f is unchanged.
int node_substitute(node_record* f, node_record* g, int use_complement);
