// The platform stand-in: module table, environment, string list.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "Classes.h"
#include "TextFile.h"
#include "Win32.h"

namespace {

// Holds the platform layer to the Win32 and Delphi behaviour its callers rely on: module handles
// and entry points, the temporary folder, the clock, text files, environment variables and
// TStringList. The registered modules, the process module, the temporary path and the fixed time
// are settings of the whole process, so each test undoes what it set. Files are made in folders
// from mkdtemp and removed again at the end.
int answer() { return 42; }

TEST(Modules, LibraryNamesMapToSharedObjects) {
  // Backslashes become slashes and a ".dll" ending in any letter case becomes ".so"; a name with
  // another ending passes unchanged.
  EXPECT_EQ(platform_map_library_name("System\\Netsmith.dll"), "System/Netsmith.so");
  EXPECT_EQ(platform_map_library_name("x.DLL"), "x.so");
  EXPECT_EQ(platform_map_library_name("libm.so.6"), "libm.so.6");
}

TEST(Modules, LoadsBindsAndNamesALibrary) {
  HMODULE m = LoadLibraryA(NETSMITH_SO);
  ASSERT_NE(m, nullptr);
  EXPECT_NE(GetProcAddress(m, "WinMain"), nullptr);
  EXPECT_EQ(GetProcAddress(m, "no_such_entry"), nullptr);
  // Lookup goes by file name in any letter case, with ".dll" standing for ".so", so the folder
  // part of NETSMITH_SO does not matter.
  EXPECT_EQ(GetModuleHandleA("netsmith.DLL"), m);
  char path[2048];
  ASSERT_GT(GetModuleFileNameA(m, path, sizeof path), 0u);
  EXPECT_NE(std::strstr(path, "Netsmith.so"), nullptr);
  char tiny[4];
  // A short buffer gets a cut but terminated name: three characters and the NUL in four bytes. The
  // return value is what was stored, not the size needed.
  EXPECT_EQ(GetModuleFileNameA(m, tiny, sizeof tiny), 3u);
  EXPECT_EQ(std::strlen(tiny), 3u);
  EXPECT_TRUE(FreeLibrary(m));
  // One FreeLibrary balances the one LoadLibraryA, after which the name no longer finds a module.
  EXPECT_EQ(GetModuleHandleA("Netsmith.dll"), nullptr);
  EXPECT_EQ(LoadLibraryA("/no/such/library.dll"), nullptr);
}

TEST(Modules, InProcessModulesOfferEntryPointsByName) {
  InProcessExport exports[] = {{"Answer", reinterpret_cast<FARPROC>(&answer)}};
  HMODULE host = platform_register_module("Loomhall.dll", exports, 1);
  EXPECT_EQ(GetModuleHandleA("Loomhall.dll"), host);
  // Letter case is ignored but the extension is not supplied: the bare name finds nothing, while
  // "LOOMHALL.DLL" below does.
  EXPECT_EQ(GetModuleHandleA("loomhall"), nullptr);
  auto proc = reinterpret_cast<int (*)()>(GetProcAddress(GetModuleHandleA("LOOMHALL.DLL"), "Answer"));
  ASSERT_NE(proc, nullptr);
  EXPECT_EQ(proc(), 42);
  EXPECT_EQ(GetProcAddress(host, "Other"), nullptr);
  // Removes the name from the process-wide table; otherwise later lookups would still find this
  // module.
  platform_unregister_module(host);
  EXPECT_EQ(GetModuleHandleA("Loomhall.dll"), nullptr);
}

TEST(Modules, TheRegisteredProcessModuleStandsForTheProgram) {
  HMODULE program = GetModuleHandleA(nullptr);
  ASSERT_NE(program, nullptr);
  InProcessExport exports[] = {{"Answer", reinterpret_cast<FARPROC>(&answer)}};
  HMODULE host = platform_register_module("/opt/host/forgehost", exports, 1);
  platform_set_process_module(host);
  EXPECT_EQ(GetModuleHandleA(nullptr), host);
  EXPECT_NE(GetProcAddress(GetModuleHandleA(nullptr), "Answer"), nullptr);
  char path[64];
  // The registered name serves as the path: "/opt/host/forgehost" is 19 characters, counted
  // without the NUL.
  EXPECT_EQ(GetModuleFileNameA(nullptr, path, sizeof path), 19u);
  EXPECT_STREQ(path, "/opt/host/forgehost");
  // Null restores the real program as the process module while `host` stays registered, so it can
  // be chosen again below.
  platform_set_process_module(nullptr);
  EXPECT_NE(GetModuleHandleA(nullptr), host);
  // Unregistering the process module forgets it: no dangling handle.
  platform_set_process_module(host);
  platform_unregister_module(host);
  EXPECT_NE(GetModuleHandleA(nullptr), host);
  ASSERT_GT(GetModuleFileNameA(nullptr, path, sizeof path), 0u);
  EXPECT_STRNE(path, "/opt/host/forgehost");
}

// Gives each test its own folder under /tmp. TearDown clears the path setting before it removes
// the folder, so the next test starts from the default and not from a folder that is gone.
class TempPath : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name over the X's, so this must be a writable array and not a
    // pointer to a literal.
    char tmpl[] = "/tmp/platform-temp-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    root_ = tmpl;
  }
  void TearDown() override {
    platform_set_temp_path(nullptr);
    std::filesystem::remove_all(root_);
  }
  // Turns the call's failure value 0 into an empty string. On success the return value is the
  // length without the NUL, which is exactly what the string constructor needs.
  std::string temp() {
    char buf[1024] = "unchanged";
    DWORD n = GetTempPathA(sizeof buf, buf);
    return n == 0 ? std::string() : std::string(buf, n);
  }
  std::string root_;
};

