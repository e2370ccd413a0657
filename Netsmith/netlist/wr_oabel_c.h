#pragma once
// The open-ABEL writer (output format 22): a BLIF model preceded by "#$"
// property lines for a PLD fitter (tool, module, date, device, pins with
// numbers and attributes, buried nodes, black-box cell interfaces and
// instances), the hierarchy file "<input base name>.jhd", and one
// declaration per buried node in the ABEL declarations file.
#include <cstdint>
#include <cstdio>

struct DesignAttribute;
class Ph_network_t;

// Writes the design. The writer takes the property list and frees it, also
// when the run ends on the way. declarations may be nil. The hierarchy
// file is written beside output_name (in the current folder when that is
// nil or "-") and removed again when the run ends before the writer is
// done. long_names clear: module and cell names are cut to 8 characters.
// vector_mode 0 none, 1 "<module>.tmv", 2 vector_name.
void Write_Oabel(std::FILE* file, std::FILE* declarations, const char* input_name, const char* output_name,
                 int long_names, int param_cells, int32_t polarity, const char* vector_name, int vector_mode,
                 DesignAttribute* properties, Ph_network_t* design);
