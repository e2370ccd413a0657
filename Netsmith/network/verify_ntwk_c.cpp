/*
 * Checks whether two networks compute the same outputs by building BDDs for both over shared
 * variables. ntbdd_verify_network pairs outputs and inputs by name, then passes the output drivers
 * to verify_all_together, singly or all at once. That function numbers the first network's inputs,
 * copies each number to the paired input of the second, and compares driver by driver up to the
 * first mismatch, which report_difference turns into a message with a failing input pattern. The
 * two leaf tables carry the numbering between these steps, so inputs must be paired before any BDD
 * is built.
 */
#include "network/verify_ntwk_c.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "frame/LIST.h"
#include "frame/MessageSink.h"
#include "frame/ST.h"
#include "network/BDD_UTIL_c.h"
#include "network/BOOL_OPS_c.h"
#include "network/DFS_Order.h"
#include "network/Names_c.h"
#include "network/Node_to_bdd_c.h"
#include "network/Ntbdd_c.h"
#include "network/bdd_iter_c.h"
#include "network/network_internal.h"

namespace {

// b's nodes put in the order of a's by name; false when the name sets differ.
bool match_by_name(const std::vector<node_record*>& a, std::vector<node_record*>& b) {
  // Equal sizes are required first, because the loop below looks up only a's names and would not
  // notice extra nodes in b.
  if (a.size() != b.size()) return false;
  std::map<std::string, node_record*> by_name;
  // A node without a name is filed under the empty string, as a null pointer cannot initialise a
  // std::string.
  for (node_record* node : b) by_name[node_get_name(node) ? node_get_name(node) : ""] = node;
  std::vector<node_record*> ordered;
  for (node_record* node : a) {
    auto found = by_name.find(node_get_name(node) ? node_get_name(node) : "");
    if (found == by_name.end()) return false;
    ordered.push_back(found->second);
  }
  // b is replaced only once every name was found, so a false result leaves its order as it was.
  b = ordered;
  return true;
}

// Gives -1 both for an input absent from the table and for one present but not yet numbered.
int32_t index_of(hash_table* leaves, const node_record* node) {
  int32_t index = -1;
  hash_table_lookup(leaves, node, &index);
  return index;
}

struct verify_job {
  std::vector<node_record*> inputs_a, inputs_b;  // matched by position
  hash_table* leaves_a;
  hash_table* leaves_b;
};

void report_difference(const verify_job& job, node_record* driver, bdd_t* f, bdd_t* g) {
  // The last two arguments are the phases of f and g: this is f and not g, the next is g and not
  // f. Their union holds exactly the input patterns on which the drivers disagree.
  bdd_t* only_f = bdd_and(f, g, 1, 0);
  bdd_t* only_g = bdd_and(f, g, 0, 1);
  bdd_t* difference = bdd_or(only_f, only_g, 1, 1);
  bdd_release(only_f);
  bdd_release(only_g);
  std::string text = std::string("Networks differ on (at least) primary output ") + node_display_name(driver) +
                     "\\nIncorrect input is:\\n";
  dyn_array* cube = nullptr;
  bdd_gen* gen = bdd_first_cube(difference, &cube);
  for (node_record* input : job.inputs_a) {
    int32_t index = index_of(job.leaves_a, input);
    // A cube entry may also say that the variable does not matter. Only an explicit 1 prints as 1;
    // everything else prints as 0, which is still a failing pattern because such a variable can
    // take either value.
    bool one = gen->status == 1 && index >= 0 && index < array_count(cube) && array_get<int32_t>(cube, index) == 1;
    text += one ? "1 " : "0 ";
  }
  text += "\\n";
  bdd_gen_free(gen);
  bdd_release(difference);
  error_buffer_append(text.c_str());
}

// Builds and compares the BDDs of the paired drivers in one manager.
int verify_all_together(const verify_job& job, const std::vector<node_record*>& drivers_a,
                        const std::vector<node_record*>& drivers_b, int order_method) {
  // Start every run from unnumbered inputs, so that an input numbered by an
  // earlier run cannot share its index with one numbered by this one.
  for (node_record* input : job.inputs_a) hash_table_insert(job.leaves_a, input, cell_to_word(int32_t(-1)));
  dyn_array* roots = array_create(sizeof(node_record*), int(drivers_a.size()));
  for (node_record* driver : drivers_a) array_push(roots, driver);
  if (order_method == 0) {
    // Only the indices written into leaves_a are wanted; the returned array is freed at once.
    array_free(dfs_variable_order(roots, job.leaves_a));
  } else if (order_method == 1) {
    order_random(roots, job.leaves_a);
  } else {
    array_free(roots);
    sink_fail("verify_all_together: unknown order method");
    return 0;
  }
  array_free(roots);
  // Inputs that the ordering did not reach still need distinct variables, so they are numbered
  // after the highest index in use. With x=0, y=1 and z=-1, next becomes 2 and z gets 2; if none
  // was numbered, counting starts at 0.
  int32_t next = -1;
  for (node_record* input : job.inputs_a) next = std::max(next, index_of(job.leaves_a, input));
  ++next;
  for (node_record* input : job.inputs_a)
    if (index_of(job.leaves_a, input) == -1) hash_table_insert(job.leaves_a, input, cell_to_word(next++));
  // Paired inputs get the same variable, which is what makes the BDDs of the two networks
  // comparable.
  for (std::size_t i = 0; i < job.inputs_b.size(); ++i)
    hash_table_insert(job.leaves_b, job.inputs_b[i], cell_to_word(index_of(job.leaves_a, job.inputs_a[i])));

  bdd_manager_record* m = ntbdd_manager_create(int(job.inputs_a.size()));
  int equal = 1;
  for (std::size_t i = 0; i < drivers_a.size() && equal; ++i) {
    bdd_t* f = node_to_bdd(drivers_a[i], m, job.leaves_a);
    bdd_t* g = node_to_bdd(drivers_b[i], m, job.leaves_b);
    if (!bdd_equal(f, g)) {
      report_difference(job, drivers_a[i], f, g);
      equal = 0;
    }
    // The drivers' BDDs belong to the manager m, so they are dropped before it is freed, also
    // after a mismatch.
    bdd_at_node_free(drivers_a[i]);
    bdd_at_node_free(drivers_b[i]);
  }
  ntbdd_manager_free(m);
  return equal;
}

}  // namespace

