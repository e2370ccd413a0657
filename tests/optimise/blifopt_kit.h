#pragma once
// Running blifopt from a test, and the bench circuits it runs on.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "network_kit.h"

extern char** environ;

namespace blifoptkit {

struct ToolRun {
  int exit_code = -1;
  std::string out, err;
};

inline std::string slurp(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Runs blifopt with the arguments, standard output and error to files.
inline ToolRun blifopt(const std::vector<std::string>& args, const std::string& scratch) {
  std::string out = scratch + "/stdout", err = scratch + "/stderr";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::vector<std::string> words{BLIFOPT_EXE};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  ToolRun run;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
    int status = 0;
    waitpid(pid, &status, 0);
    run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  posix_spawn_file_actions_destroy(&actions);
  run.out = slurp(out);
  run.err = slurp(err);
  return run;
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
