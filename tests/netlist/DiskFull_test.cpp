// A write error while writing the netlist ends the run as a full disk does
// and leaves no partly written file; a device named as output is left alone.
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "NetlistTestKit.h"
#include "frame/Files.h"
#include "frame/syEnvironment.h"
#include "frame/syTermination.h"
#include "netlist/WR_blif_c.h"
#include "network/Latch_c.h"
#include "network/syLogicNetwork.h"

namespace {

struct TempDir {
  std::string path;
  TempDir() {
    char name[] = "/tmp/nlwriteXXXXXX";
    path = mkdtemp(name);
  }
  ~TempDir() { std::filesystem::remove_all(path); }
};

// A chain of n two-input nodes: some kilobytes of BLIF.
std::string chain_blif(int n) {
  std::string text = ".model chain\n.inputs x0 y\n.outputs out\n";
  for (int i = 1; i <= n; ++i) text += ".names x" + std::to_string(i - 1) + " y x" + std::to_string(i) + "\n10 1\n";
  return text + ".names x" + std::to_string(n) + " out\n1 1\n.end\n";
}

// Runs Write_Blif into the run's output file; true when the run ended with
// code 1 and "Disk is full".
bool write_as_run_output(std::FILE* file, const std::string& name, network_record* network) {
  TEnvironment* previous = run_environment;
  TEnvironment* env = new_environment();
  run_environment = env;
  env->output_file = file;
  env->output_file_name = save_string(name.c_str());
  kit::SinkCapture sink;
  auto* object = new TLogicNetwork(network);
  bool ended = false;
  try {
    Write_Blif(file, object, 0, 0);
  } catch (const ELongJmpException& e) {
    std::string all;
    for (auto& line : sink.lines) all += line;
    ended = e.ExitCode == 1 && all.find("Disk is full") != std::string::npos;
  }
  object->SetNetwork(nullptr);
  object->Release();
  if (env->output_file == file) std::fclose(file);
  env->output_file = nullptr;
  run_environment = previous;
  free_environment(env);
  return ended;
}

TEST(DiskFull, AWriteErrorOnTheOutputFileLeavesNoFile) {
  TempDir dir;
  std::string path = dir.path + "/out.blif";
  std::fflush(nullptr);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The file may not grow past 4 KiB: the write fails as on a full disk.
    signal(SIGXFSZ, SIG_IGN);
    rlimit limit{4096, 4096};
    setrlimit(RLIMIT_FSIZE, &limit);
    network_record* network = kit::read_blif(chain_blif(2000));
    std::FILE* file = open_output_file(path.c_str());
    bool ended = write_as_run_output(file, path, network);
    _exit(ended ? 0 : 3);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the run did not end with Disk is full";
  EXPECT_FALSE(std::filesystem::exists(path)) << "a partial netlist was left";
}

TEST(DiskFull, AFullDeviceNamedAsOutputEndsTheRunAndStays) {
  TempDir dir;
  // A private copy of /dev/full, so that nothing shared is at stake.
  std::string device = dir.path + "/full";
  if (mknod(device.c_str(), S_IFCHR | 0600, makedev(1, 7)) != 0) GTEST_SKIP() << "cannot make a device node here";
  std::FILE* file = std::fopen(device.c_str(), "wb");
  ASSERT_NE(file, nullptr);
  nltest::Network network = nltest::net(chain_blif(3));
  EXPECT_TRUE(write_as_run_output(file, device, network.get()));
  struct stat info {};
  EXPECT_EQ(stat(device.c_str(), &info), 0);
  EXPECT_TRUE(S_ISCHR(info.st_mode));
}

TEST(DiskFull, TheNetworkIsLeftAsItWasWhenTheWriteEnds) {
  std::FILE* full = std::fopen("/dev/full", "wb");
  if (!full) GTEST_SKIP() << "no /dev/full";
  std::setvbuf(full, nullptr, _IONBF, 0);  // the first piece fails
  nltest::Network n =
      nltest::net(".model seq\n.inputs d clk\n.outputs x\n.names d x\n0 1\n.latch d s re clk 2\n.end\n");
  network_record* network = n.get();
  auto [latch, port] = nltest::port_on_first_latch(network, "x2");
  std::string before = kit::write_blif(network);
  int nodes = list_length(network->nodes);
  kit::SinkCapture sink;
  EXPECT_THROW(blif_write_network(full, network, 0, nullptr, 0), ELongJmpException);
  std::fclose(full);
  EXPECT_EQ(kit::write_blif(network), before);
  EXPECT_EQ(list_length(network->nodes), nodes);
  EXPECT_EQ(port->fanin[0], latch->output);
  EXPECT_EQ(kit::check_invariants(network), "");
}

}  // namespace
