#pragma once
// Irredundant cover, essential cubes, reduction and the gasp steps.
#include "optimise/Unate_c.h"

// The reduce step's alternating order: returns the current flag and flips it.
int reduce_order_flip();
void reduce_order_reset();
