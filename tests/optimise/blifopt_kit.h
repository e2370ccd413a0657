#pragma once
// Running blifopt from a test, and the bench circuits it runs on.
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "network_kit.h"
#include "tool_run.h"

namespace blifoptkit {

using toolrun::ToolRun;
using toolrun::slurp;

// Runs blifopt with the arguments, standard output and error to files.
inline ToolRun blifopt(const std::vector<std::string>& args, const std::string& scratch) {
  return toolrun::run_tool(BLIFOPT_EXE, args, scratch);
}

inline std::string last_line(const std::string& text) {
  std::string t = text;
  if (!t.empty() && t.back() == '\n') t.pop_back();
  return t.substr(t.rfind('\n') == std::string::npos ? 0 : t.rfind('\n') + 1);
}

inline bool exists(const std::string& name) { return access(name.c_str(), F_OK) == 0; }

// A bench file in the kit's subset: its ".wire_load_slope" lines go.
inline std::string kit_text(const std::string& name) {
  std::istringstream in(slurp(name));
  std::string text;
  for (std::string line; std::getline(in, line);)
    if (line.rfind(".wire_load_slope", 0) != 0) text += line + "\n";
  return text;
}

// Bench circuits of the kit's subset.
inline std::vector<std::string> bench_circuits() {
  std::vector<std::string> files;
  for (const char* folder : {"/blif-comb", "/blif-seq"}) {
    std::error_code error;
    for (auto& entry : std::filesystem::directory_iterator(std::string(SHARED_BENCH_DIR) + folder, error)) {
      if (entry.path().extension() != ".blif") continue;
      try {
        network_free(kit::read_blif(kit_text(entry.path())));
        files.push_back(entry.path());
      } catch (const std::exception&) {
      }
    }
  }
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace blifoptkit