int ntbdd_verify_network(network_record* a, network_record* b, int order_method, int verify_method) {
  // The same network needs no check. Two null pointers fail this test and give 0 on the next line.
  if (a && a == b) return 1;
  if (!a || !b) return 0;
  std::vector<node_record*> outputs_a = nodes_of_list(a->outputs), outputs_b = nodes_of_list(b->outputs);
  if (!match_by_name(outputs_a, outputs_b)) {
    sink_fail("The name/number of outputs of the two networks don't match.\\n");
    return 0;
  }
  std::vector<node_record*> drivers_a, drivers_b;
  for (std::size_t i = 0; i < outputs_a.size(); ++i) {
    // Each primary output is compared through the node that feeds it, so every output must have a
    // fanin.
    drivers_a.push_back(outputs_a[i]->fanin[0]);
    drivers_b.push_back(outputs_b[i]->fanin[0]);
  }

  verify_job job{nodes_of_list(a->inputs), nodes_of_list(b->inputs), nullptr, nullptr};
  job.leaves_a = hash_table_create(compare_pointer_keys, hash_pointer_key);
  job.leaves_b = hash_table_create(compare_pointer_keys, hash_pointer_key);
  for (node_record* input : job.inputs_a) hash_table_insert(job.leaves_a, input, cell_to_word(int32_t(-1)));
  for (node_record* input : job.inputs_b) hash_table_insert(job.leaves_b, input, cell_to_word(int32_t(-1)));
  // Stays 0 on each error path below, so they all fall through to the freeing of the tables. The
  // caller sees the same 0 for an error as for a real difference.
  int equal = 0;
  if (!match_by_name(job.inputs_a, job.inputs_b)) {
    sink_fail("The name/number of inputs of the two networks don't match.\\n");
  } else if (verify_method != 0 && verify_method != 1) {
    sink_fail("ntbdd_verify_network: unknown verify method");
  } else if (drivers_a.empty()) {
    equal = 1;  // nothing to compare, and an order needs roots
  } else if (verify_method == 0) {
    // One output per call, each with its own manager and a fresh input order, which keeps the BDDs
    // of different outputs apart. Method 1 instead shares one manager and one order among all
    // outputs.
    equal = 1;
    for (std::size_t i = 0; i < drivers_a.size() && equal; ++i)
      equal = verify_all_together(job, {drivers_a[i]}, {drivers_b[i]}, order_method);
  } else {
    equal = verify_all_together(job, drivers_a, drivers_b, order_method);
  }
  hash_table_free(job.leaves_a);
  hash_table_free(job.leaves_b);
  return equal;
}
