/*
 * Accepts the mux inference switch and does nothing with it.
 */
#include "frame/syPhaseSeams.h"

#include "frame/syEnvironment.h"
#include "frame/syPhaseEnvironments.h"

void set_mux_inference(int32_t) {}
