// Unateness of a node's function in one fanin.
#include "network/Input_phase_c.h"

#include "frame/MessageSink.h"
#include "optimise/Cube_set_c.h"

int node_input_phase(const node_record* node, const node_record* fanin) {
  if (node->type == NODE_PRIMARY_OUTPUT) {
    sink_fail("node_input_phase: primary output node does not have a function");
    return PHASE_UNKNOWN;
  }
  if (!node->function) return PHASE_UNKNOWN;
  bool positive = false, negative = false;
  // Every position the fanin holds counts, so repeated fanins are seen too.
  for (int32_t i = 0; i < node->fanin_count; ++i) {
    if (node->fanin[i] != fanin) continue;
    for (int32_t c = 0; c < node->function->count; ++c) {
      switch (cube_input_value(sf_set_at(node->function, c), i)) {
        case 1: negative = true; break;
        case 2: positive = true; break;
        case 3: break;
        default: sink_fail("node_input_phase: bad cube");
      }
    }
  }
  if (positive && negative) return PHASE_BINATE;
  if (positive) return PHASE_POSITIVE;
  if (negative) return PHASE_NEGATIVE;
  return PHASE_UNKNOWN;
}
