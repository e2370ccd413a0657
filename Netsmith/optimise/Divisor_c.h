#pragma once
// Divisors of a node's sum-of-products: the quick one (a level-0 kernel
// reached by dividing out the most frequent literal) and the good one (the
// best rectangle of the kernel-cube matrix).
#include "network/Nodeutil_c.h"

// Takes a node and returns a new free-standing divisor, or nil.
using divisor_fn = node_record* (*)(node_record* node);

node_record* quick_divisor(node_record* node);
node_record* good_divisor(node_record* node, int all_kernels, int option);
// good_divisor with all kernels and the literal-saving choice.
node_record* good_divisor_default(node_record* node);
// fn's divisor of the node, except one that cannot make the node smaller
// (a constant or a single literal), which is dropped: substituting it would
// only rename a fanin, and a search would find it again and again.
node_record* divisor_of(node_record* node, divisor_fn fn);
