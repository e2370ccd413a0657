#pragma once
// One synthesis run and the exception that ends it.
#include <stdexcept>
#include <string>

class ELongJmpException : public std::runtime_error {
 public:
  ELongJmpException(const std::string& message, int exit_code) : std::runtime_error(message), ExitCode(exit_code) {}
  int ExitCode;
};

class TSynthesizer {
 public:
  // The whole run; true when it ended with exit code 0.
  bool Run(int argc, char** argv);
  // Design-root name of the run, empty until elaboration has finished.
  const std::string& DesignName() const { return design_name_; }

 private:
  std::string design_name_;
};

// Ends the run with the exit code; never returns.
[[noreturn]] void terminate_run(int exit_code);
// Ends the run with exit code 1 and the given text, closing nothing.
[[noreturn]] void raise_fatal_text(const char* text);
