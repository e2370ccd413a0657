// The small-block pool of the loaded library goes back at unload, so a host
// that loads and frees the library many times keeps nothing of it; where
// the address space for the pool is refused (an address-space limit, a
// memory checker), the library takes its blocks from the C library.
#include <dlfcn.h>

#include <cstdio>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "RunTestSupport.h"

using namespace runtest;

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

// Whether the machine grants the reservation or not, unloading leaves
// nothing of it.
TEST(MemoryAtUnload, TheLibraryGivesBackWhatItReserved) {
  const int before = pool_sized_mappings();
  for (int load = 0; load < 3; ++load) {
    void* library = dlopen(NETSMITH_SO, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    auto win_main = reinterpret_cast<int (*)(const char*)>(dlsym(library, "WinMain"));
    ASSERT_NE(win_main, nullptr);
    win_main("-f xilinx -p 4k");  // a usage error: the run still builds its environment
    const int loaded = pool_sized_mappings();
    EXPECT_TRUE(loaded == before || loaded == before + 1) << "load " << load << ": " << loaded - before;
    ASSERT_EQ(dlclose(library), 0);
    EXPECT_EQ(pool_sized_mappings(), before) << "load " << load;
  }
}

// Under an address-space limit far below the pool's range, a whole run
// still succeeds.
TEST(MemoryAtUnload, ARefusedReservationFallsBackToTheCLibrary) {
  TempDir dir;
  write_file(dir / "top.vhd", kTopDesign);
  std::string command = "cd " + dir.path + " && ulimit -v 4000000 && exec " + NETSMITH_EXE +
                        " -f xilinx -p 4k -a -g run.log top.vhd 2>&1";
  CommandResult r = run_shell(command);
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("no errors.\n"), std::string::npos) << r.out;
  EXPECT_NE(read_file(dir / "run.log").find("no errors.\r\n"), std::string::npos);
}

#endif

}  // namespace
