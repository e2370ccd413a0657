#include "frame/syPhaseSeams.h"

#include "frame/syEnvironment.h"
#include "frame/syPhaseEnvironments.h"

void run_actgen_macros() {}
void run_scuba_macros() {}
