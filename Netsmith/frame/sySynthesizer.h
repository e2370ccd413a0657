#pragma once
// One synthesis run, its phase objects and the exception that ends it.
#include <cstdint>
#include <stdexcept>
#include <string>

struct hash_table;
struct virtual_file_type;

class ELongJmpException : public std::runtime_error {
 public:
  ELongJmpException(const std::string& message, int exit_code) : std::runtime_error(message), ExitCode(exit_code) {}
  int ExitCode;
};

// The elaborated design handed from elaboration to the optimiser; it does
// not own what it holds.
class TBlifNetlist {
 public:
  TBlifNetlist(int32_t size, void* models, void* second_models, hash_table* names)
      : size_(size), models_(models), second_models_(second_models), names_(names) {}
  void Unpack(int32_t& size, void*& models, void*& second_models, hash_table*& names) const {
    size = size_;
    models = models_;
    second_models = second_models_;
    names = names_;
  }

 private:
  int32_t size_;
  void* models_;
  void* second_models_;
  hash_table* names_;
};

// Marks the analysis phase.
class TParserEnvironment {};

class TElaboratorEnvironment {
 public:
  int32_t total_size = 0;
  void* models = nullptr;
  void* second_models = nullptr;
  hash_table* model_names = nullptr;
};

class TOptimizerEnvironment {
 public:
  int32_t total_size = 0;
  void* models = nullptr;
  void* second_models = nullptr;
  hash_table* model_names = nullptr;
  virtual_file_type* design_text = nullptr;
};

class TMapperEnvironment {};

// The phase objects of the current (or last) run.
extern TParserEnvironment* parser_environment;
extern TElaboratorEnvironment* elaborator_environment;
extern TOptimizerEnvironment* optimizer_environment;
extern TMapperEnvironment* mapper_environment;

class TSynthesizer {
 public:
  TSynthesizer() = default;
  ~TSynthesizer();
  TSynthesizer(const TSynthesizer&) = delete;
  TSynthesizer& operator=(const TSynthesizer&) = delete;

  // The whole run; true when it ended with exit code 0. Nothing else leaves
  // it: any other exception ends the run as an internal error.
  bool Run(int argc, char** argv);
  // Design-root name of the run, empty until elaboration has finished.
  const std::string& DesignName() const { return design_name_; }

  void Setup();
  void ReleaseRun();
  [[noreturn]] void Finish();

 private:
  void Phases(int argc, char** argv);
  std::string design_name_;
};

// Ends the run with the exit code: closes the log, the second text file and
// a partly written output file (deleting it), the lexer's files; never
// returns.
[[noreturn]] void terminate_run(int exit_code);
// Closes the run's files as terminate_run does, without raising.
void close_run_files();
// Ends the run with exit code 1 and the given text; the run's files are
// closed too, so no partial output survives.
[[noreturn]] void raise_fatal_text(const char* text);

// Lets the host process its pending window messages. Nothing unless the host
// installs a pump: one predictable branch.
using MessagePumpProc = void (*)();
extern MessagePumpProc message_pump_proc;
inline void message_pump() {
  if (message_pump_proc) [[unlikely]]
    message_pump_proc();
}
void set_message_pump(MessagePumpProc pump);

// Progress on a scale of 10000; nothing is shown.
int progress_begin(int scale);
int progress_set_position(int position);
void progress_step(int amount);
void exit_hook(int exit_code);

// Prints "peak dynamic memory allocation = %d.%03d Mbyte." for the bytes.
void report_peak_memory(std::size_t bytes);

// A test can put a stand-in in place of one phase of the run (analysis,
// elaboration, optimisation, mapping); nil restores the phase.
enum class RunPhase { Analyze, Elaborate, Optimize, Map };
using PhaseStandIn = void (*)();
void set_phase_stand_in(RunPhase phase, PhaseStandIn stand_in);
