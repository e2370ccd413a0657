/*
 * Creates, fills and releases the record that holds the state of one run. Filling follows a fixed
 * order: the module-wide state of the readers and writers is reset, argument files are expanded,
 * the option scan fills the options, and a few options are then copied into fields of their own.
 * Releasing frees the strings, lists and texts the record still points to, so code that hands one
 * of them on must clear its pointer first.
 */
#include "frame/syEnvironment.h"

#include <cstring>
#include <new>

#include "frame/MemManage.h"
#include "frame/ST.h"
#include "frame/VirtualFile.h"
#include "frame/syOptions.h"
#include "netlist/DesignAttribute.h"
#include "netlist/RD_util_c.h"
#include "netlist/edif_lib_c.h"
#include "netlist/wr_edif_c.h"

TEnvironment* run_environment = nullptr;

namespace {

void free_alias(library_alias* alias) {
  for (library_alias_file* f = alias->files; f;) {
    library_alias_file* next = f->next;
    mem_release(f->file_name);
    mem_release(f);
    f = next;
  }
  mem_release(alias->library_name);
  mem_release(alias);
}

}  // namespace

TEnvironment* new_environment() {
  void* block = mem_alloc_array(1, sizeof(TEnvironment));
  // Value-initialised: every field zero, as the block already is.
  return new (block) TEnvironment();
}

void free_operator_models(TEnvironment* env) {
  hash_table* table = env ? env->string_table : nullptr;
  if (!table) return;
  hash_generator* gen = hash_gen_start(table);
  char* key = nullptr;
  void* value = nullptr;
  while (hash_gen_next(gen, &key, &value)) {
    // The key decides whether the value is a text to free, so it is tested before it is released;
    // values under other keys are not freed here.
    if (std::strncmp(key, "_ROM_", 5) == 0) vfile_free(static_cast<virtual_file_type*>(value));
    mem_release(key);
  }
  hash_gen_free(gen);
  hash_table_free(table);
  env->string_table = nullptr;
}

void free_environment(TEnvironment* env) {
  if (!env) return;
  SynthOptions& o = env->options;
  for (char* text : {env->library_dir, env->spare_text, env->design_root, env->output_file_name, o.output_name,
                     o.last_file_name, o.entity, o.architecture, o.part_name, o.vector_file_name})
    mem_release(text);
  free_library_aliases(o.library_aliases);
  design_attribute_free(env->design_attributes);
  vfile_free(env->opt_text);
  vfile_free(env->opt_result);
  hash_table_free(env->pointer_table);
  // A run that ends before the optimiser leaves its operator models here.
  free_operator_models(env);
  if (env->argv_owned) free_arg_vector(env->argc, env->argv);
  mem_release(env);
}

void init_environment(TEnvironment* env, int count, char** vector) {
  env->design_units = nullptr;
  env->report_counter = env->stop_on_report = env->lut_style_copy = 0;
  env->output_file = env->log_file = env->second_file = nullptr;
  env->analysis_mode = 1;
  env->reset_polarity = env->preset_polarity = 0;
  env->version_text = synth_version_text;
  env->notice_text = synth_notice_text;

  synth_getopt_reset();
  wr_edif_reset_globals();
  rd_util_reset_globals();
  edif_lib_reset_globals();

  // Filled to the last byte with no closing NUL, so it must be used with a length.
  std::memset(env->blanks, ' ', sizeof env->blanks);
  // Holds only until the scan is done; the level from the options then replaces it.
  env->optimise_level = 5;
  env->mem_start_mark = mem_bytes_in_use();
  env->mem_high_mark = 0;
  mem_reset_peak();

  int owned = 0;
  int n = count;
  char** v = expand_arg_file(count, vector, n, owned);
  // Recorded before the scan, so that free_environment finds an expanded vector even if
  // process_command_line ends the run.
  env->argv = v;
  env->argc = n;
  env->argv_owned = owned;

  env->library_dir = process_command_line(n, v, env->options, 40, BuildDateText(), synth_version_text);

  env->optimise_level = env->options.optimise_level;
  env->vendor_flag_copy = env->options.latch_clock_flag;
  env->lut_style_copy = env->options.lut_style;
  env->gate_network = nullptr;
}

void free_library_aliases(library_alias* list) {
  while (list) {
    library_alias* next = list->next;
    free_alias(list);
    list = next;
  }
}
