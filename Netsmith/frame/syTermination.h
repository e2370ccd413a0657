#pragma once
// How a run ends: the exception that carries its exit code out of every
// phase, and the routines that close the run's files and raise it.
#include <stdexcept>
#include <string>

// Thrown to end a run; ExitCode is the run's result (0: success).
class ELongJmpException : public std::runtime_error {
 public:
  ELongJmpException(const std::string& message, int exit_code) : std::runtime_error(message), ExitCode(exit_code) {}
  int ExitCode;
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
// Called with the exit code as a run ends; nothing to do here.
void exit_hook(int exit_code);
