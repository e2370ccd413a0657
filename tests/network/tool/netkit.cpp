// netkit FILE: reads a network from the kit's BLIF subset and prints the node
// list, the depth-first order and every node's function.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

#include "frame/DynArray.h"
#include "network/DFS_c.h"
#include "network/Names_c.h"
#include "network/Node_print_c.h"
#include "network_kit.h"

int main(int argc, char** argv) {
  // Wrong usage exits with 2, a file that cannot be opened or read as a network with 1.
  if (argc != 2) {
    std::cerr << "usage: netkit FILE.blif\n";
    return 2;
  }
  std::ifstream in(argv[1]);
  if (!in) {
    std::cerr << "netkit: cannot open " << argv[1] << "\n";
    return 1;
  }
  // The reader takes text, not a stream, so the whole file is loaded first.
  std::stringstream text;
  text << in.rdbuf();
  network_record* network = nullptr;
  // Malformed text arrives as an exception. network is then still null, so there is nothing to
  // free.
  try {
    network = kit::read_blif(text.str());
  } catch (const std::exception& e) {
    std::cerr << e.what() << "\n";
    return 1;
  }
  std::printf("network %s: %d inputs, %d outputs, %d internal\n", network_get_name(network), network_count_pi(network),
              network_count_po(network), network_count_internal(network));
  std::printf("nodes:\n");
  for (node_record* node : kit::nodes_of(network->nodes)) node_print_summary(stdout, node);
  std::printf("depth-first:");
  // Kept for both loops below and freed after the second. It holds pointers to nodes of the
  // network, so the network must outlive its use.
  dyn_array* order = network_dfs(network);
  for (int32_t i = 0; i < array_count(order); ++i) std::printf(" %s", dfs_node_at(order, i)->name);
  std::printf("\nfunctions:\n");
  for (int32_t i = 0; i < array_count(order); ++i) {
    node_record* node = dfs_node_at(order, i);
    // Inputs have no function to print.
    if (node->type == NODE_PRIMARY_INPUT) continue;
    if (node->type == NODE_PRIMARY_OUTPUT) {
      // An output has no function of its own either, so its driver is shown.
      std::printf("  %s <- %s", node->name, node->fanin[0]->name);
    } else {
      std::printf("  %s = ", node->name);
      node_print_function(stdout, node, true);
    }
    std::printf("\n");
  }
  array_free(order);
  network_free(network);
  return 0;
}
