/*
 * Compares two networks by working on clones, so that buffering and collapsing leave the logic of
 * the originals alone. Control starts in net_verify_with_dc, which empties the error buffer and
 * looks at the external don't-care networks. If both exist they must be equal first, and then
 * copies with the don't-cares merged in are compared. verify_networks does each comparison by the
 * chosen method, and its findings gather in the shared error buffer until net_verify_with_dc
 * prints them. The two functions use opposite results for equality: 1 from verify_networks, 0 from
 * net_verify_with_dc.
 */
#include "network/Net_verify_c.h"

#include <string>
#include <vector>

#include "frame/ErrorMsg_c.h"
#include "frame/LIST.h"
#include "frame/MessageSink.h"
#include "network/BOOL_OPS_c.h"
#include "network/Node_func_c.h"
#include "network/fan_c.h"
#include "network/verify_ntwk_c.h"
#include "optimise/Net_collapse_c.h"

namespace {

std::vector<node_record*> list_nodes(linked_list* list) { return list_to_vector<node_record*>(list); }

// Outputs read straight from an input get a buffer, so every output has an
// internal driver of its own.
void buffer_input_outputs(network_record* network) {
  for (node_record* output : list_nodes(network->outputs)) {
    node_record* input = output->fanin[0];
    if (input->type != NODE_PRIMARY_INPUT) continue;
    node_record* buffer = node_make_literal(input, 1);
    network_add_node(network, buffer);
    // The patch runs inside the assertion's argument, so dropping the assertion would also drop
    // the rewiring.
    Assert(node_patch_fanin(output, input, buffer) == 1, "Net_verify_c", __LINE__);
  }
}

// The type test matters because the same name may belong to an internal node in the other network.
node_record* output_named(network_record* network, const char* name) {
  node_record* node = network_node_by_name(network, name);
  return node && node->type == NODE_PRIMARY_OUTPUT ? node : nullptr;
}

node_record* input_named(network_record* network, const char* name) {
  node_record* node = network_node_by_name(network, name);
  return node && node->type == NODE_PRIMARY_INPUT ? node : nullptr;
}

int compare_by_name(network_record* a, network_record* b) {
  int equal = 1;
  auto finding = [&](const std::string& text) {
    error_buffer_append(text.c_str());
    equal = 0;
  };
  auto only_in = [](const char* kind, const char* name, network_record* network) {
    return std::string(kind) + " '" + name + "' only in network '" + network_get_name(network) + "'\\n";
  };
  // Collapsing changes both networks, hence the clones made by the caller. It comes first so that
  // the output drivers can be compared directly.
  network_collapse_all(a);
  network_collapse_all(b);
  for (node_record* output : list_nodes(a->outputs)) {
    node_record* other = output_named(b, output->name);
    if (!other)
      finding(only_in("output", output->name, a));
    else if (!node_equal_by_name(output->fanin[0], other->fanin[0]))
      finding(std::string("output '") + output->name + "' is not the same\\n");
  }
  // Shared outputs were compared above, so this pass only looks for names missing from a. No loop
  // stops early, and the buffer collects the differences of all four.
  for (node_record* output : list_nodes(b->outputs))
    if (!output_named(a, output->name)) finding(only_in("output", output->name, b));
  for (node_record* input : list_nodes(a->inputs))
    if (!input_named(b, input->name)) finding(only_in("input", input->name, a));
  for (node_record* input : list_nodes(b->inputs))
    if (!input_named(a, input->name)) finding(only_in("input", input->name, b));
  return equal;
}

}  // namespace

int verify_networks(network_record* a, network_record* b, int method) {
  network_record* copy_a = network_clone(a);
  network_record* copy_b = network_clone(b);
  buffer_input_outputs(copy_a);
  buffer_input_outputs(copy_b);
  int equal = 0;
  if (method == 0)
    equal = compare_by_name(copy_a, copy_b);
  else if (method == 1)
    equal = ntbdd_verify_network(copy_a, copy_b, 0, 1);
  else
    sink_fail("Error: unknown verification method\\n");
  network_free(copy_a);
  network_free(copy_b);
  return equal;
}

int net_verify_with_dc(network_record* a, network_record* b, int method, bool verbose) {
  error_buffer_init();
  network_record* dc_a = network_get_exdc(a);
  network_record* dc_b = network_get_exdc(b);
  int equal = 0;
  if (!dc_a && !dc_b) {
    equal = verify_networks(a, b, method);
  } else if (!dc_a || !dc_b) {
    sink_fail("External don't care networks are not equal.\\n");
    return 1;
  } else {
    if (!verify_networks(dc_a, dc_b, method)) {
      sink_fail(error_buffer_text());
      sink_fail("External don't care networks are not equal.\\n");
      return 1;
    }
    // Adding the don't-cares to both sides hides differences that fall inside them. With outputs x
    // and xy and the don't-care xy', both merged outputs are x and compare equal.
    network_record* merged_a = network_merge_exdc(a);
    network_record* merged_b = network_merge_exdc(b);
    equal = verify_networks(merged_a, merged_b, method);
    network_free(merged_a);
    network_free(merged_b);
  }
  if (equal) {
    if (verbose) sink_fail("Networks compared equal.\\n");
    return 0;
  }
  sink_fail(error_buffer_text());
  sink_fail("Networks are not equal.\\n");
  return 1;
}
