#include "frame/syPhaseSeams.h"

#include "frame/syEnvironment.h"
#include "frame/syPhaseEnvironments.h"

// The optimiser takes the elaborated models over from here on.
TOptimizer::TOptimizer(TBlifNetlist* netlist) {
  if (run_environment) run_environment->optimising = 1;
  if (!netlist || !optimizer_environment) return;
  TOptimizerEnvironment* o = optimizer_environment;
  netlist->Unpack(o->total_size, o->models, o->second_models, o->model_names);
  if (TElaboratorEnvironment* e = elaborator_environment) {
    e->models = e->second_models = nullptr;
    e->model_names = nullptr;
  }
}
void TOptimizer::Optimize() {}

TMapper::TMapper(int) {}
void TMapper::Run() {}

void regs_set_options(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) {}
void set_mux_inference(int32_t) {}
void infer_setup(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) {}
void run_actgen_macros() {}
void run_scuba_macros() {}
