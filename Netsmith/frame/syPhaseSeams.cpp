#include "frame/syPhaseSeams.h"

#include "frame/syEnvironment.h"
#include "frame/sySynthesizer.h"
#include "optimise/Addcom_c.h"
#include "vhdl/syParser.h"

TElaborator::TElaborator(TSymbolTable* table) {
  if (run_environment && table) run_environment->design_units = table->DesignUnits();
}
// What analysis made is freed once elaboration is done with it.
void TElaborator::Elaborate() {
  command_packages_init();
  free_design_library();
}
TBlifNetlist* TElaborator::GetNetlist() { return new TBlifNetlist(0, nullptr, nullptr, nullptr); }

TOptimizer::TOptimizer(TBlifNetlist*) {
  if (run_environment) run_environment->optimising = 1;
}
void TOptimizer::Optimize() {}

TMapper::TMapper(int) {}
void TMapper::Run() {}

void init_universal_types() {}
void regs_set_options(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) {}
void set_mux_inference(int32_t) {}
void elab_set_port_keep_mode(int32_t) {}
void infer_setup(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) {}
void wr_edif_reset_globals() {}
void edif_lib_reset_globals() {}
void run_actgen_macros() {}
void run_scuba_macros() {}
