// The plug-in module FpgaForge.so: its two exports, and the start-up and
// shut-down of its own copy of the client layer.
#include <cstdint>

#include "Edif_FPGA_Generator.h"
#include "SdkUnits.h"

namespace {

__attribute__((constructor)) void load() { SdkInitializeUnits(); }
__attribute__((destructor)) void unload() { SdkFinalizeUnits(); }

}  // namespace

extern "C" __attribute__((visibility("default"))) std::int32_t GetOutputGenerator(IOutputGenerator** generator) {
  return CreateEdifOutputGenerator(generator);
}

// The text is copied: the caller need not keep it alive.
extern "C" __attribute__((visibility("default"))) std::int32_t FpgaForgeSetExternalParameters(const char* text) {
  SetExternalParameters(text);
  return 0;
}
