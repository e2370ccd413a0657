// Complementing a node in place: the fanouts absorb the inversion, primary
// outputs get an inverter.
#include "network/invert_c.h"

#include <vector>

#include "frame/ErrorMsg_c.h"
#include "frame/MessageSink.h"
#include "network/Network_util_c.h"
#include "network/Node_func_c.h"
#include "network/fan_c.h"
#include "network/nodemisc_c.h"
#include "network/network_internal.h"
#include "optimise/Cube_set_c.h"

namespace {

// Swaps the positive and complemented literal of a position in every cube.
void flip_position(node_record* fanout, int32_t position) {
  sf_family* cover = fanout->function;
  for (int32_t c = 0; cover && c < cover->count; ++c) {
    unsigned* cube = sf_set_at(cover, c);
    // The literals 1 and 2 trade places, and 3, which is no literal, stays.
    switch (cube_input_value(cube, position)) {
      case 1: cube_set_input_value(cube, position, 2); break;
      case 2: cube_set_input_value(cube, position, 1); break;
      case 3: break;
      default: sink_fail("node_invert: bad cube literal");
    }
  }
  node_invalidate_function(fanout);
}

}  // namespace

// Works by swapping the function with off_set. Outside a network there are no fanouts to adjust,
// and the swap with its clean-up is the whole job.
int node_invert(node_record* node) {
  if (is_terminal_node(node)) return 0;
  node_complement(node);
  if (!node->off_set) return 0;
  sf_family* old = node->function;
  node->function = node->off_set;
  node->off_set = old;
  // Makes node_minimum_base skip its containment pass on the new function.
  node->flags |= NODE_SCC_MINIMAL;
  node_minimum_base(node);

  network_record* network = node->network;
  if (!network) return 1;
  std::vector<node_record*> outputs;
  node->flags &= ~NODE_FANOUT_CHANGED;
  list_generator* gen = foreach_fanout(node);
  int32_t position = 0;
  for (node_record* fanout; (fanout = foreach_fanout_next(gen, &position)) != nullptr;) {
    // The list changed under the walk, so the generator is freed here; foreach_fanout_next would
    // free it at the end of the list.
    if (node->flags & NODE_FANOUT_CHANGED) {
      list_gen_free(gen);
      break;
    }
    if (fanout->type == NODE_INTERNAL) {
      flip_position(fanout, position);
    } else if (fanout->type == NODE_PRIMARY_OUTPUT) {
      for (node_record* seen : outputs) Assert(seen != fanout, "invert_c", __LINE__);
      outputs.push_back(fanout);
    } else {
      sink_fail("node_invert: bad node type");
    }
  }
  if (node->flags & NODE_FANOUT_CHANGED) node_report_error(5);
  // Outputs are patched after the walk because node_patch_fanin changes the fanout list being
  // walked. If the node held F, it now holds the complement, and the inverter gives the outputs F
  // again.
  if (!outputs.empty()) {
    node_record* inverter = node_make_literal(node, 0);
    network_add_node(network, inverter);
    for (node_record* output : outputs) Assert(node_patch_fanin(output, node, inverter) == 1, "invert_c", __LINE__);
  }
  return 1;
}
