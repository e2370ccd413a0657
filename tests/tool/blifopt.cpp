// blifopt [-c LINE]... IN.blif OUT.blif
//
// Reads IN, runs each LINE through the optimiser shell in order, writes the
// network with the BLIF writer's file form (names kept) to OUT ("-" for
// standard output) and prints as its last line "nodes N literals L cubes C
// latches K". Exit 0 on success; on any
// failure 1 with a one-line message naming the command or the file, and no
// output written.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "frame/MemManage.h"
#include "frame/sySynthesizer.h"
#include "netlist/RD_blif_c.h"
#include "netlist/RD_util_c.h"
#include "network/syLogicNetwork.h"
#include "netlist/WR_blif_c.h"
#include "netlist/wr_util_c.h"
#include "network/Node_func_c.h"
#include "network_kit.h"
#include "optimise/Addcom_c.h"
#include "optimise/Com_line_c.h"

namespace {

struct Arguments {
  std::vector<std::string> lines;
  std::string in, out;
};

struct Failure {
  std::string message;
};

const char* usage = "usage: blifopt [-c LINE]... IN.blif OUT.blif";

Arguments parse_arguments(int argc, char** argv) {
  Arguments args;
  std::vector<std::string> files;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "-c") == 0) {
      if (i + 1 == argc) throw Failure{usage};
      args.lines.push_back(argv[++i]);
    } else {
      files.push_back(argv[i]);
    }
  }
  if (files.size() != 2) throw Failure{usage};
  args.in = files[0];
  args.out = files[1];
  return args;
}

// The first line of the reader's messages.
std::string first_reader_message() {
  std::string text = error_buffer_text();
  error_buffer_free();
  std::size_t end = text.find('\n');
  return end == std::string::npos ? text : text.substr(0, end);
}

network_record* read_network(const std::string& name) {
  struct stat info {};
  if (stat(name.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) throw Failure{"blifopt: cannot read " + name};
  std::FILE* file = std::fopen(name.c_str(), "rb");
  if (!file) throw Failure{"blifopt: cannot read " + name};
  error_buffer_free();
  read_set_source_name(name.c_str());
  TLogicNetwork* network = nullptr;
  int32_t status = read_blif_network(file, &network);
  std::fclose(file);
  read_set_source_name(nullptr);
  if (status == READ_BLIF_NOTHING) throw Failure{"blifopt: cannot read " + name + ": no model"};
  if (status != READ_BLIF_OK) throw Failure{"blifopt: cannot read " + name + ": " + first_reader_message()};
  error_buffer_free();
  network_record* record = network->GetNetwork();
  network->SetNetwork(nullptr);
  network->Release();
  return record;
}

// The command line as a message shows it: one line, not too long.
std::string shown(const std::string& line) {
  std::string text = line.substr(0, line.find_first_of("\r\n"));
  return text.size() <= 160 ? text : text.substr(0, 160) + "...";
}

void run_line(network_record** network, const std::string& line) {
  int32_t status = 0;
  try {
    status = com_run_line(network, line.c_str());
  } catch (const ELongJmpException& e) {
    throw Failure{"blifopt: command '" + shown(line) + "' ended the run"};
  }
  if (status != 0)
    throw Failure{"blifopt: command '" + shown(line) + "' failed with status " + std::to_string(status)};
}

void write_output(const std::string& name, const std::string& text) {
  if (name == "-") {
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0)
      throw Failure{"blifopt: cannot write standard output"};
    return;
  }
  struct stat info {};
  bool existed = stat(name.c_str(), &info) == 0;
  std::FILE* file = std::fopen(name.c_str(), "wb");
  if (!file) throw Failure{"blifopt: cannot write " + name};
  bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  written = std::fclose(file) == 0 && written;
  if (written) return;
  // Leave no partial file behind; a device or a file that was there stays.
  if (!existed) std::remove(name.c_str());
  throw Failure{"blifopt: cannot write " + name};
}

// The BLIF file form (CR LF lines, wrapped at 78 columns), names as they are.
std::string blif_text(network_record* network) {
  char* data = nullptr;
  std::size_t size = 0;
  std::FILE* memory = open_memstream(&data, &size);
  if (!memory) throw Failure{"blifopt: out of memory"};
  text_set_wrapping("\\\n", 78);
  bool ended = false;
  try {
    blif_write_network(memory, network, 0, nullptr, 0);
  } catch (const ELongJmpException&) {
    ended = true;
  }
  std::fclose(memory);
  std::string text(data ? data : "", size);
  std::free(data);
  if (ended) throw Failure{"blifopt: the BLIF writer ended the run"};
  return text;
}

std::string statistics(network_record* network) {
  long nodes = 0, literals = 0, cubes = 0;
  for (node_record* node : kit::nodes_of(network->nodes)) {
    if (node->type != NODE_INTERNAL) continue;
    ++nodes;
    literals += node_num_literal(node);
    cubes += node_num_cube(node);
  }
  return "nodes " + std::to_string(nodes) + " literals " + std::to_string(literals) + " cubes " +
         std::to_string(cubes) + " latches " + std::to_string(network_count_latches(network)) + "\n";
}

// Owns the shell's packages and the network for one run of the tool.
struct Session {
  network_record* network = nullptr;
  Session() { command_packages_init(); }
  ~Session() {
    network_free(network);
    command_packages_end();
  }
};

int run(int argc, char** argv) {
  Arguments args = parse_arguments(argc, argv);
  Session session;
  session.network = read_network(args.in);
  for (const std::string& line : args.lines) run_line(&session.network, line);
  std::string text = blif_text(session.network);
  std::string stats = statistics(session.network);
  write_output(args.out, text);
  if (std::fputs(stats.c_str(), stdout) < 0 || std::fflush(stdout) != 0)
    throw Failure{"blifopt: cannot write standard output"};
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return run(argc, argv);
  } catch (const Failure& failure) {
    std::fprintf(stderr, "%s\n", failure.message.c_str());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "blifopt: %s\n", e.what());
  }
  return 1;
}
