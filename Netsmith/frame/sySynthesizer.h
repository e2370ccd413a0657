#pragma once
// One synthesis run: its setup, phases and finish, the peak-memory report,
// and the stand-ins a test can put in place of a phase.
#include <cstddef>
#include <string>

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

// Prints "peak dynamic memory allocation = %d.%03d Mbyte." for the bytes.
void report_peak_memory(std::size_t bytes);

// A test can put a stand-in in place of one phase of the run (analysis,
// elaboration, optimisation, mapping); nil restores the phase.
enum class RunPhase { Analyze, Elaborate, Optimize, Map };
using PhaseStandIn = void (*)();
void set_phase_stand_in(RunPhase phase, PhaseStandIn stand_in);
