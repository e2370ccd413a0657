// Text, folder and time helpers of the client layer.
#include <cstring>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "Rt_Util.h"
#include "Win32.h"

namespace {

TEST(Text, TrimCaseAndEquality) {
  EXPECT_EQ(Trim("\t\r\n a b \x01"), "a b");
  EXPECT_EQ(Trim("\x80 x \xff"), "\x80 x \xff");  // high bytes are not blanks
  EXPECT_EQ(UpperCase("abz_[`{\xe4"), "ABZ_[`{\xe4");
  EXPECT_LT(CompareText("abc", "ABD"), 0);
  EXPECT_LT(CompareText("Z", "_"), 0);  // 'Z' (90) before '_' (95): a to z fold up
  EXPECT_GT(CompareText("_", "a"), 0);  // and "a" folds to "A" (65), before "_"
  EXPECT_LT(CompareText("ab", "abc"), 0);
  EXPECT_GT(CompareText("\x80", "z"), 0);  // bytes compare unsigned
  EXPECT_TRUE(SameText("Net1", "NET1"));
  EXPECT_FALSE(SameText("Net1", "NET1 "));
  EXPECT_TRUE(EqualText("aBc", "AbC"));
  EXPECT_FALSE(EqualText(" a", "a"));
  EXPECT_TRUE(EqualTextTrimmed(" Net1", "NET1 "));
  EXPECT_TRUE(EqualTextTrimmed(" same ", " same "));
  EXPECT_FALSE(EqualTextTrimmed("Net1", "Net2"));
}

TEST(Text, NumbersConvertOnlyWhole) {
  struct Case {
    const char* text;
    bool ok;
    std::int32_t value;
  } ints[] = {{"0", true, 0},         {"-7", true, -7},          {"+7", true, 7},         {"2147483647", true, INT32_MAX},
              {"2147483648", false, 0}, {"-2147483649", false, 0}, {" 7", false, 0},        {"7 ", false, 0},
              {"", false, 0},          {"+", false, 0},           {"-", false, 0},         {"+-1", false, 0},
              {"0x10", false, 0},      {"$10", false, 0},         {"1e3", false, 0}};
  for (const Case& c : ints) {
    std::int32_t v = 0;
    EXPECT_EQ(TryStrToInt(c.text, v), c.ok) << c.text;
    EXPECT_EQ(v, c.value) << c.text;
  }
  double d = 0;
  EXPECT_TRUE(TryStrToFloat("-1.25e2", d));
  EXPECT_EQ(d, -125.0);
  EXPECT_TRUE(TryStrToFloat("+.5", d));
  EXPECT_EQ(d, 0.5);
  for (const char* bad : {"", "inf", "-nan", "1e999", "1.5x", "+-1", ".", "1,5"}) {
    d = 3;
    EXPECT_FALSE(TryStrToFloat(bad, d)) << bad;
    EXPECT_EQ(d, 3) << bad;
  }
}

TEST(Text, Padding) {
  EXPECT_EQ(PadRightWith("ab", '*', 5), "ab***");
  EXPECT_EQ(PadRight("ab", 4), "ab  ");
  EXPECT_EQ(PadLeftWith("ab", '0', 5), "000ab");
  EXPECT_EQ(PadLeft("abc", 2), "abc");
  EXPECT_EQ(PadRight("abc", 2), "abc");
  EXPECT_EQ(PadRight("abc", -10), "abc");
  EXPECT_EQ(RepeatChar(' ', -3), "");
  EXPECT_EQ(RepeatChar('-', 0), "");
  EXPECT_EQ(RepeatChar('-', 3), "---");
}

TEST(Text, ExtractTokenAsATable) {
  struct Case {
    std::string line;
    const char* token;
    const char* rest;
  } cases[] = {
      {" (Pin, 3", "Pin", "3"},
      {"3", "3", ""},
      {"'a, b", "a, b", ""},
      {"\t\r\n ,(),", "", ""},
      {"", "", ""},
      {"'  padded ' next", "padded", "next"},
      {"A'B", "A", "'B"},  // a quote ends a plain token and opens the next
      {"''x", "", "x"},
      {"X) , 'q'", "X", "'q'"},
      {std::string("a\0b", 3), "a", "b"},
  };
  for (Case& c : cases) {
    std::string line = c.line, token = "old";
    ExtractToken(line, token);
    EXPECT_EQ(token, c.token) << c.line;
    EXPECT_EQ(line, c.rest) << c.line;
  }
  std::string line = std::string(300, 'x') + " " + std::string(300, 'y'), token;
  ExtractTokenShort(line, token);
  EXPECT_EQ(token, std::string(255, 'x'));
  EXPECT_EQ(line, std::string(255, 'y'));
}

TEST(Clock, DateAndTimeTextsOverTheFixedClock) {
  platform_set_fixed_time(2026, 12, 31, 13, 5, 9, 250);
  EXPECT_EQ(CurrentTimeText(), "13:05:09");
  EXPECT_EQ(CurrentDateText(), "2026-12-31");
  std::uint16_t h, m, s, ms, y, mo, d;
  DecodeCurrentTime(h, m, s, ms);
  DecodeCurrentDate(y, mo, d);
  EXPECT_EQ(h * 10000000 + m * 100000 + s * 1000 + ms, 130509250);
  EXPECT_EQ(y * 10000 + mo * 100 + d, 20261231);
  // Out-of-range parts carry upwards; hours wrap.
  platform_set_fixed_time(2026, 1, 2, 23, 59, 60, 1000);
  EXPECT_EQ(CurrentTimeText(), "00:00:01");
  platform_set_fixed_time(2026, 1, 2, 7, 5, 59, 1999);
  EXPECT_EQ(CurrentTimeText(), "07:06:00");
  platform_clear_fixed_time();
  EXPECT_EQ(CurrentTimeText().size(), 8u);
}

class HostFolders : public ::testing::Test {
 protected:
  void TearDown() override {
    platform_set_process_module(nullptr);
    if (host_) platform_unregister_module(host_);
    platform_set_temp_path(nullptr);
  }
  void host_at(const char* path) {
    host_ = platform_register_module(path, nullptr, 0);
    platform_set_process_module(host_);
  }
  HMODULE host_ = nullptr;
};

TEST_F(HostFolders, FoldersComeFromTheRegisteredHostPath) {
  host_at("/opt/Some Host/bin/forgehost");
  EXPECT_EQ(GetHostModule(), host_);
  EXPECT_EQ(GetHostExeFolder(), "/opt/Some Host/bin/");
  EXPECT_EQ(GetSystemFolder(), "/opt/Some Host/bin/System/");
  EXPECT_EQ(GetLibraryFolder(), "/opt/Some Host/bin/Library/");
}

TEST_F(HostFolders, ALongHostPathIsKeptWhole) {
  std::string deep = "/" + std::string(5000, 'd') + "/forgehost";
  host_at(deep.c_str());
  EXPECT_EQ(GetHostExeFolder(), "/" + std::string(5000, 'd') + "/");
}

TEST_F(HostFolders, TheTemporaryFolderIsThePlatformsPrivateOne) {
  char tmpl[] = "/tmp/sdk-temp-XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  platform_set_temp_path(tmpl);
  EXPECT_EQ(GetTempFolder(), std::string(tmpl) + "/");
  std::string deep = std::string(tmpl) + "/" + std::string(250, 'l');
  platform_set_temp_path(deep.c_str());
  EXPECT_EQ(GetTempFolder(), deep + "/");  // past 255 characters, not cut
  platform_set_temp_path((std::string(tmpl) + "/missing/parent").c_str());
  EXPECT_EQ(GetTempFolder(), "");
  std::filesystem::remove_all(tmpl);
}

std::string g_short, g_long;

DWORD fake_long_path(const char* path, char* buffer, DWORD size) {
  std::string p = path;
  if (p == "fails") return 0;
  if (p == "too long") return 300;
  std::string out = p == g_short ? g_long : p;
  if (out.size() + 1 > size) return DWORD(out.size() + 1);
  std::memcpy(buffer, out.c_str(), out.size() + 1);
  return DWORD(out.size());
}

// One test, because the module is looked up until found and then kept.
TEST(LongPaths, FromKernel32WhenItOffersTheCallElseUnchanged) {
  EXPECT_EQ(LongPathName("/tmp/SHORT~1"), "/tmp/SHORT~1");
  char tmpl[] = "/tmp/sdk-long-XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  platform_set_temp_path(tmpl);
  EXPECT_EQ(GetLongTempFolder(), std::string(tmpl) + "/");

  // The fake stays registered: the client layer keeps its handle.
  static InProcessExport exports[] = {{"GetLongPathNameA", reinterpret_cast<FARPROC>(&fake_long_path)}};
  platform_register_module("kernel32.dll", exports, 1);
  g_short = "/tmp/SHORT~1";
  g_long = "/tmp/Short Name Made Long";
  EXPECT_EQ(LongPathName("/tmp/SHORT~1"), "/tmp/Short Name Made Long");
  EXPECT_EQ(LongPathName("fails"), "fails");
  EXPECT_EQ(LongPathName("too long"), "too long");
  g_short = std::string(tmpl) + "/";
  g_long = "/run/the long temp";
  EXPECT_EQ(GetLongTempFolder(), "/run/the long temp/");
  platform_set_temp_path(nullptr);
  std::filesystem::remove_all(tmpl);
}

TEST(Paths, TrailingDelimiters) {
  EXPECT_EQ(EnsureTrailingBackslash("/tmp"), "/tmp/");
  EXPECT_EQ(EnsureTrailingBackslash("/tmp/"), "/tmp/");
  EXPECT_EQ(EnsureTrailingBackslash(""), "/");
  EXPECT_EQ(AddTrailingBackslash("/tmp"), "/tmp/");
  EXPECT_EQ(AddTrailingBackslash("/tmp/"), "/tmp/");
  EXPECT_EQ(AddTrailingBackslash(""), "");
}

TEST(WildCard, OneSharedInstanceWithItsDefaults) {
  TWildCard& w = SharedWildCard();
  EXPECT_EQ(&w, &SharedWildCard());
  EXPECT_FALSE(w.Flag);
  EXPECT_EQ(w.Mask, "*");
  EXPECT_EQ(w.Text, "");
  EXPECT_EQ(w.Number, 0);
  for (std::uint8_t b : w.Reserved) EXPECT_EQ(b, 0);
  EXPECT_TRUE(IsWindowsXPOrLater());
}

}  // namespace
