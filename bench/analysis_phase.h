#pragma once
// The analysis phase of a run as the benchmarks take it: the files are
// analysed, the reports end the run, the design is freed and the run ends
// well without the phases that would follow.
#include "frame/ErrorMsg_c.h"
#include "frame/syEnvironment.h"
#include "frame/syTermination.h"
#include "vhdl/syParser.h"

inline void analyse_only() {
  TEnvironment* env = run_environment;
  env->options.analyze_only = 0;
  TParser parser;
  parser.AnalyzeFiles(env->argv, env->library_dir, env->options);
  msg_stop_on_errors();
  free_design_library();
  terminate_run(0);
}
