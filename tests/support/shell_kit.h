#pragma once
// Fixture of the optimiser shell tests: the command packages started and
// ended around every test, the sink captured, and commands that record the
// words they receive.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "network_kit.h"
#include "optimise/Addcom_c.h"
#include "optimise/Com_line_c.h"
#include "optimise/Cube_set_c.h"

namespace shellkit {

using Words = std::vector<std::string>;

inline std::vector<Words>& recorded() {
  static std::vector<Words> calls;
  return calls;
}

inline int32_t record(network_record**, int32_t argc, char** argv) {
  recorded().emplace_back(argv, argv + argc);
  return 0;
}

inline int32_t record_and_fail(network_record** network, int32_t argc, char** argv) {
  record(network, argc, argv);
  return 1;
}

// A fresh folder under /tmp, removed with what it holds.
struct ScratchDir {
  std::string path;
  ScratchDir() {
    char pattern[] = "/tmp/shell_scratch_XXXXXX";
    if (mkdtemp(pattern)) path = pattern;
  }
  ~ScratchDir() {
    std::error_code error;
    if (!path.empty()) std::filesystem::remove_all(path, error);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
};

class ShellFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    recorded().clear();
    command_packages_init();
    com_register("echo", record, 0);
    com_register("fail", record_and_fail, 1);
    com_register("eliminate", record, 1);  // stands in for the real one
    sink.lines.clear();                       // its redefinition warning
  }
  void TearDown() override {
    network_free(network);
    command_packages_end();
    cover_work_state_reset();
  }
  int32_t run(const std::string& line) { return com_run_line(&network, line.c_str()); }

  kit::SinkCapture sink;
  network_record* network = nullptr;
};

}  // namespace shellkit
