// Every public BLIF file reads, and its function is the test kit's reading
// of the same file.
#include <gtest/gtest.h>

#include <filesystem>

#include "ReaderKit.h"
#include "network_kit.h"

namespace {

// Sorted, because a directory is listed in no particular order and the runs should be comparable.
std::vector<std::string> bench_files() {
  std::vector<std::string> files;
  for (const char* dir : {"blif-comb", "blif-seq"})
    for (auto& entry : std::filesystem::directory_iterator(rk::bench_dir() + dir)) files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  return files;
}

// The kit's subset has no ".wire_load_slope".
std::string kit_text(const std::string& text) {
  // Lines are dropped by their prefix, and each kept line ends in a line feed, even a last one
  // that had none.
  std::istringstream in(text);
  std::string out;
  for (std::string line; std::getline(in, line);)
    if (line.rfind(".wire_load_slope", 0) != 0) out += line + "\n";
  return out;
}

TEST(ReadBench, EveryFileReadsWithTheKitsFunction) {
  SKIP_WITHOUT_CADICAL();
  for (const std::string& path : bench_files()) {
    SCOPED_TRACE(path);
    std::string text = rk::file_text(path);
    // The path is passed as the file name, so messages point to the file at fault.
    rk::Read r = rk::read_text(text, rk::Mode::Network, path.c_str(), true);
    ASSERT_EQ(r.status, 1) << r.errors;
    // Built only after the read was asserted, so a failed read leaves nothing to free.
    network_record* expected = kit::read_blif(kit_text(text));
    EXPECT_EQ(kit::check_invariants(r.net()), "");
    // Compares the number of latches apart from the functions proved below.
    EXPECT_EQ(network_count_latches(r.net()), network_count_latches(expected));
    EXPECT_EQ(kit::prove(r.net(), expected), kit::Verdict::Equal);
    network_free(expected);
  }
}

}  // namespace
