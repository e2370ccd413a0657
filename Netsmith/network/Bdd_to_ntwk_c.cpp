/*
 * Turns a BDD into sum-of-products nodes by recursion from the root. Each step makes a node for
 * the current variable and its branches, with the branch nodes built first and used as fanins.
 * Primary inputs are shared through a map, while logic is not, so the network can grow far larger
 * than the BDD.
 */
#include "network/Bdd_to_ntwk_c.h"

#include <map>
#include <vector>

#include "frame/ErrorMsg_c.h"
#include "frame/MemManage.h"
#include "network/BDD_UTIL_c.h"
#include "network/BOOL_OPS_c.h"
#include "network/Node_func_c.h"
#include "network/nodemisc_c.h"
#include "optimise/Cube_set_c.h"

namespace {

struct builder {
  network_record* network;
  dyn_array* names;
  std::map<int32_t, node_record*> inputs;

  // Inputs are created at first use, so their order is that in which the recursion meets the
  // variables, then branch first. The names array needs an entry at each variable id used.
  node_record* input_of(int32_t variable) {
    auto found = inputs.find(variable);
    if (found != inputs.end()) return found->second;
    node_record* input = node_new();
    input->name = save_string(array_get<char*>(names, variable));
    network_make_primary_input(network, input);
    inputs[variable] = input;
    return input;
  }

  // A node over the fanins whose cover has one cube per row of values.
  node_record* add(std::vector<node_record*> fanins, const std::vector<std::vector<int>>& rows) {
    int n = int(fanins.size());
    auto** array = static_cast<node_record**>(mem_alloc_array(n, sizeof(node_record*)));
    for (int i = 0; i < n; ++i) array[i] = fanins[i];
    sf_family* cover = sf_alloc(int(rows.size()), 2 * n);
    word_set cube = set_alloc_empty(2 * n);
    for (const auto& row : rows) {
      // One scratch cube serves all rows, so the previous row must be wiped first.
      set_make_empty(cube, 2 * n);
      // Row values: 1 is the complemented literal, 2 the plain literal, 3 leaves the fanin out of
      // the cube.
      for (int i = 0; i < n; ++i) cube_set_input_value(cube, i, row[i]);
      sf_push_set(cover, cube);
    }
    set_release(cube);
    node_record* node = node_from_cover(cover, array, n);
    network_add_node(network, node);
    return node;
  }

  // Shared BDD nodes are rebuilt at every use: the network is a tree.
  node_record* build(bdd_t* f) {
    // f must not be constant: bdd_then and bdd_else would return nil, which is dereferenced below.
    // Callers check first.
    bdd_manager_record* m = f->manager;
    node_record* v = input_of(bdd_edge_id(f->node));
    bdd_t* t = bdd_then(f);
    bdd_t* e = bdd_else(f);
    bool t_constant = bdd_is_constant_edge(m, t->node), e_constant = bdd_is_constant_edge(m, e->node);
    bool t_one = t->node == bdd_one_edge(m), e_one = e->node == bdd_one_edge(m);
    node_record* node = nullptr;
    if (t_constant && e_constant) {
      // Two equal constant branches cannot occur in a reduced BDD.
      Assert(t_one != e_one, "Bdd_to_ntwk_c", __LINE__);
      node = add({v}, {{t_one ? 2 : 1}});
    } else if (t_constant || e_constant) {
      // v' B (+ v when then is 1), or v B (+ v' when else is 1)
      node_record* b = build(t_constant ? e : t);
      int side = t_constant ? 1 : 2;
      std::vector<std::vector<int>> rows{{side, 2}};
      // Then = 1 gives side 1 and rows {1,2}, {2,3}: v' B + v. Then = 0 leaves just v' B.
      if (t_constant ? t_one : e_one) rows.push_back({3 - side, 3});
      node = add({v, b}, rows);
    } else {
      node_record* then_node = build(t);
      node_record* else_node = build(e);
      // A multiplexer: v and then, or v' and else.
      node = add({v, then_node, else_node}, {{2, 2, 3}, {1, 3, 2}});
    }
    bdd_release(t);
    bdd_release(e);
    return node;
  }
};

}  // namespace

network_record* bdd_to_network(bdd_t* f, dyn_array* names) {
  if (!f) return nullptr;
  bdd_manager_record* m = f->manager;
  network_record* network = network_create();
  node_record* root = nullptr;
  // Constants have no variable, so build cannot take them; such a network gets no inputs.
  if (bdd_is_constant_edge(m, f->node)) {
    root = node_constant(f->node == bdd_one_edge(m) ? 1 : 0);
    network_add_node(network, root);
  } else {
    builder b{network, names, {}};
    root = b.build(f);
  }
  node_record* output = network_add_primary_output(network, root);
  network_change_name(network, output, save_string("bdd_out"));
  return network;
}
