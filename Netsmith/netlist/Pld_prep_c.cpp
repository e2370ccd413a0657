/*
 * Turns registers whose code sets or presets them to 1 into inverted registers with the opposite
 * code, then sweeps the network if one was changed.
 */
#include "netlist/Pld_prep_c.h"

#include "frame/LIST.h"
#include "netlist/Reg_rewrite_c.h"
#include "network/Latch_c.h"
#include "network/Network_util_c.h"
#include "optimise/sweep_c.h"

int32_t pld_swapped_set_reset_code(int32_t code) {
  switch (code) {
    case LATCH_INIT_0: return LATCH_INIT_1;
    case LATCH_INIT_1: return LATCH_INIT_0;
    case LATCH_INIT_ASYNC_CLEAR: return LATCH_INIT_ASYNC_PRESET;
    case LATCH_INIT_ASYNC_PRESET: return LATCH_INIT_ASYNC_CLEAR;
    case LATCH_INIT_ASYNC_BOTH: return 7;
    default: return code;
  }
}

void pld_invert_set_registers(network_record* network) {
  bool changed = false;
  // The loop walks a copy of the latch list, so rewriting the network inside it does not disturb
  // the walk.
  for (latch_record* latch : list_to_vector<latch_record*>(network->latches)) {
    int32_t code = latch->initial_value;
    if (!latch_is_register(latch) || (code != LATCH_INIT_1 && code != LATCH_INIT_ASYNC_PRESET)) continue;
    invert_register(network, latch, pld_swapped_set_reset_code(code));
    changed = true;
  }
  if (changed) network_sweep(network);
}
