#pragma once
// Look-up-table figures of a mapped network, read from the raw fanin arrays:
// every internal node of at most k fanins is one LUT, except a buffer of a
// primary input (a wire); nodes above k are counted apart. Depth is the
// largest number of LUTs on a path from an input to an output. Also the
// optimiser's LUT scripts (styles 800 and 801) as their command lines.
#include <algorithm>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "network_kit.h"

namespace lutkit {

struct LutFigures {
  int32_t luts = 0;
  int32_t over_limit = 0;  // internal nodes of more than k fanins
  int32_t depth = 0;
};

inline bool is_input_buffer(const node_record* node) {
  if (node->fanin_count != 1 || node->fanin[0]->type != NODE_PRIMARY_INPUT || !node->function) return false;
  if (node->function->count != 1) return false;
  return cube_input_value(sf_set_at(node->function, 0), 0) == 2;
}

inline LutFigures lut_figures(network_record* network, int32_t k) {
  LutFigures figures;
  std::unordered_map<const node_record*, int32_t> level;
  for (node_record* node : kit::raw_topological_order(network)) {
    int32_t deepest = 0;
    for (int32_t i = 0; i < node->fanin_count; ++i) deepest = std::max(deepest, level[node->fanin[i]]);
    bool is_lut = node->type == NODE_INTERNAL && !is_input_buffer(node);
    if (node->type == NODE_INTERNAL && node->fanin_count > k) ++figures.over_limit;
    if (is_lut && node->fanin_count <= k) ++figures.luts;
    level[node] = deepest + (is_lut ? 1 : 0);
    if (node->type == NODE_PRIMARY_OUTPUT) figures.depth = std::max(figures.depth, level[node]);
  }
  return figures;
}

// The command lines of a LUT style, each exactly as the optimiser sends it.
inline std::vector<std::string> lut_script(int style) {
  if (style == 800)
    return {"xl_split -n  4 ", "sweep", "simplify", "xl_split -n 4", "sweep", "xl_partition -n 4",
            "sweep", "simplify", "xl_split -n 4", "sweep"};
  return {"xl_split -n  5", "sweep", "simplify", "xl_split -n 5", "sweep", "xl_partition -n 5",
          "sweep", "simplify ", "xl_split -n 5", "sweep"};
}

inline int32_t lut_size(int style) { return style == 800 ? 4 : 5; }

}  // namespace lutkit
