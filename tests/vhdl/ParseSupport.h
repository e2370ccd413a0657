#pragma once
// Parsing files in the parser tests: a fixture that parses one file with a
// fresh lexer and gives the outcome, and the analysis of a whole run that
// parses its input files in parse-only mode.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "FrontEndHarness.h"
#include "FrontTestSupport.h"
#include "vhdl/Lex_c.h"
#include "vhdl/y_tab_c.h"

namespace parsetest {

// The analysis of a run until the front end's own phase object exists:
// every input file is parsed with no-op actions.
inline void parse_input_files() {
  TEnvironment* env = run_environment;
  // The mode comes back also when a syntax error ends the run.
  struct mode_kept {
    parse_mode before = yyparse_mode();
    ~mode_kept() { yyparse_set_mode(before); }
  } kept;
  yyparse_set_mode(parse_mode::parse_only);
  for (int i = env->options.first_file; i <= env->options.last_file && i < env->argc; ++i) {
    yylex_push_file(env->argv[i]);
    yyparse();
    yylex_pop_file();
  }
}

// A whole run of the command line "-a" and the files, parsing them.
inline frontend::analysis_result parse_run(const std::vector<std::string>& files) {
  frontend::analysis_driver() = parse_input_files;
  frontend::analysis_result r = frontend::analyse(files, "-a");
  frontend::analysis_driver() = frontend::lex_input_files;
  return r;
}

struct outcome {
  bool accepted;          // yyparse returned 0 and the run did not end
  std::vector<int> reports;  // message numbers printed, in order
  std::string printed;
};

class ParseFixture : public fronttest::FrontState {
 protected:
  void SetUp() override {
    FrontState::SetUp();
    char name[] = "/tmp/parsetestXXXXXX";
    dir_ = mkdtemp(name);
    yyparse_set_mode(parse_mode::parse_only);
    yylex_init();
  }
  void TearDown() override {
    yylex_close_all();
    yyparse_set_mode(parse_mode::build);
    std::filesystem::remove_all(dir_);
    FrontState::TearDown();
  }
  std::string file(const std::string& leaf, const std::string& text) {
    std::string path = dir_ + "/" + leaf;
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  // Parses one file; a run that ended in an earlier parse left its files open.
  outcome parse_file(const std::string& path) {
    sink_.text.clear();
    reset_reports();
    yylex_close_all();
    bool accepted = false;
    try {
      yylex_push_file(path.c_str());
      accepted = yyparse() == 0;
      yylex_pop_file();
    } catch (const ELongJmpException&) {
      yylex_close_all();
    }
    return {accepted, reported(), sink_.text};
  }
  outcome parse_text(const std::string& text) { return parse_file(file("t.vhd", text)); }
  // The numbers of the reports printed so far (a long line wraps after "#").
  std::vector<int> reported() const {
    static const std::regex report(" #\\s+(\\d{3}):\\s");
    std::vector<int> numbers;
    for (std::sregex_iterator i(sink_.text.begin(), sink_.text.end(), report), end; i != end; ++i)
      numbers.push_back(std::stoi((*i)[1]));
    return numbers;
  }
  std::string dir_;
};

}  // namespace parsetest
