#pragma once
// The public benchmark circuits, read as text for the network test kit.
#include <cstdlib>
#include <fstream>
#include <string>

namespace benchcircuits {

inline std::string bench_dir() {
  if (const char* dir = std::getenv("NETSMITH_BENCH_DIR")) return dir;
  return BENCH_CIRCUITS_DIR;
}

// The file in the kit's subset (without the wire-load directive); empty when
// it does not open.
inline std::string circuit_text(const std::string& file) {
  std::ifstream in(bench_dir() + "/" + file);
  std::string text, line;
  while (std::getline(in, line))
    if (line.rfind(".wire_load_slope", 0) != 0) text += line + "\n";
  return text;
}

}  // namespace benchcircuits
