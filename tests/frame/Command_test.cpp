// The netsmith command shows on the terminal what a run prints and exits
// with the run's result.
#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "RunTestSupport.h"
#include "UsageText.h"

using namespace runtest;

namespace {

using Result = CommandResult;

Result run_netsmith(const std::string& args) { return run_shell(std::string(NETSMITH_EXE) + " " + args + " 2>&1"); }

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

  // Analysis only: the seam of the elaboration hands on no models, which the
  // optimiser refuses.
  write_file(dir / "top.vhd", kTopDesign);
  Result ok = run_netsmith("-f xilinx -p 4k -a -g run.log top.vhd");
  EXPECT_EQ(ok.status, 0) << ok.out;
  EXPECT_NE(ok.out.find("Compiling for: Xilinx EDIF family 4k, IO buffer insertion\n"), std::string::npos) << ok.out;
  EXPECT_NE(ok.out.find("no errors.\n"), std::string::npos) << ok.out;
  EXPECT_NE(read_file(dir / "run.log").find("no errors.\r\n"), std::string::npos);
}

TEST(Command, WriteFailuresOfTheLogAndTheConsoleFailTheCommand) {
  TempDir dir;
  InDirectory cwd(dir.path);
  Result log = run_netsmith("-g /dev/full -f xilinx -p 4k top.vhd");
  EXPECT_EQ(log.status, 1);
  EXPECT_EQ(log.out, "# 034: Disk is full\n");

  // Standard output to a full device; standard error still reaches the pipe.
  Result console = run_shell(std::string(NETSMITH_EXE) + " -f xilinx -p 4k top.vhd 2>&1 >/dev/full");
  EXPECT_EQ(console.status, 1);
  EXPECT_EQ(console.out, "netsmith: the standard output could not be written\n");
}

}  // namespace
