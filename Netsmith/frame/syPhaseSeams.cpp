#include "frame/syPhaseSeams.h"

#include "frame/syEnvironment.h"
#include "frame/sySynthesizer.h"
#include "optimise/Addcom_c.h"

TEnvironment* TParser::Analyze() { return run_environment; }
TSymbolTable* TParser::SymbolTable() { return new TSymbolTable(run_environment ? run_environment->design_units : nullptr); }

TElaborator::TElaborator(TSymbolTable* table) {
  if (run_environment && table) run_environment->design_units = table->DesignUnits();
}
void TElaborator::Elaborate() { command_packages_init(); }
TBlifNetlist* TElaborator::GetNetlist() { return new TBlifNetlist(0, nullptr, nullptr, nullptr); }

TOptimizer::TOptimizer(TBlifNetlist*) {
  if (run_environment) run_environment->optimising = 1;
}
void TOptimizer::Optimize() {}

TMapper::TMapper(int) {}
void TMapper::Run() {}

void node_reset_counters() {}
void yylex_init() {}
void yylex_close_all() {}
void yylex_set_trace(int32_t) {}
void init_universal_types() {}
void regs_set_options(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) {}
void set_mux_inference(int32_t) {}
void elab_set_port_keep_mode(int32_t) {}
void infer_setup(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) {}
void wr_edif_reset_globals() {}
void edif_lib_reset_globals() {}
void run_actgen_macros() {}
void run_scuba_macros() {}
