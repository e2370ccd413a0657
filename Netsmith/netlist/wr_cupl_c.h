#pragma once
// The CUPL writer (output format 27): a header block, pin and node
// declarations with pin numbers from the design's properties, statements
// from VHDL property attributes, a call line per black-box instance and
// one equation per signal in sum-of-products form; registers are written
// through the dot extensions of the PLD preparation.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

struct DesignAttribute;
struct network_record;
struct node_record;
class Ph_network_t;

// Writes the design. The writer takes the property list and frees it, also
// when the run ends on the way. io_pins clear: every pin is declared as a
// buried "Pinnode"; drop_oe / drop_ckmux: the ".oe" / ".ckmux" outputs go
// where every one of them is driven by an input; multi_level clear: the
// network is collapsed to two levels.
void Write_Cupl(std::FILE* file, Ph_network_t* design, DesignAttribute* properties, int io_pins, int drop_oe,
                int drop_ckmux, int32_t polarity, int multi_level);

// The outputs whose extension (the name from its first '.') is the suffix
// are deleted when every one of them is driven directly by an input; then
// the network is swept. ".ckmux" does nothing while an output ends in ".ck".
void cupl_remove_suffixed_outputs(network_record* network, const char* suffix);
// One equation, for a node written as a cover line.
void cupl_write_equation(std::FILE* file, node_record* node);
// The multi-level form: OR nodes keep their polarity, fresh names in
// style 3, the input of a cut node is "*" + its name.
void cupl_expose_internal_nodes(network_record* network, std::vector<std::string>& buried);
