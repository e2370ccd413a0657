/*
 * Takes a design through analysis, elaboration, optimisation and mapping, then releases the run's
 * data and prints its totals. The phases share global environment objects, created ahead of the
 * phase that needs them, so their order is fixed. A run ends by exception, even a successful one:
 * Finish raises exit code 0 through terminate_run, and Run turns the code into its result. The
 * environments outlive the run and go when the next one starts or the library is unloaded.
 */
#include "frame/sySynthesizer.h"

#include <cstdio>
#include <memory>

#include "elaborate/Oppack_c.h"
#include "elaborate/infer_c.h"
#include "elaborate/syElaborator.h"
#include "elaborate/regs_c.h"
#include "frame/ErrorMsg_c.h"
#include "frame/MemManage.h"
#include "frame/ST.h"
#include "frame/VirtualFile.h"
#include "frame/syEnvironment.h"
#include "frame/syMapper.h"
#include "frame/syMessagePump.h"
#include "frame/syOptimizer.h"
#include "frame/syPhaseEnvironments.h"
#include "frame/syTermination.h"
#include "netlist/RD_blif_c.h"
#include "netlist/edif_gen_c.h"
#include "network/BDD_UTIL_c.h"
#include "optimise/Addcom_c.h"
#include "vhdl/Lex_c.h"
#include "vhdl/Tree_c.h"
#include "vhdl/Typecheck_c.h"
#include "vhdl/syParser.h"

TParserEnvironment* parser_environment = nullptr;
TElaboratorEnvironment* elaborator_environment = nullptr;
TOptimizerEnvironment* optimizer_environment = nullptr;
TMapperEnvironment* mapper_environment = nullptr;

TElaboratorEnvironment::~TElaboratorEnvironment() {
  elab_model_list_free(models);
  elab_model_list_free(second_models);
  model_name_table_free(model_names);
}

TOptimizerEnvironment::~TOptimizerEnvironment() {
  elab_model_list_free(models);
  elab_model_list_free(second_models);
  model_name_table_free(model_names);
  vfile_free(design_text);
}

namespace {

PhaseStandIn g_stand_ins[4] = {};

// The objects of the last run serve no later run: they go when the next run
// starts, or when the library is unloaded.
void release_last_run() {
  // Must come first: close_run_files finds the open files through run_environment, which is freed
  // and cleared just below.
  close_run_files();
  release_phase_models();
  free_environment(run_environment);
  run_environment = nullptr;
  delete parser_environment;
  parser_environment = nullptr;
  delete elaborator_environment;
  elaborator_environment = nullptr;
  delete optimizer_environment;
  optimizer_environment = nullptr;
  delete mapper_environment;
  mapper_environment = nullptr;
}

// At unload other units' state may already be gone: close the files and
// free the environment without going through them.
struct LastRunAtUnload {
  ~LastRunAtUnload() {
    if (TEnvironment* env = run_environment) {
      // log_file is set from options.log_file, so one of the two is picked: closing both would
      // close one stream twice.
      for (std::FILE* f : {env->log_file ? env->log_file : env->options.log_file, env->second_file})
        if (f) std::fclose(f);
      if (env->output_file && env->output_file != stdout) std::fclose(env->output_file);
      env->log_file = env->options.log_file = env->second_file = env->output_file = nullptr;
      free_environment(env);
      run_environment = nullptr;
    }
    delete parser_environment;
    delete elaborator_environment;
    delete optimizer_environment;
    delete mapper_environment;
  }
} g_last_run_at_unload;

// A run that ended early leaves its models and its gate network: they go
// now, not with the next run.
void release_run_design() {
  release_phase_models();
  if (run_environment) {
    ph_network_free(run_environment->gate_network);
    run_environment->gate_network = nullptr;
  }
}

bool stand_in(RunPhase phase) {
  PhaseStandIn s = g_stand_ins[int(phase)];
  if (s) s();
  return s != nullptr;
}

// An exception that is not the run's own end: reported as an internal error
// with the same clean-up as any failed run.
bool internal_failure(const char* what) {
  try {
    // The report is expected to end in ELongJmpException, which stops here because the caller
    // wants a plain false. With another exception the clean-up may not have run, so the files are
    // closed by hand.
    msg_internal_error(what, nullptr);
  } catch (const ELongJmpException&) {
  } catch (...) {
    close_run_files();
  }
  release_run_design();
  return false;
}

bool vendor_takes_edf(int vendor) {
  return vendor == VENDOR_ALTERA || vendor == VENDOR_VANTIS || vendor == VENDOR_MOTOROLA || vendor == VENDOR_ATMEL ||
         vendor == VENDOR_PHILIPS || vendor == VENDOR_ATMELPLD;
}

}  // namespace

TSynthesizer::~TSynthesizer() = default;

bool TSynthesizer::Run(int argc, char** argv) {
  try {
    // ELongJmpException derives from std::exception, so its handler must stand first; otherwise a
    // normal end with code 0 would be reported as an internal error.
    Phases(argc, argv);
  } catch (const ELongJmpException& e) {
    release_run_design();
    return e.ExitCode == 0;
  } catch (const std::exception& e) {
    return internal_failure(e.what());
  } catch (...) {
    return internal_failure("unknown exception");
  }
  return false;  // not reached: Finish always ends the run
}

