#include "network/Net_verify_c.h"

#include <map>
#include <string>
#include <vector>

#include "frame/ErrorMsg_c.h"
#include "frame/LIST.h"
#include "frame/MemManage.h"
#include "frame/ST.h"
#include "network/BOOL_OPS_c.h"
#include "network/Node_func_c.h"
#include "network/Node_to_bdd_c.h"
#include "network/Ntbdd_c.h"
#include "network/fan_c.h"
#include "network/verify_ntwk_c.h"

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
    Assert(node_patch_fanin(output, input, buffer) == 1, "Net_verify_c", __LINE__);
  }
}

node_record* output_named(network_record* network, const char* name) {
  node_record* node = network_node_by_name(network, name);
  return node && node->type == NODE_PRIMARY_OUTPUT ? node : nullptr;
}

node_record* input_named(network_record* network, const char* name) {
  node_record* node = network_node_by_name(network, name);
  return node && node->type == NODE_PRIMARY_INPUT ? node : nullptr;
}

// Output functions over the inputs merged by name, in one manager. This
// takes the place of collapsing both networks and comparing the collapsed
// drivers by name; the verdicts are the same.
class output_functions {
 public:
  output_functions(network_record* a, network_record* b) {
    std::map<std::string, int32_t> index;
    for (network_record* network : {a, b})
      for (node_record* input : list_nodes(network->inputs)) index.emplace(input->name, int32_t(index.size()));
    m_ = ntbdd_manager_create(int(index.size()));
    leaves_a_ = leaves_of(a, index);
    leaves_b_ = leaves_of(b, index);
  }
  ~output_functions() {
    ntbdd_manager_free(m_);
    hash_table_free(leaves_a_);
    hash_table_free(leaves_b_);
  }
  output_functions(const output_functions&) = delete;
  output_functions& operator=(const output_functions&) = delete;

  bool same(node_record* output_a, node_record* output_b) {
    return bdd_equal(node_to_bdd(output_a->fanin[0], m_, leaves_a_), node_to_bdd(output_b->fanin[0], m_, leaves_b_));
  }

 private:
  static hash_table* leaves_of(network_record* network, const std::map<std::string, int32_t>& index) {
    hash_table* leaves = hash_table_create(compare_pointer_keys, hash_pointer_key);
    for (node_record* input : list_nodes(network->inputs))
      hash_table_insert(leaves, input, cell_to_word(index.at(input->name)));
    return leaves;
  }

  bdd_manager_record* m_;
  hash_table* leaves_a_;
  hash_table* leaves_b_;
};

int compare_by_name(network_record* a, network_record* b) {
  int equal = 1;
  auto finding = [&](const std::string& text) {
    error_buffer_append(text.c_str());
    equal = 0;
  };
  auto only_in = [](const char* kind, const char* name, network_record* network) {
    return std::string(kind) + " '" + name + "' only in network '" + network_get_name(network) + "'\\n";
  };
  {
    output_functions functions(a, b);
    for (node_record* output : list_nodes(a->outputs)) {
      node_record* other = output_named(b, output->name);
      if (!other)
        finding(only_in("output", output->name, a));
      else if (!functions.same(output, other))
        finding(std::string("output '") + output->name + "' is not the same\\n");
    }
  }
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
