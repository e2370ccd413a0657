#pragma once
// Register and pin preparation for programmable-logic devices: before the
// open-ABEL and CUPL writers print a network, every register is taken apart
// into nodes whose names carry dot extensions on a base name (data ".d" or
// ".reg", clock ".ck", output enable ".oe", asynchronous reset ".ar" ...),
// and the lists of input pins, output pins and buried nodes are collected.
// Also the rewrites that the writers and the optimiser's option step call.
#include <cstdint>
#include <string>
#include <vector>

struct hash_table;
struct network_record;

// Targets of the preparation.
enum : int32_t { PLD_TARGET_OABEL = 0, PLD_TARGET_CUPL = 1 };
// Modes: a CUPL network, an open-ABEL sub-model, the open-ABEL top module.
enum : int32_t { PLD_MODE_CUPL = 0, PLD_MODE_SUBMODEL = 1, PLD_MODE_OABEL_TOP = 2 };
// Polarity options: 0 and 2 keep a pin's polarity ("+"), 1 inverts it
// ("-"), 3 leaves the pin unmarked and adds no inverter.
enum : int32_t { PLD_POLARITY_KEEP = 0, PLD_POLARITY_INVERT = 1, PLD_POLARITY_KEEP_INVERTED = 2, PLD_POLARITY_NONE = 3 };

// The names the writers declare, in the order they were found. An output
// pin may carry its polarity mark ("Q+", "Q-"); a buried node whose
// register became a pin is cleared to "".
struct pld_pin_lists {
  std::vector<std::string> inputs, outputs, buried;
};

// The whole preparation: afterwards the network has no latches. Registers
// (ah, al, re, fe) and tristate pins are expressed through extension nodes,
// co, as and ke elements are joined through their names. A latch without a
// kind is refused (message 536) before anything changes.
void pld_prepare_network(network_record* network, pld_pin_lists& pins, int32_t target, int32_t mode,
                         int32_t polarity);

// The set/reset code of a register whose polarity is inverted: 0 <-> 1,
// 4 <-> 5, 6 -> 7; other codes stay.
int32_t pld_swapped_set_reset_code(int32_t code);
// Registers (ah, al, re, fe) with a set code (1 or 5) take the swapped
// code, an inverter in front of their data and inverters after their
// output; then the network is swept.
void pld_invert_set_registers(network_record* network);
// Level latches (ah, al) with an init and code 0 or 1: the init goes into
// the data (d AND NOT i, d OR i), the code becomes 2 and the init terminal
// stays; the network is swept when a latch changed.
void oabel_fold_latch_inits(network_record* network);
// In every input and output name the text after the first '.' is upper-cased.
void oabel_upcase_port_extensions(network_record* network);

// The multi-level form of a PLD network: internal nodes (under 20 fanins)
// take the phase with fewer cubes, generated '[' names become fresh ones,
// and every internal node that does not feed exactly one output is cut into
// an output of its own and an input that its readers read; its name joins
// the buried nodes. The variants differ in the phase rule for OR nodes, the
// name style of fresh names and the name of the new input.
struct pld_expose_variant {
  bool keep_or_polarity;
  uint32_t name_style;
  const char* input_prefix;  // the input is prefix + name + suffix
  const char* input_suffix;
};
void pld_expose_internal_nodes(network_record* network, std::vector<std::string>& buried,
                               const pld_expose_variant& variant);
// Open ABEL: every node's phase, style 4, inputs "%s.blif".
void oabel_expose_internal_nodes(network_record* network, std::vector<std::string>& buried);

// The design's model table and the network that the open-ABEL and CUPL
// writer routines work on (the writer sets them once per design).
void oabel_set_models(hash_table* models, network_record* network);
hash_table* oabel_models();
network_record* oabel_current_network();
