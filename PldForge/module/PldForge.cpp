// The plug-in module PldForge.so: its one export, and the start-up and
// shut-down of its own copy of the client layer.
#include <cstdint>

#include "PLD_Generator.h"
#include "SdkUnits.h"

namespace {

__attribute__((constructor)) void load() { SdkInitializeUnits(); }
__attribute__((destructor)) void unload() { SdkFinalizeUnits(); }

}  // namespace

extern "C" __attribute__((visibility("default"))) std::int32_t GetOutputGenerator(IOutputGenerator** generator) {
  return CreatePldOutputGenerator(generator);
}
