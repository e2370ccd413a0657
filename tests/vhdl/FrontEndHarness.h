#pragma once
// Drives the front end through a whole run: analyse(files, options) runs
// the synthesiser on the files and returns the exit code and every
// diagnostic the host's callback received, each with the number of the
// message-table row its text matches. The analysis phase runs through
// `analysis_driver` until the run's own analysis replaces it.
#include <cstring>
#include <regex>
#include <string>
#include <vector>

#include "frame/ErrorMsg_c.h"
#include "frame/Netsmith.h"
#include "frame/syEnvironment.h"
#include "frame/sySynthesizer.h"
#include "vhdl/Lex_c.h"

namespace frontend {

struct diagnostic {
  std::string kind;  // "[Error]", "[Warning]", "[Hint]"
  int number;        // 0 when no table row matches (the closing "... exiting" line)
  std::string text, file;
  int line;
};

struct analysis_result {
  int exit_code;
  std::vector<diagnostic> diagnostics;
  // The diagnostics that carry a number, in order.
  std::vector<int> numbers() const {
    std::vector<int> n;
    for (const diagnostic& d : diagnostics)
      if (d.number) n.push_back(d.number);
    return n;
  }
};

// The number of the table row whose text (with %s standing for any text)
// is the whole message; 0 when none is.
inline int message_number_of(const std::string& text) {
  static const std::vector<std::pair<int, std::regex>> patterns = [] {
    std::vector<std::pair<int, std::regex>> p;
    for (const message_entry* e = message_table; e->number; ++e) {
      std::string re;
      for (const char* c = e->text; *c; ++c) {
        if (c[0] == '%' && c[1] == 's') {
          re += "(.*)";
          ++c;
        } else if (std::strchr("\\^$.|?*+()[]{}", *c)) {
          re += '\\';
          re += *c;
        } else {
          re += *c;
        }
      }
      p.emplace_back(e->number, std::regex(re));
    }
    return p;
  }();
  for (const auto& [number, re] : patterns)
    if (std::regex_match(text, re)) return number;
  return 0;
}

inline std::vector<diagnostic>& captured() {
  static std::vector<diagnostic> list;
  return list;
}

inline void capture(const char* kind, const char* text, int32_t line, const char* file) {
  captured().push_back({kind, message_number_of(text), text, file ? file : "", line});
}

// What is built of the analysis: every input file of the run is lexed to
// its end, so lexical reports arrive as the analysis will give them.
inline void lex_input_files() {
  TEnvironment* env = run_environment;
  for (int i = env->options.first_file; i <= env->options.last_file && i < env->argc; ++i) {
    yylex_push_file(env->argv[i]);
    while (yylex() > 0) {
    }
    yylex_pop_file();
  }
}

// The analysis of a run until the front end's own phase object exists
// (nil: the run's own phase).
inline PhaseStandIn& analysis_driver() {
  static PhaseStandIn driver = lex_input_files;
  return driver;
}

// Options without a target get "-f xilinx -p 4k" in front.
inline analysis_result analyse(const std::vector<std::string>& files, const std::string& options = "") {
  std::string command = (" " + options).find(" -f") == std::string::npos ? "-f xilinx -p 4k " + options : options;
  for (const std::string& f : files) command += " \"" + f + "\"";
  captured().clear();
  qzNetsmith_SetCallback_ErrorMesssage(capture);
  set_phase_stand_in(RunPhase::Analyze, analysis_driver());
  // The front end is what these runs look at: the optimiser and the mapper,
  // which need elaborated models, stand aside.
  set_phase_stand_in(RunPhase::Optimize, [] {});
  set_phase_stand_in(RunPhase::Map, [] {});
  int ok = WinMain(command.c_str());
  set_phase_stand_in(RunPhase::Analyze, nullptr);
  set_phase_stand_in(RunPhase::Optimize, nullptr);
  set_phase_stand_in(RunPhase::Map, nullptr);
  qzNetsmith_SetCallback_ErrorMesssage(nullptr);
  take_design_name();
  return {ok == 1 ? 0 : 1, captured()};
}

}  // namespace frontend
