#pragma once
// Whole runs of the synthesiser with the real analysis phase, in a scratch
// folder and with a library folder of the test's choosing.
#include <stdlib.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "FrontEndHarness.h"
#include "FrontTestSupport.h"

namespace wholerun {

namespace fs = std::filesystem;

inline std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void write_file(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

inline const std::string kLibraryFolder = fs::path(NETSMITH_SO).parent_path().string() + "/library/vhdl_lib";

// A scratch folder that is the current folder while it lives.
struct Scratch {
  std::string path;
  fs::path before = fs::current_path();
  Scratch() {
    char name[] = "/tmp/analysisXXXXXX";
    path = mkdtemp(name);
    fs::current_path(path);
  }
  ~Scratch() {
    fs::current_path(before);
    fs::remove_all(path);
  }
  std::string operator/(const std::string& leaf) const { return path + "/" + leaf; }
};

// VENNICK_LIB for the life of the object.
struct LibraryVariable {
  std::string saved;
  bool had;
  explicit LibraryVariable(const std::string& folder) {
    const char* v = std::getenv("VENNICK_LIB");
    had = v != nullptr;
    if (had) saved = v;
    setenv("VENNICK_LIB", folder.c_str(), 1);
  }
  ~LibraryVariable() {
    if (had) setenv("VENNICK_LIB", saved.c_str(), 1);
    else unsetenv("VENNICK_LIB");
  }
};

// A whole run with the real analysis phase; `printed` is what the run
// printed (banner, progress, reports, totals).
struct RunResult {
  frontend::analysis_result result;
  std::string printed;
};

inline RunResult run(const std::vector<std::string>& files, const std::string& options) {
  fronttest::Sink sink;
  PhaseStandIn before = frontend::analysis_driver();
  frontend::analysis_driver() = nullptr;
  RunResult r{frontend::analyse(files, options), ""};
  frontend::analysis_driver() = before;
  r.printed = sink.text;
  return r;
}

inline bool printed_line(const RunResult& r, const std::string& line) {
  return ("\n" + r.printed).find("\n" + line + "\n") != std::string::npos;
}

struct CommandResult {
  int status;  // -1 when the command did not exit (a signal)
  std::string out;
};

// The netsmith command in the scratch folder with VENNICK_LIB unset, so
// that it finds the library folder beside the library.
inline CommandResult netsmith(const Scratch& dir, const std::string& arguments) {
  std::string out = dir / "out.txt";
  std::string command = "cd " + dir.path + " && env -u VENNICK_LIB " + NETSMITH_EXE + " " + arguments + " > " + out;
  int status = std::system(command.c_str());
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, read_file(out)};
}

}  // namespace wholerun
