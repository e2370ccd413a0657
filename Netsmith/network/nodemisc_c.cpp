// Moving functions between nodes and fanin arrays.
#include "network/nodemisc_c.h"

#include "frame/MemManage.h"
#include "network/Network_util_c.h"
#include "network/fan_c.h"
#include "optimise/Cube_set_c.h"

node_record* node_from_cover(sf_family* cover, node_record** fanins, int32_t count) {
  node_record* node = node_new();
  node->function = cover;
  node->fanin = fanins;
  node->fanin_count = count;
  return node;
}

void node_put_function(node_record* node, node_record** fanins, int32_t count, sf_family* cover) {
  network_record* network = node->network;
  if (node->type == NODE_PRIMARY_INPUT) {
    if (network)
      network_change_node_type(network, node, NODE_INTERNAL);
    else
      node->type = NODE_UNASSIGNED;
  }
  if (network) node_unlink_fanins(node);
  mem_release(node->fanin);
  if (node->function) sf_release(node->function);
  node->fanin = fanins;
  node->fanin_count = count;
  node->function = cover;
  if (network) node_link_fanins(node);
  node_invalidate_function(node);
  node->flags |= NODE_FANIN_CHANGED;
}
