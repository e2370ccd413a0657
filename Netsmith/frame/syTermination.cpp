#include "frame/syTermination.h"

#include <sys/stat.h>

#include <cstdio>

#include "frame/ErrorMsg_c.h"
#include "frame/Files.h"
#include "frame/syEnvironment.h"
#include "vhdl/Lex_c.h"

void close_run_files() {
  TEnvironment* env = run_environment;
  if (!env) {
    remove_side_files();
    return;
  }
  std::FILE* log = env->log_file ? env->log_file : env->options.log_file;
  if (log) std::fclose(log);
  env->log_file = env->options.log_file = nullptr;
  msg_set_log(nullptr);
  if (env->second_file) std::fclose(env->second_file);
  env->second_file = nullptr;
  if (env->output_file) {
    // A netlist the writer has not finished never survives the run.
    if (env->output_file != stdout) {
      std::fclose(env->output_file);
      // Only a file the run wrote goes: an output named /dev/full or a pipe
      // is not the run's to delete.
      struct stat info {};
      if (env->output_file_name && ::stat(env->output_file_name, &info) == 0 && S_ISREG(info.st_mode))
        std::remove(env->output_file_name);
    }
    env->output_file = nullptr;
  }
  // Side files of an unfinished output go with it.
  remove_side_files();
  yylex_close_all();
}

void terminate_run(int exit_code) {
  close_run_files();
  exit_hook(exit_code);
  throw ELongJmpException("Byebye", exit_code);
}

void raise_fatal_text(const char* text) {
  close_run_files();
  throw ELongJmpException(text ? text : "", 1);
}

void exit_hook(int) {}
