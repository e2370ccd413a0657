#pragma once
// The PLD output generator "PLDNetlist": the PLD settings, the "Configure
// PLD Compiler" dialog and (to come) the file maker that has the PLD server
// compile the CUPL source.
#include <cstdint>

#include "Rt_AbstractOutput.h"

inline constexpr const char* kPldGeneratorName = "PLDNetlist";

// The plug-in's pieces for TOutputGenerator.
TOutputFactories PldOutputFactories();

// What the export GetOutputGenerator does: *generator := a new generator
// with one reference (nil and E_UNEXPECTED when that failed).
std::int32_t CreatePldOutputGenerator(IOutputGenerator** generator);
