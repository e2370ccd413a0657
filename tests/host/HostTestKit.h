#pragma once
// Helpers of the host stand-in's tests: scratch folders, files, running
// forgehost as a program, and a host made from a project text.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "ForgeHost.h"
#include "ProjectFile.h"

namespace hostkit {

namespace fs = std::filesystem;

// A fresh folder, removed with everything in it at the end of the test.
class TScratch {
 public:
  TScratch() {
    std::random_device rd;
    path_ = fs::temp_directory_path() / ("forgehost-test-" + std::to_string(getpid()) + "-" + std::to_string(rd()));
    fs::create_directories(path_);
  }
  ~TScratch() {
    std::error_code ec;
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path_, ec);
  }
  std::string operator/(const std::string& name) const { return (path_ / name).string(); }
  std::string str() const { return path_.string(); }

 private:
  fs::path path_;
};

inline void WriteFile(const std::string& path, const std::string& text) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

struct TRun {
  int Exit = -1;
  std::string Out, Err;
};

// Runs a program without a shell; standard input is /dev/null, so the host
// never prompts.
inline TRun Run(const std::vector<std::string>& args, const std::string& cwd = "") {
  TScratch io;
  std::string out = io / "out", err = io / "err";
  pid_t pid = fork();
  if (pid == 0) {
    int in = open("/dev/null", O_RDONLY);
    int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(in, 0);
    dup2(o, 1);
    dup2(e, 2);
    if (!cwd.empty() && chdir(cwd.c_str()) != 0) _exit(126);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  TRun r;
  r.Exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.Out = ReadFile(out);
  r.Err = ReadFile(err);
  return r;
}

// A project read from text as if it were the file path.
inline forgehost::TProjectData Project(const std::string& path, const std::string& text) {
  return forgehost::ParseProjectFile(path, text);
}

// A host over a project text whose file lies in folder; the host folder is
// folder too.
inline std::unique_ptr<forgehost::THost> Host(const std::string& folder, const std::string& text,
                                              forgehost::THostOptions options = {}) {
  if (options.HostFolder.empty()) options.HostFolder = folder;
  return std::make_unique<forgehost::THost>(Project(folder + "/p.json", text), options);
}

}  // namespace hostkit
