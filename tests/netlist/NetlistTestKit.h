#pragma once
// Helpers of the netlist writer tests: output captured from a text file,
// networks from the kit's BLIF subset, golden fixtures, the latest sink text.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "frame/MemManage.h"
#include "frame/VirtualFile.h"
#include "frame/sySynthesizer.h"
#include "network/Network_util_c.h"
#include "network_kit.h"

namespace nltest {

// Everything the writer puts into a text file, byte for byte.
inline std::string capture(const std::function<void(std::FILE*)>& write) {
  std::FILE* file = std::tmpfile();
  write(file);
  std::fflush(file);
  std::rewind(file);
  std::string text;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) text.append(buffer, n);
  std::fclose(file);
  return text;
}

// The lines of a virtual file.
inline std::vector<std::string> vfile_lines(virtual_file_type* file) {
  std::vector<std::string> lines;
  std::string line;
  file->read_pos = nullptr;
  file->read_block = nullptr;
  while (vfile_get_line(file, line) == 0) lines.push_back(line);
  return lines;
}

inline std::string crlf(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

inline std::string unix_lines(const std::string& text) {
  std::string out;
  for (char c : text)
    if (c != '\r') out += c;
  return out;
}

inline std::string read_fixture(const std::string& name) {
  std::ifstream in(std::string(TEST_DIR) + "/fixtures/" + name, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

struct NetworkDeleter {
  void operator()(network_record* network) const { network_free(network); }
};
using Network = std::unique_ptr<network_record, NetworkDeleter>;

inline Network net(const std::string& blif) { return Network(kit::read_blif(blif)); }

inline node_record* node(network_record* network, const char* name) {
  node_record* found = network_node_by_name(network, name);
  if (!found) ADD_FAILURE() << "no node " << name;
  return found;
}

}  // namespace nltest