TEST_F(TempPath, APrivateFolderIsCreatedAndEndsInASlash) {
  platform_set_temp_path((root_ + "/forge").c_str());
  EXPECT_EQ(temp(), root_ + "/forge/");
  struct stat st;
  // lstat does not follow links, so this also proves that the entry is a folder itself and not a
  // link to one.
  ASSERT_EQ(lstat((root_ + "/forge").c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  // Only the owner may read, write or enter the folder.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  // A slash at the end of the setting is not doubled in the answer.
  platform_set_temp_path((root_ + "/forge/").c_str());  // an existing folder as it is
  EXPECT_EQ(temp(), root_ + "/forge/");
}

TEST_F(TempPath, SizesFollowTheWin32Contract) {
  platform_set_temp_path(root_.c_str());
  std::string want = root_ + "/";
  char small[4] = "abc";
  // The two sizes count differently. The root has 25 characters and the slash makes 26: too small
  // a buffer returns 27, with the NUL, and stays as it was, while success returns 26. A result
  // above the buffer size therefore means nothing was written.
  EXPECT_EQ(GetTempPathA(sizeof small, small), want.size() + 1);  // size needed, with the NUL
  EXPECT_STREQ(small, "abc");
  EXPECT_EQ(GetTempPathA(0, nullptr), want.size() + 1);
  std::string buf(want.size() + 1, 'x');
  EXPECT_EQ(GetTempPathA(DWORD(buf.size()), buf.data()), want.size());
  EXPECT_STREQ(buf.c_str(), want.c_str());
}

TEST_F(TempPath, LinksFilesAndMissingParentsAreRefused) {
  std::filesystem::create_directory(root_ + "/real");
  std::filesystem::create_directory_symlink(root_ + "/real", root_ + "/link");
  // The target is a proper folder, so it is the link itself that is refused. The call then returns
  // 0 and leaves the caller's buffer alone.
  platform_set_temp_path((root_ + "/link").c_str());
  EXPECT_EQ(temp(), "");
  char buf[8] = "keep";
  EXPECT_EQ(GetTempPathA(sizeof buf, buf), 0u);
  EXPECT_STREQ(buf, "keep");
  std::FILE* f = std::fopen((root_ + "/file").c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fclose(f);
  platform_set_temp_path((root_ + "/file").c_str());
  EXPECT_EQ(temp(), "");
  // Only the last part of a path is created: "/forge" under an existing root works, "/no/such"
  // lacks its parent and fails.
  platform_set_temp_path((root_ + "/no/such").c_str());
  EXPECT_EQ(temp(), "");
}

TEST_F(TempPath, TheDefaultComesFromTheRuntimeFolderElseTmpdir) {
  const char* old_runtime = std::getenv("XDG_RUNTIME_DIR");
  const char* old_tmp = std::getenv("TMPDIR");
  // The values are copied now because setenv and unsetenv may invalidate what getenv returned.
  // Later the old pointers serve only to tell an unset variable from an empty one.
  std::string saved_runtime = old_runtime ? old_runtime : "", saved_tmp = old_tmp ? old_tmp : "";
  setenv("XDG_RUNTIME_DIR", root_.c_str(), 1);
  // The runtime folder already belongs to one user, so plain "forge" is enough; TMPDIR may be
  // shared, so the user's number is added to the name there.
  EXPECT_EQ(temp(), root_ + "/forge/");
  unsetenv("XDG_RUNTIME_DIR");
  setenv("TMPDIR", root_.c_str(), 1);
  EXPECT_EQ(temp(), root_ + "/forge-" + std::to_string(geteuid()) + "/");
  // TMPDIR is still set from above, so a relative runtime folder has to fall through to it.
  setenv("XDG_RUNTIME_DIR", "relative", 1);  // not an absolute folder: ignored
  EXPECT_EQ(temp(), root_ + "/forge-" + std::to_string(geteuid()) + "/");
  if (old_runtime) setenv("XDG_RUNTIME_DIR", saved_runtime.c_str(), 1); else unsetenv("XDG_RUNTIME_DIR");
  if (old_tmp) setenv("TMPDIR", saved_tmp.c_str(), 1); else unsetenv("TMPDIR");
}

TEST(Clock, AFixedTimeIsAnsweredAsGivenWithItsWeekday) {
  platform_set_fixed_time(2026, 12, 31, 13, 5, 9, 250);
  SYSTEMTIME t;
  GetLocalTime(&t);
  EXPECT_EQ(t.wYear, 2026);
  EXPECT_EQ(t.wMonth, 12);
  EXPECT_EQ(t.wDay, 31);
  EXPECT_EQ(t.wDayOfWeek, 4);  // a Thursday
  EXPECT_EQ(t.wHour, 13);
  EXPECT_EQ(t.wMinute, 5);
  EXPECT_EQ(t.wSecond, 9);
  EXPECT_EQ(t.wMilliseconds, 250);
  // The fields come back as given, without carrying 60 seconds into the next minute. The weekday
  // is still worked out from the date: 1 January 2000 was a Saturday, 6.
  platform_set_fixed_time(2000, 1, 1, 23, 59, 60, 1000);  // out of range on purpose
  GetLocalTime(&t);
  EXPECT_EQ(t.wDayOfWeek, 6);
  EXPECT_EQ(t.wSecond, 60);
  EXPECT_EQ(t.wMilliseconds, 1000);
  // The fixed time holds for the whole process until cleared; the checks after it read the real
  // clock.
  platform_clear_fixed_time();
  GetLocalTime(&t);
  EXPECT_GE(t.wYear, 2024);
  EXPECT_LT(t.wMilliseconds, 1000);
}

// Returns the code of the EInOutError that the action raises, or 0 if it raises none; other
// exceptions pass through and fail the test. The plain function pointer takes only lambdas without
// captures, which is why the file is passed as an argument.
int io_error(void (*action)(TTextFile&), TTextFile& f) {
  try {
    action(f);
  } catch (const EInOutError& e) {
    return e.ErrorCode;
  }
  return 0;
}

TEST(TextFiles, WriteLinesWithCrLfAndRaiseTheRunTimesErrors) {
  TTextFile f;
  // The codes are those of the Pascal run time: 102 for a file without a name, 103 for one that is
  // not open, and 5, access denied, for assigning a name while the file is open.
  EXPECT_EQ(io_error([](TTextFile& t) { t.Rewrite(); }, f), 102);
  EXPECT_EQ(io_error([](TTextFile& t) { t.Write("x"); }, f), 103);
  EXPECT_EQ(io_error([](TTextFile& t) { t.Close(); }, f), 103);
  char tmpl[] = "/tmp/platform-text-XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  std::string path = std::string(tmpl) + "/a.txt";
  {
    std::FILE* old = std::fopen(path.c_str(), "w");
    std::fputs("old content that must go", old);
    std::fclose(old);
  }
  f.Assign(path);
  f.Rewrite();
  EXPECT_EQ(io_error([](TTextFile& t) { t.Assign("/elsewhere"); }, f), 5);
  f.Write("line 1");
  f.WriteLn();
  f.WriteLn("line 2");
  f.Close();
  EXPECT_FALSE(f.IsOpen());
  // Binary mode, so that the CR before each LF is read back as written.
  std::FILE* in = std::fopen(path.c_str(), "rb");
  char buf[64] = {};
  size_t n = std::fread(buf, 1, sizeof buf - 1, in);
  std::fclose(in);
  EXPECT_EQ(std::string(buf, n), "line 1\r\nline 2\r\n");
  // A folder cannot be opened; a full disk shows when the file is closed.
  TTextFile dir;
  dir.Assign(tmpl);
  EXPECT_EQ(io_error([](TTextFile& t) { t.Rewrite(); }, dir), EISDIR);
  TTextFile full;
  full.Assign("/dev/full");
  // Opening /dev/full and writing a short line both succeed, because the text is still buffered.
  // The device refuses it when Close flushes, so an error from Close is the only sign that the
  // text was lost.
  full.Rewrite();
  full.WriteLn("does not fit");
  EXPECT_EQ(io_error([](TTextFile& t) { t.Close(); }, full), ENOSPC);
  std::filesystem::remove_all(tmpl);
}

TEST(Environment, VariablesFollowTheWin32Contract) {
  setenv("NETSMITH_TEST_VAR", "value", 1);
  char buf[16];
  EXPECT_EQ(GetEnvironmentVariableA("NETSMITH_TEST_VAR", buf, sizeof buf), 5u);
  EXPECT_STREQ(buf, "value");
  // "value" has five characters, so five bytes leave no room for the NUL, and the call returns the
  // size needed. With enough room it returns 5, the length alone.
  EXPECT_EQ(GetEnvironmentVariableA("NETSMITH_TEST_VAR", buf, 5), 6u);  // needs 6 with the NUL
  unsetenv("NETSMITH_TEST_VAR");
  EXPECT_EQ(GetEnvironmentVariableA("NETSMITH_TEST_VAR", buf, sizeof buf), 0u);
}

TEST(StringList, SortedCaseInsensitiveWithoutDuplicates) {
  TStringList list;
  list.SetSorted(true);
  int tag = 0;
  list.AddObject("beta", &tag);
  list.Add("Alpha");
  list.Add("gamma");
  // Returns the index of the entry already there, and the count stays at three.
  EXPECT_EQ(list.Add("ALPHA"), 0);  // ignored: already there
  ASSERT_EQ(list.Count(), 3);
  EXPECT_EQ(list.Strings(0), "Alpha");
  EXPECT_EQ(list.Strings(1), "beta");
  // "beta" came in first at index 0 and moved to 1 when "Alpha" was put before it; its object has
  // to move along.
  EXPECT_EQ(list.Objects(1), &tag);
  EXPECT_EQ(list.IndexOf("GAMMA"), 2);
  EXPECT_EQ(list.IndexOf("delta"), -1);
  EXPECT_THROW(list.Strings(3), EStringListError);
  EXPECT_THROW(list.Objects(-1), EStringListError);
  // The same kind of addition that was ignored above now throws.
  list.SetDuplicates(dupError);
  EXPECT_THROW(list.Add("Beta"), EStringListError);
}

TEST(StringList, OrdinalComparisonPutsPunctuationBeforeLetters) {
  // '_' (95) sorts after 'Z' (90) but before 'a' once folded: ordinal on lower case.
  EXPECT_LT(TStringList::CompareText("a_", "ab"), 0);
  // The first difference is a blank (32) against "e" (101), so the plain series comes first. Where
  // one text is the beginning of the other, the shorter one is the smaller.
  EXPECT_LT(TStringList::CompareText("Xilinx 4000 Series", "Xilinx 4000e Series"), 0);
  EXPECT_EQ(TStringList::CompareText("ABC", "abc"), 0);
  EXPECT_LT(TStringList::CompareText("ab", "abc"), 0);
}

TEST(StringList, UnsortedKeepsOrderUntilSorted) {
  TStringList list;
  list.Add("b");
  list.Add("a");
  list.Add("b");
  EXPECT_EQ(list.Count(), 3);
  EXPECT_EQ(list.Strings(0), "b");
  // Switching sorting on orders the entries already present, not just later additions.
  list.SetSorted(true);
  EXPECT_EQ(list.Strings(0), "a");
}

}  // namespace
