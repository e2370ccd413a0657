#pragma once
// Helpers of the run-time tests: a private temporary folder, a capturing
// message sink, a diagnostic callback that records, whole-file reads.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "frame/MessageSink.h"
#include "frame/Netsmith.h"

namespace runtest {

inline std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void write_file(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

inline bool file_exists(const std::string& path) { return std::filesystem::exists(path); }

// A shell command's exit status (-1 when it did not exit) and what it wrote
// to the pipe.
struct CommandResult {
  int status;
  std::string out;
};

inline CommandResult run_shell(const std::string& command) {
  CommandResult r{-1, ""};
  std::FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return r;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) r.out.append(buffer, n);
  int status = pclose(pipe);
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

// A design that a whole run analyses and elaborates without a report: its
// one output is driven by its default value.
constexpr const char* kTopDesign = "entity top is\n  port (z : out bit);\nend;\narchitecture a of top is\nbegin\nend;\n";

struct TempDir {
  std::string path;
  TempDir() {
    char name[] = "/tmp/nstestXXXXXX";
    path = mkdtemp(name);
  }
  ~TempDir() { std::filesystem::remove_all(path); }
  std::string operator/(const std::string& leaf) const { return path + "/" + leaf; }
};

// Runs with the working directory changed, restoring it afterwards.
struct InDirectory {
  std::filesystem::path before = std::filesystem::current_path();
  explicit InDirectory(const std::string& dir) { std::filesystem::current_path(dir); }
  ~InDirectory() { std::filesystem::current_path(before); }
};

struct CapturingSink : TMessageSink {
  std::string text;
  std::vector<std::string> lines;
  CapturingSink() { message_sink = this; }
  ~CapturingSink() override { message_sink = nullptr; }
  void AddLine(const char* line) override {
    text += line;
    lines.push_back(line);
  }
};

struct HostReport {
  std::string kind, msg, file;
  int line;
};

inline std::vector<HostReport>& host_reports() {
  static std::vector<HostReport> reports;
  return reports;
}

inline void record_report(const char* kind, const char* msg, int32_t line, const char* file) {
  host_reports().push_back({kind, msg, file, line});
}

// Installs the recording callback for the scope.
struct RecordingCallback {
  RecordingCallback() {
    host_reports().clear();
    qzNetsmith_SetCallback_ErrorMesssage(record_report);
  }
  ~RecordingCallback() { qzNetsmith_SetCallback_ErrorMesssage(nullptr); }
};

}  // namespace runtest
