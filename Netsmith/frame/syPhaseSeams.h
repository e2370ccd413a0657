#pragma once
// Seams for the phases and unit set-up calls of a run whose units are not
// built yet. Each later unit replaces its part of this file with the real
// thing under the same name; until then a run passes through these.
#include <cstdint>

// Set-up and release calls of other units.
void regs_set_options(int32_t ff_enable, int32_t latch_enable, int32_t look_through, int32_t latch_low,
                      int32_t tristate_high, int32_t tristate_low);
void set_mux_inference(int32_t on);
void run_actgen_macros();
void run_scuba_macros();
