#pragma once
// Helpers of the netlist writer tests: output captured from a text file,
// networks from the kit's BLIF subset, golden fixtures, the latest sink text.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "frame/Graph_s_c.h"
#include "frame/MemManage.h"
#include "frame/VirtualFile.h"
#include "frame/graph.h"
#include "network/Network_util_c.h"
#include "network/STG_c.h"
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

inline std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

inline std::string read_fixture(const std::string& name) {
  return read_file(std::string(TEST_DIR) + "/fixtures/" + name);
}

// The folder of a fixture set, and the combinational bench circuits.
inline std::string fixture_dir(const std::string& folder) {
  return std::string(TEST_DIR) + "/fixtures/" + folder + "/";
}
inline std::string bench_comb_dir() { return std::string(TEST_DIR) + "/../data/bench/blif-comb/"; }

// y = the AND of inputs input_signal_0 ... : a design whose lines are long.
inline std::string wide_and_blif(int inputs) {
  std::string names;
  for (int i = 0; i < inputs; ++i) names += " input_signal_" + std::to_string(i);
  return ".model wide\n.inputs" + names + "\n.outputs y\n.names" + names + " y\n" + std::string(inputs, '1') +
         " 1\n.end\n";
}

// The BLIF files of a folder, sorted.
inline std::vector<std::string> blif_files_in(const std::string& dir) {
  std::vector<std::string> files;
  for (auto& entry : std::filesystem::directory_iterator(dir))
    if (entry.path().extension() == ".blif") files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  return files;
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

// The network's first latch, with a new port on its output named port_name
// (the latch output gets a generated name).
struct LatchPort {
  latch_record* latch;
  node_record* port;
};
inline LatchPort port_on_first_latch(network_record* network, const char* port_name) {
  latch_record* latch = kit::latches_of(network)[0];
  node_record* port = network_add_primary_output(network, latch->output);
  network_change_name(network, port, save_string(port_name));
  return {latch, port};
}

// State-transition graphs built slot by slot.
inline void** stg_slots(int count) { return static_cast<void**>(mem_alloc_array(count, sizeof(void*))); }

inline graph_record* new_stg() {
  graph_record* g = graph_create();
  auto* info = static_cast<graph_static_info*>(mem_alloc_array(1, sizeof(graph_static_info)));
  info->graph_slot_count = STG_GRAPH_SLOTS;
  info->vertex_slot_count = STG_VERTEX_SLOTS;
  info->edge_slot_count = STG_EDGE_SLOTS;
  info->graph_slots = stg_slots(STG_GRAPH_SLOTS);
  g->user_word = info;
  return g;
}

inline graph_vertex* add_state(graph_record* g, const char* name) {
  graph_vertex* v = g_add_vertex(g);
  v->user_word = stg_slots(STG_VERTEX_SLOTS);
  g_set_v_slot_static(v, STG_STATE_NAME, save_string(name));
  return v;
}

inline void add_transition(graph_vertex* from, graph_vertex* to, const char* in, const char* out) {
  graph_edge* e = g_add_edge(from, to);
  void** s = stg_slots(STG_EDGE_SLOTS);
  s[STG_EDGE_INPUTS] = save_string(in);
  s[STG_EDGE_OUTPUTS] = save_string(out);
  e->user_word = s;
}

inline void set_stg_count(graph_record* g, int slot, int value) {
  g_set_g_slot_static(g, slot, reinterpret_cast<void*>(intptr_t(value)));
}

}  // namespace nltest
