// qz0_build FOLDER DESIGN
//
// Writes the compiled caches of the library sources in FOLDER: DESIGN's
// library clauses load (and so cache) the libraries a clause can load, and
// the compiled-only sources, which a run only reads from their caches, are
// analysed from their text here and cached. Exit 0 when every source
// analysed without a report and every source has its cache, else 1 (the
// build stops).
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "CommandLine.h"
#include "Console.h"
#include "frame/MemManage.h"
#include "frame/ErrorMsg_c.h"
#include "frame/Netsmith.h"
#include "frame/syEnvironment.h"
#include "frame/sySynthesizer.h"
#include "frame/syTermination.h"
#include "vhdl/Qz0_c.h"
#include "vhdl/Symtab_c.h"
#include "vhdl/library_c.h"
#include "vhdl/syParser.h"

namespace {

void write_stderr(const char* text) { std::fputs(text, stderr); }

// A compiled-only source into the library named after it.
void cache_compiled_only(const char* leaf, const char* library_name) {
  std::string path = library_folder_file(leaf);
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  if (!in) {
    msg_error_ss(0, 162, "read", path.c_str(), nullptr);
    return;
  }
  std::string body = text.str();
  vhdl_symbol* library = scope_declare(library_name);
  library->kind = SK_LIBRARY;
  auto* std_cell = static_cast<library_name_cell*>(mem_alloc_array(1, sizeof(library_name_cell)));
  std_cell->name = save_string("std");
  library->library.used = std_cell;
  library_load_text(path.c_str(), body.c_str(), body.size(), library, nullptr);
  msg_stop_on_errors();
  library_cache_write(library, path.c_str(), nullptr, QZ0_FORMAT_VERSION);
}

void analyse_and_cache() {
  TEnvironment* env = run_environment;
  env->options.analyze_only = 0;
  TParser parser;
  parser.AnalyzeFiles(env->argv, env->library_dir, env->options);
  msg_stop_on_errors();
  cache_compiled_only("num_bit.vhd", "num_bit");
  cache_compiled_only("num_std.vhd", "num_std");
  free_design_library();
  terminate_run(0);
}

// A source whose content the records cannot hold gets no cache and no
// report: the build must not pass over it.
bool every_source_cached(const char* folder) {
  bool all = true;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    const std::filesystem::path& source = entry.path();
    if (source.extension() != ".vhd") continue;
    std::filesystem::path cache = source;
    cache.replace_extension(".qz0");
    if (std::filesystem::is_regular_file(cache, error)) continue;
    std::fprintf(stderr, "qz0_build: no cache was written for %s\n", source.c_str());
    all = false;
  }
  return all && !error;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: qz0_build FOLDER DESIGN\n", stderr);
    return 1;
  }
  setenv("VENNICK_LIB", argv[1], 1);
  std::vector<std::string> args{"-f", "xilinx", "-p", "4k", "-o", "-", argv[2]};
  std::string bad;
  auto line = join_command_line(args, bad);
  if (!line) {
    std::fprintf(stderr, "qz0_build: cannot pass %s\n", bad.c_str());
    return 1;
  }
  platform_set_console_sink(write_stderr);
  set_phase_stand_in(RunPhase::Analyze, analyse_and_cache);
  int ok = WinMain(line->c_str());
  set_phase_stand_in(RunPhase::Analyze, nullptr);
  platform_set_console_sink(nullptr);
  return ok == 1 && every_source_cached(argv[1]) ? 0 : 1;
}
