// blifopt [-c LINE | -p P,S | -s LEVEL]... IN.blif OUT.blif
//
// Reads IN, runs each LINE through the optimiser shell in order, writes the
// network with the BLIF writer's file form (names kept) to OUT ("-" for
// standard output) and prints as its last line "nodes N literals L cubes C
// latches K". "-p P,S" runs, in its place among the lines, the PAL mapping
// pass for P product terms and S sum terms per output (both at least 2):
// PAL decomposition, PAL elimination, "sweep", the term-limit check and
// clustering, whose cuts are asynchronous latches. "-s LEVEL" runs, in its
// place, the optimiser phase's script of a design unit at optimise level
// LEVEL (0-4, no LUT style), or with "lut4" or "lut5" the LUT mapping script
// of the 4-input or 5-input style. Exit 0 on success; on any
// failure 1 with a one-line message naming the command or the file, and no
// output written.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "frame/MessageSink.h"
#include "frame/syOptimizer.h"
#include "frame/syTermination.h"
#include "netlist/RD_blif_c.h"
#include "netlist/RD_util_c.h"
#include "netlist/WR_blif_c.h"
#include "netlist/wr_util_c.h"
#include "network/Node_func_c.h"
#include "network/syLogicNetwork.h"
#include "network_kit.h"
#include "optimise/Addcom_c.h"
#include "optimiser_steps.h"

namespace {

using toolsteps::Failure;
using toolsteps::Step;

struct Arguments {
  std::vector<Step> steps;
  std::string in, out;
};

const char* usage = "usage: blifopt [-c LINE | -p P,S | -s LEVEL]... IN.blif OUT.blif";

Arguments parse_arguments(int argc, char** argv) {
  Arguments args;
  std::vector<std::string> files;
  for (int i = 1; i < argc; ++i)
    if (!toolsteps::take_step(argc, argv, i, args.steps, usage)) files.push_back(argv[i]);
  if (files.size() != 2) throw Failure{usage, true};
  args.in = files[0];
  args.out = files[1];
  return args;
}

network_record* read_network(const std::string& name) {
  TLogicNetwork* network = nullptr;
  toolsteps::read_input_file(name, [&](std::FILE* file) { return read_blif_network(file, &network); });
  network_record* record = network->GetNetwork();
  network->SetNetwork(nullptr);
  network->Release();
  return record;
}

// The BLIF file form (CR LF lines, wrapped at 78 columns), names as they are.
std::string blif_text(network_record* network) {
  return toolsteps::written_text("the BLIF writer", [&](std::FILE* memory) {
    text_set_wrapping("\\\n", 78);
    blif_write_network(memory, network, 0, nullptr, 0);
  });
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

// Owns the shell's packages and the design for one run of the tool; the
// design holds only the network read.
struct Session {
  Ph_network_t* design = ph_network_create();
  Session() { command_packages_init(); }
  ~Session() {
    ph_network_free(design);
    command_packages_end();
  }
};

int run(int argc, char** argv) {
  Arguments args = parse_arguments(argc, argv);
  Session session;
  session.design->top = new TLogicNetwork(read_network(args.in));
  for (const Step& step : args.steps) toolsteps::run_step(session.design, step);
  network_record* network = session.design->top->GetNetwork();
  std::string text = blif_text(network);
  std::string stats = statistics(network);
  toolsteps::write_output(args.out, text);
  if (std::fputs(stats.c_str(), stdout) < 0 || std::fflush(stdout) != 0)
    throw Failure{"cannot write standard output"};
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  return toolsteps::tool_main("blifopt", [&] { return run(argc, argv); });
}
