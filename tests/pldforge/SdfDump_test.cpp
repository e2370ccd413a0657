// sdfdump on our sample library: every symbol with each body it has, and the
// tool's refusals.
#include <gtest/gtest.h>

#include "PldTestKit.h"

using pldkit::ReadFile;
using pldkit::Run;
using pldkit::TRun;

namespace {

TRun SdfDump(const std::vector<std::string>& args) {
  // The program path goes first and the caller's arguments after it, so an empty args runs the
  // tool with no operands, which is how the usage refusal is reached.
  std::vector<std::string> all = {SDFDUMP_EXE};
  all.insert(all.end(), args.begin(), args.end());
  return Run(all);
}

}  // namespace

TEST(SdfDump, EverySampleSymbolWithEachBody) {
  struct TCase {
    const char *Symbol, *Family, *Device, *Golden;
  };
  // Golden is separate from Symbol because one symbol can be read several ways. XOR2 appears three
  // times: family 12 belongs to neither class, 5 is a simple PLD and 8 a CPLD, and each has its
  // own expected file.
  const TCase cases[] = {
      {"AND2", "5", "TST22", "AND2"},          {"OR2", "5", "GAL16V8", "OR2"},
      {"OR2", "5", "TST22", "OR2-FAMILY-TST"}, {"XOR2", "12", "TST22", "XOR2"},
      {"XOR2", "5", "TST22", "XOR2-SPLD"},     {"XOR2", "8", "TST22", "XOR2-CPLD"},
      {"INV", "5", "TST22", "INV"},            {"AOI21", "5", "TST22", "AOI21"},
      {"AND2EN", "5", "TST22", "AND2EN"},      {"DFFR", "9", "Virtual", "DFFR"},
      {"IPAD", "5", "TST22", "IPAD"},          {"OPAD", "5", "TST22", "OPAD"},
      {"IOPAD", "5", "TST22", "IOPAD"},        {"IPAD4", "5", "TST22", "IPAD4"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Golden);
    TRun r = SdfDump({HOST_PLDNET, c.Symbol, c.Family, c.Device});
    EXPECT_EQ(r.Exit, 0) << r.Err;
    EXPECT_EQ(r.Err, "");
    EXPECT_EQ(r.Out, ReadFile(std::string(TEST_DIR "/data/sdfdump/") + c.Golden + ".txt"));
  }
}

TEST(SdfDump, TheInstalledCopyIsTheSample) {
  EXPECT_EQ(ReadFile(HOST_SYSTEM_PLDNET), ReadFile(HOST_PLDNET));
  // The CR LF in the searched text also pins the sample's line ends, so a checkout that converts
  // them to LF fails here.
  EXPECT_NE(ReadFile(HOST_PLDNET).find("SYMBOL AND2 3\r\n"), std::string::npos);
}

TEST(SdfDump, Refusals) {
  struct TCase {
    std::vector<std::string> Args;
    int Exit;
    std::string Err;
  };
  // Exit 2 means the arguments were refused before any file was opened, exit 1 that the symbol
  // could not be read. The empty FAMILY has its own case because strtol alone would turn it into
  // 0.
  const TCase cases[] = {
      {{}, 2, "usage: sdfdump FILE SYMBOL FAMILY DEVICE\n"},
      {{HOST_PLDNET, "AND2", "256", "TST22"}, 2, "sdfdump: FAMILY must be a number from 0 to 255, not \"256\"\n"},
      {{HOST_PLDNET, "AND2", "", "TST22"}, 2, "sdfdump: FAMILY must be a number from 0 to 255, not \"\"\n"},
      {{HOST_PLDNET, "NAND9", "5", "TST22"}, 1, "sdfdump: NAND9 not read: no line SYMBOL NAND9\n"},
      {{"/nonexistent.sdf", "AND2", "5", "TST22"}, 1, "sdfdump: AND2 not read: /nonexistent.sdf is not a readable file\n"},
  };
  for (const TCase& c : cases) {
    TRun r = SdfDump(c.Args);
    EXPECT_EQ(r.Exit, c.Exit);
    EXPECT_EQ(r.Err, c.Err);
    // The tool prints only after a successful Find, so a refusal leaves stdout empty.
    EXPECT_EQ(r.Out, "");
  }
}
