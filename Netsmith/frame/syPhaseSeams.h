#pragma once
// Seams for the phases and unit set-up calls of a run whose units are not
// built yet. Each later unit replaces its part of this file with the real
// thing under the same name; until then a run passes through these.
#include <cstdint>

// Set-up and release calls of other units.
void set_mux_inference(int32_t on);
