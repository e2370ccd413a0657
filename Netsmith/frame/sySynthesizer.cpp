#include "frame/sySynthesizer.h"

bool TSynthesizer::Run(int argc, char** argv) {
  (void)argc;
  (void)argv;
  try {
    // The phases (environment, analysis, elaboration, optimisation,
    // mapping) join here as they are built.
    terminate_run(0);
  } catch (const ELongJmpException& e) {
    return e.ExitCode == 0;
  }
}

void terminate_run(int exit_code) { throw ELongJmpException("Byebye", exit_code); }

void raise_fatal_text(const char* text) { throw ELongJmpException(text ? text : "", 1); }
