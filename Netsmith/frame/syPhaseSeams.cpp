#include "frame/syPhaseSeams.h"

#include "frame/syEnvironment.h"
#include "frame/syPhaseEnvironments.h"

