#pragma once
#include "network/bdd_h.h"

// n when n is odd and has no odd divisor up to its square root, else the next such number.
int bdd_next_prime(int n);
// Doubles (to the next prime) the unique table and both caches.
void bdd_resize_tables(bdd_manager_record* m);