void TSynthesizer::Phases(int argc, char** argv) {
  release_last_run();
  msg_run_start();
  design_name_.clear();

  TEnvironment* env = new_environment();
  // Set before init_environment runs, so that from here on close_run_files can reach the files of
  // this run.
  run_environment = env;
  init_environment(env, argc, argv);

  parser_environment = new TParserEnvironment;
  Setup();
  mem_release(env->spare_text);
  env->spare_text = save_string("");

  std::unique_ptr<TSymbolTable> symbols;
  if (!stand_in(RunPhase::Analyze)) {
    TParser parser;
    parser.Analyze();
    symbols.reset(parser.SymbolTable());
  }

  elaborator_environment = new TElaboratorEnvironment;
  std::unique_ptr<TBlifNetlist> netlist;
  // Elaboration starts the command packages and the run's release ends
  // them; a run that ends between the two ends them on its way out.
  struct PackagesUntilReleased {
    bool on = false;
    ~PackagesUntilReleased() {
      if (on) command_packages_end();
    }
  } packages;
  if (!stand_in(RunPhase::Elaborate)) {
    TElaborator elaborator(symbols.get());
    elaborator.Elaborate();
    packages.on = true;
    // Copied now, since ReleaseRun frees design_root before the caller can ask for DesignName.
    design_name_ = env->design_root ? env->design_root : "";
    netlist.reset(elaborator.GetNetlist());
  } else {
    // A stand-in leaves its models in the phase environment.
    design_name_ = env->design_root ? env->design_root : "";
    TElaboratorEnvironment* ee = elaborator_environment;
    netlist.reset(new TBlifNetlist(ee->total_size, ee->models, ee->second_models, ee->model_names));
  }

  optimizer_environment = new TOptimizerEnvironment;
  int result = 0;
  if (!stand_in(RunPhase::Optimize)) {
    TOptimizer optimizer(netlist.get());
    optimizer.Optimize();
    result = optimizer.Result();
  }

  mapper_environment = new TMapperEnvironment;
  if (!stand_in(RunPhase::Map)) {
    TMapper mapper(result);
    mapper.Run();
  }

  // ReleaseRun ends the packages itself. With the flag still set, the exception from Finish would
  // unwind through this scope and end them a second time.
  packages.on = false;
  ReleaseRun();
  Finish();
}

void TSynthesizer::Setup() {
  TEnvironment* env = run_environment;
  const SynthOptions& o = env->options;
  node_reset_counters();
  bdd_run_start();
  yylex_init();
  init_universal_types();
  env->pointer_table = hash_table_create(compare_pointer_keys, hash_pointer_key);
  env->string_table = hash_table_create(compare_string_keys, hash_string_key);
  env->log_file = o.log_file;
  // Borrowed: the list belongs to the options. ReleaseRun frees it once and clears both pointers.
  env->current_aliases = o.library_aliases;
  msg_setup(o);
  regs_set_options(o.ff_enable_option, o.latch_enable_option, o.look_through_option, o.latch_low_option,
                   o.tristate_high_option, o.tristate_low_option);
  set_mux_inference(o.mux_inference);
  elab_set_port_keep_mode(o.output_format == OUTPUT_XNF || o.output_format == OUTPUT_BLIF);
  yylex_set_trace(o.lexer_trace);
  infer_setup(o.module_style, o.ff_enable_option, o.part, o.vendor_code == VENDOR_LUCENT,
              o.vendor_code == VENDOR_ALTERA, vendor_takes_edf(o.vendor_code));
  env->pal_flag = o.cupl_flag && (o.output_format == OUTPUT_OABEL || o.output_format == OUTPUT_CUPL);
}

// The environment lives on until the next run starts, so a pointer is set to nil as soon as its
// memory goes; later clean-up then finds nothing to free twice.
void TSynthesizer::ReleaseRun() {
  TEnvironment* env = run_environment;
  SynthOptions& o = env->options;
  ph_network_free(env->gate_network);
  env->gate_network = nullptr;
  mem_release(env->design_root);
  env->design_root = nullptr;
  mem_release(env->library_dir);
  env->library_dir = nullptr;
  mem_release(o.output_name);
  o.output_name = nullptr;
  mem_release(o.part_name);
  o.part_name = nullptr;
  mem_release(o.last_file_name);
  o.last_file_name = nullptr;
  free_library_aliases(o.library_aliases);
  o.library_aliases = nullptr;
  env->current_aliases = nullptr;
  command_packages_end();
}

void TSynthesizer::Finish() {
  TEnvironment* env = run_environment;
  progress_set_position(10000);
  msg_print_totals();
  msg_print("no errors.\n");
  msg_print_compile_time();
  env->mem_high_mark = mem_peak_bytes();
  // A peak below the starting mark is reported as 0; the difference would wrap round in an
  // unsigned size.
  report_peak_memory(env->mem_high_mark > env->mem_start_mark ? env->mem_high_mark - env->mem_start_mark : 0);
  if (env->options.output_format == OUTPUT_EDIF) {
    if (env->options.vendor_code == VENDOR_ACTEL) run_actgen_macros();
    if (env->options.vendor_code == VENDOR_LUCENT) run_scuba_macros();
  }
  terminate_run(0);
}

void report_peak_memory(std::size_t bytes) {
  // Whole megabytes, then the rest in thousandths. For 1572864 bytes the shift by 20 gives 1; the
  // kilobytes are 1536, of which 1536 & 1023 = 512 remain, and 512 * 1000 >> 10 = 500, so it
  // prints 1.500. The remainder is at most 1023, which gives 999, so three digits suffice.
  msg_print_d("peak dynamic memory allocation = %d.", int(bytes >> 20));
  msg_print_d("%03d Mbyte.\n", int(((((bytes >> 10) & 1023) * 1000) >> 10)));
}

void set_phase_stand_in(RunPhase phase, PhaseStandIn stand_in) { g_stand_ins[int(phase)] = stand_in; }
