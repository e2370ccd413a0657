#pragma once
// A minimal simulator of synchronous networks built by the test kit's
// reader: every register is an edge-triggered or plain latch of one common
// clock, starting from its initial value (code 0 or 1). Two networks are
// compared over seeded random input sequences, 64 sequences at once, by the
// names of their inputs and true outputs. It reads nothing but the raw
// fanin arrays, cube bits and latch records.
#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "network_kit.h"

namespace seqsim {

// Registers the simulation can take: kinds re, fe or none, initial value 0
// or 1, no set, reset or enable terminals.
inline bool simulable(network_record* network) {
  for (latch_record* latch : kit::latches_of(network)) {
    bool clocked = latch->kind == LATCH_RISING_EDGE || latch->kind == LATCH_FALLING_EDGE || latch->kind == LATCH_UNKNOWN;
    if (!clocked || latch->initial_value > 1 || latch->init || latch->init2 || latch->clock_enable) return false;
  }
  return true;
}

class Machine {
 public:
  explicit Machine(network_record* network) : network_(network), order_(kit::raw_topological_order(network)) {
    for (latch_record* latch : kit::latches_of(network)) {
      registers_.push_back(latch);
      state_[latch->output] = latch->initial_value ? ~0ull : 0ull;
    }
    for (node_record* input : kit::nodes_of(network->inputs))
      if (network_is_true_pi(network, input)) inputs_.push_back(input);
    for (node_record* output : kit::nodes_of(network->outputs))
      if (network_is_true_po(network, output)) outputs_.push_back(output);
  }

  // One clock cycle: the true outputs' values for the given inputs (by
  // name, 64 sequences a word), then the registers take their inputs.
  std::map<std::string, uint64_t> step(const std::map<std::string, uint64_t>& given) {
    std::map<const node_record*, uint64_t> value;
    for (node_record* input : inputs_) {
      auto found = given.find(input->name);
      value[input] = found == given.end() ? 0 : found->second;
    }
    for (auto& [q, bits] : state_) value[q] = bits;
    for (node_record* node : order_) {
      if (value.count(node)) continue;
      if (node->type == NODE_PRIMARY_OUTPUT) {
        value[node] = value[node->fanin[0]];
        continue;
      }
      uint64_t sum = 0;
      for (int c = 0; node->function && c < node->function->count; ++c) {
        const unsigned* cube = sf_set_at(node->function, c);
        uint64_t term = ~0ull;
        for (int i = 0; i < node->fanin_count && term; ++i) {
          unsigned bits = (cube[(2 * i) / 32 + 1] >> ((2 * i) % 32)) & 3u;
          uint64_t x = value[node->fanin[i]];
          term &= bits == 2 ? x : bits == 1 ? ~x : bits == 3 ? ~0ull : 0;
        }
        sum |= term;
      }
      value[node] = sum;
    }
    std::map<std::string, uint64_t> seen;
    for (node_record* output : outputs_) seen[output->name] = value[output];
    for (latch_record* latch : registers_) state_[latch->output] = value[latch->input];
    return seen;
  }

  const std::vector<node_record*>& inputs() const { return inputs_; }

 private:
  network_record* network_;
  std::vector<node_record*> order_;
  std::vector<latch_record*> registers_;
  std::map<const node_record*, uint64_t> state_;
  std::vector<node_record*> inputs_, outputs_;
};

// Empty when both networks give the same outputs on every cycle of the
// seeded sequences, else the first difference.
inline std::string same_behaviour(network_record* a, network_record* b, int cycles, unsigned seed) {
  Machine ma(a), mb(b);
  std::mt19937_64 rng(seed);
  for (int cycle = 0; cycle < cycles; ++cycle) {
    std::map<std::string, uint64_t> given;
    for (node_record* input : ma.inputs()) given[input->name] = rng();
    std::map<std::string, uint64_t> oa = ma.step(given), ob = mb.step(given);
    if (oa.size() != ob.size()) return "the output sets differ";
    for (auto& [name, bits] : oa) {
      auto found = ob.find(name);
      if (found == ob.end()) return "output " + name + " is missing";
      if (found->second != bits) return "output " + name + " differs in cycle " + std::to_string(cycle);
    }
  }
  return "";
}

}  // namespace seqsim
