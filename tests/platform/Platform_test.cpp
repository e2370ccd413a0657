// The platform stand-in: module table, environment, string list.
#include <cstdlib>
#include <cstring>

#include <gtest/gtest.h>

#include "Classes.h"
#include "Win32.h"

namespace {

int answer() { return 42; }

TEST(Modules, LibraryNamesMapToSharedObjects) {
  EXPECT_EQ(platform_map_library_name("System\\Netsmith.dll"), "System/Netsmith.so");
  EXPECT_EQ(platform_map_library_name("x.DLL"), "x.so");
  EXPECT_EQ(platform_map_library_name("libm.so.6"), "libm.so.6");
}

TEST(Modules, LoadsBindsAndNamesALibrary) {
  HMODULE m = LoadLibraryA(NETSMITH_SO);
  ASSERT_NE(m, nullptr);
  EXPECT_NE(GetProcAddress(m, "WinMain"), nullptr);
  EXPECT_EQ(GetProcAddress(m, "no_such_entry"), nullptr);
  EXPECT_EQ(GetModuleHandleA("netsmith.DLL"), m);
  char path[2048];
  ASSERT_GT(GetModuleFileNameA(m, path, sizeof path), 0u);
  EXPECT_NE(std::strstr(path, "Netsmith.so"), nullptr);
  char tiny[4];
  EXPECT_EQ(GetModuleFileNameA(m, tiny, sizeof tiny), 3u);
  EXPECT_EQ(std::strlen(tiny), 3u);
  EXPECT_TRUE(FreeLibrary(m));
  EXPECT_EQ(GetModuleHandleA("Netsmith.dll"), nullptr);
  EXPECT_EQ(LoadLibraryA("/no/such/library.dll"), nullptr);
}

TEST(Modules, InProcessModulesOfferEntryPointsByName) {
  InProcessExport exports[] = {{"Answer", reinterpret_cast<FARPROC>(&answer)}};
  HMODULE host = platform_register_module("Loomhall.dll", exports, 1);
  EXPECT_EQ(GetModuleHandleA("Loomhall.dll"), host);
  EXPECT_EQ(GetModuleHandleA("loomhall"), nullptr);
  auto proc = reinterpret_cast<int (*)()>(GetProcAddress(GetModuleHandleA("LOOMHALL.DLL"), "Answer"));
  ASSERT_NE(proc, nullptr);
  EXPECT_EQ(proc(), 42);
  EXPECT_EQ(GetProcAddress(host, "Other"), nullptr);
  platform_unregister_module(host);
  EXPECT_EQ(GetModuleHandleA("Loomhall.dll"), nullptr);
}

TEST(Environment, VariablesFollowTheWin32Contract) {
  setenv("NETSMITH_TEST_VAR", "value", 1);
  char buf[16];
  EXPECT_EQ(GetEnvironmentVariableA("NETSMITH_TEST_VAR", buf, sizeof buf), 5u);
  EXPECT_STREQ(buf, "value");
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
  EXPECT_EQ(list.Add("ALPHA"), 0);  // ignored: already there
  ASSERT_EQ(list.Count(), 3);
  EXPECT_EQ(list.Strings(0), "Alpha");
  EXPECT_EQ(list.Strings(1), "beta");
  EXPECT_EQ(list.Objects(1), &tag);
  EXPECT_EQ(list.IndexOf("GAMMA"), 2);
  EXPECT_EQ(list.IndexOf("delta"), -1);
  EXPECT_THROW(list.Strings(3), EStringListError);
  EXPECT_THROW(list.Objects(-1), EStringListError);
  list.SetDuplicates(dupError);
  EXPECT_THROW(list.Add("Beta"), EStringListError);
}

TEST(StringList, OrdinalComparisonPutsPunctuationBeforeLetters) {
  // '_' (95) sorts after 'Z' (90) but before 'a' once folded: ordinal on lower case.
  EXPECT_LT(TStringList::CompareText("a_", "ab"), 0);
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
  list.SetSorted(true);
  EXPECT_EQ(list.Strings(0), "a");
}

}  // namespace
