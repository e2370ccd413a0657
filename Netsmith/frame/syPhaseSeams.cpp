#include "frame/syPhaseSeams.h"

#include "frame/MemManage.h"
#include "frame/syEnvironment.h"
#include "frame/syPhaseEnvironments.h"
#include "optimise/Addcom_c.h"
#include "vhdl/Front_state_h.h"
#include "vhdl/Tree_c.h"
#include "vhdl/syParser.h"

TElaborator::TElaborator(TSymbolTable* table) {
  if (run_environment && table) run_environment->design_units = table->DesignUnits();
}
namespace {

// The choice of the top design is the first step of elaboration: its
// reports and its name are the run's.
void choose_top_design() {
  top_design chosen{};
  char* name = select_top_design(run_environment->options, chosen);
  mem_release(run_environment->design_root);
  run_environment->design_root = name;
  node_dispose(chosen.packages);
  node_dispose(chosen.configuration);
}

}  // namespace

// Until elaboration exists: the top design is chosen from what analysis
// made (nothing when analysis was stood in for), which is freed then.
void TElaborator::Elaborate() {
  if (vhdl_state().design_units) choose_top_design();
  command_packages_init();
  free_design_library();
  if (run_environment) run_environment->design_units = nullptr;  // freed with the design library
}
TBlifNetlist* TElaborator::GetNetlist() {
  TElaboratorEnvironment* ee = elaborator_environment;
  return new TBlifNetlist(ee->total_size, ee->models, ee->second_models, ee->model_names);
}

void regs_set_options(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) {}
void set_mux_inference(int32_t) {}
void elab_set_port_keep_mode(int32_t) {}
void infer_setup(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) {}
void edif_lib_reset_globals() {}
void run_actgen_macros() {}
void run_scuba_macros() {}
