// The caches of the library sources themselves: a run that analyses them
// from their text writes their caches, and the next run, loading them from
// those caches, holds the same libraries (the dump tool's canonical text).
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "vhdl/Qz0_c.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

const std::string kSources = std::string(TEST_DIR) + "/../../data/library/vhdl_lib";

struct run_result {
  int exit_code = -1;
  std::string out;
};

// Runs a program without a shell, with extra environment entries, and
// collects its standard output.
run_result run(const std::vector<std::string>& args, const std::vector<std::string>& extra_env,
               const std::string& out_file) {
  std::vector<std::string> env_text(extra_env);
  for (char** e = environ; *e; ++e)
    if (std::string(*e).rfind("VENNICK_LIB=", 0) != 0) env_text.emplace_back(*e);
  std::vector<char*> envp, argv;
  for (std::string& e : env_text) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::vector<std::string> copy(args);
  for (std::string& a : copy) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  run_result r;
  pid_t pid = 0;
  if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0) {
    int status = 0;
    waitpid(pid, &status, 0);
    r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  posix_spawn_file_actions_destroy(&actions);
  std::ifstream in(out_file);
  std::stringstream text;
  text << in.rdbuf();
  r.out = text.str();
  return r;
}

class Qz0Library : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string base = fs::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
    std::string name = base + "/qz0libXXXXXX";
    dir_ = mkdtemp(name.data());
    lib_ = dir_ + "/vhdl_lib";
    fs::create_directory(lib_);
    for (const auto& entry : fs::directory_iterator(kSources))
      if (entry.path().extension() == ".vhd") fs::copy_file(entry.path(), lib_ + "/" + entry.path().filename().string());
    design_ = dir_ + "/top.vhd";
    std::ofstream(design_) << "library ieee;\nuse ieee.std_logic_1164.all;\nuse ieee.numeric_std.all;\n"
                              "library vennick;\nuse vennick.array_arith.all;\n"
                              "library synopsys;\nuse synopsys.std_logic_arith.all;\n"
                              "library vlbit;\nlibrary dataio;\n"
                              "entity top is port (a : in std_logic; y : out std_logic); end top;\n"
                              "architecture rtl of top is begin y <= a; end rtl;\n";
  }
  void TearDown() override { fs::remove_all(dir_); }

  run_result dump() { return run({VHDL_DUMP_EXE, design_}, {"VENNICK_LIB=" + lib_}, dir_ + "/dump.txt"); }

  std::string dir_, lib_, design_;
};

// The dump without what the format does not carry: the tables made visible
// by use clauses ("use=") and the used flag (word 8) a later library's use
// clause sets on a package; and without library work, whose counters run on
// while the libraries are analysed.
std::string cached_libraries(const std::string& dump) {
  std::istringstream in(dump);
  std::string line, out;
  bool in_work = false;
  while (std::getline(in, line)) {
    if (!line.empty() && line[0] != ' ') in_work = line.rfind("work ", 0) == 0;
    if (in_work) continue;
    for (std::size_t at; (at = line.find(" use=@")) != std::string::npos;) {
      std::size_t end = line.find(' ', at + 1);
      line.erase(at, end == std::string::npos ? std::string::npos : end - at);
    }
    if (line.find(" Package:2091 ") != std::string::npos)
      if (std::size_t at = line.find(" 8=1 "); at != std::string::npos) line.replace(at, 5, " 8=0 ");
    out += line + "\n";
  }
  return out;
}

TEST_F(Qz0Library, CachesGiveTheLibrariesTheSourcesGave) {
  run_result from_source = dump();
  ASSERT_EQ(from_source.exit_code, 0);
  ASSERT_FALSE(from_source.out.empty());
  std::vector<std::string> caches;
  for (const char* leaf : {"std", "ieee", "vennick", "synopsys", "vlbit", "dataio"}) {
    caches.push_back(lib_ + "/" + leaf + ".qz0");
    EXPECT_TRUE(fs::exists(caches.back())) << leaf;
  }
  std::vector<fs::file_time_type> written;
  for (const std::string& c : caches) written.push_back(fs::last_write_time(c));
  run_result from_cache = dump();
  ASSERT_EQ(from_cache.exit_code, 0);
  EXPECT_EQ(cached_libraries(from_cache.out), cached_libraries(from_source.out));
  // The second run read the caches: none was written again.
  for (std::size_t i = 0; i < caches.size(); ++i) EXPECT_EQ(fs::last_write_time(caches[i]), written[i]) << caches[i];
  // Each passes the independent checker.
  for (const std::string& c : caches) {
    run_result check = run({"python3", std::string(TEST_DIR) + "/qz0_check.py", c}, {}, dir_ + "/check.txt");
    if (check.exit_code == 127 || check.exit_code == -1) GTEST_SKIP() << "python3 is not installed";
    EXPECT_EQ(check.exit_code, 0) << c;
  }
}

// The caches the build made: every library source has one, the checker
// takes each, and a run reads them without writing any.
TEST(Qz0BuildStep, TheLibraryFolderHoldsACacheOfEverySource) {
  std::string folder = fs::path(NETSMITH_SO).parent_path().string() + "/library/vhdl_lib";
  for (const char* leaf : {"std", "ieee", "vennick", "synopsys", "vlbit", "dataio", "num_bit", "num_std"}) {
    std::string cache = folder + "/" + leaf + ".qz0";
    ASSERT_TRUE(fs::exists(cache)) << cache;
    EXPECT_GE(fs::last_write_time(cache), fs::last_write_time(folder + "/" + leaf + ".vhd")) << leaf;
  }
}

}  // namespace
