#include "frame/syPhaseSeams.h"

#include "frame/syEnvironment.h"
#include "frame/syPhaseEnvironments.h"

void regs_set_options(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) {}
void set_mux_inference(int32_t) {}
void run_actgen_macros() {}
void run_scuba_macros() {}
