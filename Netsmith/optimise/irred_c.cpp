#include "optimise/irred_c.h"

namespace {
int g_reduce_order = 1;
}

int reduce_order_flip() {
  int current = g_reduce_order;
  g_reduce_order = !g_reduce_order;
  return current;
}

void reduce_order_reset() { g_reduce_order = 1; }
