// elabdump [--no-share] [--operator-models] [OPTION]... FILE...
//
// Runs netsmith with the options and files given, the optimisation and
// mapping phases left out, and prints what the elaboration handed on: for
// each model of the second list (the top model first) its header text, its
// body text and a line ".end", then the same for the models marked
// "ungroup", then the design attributes in list order, one a line:
// "attribute <name or -> <kind> <value>". The run's own texts go to the
// standard error. Without VENNICK_LIB the library folder of the build is
// used. Exit 0 when the run ended without a report, else 1 (and
// nothing on the standard output). --no-share leaves every operator of a
// process unshared; --operator-models appends the gate-level models of the
// run's operator instances, so the output is one whole BLIF design.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "CommandLine.h"
#include "Console.h"
#include "elaborate/Alu_ops_c.h"
#include "elaborate/rshare_c.h"
#include "elaborate/syElaborator.h"
#include "frame/MemManage.h"
#include "frame/Netsmith.h"
#include "frame/ST.h"
#include "frame/VirtualFile.h"
#include "frame/syEnvironment.h"
#include "frame/syPhaseEnvironments.h"
#include "frame/sySynthesizer.h"
#include "netlist/DesignAttribute.h"

namespace {

std::string g_dump;
bool g_operator_models;

void write_stderr(const char* text) { std::fputs(text, stderr); }

void dump_text(virtual_file_type* file) {
  virtual_file_type* copy = vfile_dup(file);
  for (std::string line; vfile_get_line(copy, line) == 0;) g_dump += line + "\n";
  vfile_free(copy);
}

void dump_models(const elab_model* list) {
  for (const elab_model* m = list; m; m = m->next) {
    dump_text(m->header);
    dump_text(m->body);
    g_dump += ".end\n";
  }
}


// In place of the optimiser: what it would receive.
void dump_elaboration() {
  const TElaboratorEnvironment* e = elaborator_environment;
  dump_models(e->second_models);
  dump_models(e->models);
  for (const DesignAttribute* a = run_environment->design_attributes; a; a = a->next)
    g_dump += std::string("attribute ") + (a->name ? a->name : "-") + " " + std::to_string(a->kind) + " " +
              a->value + "\n";
  if (g_operator_models) {
    virtual_file_type* models = vfile_create();
    write_alu_models(run_environment->string_table, models, 0, 0);
    dump_text(models);
    vfile_free(models);
  }
  // The optimiser this run stands in for would free them.
  free_operator_models(run_environment);
}

void no_mapping() {}


}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  while (!args.empty() && (args[0] == "--no-share" || args[0] == "--operator-models")) {
    if (args[0] == "--no-share") rshare_set_enabled(false);
    else g_operator_models = true;
    args.erase(args.begin());
  }
  std::string bad;
  auto line = join_command_line(args, bad);
  if (args.empty() || !line) {
    std::fputs("usage: elabdump [--no-share] [--operator-models] [OPTION]... FILE...\n", stderr);
    return 1;
  }
  setenv("VENNICK_LIB", LIBRARY_FOLDER, 0);
  platform_set_console_sink(write_stderr);
  set_phase_stand_in(RunPhase::Optimize, dump_elaboration);
  set_phase_stand_in(RunPhase::Map, no_mapping);
  int ok = WinMain(line->c_str());
  set_phase_stand_in(RunPhase::Optimize, nullptr);
  set_phase_stand_in(RunPhase::Map, nullptr);
  platform_set_console_sink(nullptr);
  if (ok != 1) return 1;
  std::fputs(g_dump.c_str(), stdout);
  return std::fflush(stdout) == 0 ? 0 : 1;
}
