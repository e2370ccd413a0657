// The small-block pool of the loaded library goes back at unload, so a host
// that loads and frees the library many times keeps nothing of it.
#include <dlfcn.h>

#include <cstdio>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

namespace {

#if !defined(__SANITIZE_ADDRESS__)  // the sanitizer build takes every block from the C library

// Mappings of at least 32 GiB: only the pool reserves that much (64 GiB,
// split where parts of it were made writable).
int pool_sized_mappings() {
  std::ifstream maps("/proc/self/maps");
  int count = 0;
  for (std::string line; std::getline(maps, line);) {
    unsigned long long start = 0, end = 0;
    if (std::sscanf(line.c_str(), "%llx-%llx", &start, &end) == 2 && end - start >= (1ull << 35)) ++count;
  }
  return count;
}

TEST(MemoryAtUnload, TheLibraryGivesItsPoolBack) {
  const int before = pool_sized_mappings();
  for (int load = 0; load < 3; ++load) {
    void* library = dlopen(NETSMITH_SO, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    auto win_main = reinterpret_cast<int (*)(const char*)>(dlsym(library, "WinMain"));
    ASSERT_NE(win_main, nullptr);
    win_main("-f xilinx -p 4k");  // a usage error: the run still builds its environment
    EXPECT_EQ(pool_sized_mappings(), before + 1) << "load " << load;
    ASSERT_EQ(dlclose(library), 0);
    EXPECT_EQ(pool_sized_mappings(), before) << "load " << load;
  }
}

#endif

}  // namespace
