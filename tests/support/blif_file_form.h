#pragma once
// The BLIF file form of a network as the project's writer writes it (CR LF
// lines, wrapped at 78 columns), its names as they are: no naming pass.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "netlist/WR_blif_c.h"
#include "netlist/wr_util_c.h"

inline std::string blif_file_form(network_record* network) {
  char* data = nullptr;
  std::size_t size = 0;
  std::FILE* memory = open_memstream(&data, &size);
  text_set_wrapping("\\\n", 78);
  blif_write_network(memory, network, 0, nullptr, 0);
  std::fclose(memory);
  std::string text(data ? data : "", size);
  std::free(data);
  return text;
}
