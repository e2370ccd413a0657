// vhdl_dump [OPTION]... FILE...
//
// Analyses the files as a run of netsmith does with the same options (-l
// library aliases, -e, ...), then prints the canonical text of every
// library the analysis holds (LibraryDump.h) on the standard output. The
// run's own texts (banner, reports) go to the standard error. Exit 0 when
// the analysis ended without a report, else 1 (and nothing on the standard
// output).
#include <cstdio>
#include <string>
#include <vector>

#include "CommandLine.h"
#include "Console.h"
#include "LibraryDump.h"
#include "frame/Netsmith.h"
#include "frame/syEnvironment.h"
#include "frame/sySynthesizer.h"
#include "frame/syTermination.h"
#include "vhdl/syParser.h"

namespace {

std::string g_dump;

void write_stderr(const char* text) { std::fputs(text, stderr); }

// The analysis phase of the run, followed by the dump and the release.
void analyse_and_dump() {
  TEnvironment* env = run_environment;
  env->options.analyze_only = 0;
  TParser parser;
  parser.AnalyzeFiles(env->argv, env->library_dir, env->options);
  msg_stop_on_errors();
  g_dump = librarydump::dump_libraries();
  free_design_library();
  terminate_run(0);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args{"-f", "xilinx", "-p", "4k", "-o", "-"};
  args.insert(args.end(), argv + 1, argv + argc);
  std::string bad;
  auto line = join_command_line(args, bad);
  if (argc < 2 || !line) {
    std::fputs("usage: vhdl_dump [OPTION]... FILE...\n", stderr);
    return 1;
  }
  platform_set_console_sink(write_stderr);
  set_phase_stand_in(RunPhase::Analyze, analyse_and_dump);
  int ok = WinMain(line->c_str());
  set_phase_stand_in(RunPhase::Analyze, nullptr);
  platform_set_console_sink(nullptr);
  if (ok != 1) return 1;
  std::fputs(g_dump.c_str(), stdout);
  return std::fflush(stdout) == 0 ? 0 : 1;
}
