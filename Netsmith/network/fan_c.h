#pragma once
// Fanin and fanout bookkeeping: every fanin position of a node in a network
// owns one entry in its fanin's fanout list.
#include <cstdint>

#include "frame/LIST.h"
#include "network/Nodeutil_c.h"

struct list_generator;

int32_t node_num_fanout(const node_record* node);
node_record* node_get_fanout(const node_record* node, int32_t index);
// Walk over the fanout list; foreach_fanout_next frees the generator at the end.
list_generator* foreach_fanout(const node_record* node);
node_record* foreach_fanout_next(list_generator* gen, int32_t* position);

void node_link_fanin(node_record* node, int32_t position);
void node_link_fanins(node_record* node);
void node_unlink_fanin(node_record* node, int32_t position);
void node_unlink_fanins(node_record* node);
int node_patch_fanin(node_record* node, node_record* old_fanin, node_record* new_fanin);

// Calls fn(const fanout_entry*) for every entry of the node's fanout list, in
// list order, without the network check of foreach_fanout.
template <class Fn>
void node_visit_fanouts(const node_record* node, Fn fn) {
  list_generator* gen = list_gen_start(node->fanouts);
  void* data = nullptr;
  while (list_gen_next(gen, &data, nullptr) == 0) fn(static_cast<const fanout_entry*>(data));
  list_gen_free(gen);
}

// Walks that notice a change of the walked node: a fanin walk clears the
// fanins-changed flag at its start and ends with node error 4 when it is set
// again; a fanout walk does the same with the fanouts-changed flag and error
// 5. Next gives false at the end and frees the walk.
struct fanin_walk {
  node_record* node;
  int32_t next;
};
struct fanout_walk {
  node_record* node;
  list_generator* gen;
};
fanin_walk* fanin_loop_start(node_record* node);
bool fanin_loop_next(fanin_walk* walk, node_record** fanin, int32_t* position = nullptr);
fanout_walk* fanout_loop_start(node_record* node);
bool fanout_loop_next(fanout_walk* walk, node_record** fanout, int32_t* position = nullptr);
