#pragma once
// The public bench circuits of the benchmarks: their folder (overridden by
// NETSMITH_BENCH_DIR) and a file's text in the test kit's BLIF subset.
#include <cstdlib>
#include <fstream>
#include <string>

inline std::string bench_dir() {
  if (const char* dir = std::getenv("NETSMITH_BENCH_DIR")) return dir;
  return std::string(BENCH_DIR) + "/../../shared/bench";
}

// The file without its wire-load directives; empty when it cannot be read.
inline std::string circuit_text(const std::string& file) {
  std::ifstream in(bench_dir() + "/" + file);
  std::string text, line;
  while (std::getline(in, line))
    if (line.rfind(".wire_load_slope", 0) != 0) text += line + "\n";
  return text;
}
