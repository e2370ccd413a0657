#pragma once
// Helpers of the sweep, cycle-cutting and collapse tests: random networks
// with planted buffers, inverters, constants and inverter pairs; truth
// tables by output name; a cycle-by-cycle simulator of sequential networks
// read from the raw fanin arrays and cube bits.
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "network/Latch_c.h"
#include "network/nodemisc_c.h"
#include "network_kit.h"

namespace sweepkit {

struct Shape {
  int inputs = 5;
  int nodes = 12;
  int outputs = 3;
  int planted_percent = 40;  // share of nodes that are buffers, inverters, pairs or constants
};

inline std::string random_row(std::mt19937& rng, int fanins) {
  std::string row;
  for (int f = 0; f < fanins; ++f) row += "01-"[rng() % 3];
  return row;
}

// A random network whose later nodes read earlier signals, many of them
// through planted buffers, inverters, inverter pairs and constants.
inline std::string random_planted_blif(std::mt19937& rng, const Shape& shape) {
  auto pick = [&](std::size_t n) { return rng() % n; };
  std::vector<std::string> signals;
  std::string text = ".model p\n.inputs";
  for (int i = 0; i < shape.inputs; ++i) {
    signals.push_back("i" + std::to_string(i));
    text += " " + signals.back();
  }
  std::string body;
  std::vector<std::string> logic;
  int serial = 0;
  auto fresh = [&]() { return "n" + std::to_string(serial++); };
  for (int k = 0; k < shape.nodes; ++k) {
    std::string name = fresh();
    if (int(pick(100)) < shape.planted_percent) {
      const std::string& source = signals[pick(signals.size())];
      switch (pick(5)) {
        case 0: body += ".names " + source + " " + name + "\n1 1\n"; break;
        case 1: body += ".names " + source + " " + name + "\n0 1\n"; break;
        case 2: {
          std::string middle = fresh();
          body += ".names " + source + " " + middle + "\n0 1\n.names " + middle + " " + name + "\n0 1\n";
          break;
        }
        case 3: body += ".names " + name + "\n"; break;
        default: body += ".names " + name + "\n1\n"; break;
      }
    } else {
      int fanins = 1 + int(pick(3));
      body += ".names";
      for (int f = 0; f < fanins; ++f) body += " " + signals[pick(signals.size())];
      body += " " + name + "\n";
      int cubes = 1 + int(pick(3));
      for (int c = 0; c < cubes; ++c) body += random_row(rng, fanins) + " 1\n";
    }
    signals.push_back(name);
    logic.push_back(name);
  }
  std::vector<std::string> later(logic.begin() + long(logic.size() / 2), logic.end());
  std::shuffle(later.begin(), later.end(), rng);
  text += "\n.outputs";
  for (int o = 0; o < shape.outputs && o < int(later.size()); ++o) text += " " + later[std::size_t(o)];
  return text + "\n" + body + ".end\n";
}

// Reads the kit's subset and makes every node minimum base, as networks
// built by the readers are.
inline network_record* read_network(const std::string& text) {
  network_record* network = kit::read_blif(text);
  for (node_record* node : kit::nodes_of(network->nodes))
    if (node->type == NODE_INTERNAL) node_minimum_base(node);
  return network;
}

// Output name -> truth table text over the inputs in the given order.
inline std::map<std::string, std::string> tables(network_record* network, const std::vector<std::string>& order) {
  kit::TruthTables t = kit::truth_tables(network, order);
  std::map<std::string, std::string> result;
  for (std::size_t o = 0; o < t.outputs.size(); ++o) result[t.outputs[o]] = kit::table_text(t, o);
  return result;
}

inline std::vector<std::string> input_names(network_record* network) {
  std::vector<std::string> names;
  for (node_record* input : kit::nodes_of(network->inputs)) names.push_back(input->name);
  return names;
}

// ---- Sequential simulation ----

// Values of every node in one cycle, from the raw fanin arrays and covers.
inline std::map<const node_record*, bool> evaluate(network_record* network, const std::map<std::string, bool>& inputs) {
  std::map<const node_record*, bool> value;
  for (node_record* node : kit::raw_topological_order(network)) {
    bool v = false;
    if (node->type == NODE_PRIMARY_INPUT) {
      auto found = inputs.find(node->name);
      v = found != inputs.end() && found->second;
    } else if (node->type == NODE_PRIMARY_OUTPUT) {
      v = value[node->fanin[0]];
    } else if (node->function) {
      for (int c = 0; c < node->function->count && !v; ++c) {
        const unsigned* cube = sf_set_at(node->function, c);
        bool term = true;
        for (int i = 0; i < node->fanin_count && term; ++i) {
          int bits = cube_input_value(cube, i);
          bool x = value[node->fanin[i]];
          term = bits == 3 || (bits == 2 && x) || (bits == 1 && !x);
        }
        v = term;
      }
    }
    value[node] = v;
  }
  return value;
}

// True-output values of every cycle: registers start at 1 for start code 1
// and at 0 otherwise, and take their data at every step (clocks and enables
// are not modelled, so only registers without them may be simulated).
inline std::vector<std::map<std::string, bool>> simulate(network_record* network, int cycles, unsigned seed) {
  std::mt19937 rng(seed);
  std::vector<std::string> true_inputs;
  for (node_record* input : kit::nodes_of(network->inputs))
    if (network_is_true_pi(network, input)) true_inputs.push_back(input->name);
  std::sort(true_inputs.begin(), true_inputs.end());
  std::map<std::string, bool> state;
  for (latch_record* latch : kit::latches_of(network)) state[latch->output->name] = latch->initial_value == 1;
  std::vector<std::map<std::string, bool>> trace;
  for (int t = 0; t < cycles; ++t) {
    std::map<std::string, bool> inputs = state;
    for (const std::string& name : true_inputs) inputs[name] = rng() & 1;
    std::map<const node_record*, bool> value = evaluate(network, inputs);
    std::map<std::string, bool> outputs;
    for (node_record* output : kit::nodes_of(network->outputs))
      if (network_is_true_po(network, output)) outputs[output->name] = value[output];
    trace.push_back(outputs);
    for (latch_record* latch : kit::latches_of(network)) state[latch->output->name] = value[latch->input];
  }
  return trace;
}

}  // namespace sweepkit
