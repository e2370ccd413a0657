#pragma once
// Register preparation for programmable-logic devices: the rewrites that
// the PLD writers and the optimiser's option step call before a network is
// described to a fitter.
#include <cstdint>

struct network_record;

// The set/reset code of a register whose polarity is inverted: 0 <-> 1,
// 4 <-> 5, 6 -> 7; other codes stay.
int32_t pld_swapped_set_reset_code(int32_t code);
// Registers (ah, al, re, fe) with a set code (1 or 5) take the swapped
// code, an inverter in front of their data and inverters after their
// output; then the network is swept.
void pld_invert_set_registers(network_record* network);
