/*
 * Builds a repeatable sequential network of a chosen size directly through the network calls, with
 * no file to parse. A pool starts with 64 primary inputs and grows by each new node and latch
 * output, and fanins are drawn from it, so logic only looks backwards and stays free of cycles.
 * The caller owns the returned network.
 */
#pragma once
// A generated network for the writer benchmarks.
#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "frame/MemManage.h"
#include "network/Latch_c.h"
#include "network/Net_seq_c.h"
#include "network/Network_util_c.h"
#include "network/nodemisc_c.h"
#include "optimise/Cube_set_c.h"

namespace benchnet {

// Random two- and three-input nodes over earlier ones, every 50th a port,
// every 200th feeding a latch.
inline network_record* generated_network(int nodes) {
  std::mt19937 rng(11);
  network_record* network = network_create();
  network_set_name(network, "generated");
  std::vector<node_record*> pool;
  for (int i = 0; i < 64; ++i) {
    node_record* pi = node_new();
    network_make_primary_input(network, pi);
    network_change_name(network, pi, save_string(("in" + std::to_string(i)).c_str()));
    pool.push_back(pi);
  }
  // Six bits fit the widest node, three fanins at two bits each; a two-input node uses the first
  // four.
  word_set cube = set_alloc_empty(6);
  for (int i = 0; i < nodes; ++i) {
    int n = 2 + int(rng() % 2);
    auto** fanins = static_cast<node_record**>(mem_alloc_array(n, sizeof(node_record*)));
    for (int k = 0; k < n; ++k) {
      // Fanins come from the newest 2000 pool entries, which keeps connections fairly local in a
      // large network.
      std::size_t window = std::min<std::size_t>(pool.size(), 2000);
      node_record* pick = pool[pool.size() - 1 - rng() % window];
      for (int j = 0; j < k; ++j)
        if (fanins[j] == pick) pick = pool[rng() % 64];
      fanins[k] = pick;
    }
    sf_family* cover = sf_alloc(2, 2 * n);
    for (int c = 0; c < 2; ++c) {
      set_make_empty(cube, 2 * n);
      // Draws 1, 2 or 3 evenly, never 0.
      for (int k = 0; k < n; ++k) cube_set_input_value(cube, k, 1 + int(rng() % 3));
      sf_push_set(cover, cube);
    }
    node_record* node = node_new();
    node->name = save_string(("n" + std::to_string(i)).c_str());
    network_add_node(network, node);
    node_put_function(node, fanins, n, cover);
    pool.push_back(node);
    // Nodes 49, 99, 149 and so on get a port named by index, such as out49.
    if (i % 50 == 49) {
      node_record* port = network_add_primary_output(network, node);
      network_exchange_names(network, node, port);
      network_change_name(network, port, save_string(("out" + std::to_string(i)).c_str()));
    }
    if (i % 200 == 199) {
      node_record* q = node_new();
      network_make_primary_input(network, q);
      network_change_name(network, q, save_string(("q" + std::to_string(i)).c_str()));
      latch_record* latch = nullptr;
      network_create_latch(network, &latch, network_add_unnamed_output(network, node), q);
      latch_put_synch_type(latch, LATCH_RISING_EDGE);
      latch_put_initial_value(latch, 2);
      // Later nodes can now read the latch output like other signals.
      pool.push_back(q);
    }
  }
  set_release(cube);
  return network;
}

}  // namespace benchnet
