#pragma once
// The last phase of a run: the PAL or LUT mapping the target still needs,
// the output constraint check, the design statistics, and the netlist
// writer of the output format on the run's output file.
#include <cstdint>

class Ph_network_t;
struct DesignAttribute;
struct SynthOptions;
struct network_record;

class TMapper {
 public:
  // The optimiser's result is not used.
  explicit TMapper(int optimizer_result);
  void Run();
};

// Maps and writes the gate network for the options. The open-ABEL writer
// takes the attributes and frees them (the run environment's record of the
// same list is cleared); the other writers leave them to their owner.
void map_and_write(Ph_network_t* design, const SynthOptions& options, DesignAttribute* attributes);
// PAL decomposition, elimination, "sweep", the term-limit check and the
// clustering of the network (taken) for the options' limits; the network.
network_record* pal_map(network_record* network, const SynthOptions& options);
// pal_map on the gate network's top network, stored back.
void pal_map_network(Ph_network_t* design, const SynthOptions& options);
