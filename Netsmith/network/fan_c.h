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
