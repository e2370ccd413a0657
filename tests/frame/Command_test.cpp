// The netsmith command shows on the terminal what a run prints and exits
// with the run's result.
#include <sys/wait.h>

#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "RunTestSupport.h"
#include "UsageText.h"

using namespace runtest;

namespace {

struct Result {
  int status;
  std::string out;
};

Result run_netsmith(const std::string& args) {
  std::string command = std::string(NETSMITH_EXE) + " " + args + " 2>&1";
  Result r{-1, ""};
  std::FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return r;
  char buffer[4096];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) r.out.append(buffer, n);
  int status = pclose(pipe);
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

const std::string kBannerAndUsage = std::string(kBanner) + kUsage;

TEST(Command, UsageErrorPrintsTheUsageAndExits1) {
  TempDir dir;
  InDirectory cwd(dir.path);
  Result r = run_netsmith("-f xilinx");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, kBannerAndUsage);
}

TEST(Command, OptionErrorAndSuccess) {
  TempDir dir;
  InDirectory cwd(dir.path);
  Result bad = run_netsmith("-f xilinx -x 7 top.vhd");
  EXPECT_EQ(bad.status, 1);
  EXPECT_NE(bad.out.find("ERROR -x # must be 0 , 1, or 2\n"), std::string::npos) << bad.out;

  Result ok = run_netsmith("-f xilinx -p 4k -g run.log top.vhd");
  EXPECT_EQ(ok.status, 0) << ok.out;
  EXPECT_NE(ok.out.find("Compiling for: Xilinx EDIF family 4k, IO buffer insertion\n"), std::string::npos) << ok.out;
  EXPECT_NE(ok.out.find("no errors.\ncompile time = "), std::string::npos) << ok.out;
  EXPECT_NE(read_file(dir / "run.log").find("no errors.\r\n"), std::string::npos);
}

TEST(Command, WriteFailuresOfTheLogAndTheConsoleFailTheCommand) {
  TempDir dir;
  InDirectory cwd(dir.path);
  Result log = run_netsmith("-g /dev/full -f xilinx -p 4k top.vhd");
  EXPECT_EQ(log.status, 1);
  EXPECT_EQ(log.out, "# 034: Disk is full\n");

  // Standard output to a full device; standard error still reaches the pipe.
  std::string command = std::string(NETSMITH_EXE) + " -f xilinx -p 4k top.vhd 2>&1 >/dev/full";
  std::FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string err;
  char buffer[512];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) err.append(buffer, n);
  int status = pclose(pipe);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_EQ(err, "netsmith: the standard output could not be written\n");
}

}  // namespace
