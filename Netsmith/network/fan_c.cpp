// Fanin and fanout bookkeeping.
#include "network/fan_c.h"

#include "frame/LIST.h"
#include "frame/MemManage.h"
#include "frame/MessageSink.h"
#include "network/Node_func_c.h"
#include "network/Trace_c.h"

// Counts fanin positions, not distinct nodes: a fanout that reads this node at two positions
// counts twice.
int32_t node_num_fanout(const node_record* node) {
  if (!node->network) {
    sink_fail("node_num_fanout: node is not in a network, fanout undefined");
    return 0;
  }
  return list_length(node->fanouts);
}

// Walks the list from its head, so a loop over the indexes takes quadratic time; index 2 takes
// three steps. The range check makes sure that data is set before it is read.
node_record* node_get_fanout(const node_record* node, int32_t index) {
  if (index < 0 || index >= list_length(node->fanouts)) {
    sink_fail("node_get_fanout: bad fanout index");
    return nullptr;
  }
  list_generator* gen = list_gen_start(node->fanouts);
  void* data = nullptr;
  for (int32_t i = 0; i <= index; ++i) list_gen_next(gen, &data, nullptr);
  list_gen_free(gen);
  return static_cast<fanout_entry*>(data)->fanout;
}

list_generator* foreach_fanout(const node_record* node) {
  if (!node->network) {
    sink_fail("foreach_fanout: node is not in a network, fanout undefined");
    return nullptr;
  }
  return list_gen_start(node->fanouts);
}

// Frees the generator at the end of the list, so a caller that stops early must free it itself. A
// null generator, which foreach_fanout gives on failure, simply ends the loop.
node_record* foreach_fanout_next(list_generator* gen, int32_t* position) {
  if (!gen) return nullptr;
  void* data = nullptr;
  if (list_gen_next(gen, &data, nullptr) != 0) {
    list_gen_free(gen);
    return nullptr;
  }
  auto* entry = static_cast<fanout_entry*>(data);
  if (position) *position = entry->position;
  return entry->fanout;
}

// The list item is kept in fanout_handles so that node_unlink_fanin can take the entry out without
// a search. The flag goes on the fanin, whose list grew, and stops a fanout walk running over it.
void node_link_fanin(node_record* node, int32_t position) {
  node_record* fanin = node->fanin[position];
  auto* entry = static_cast<fanout_entry*>(mem_alloc_array(1, sizeof(fanout_entry)));
  entry->fanout = node;
  entry->position = position;
  list_item* handle = nullptr;
  list_append(fanin->fanouts, entry, &handle);
  node->fanout_handles[position] = handle;
  fanin->flags |= NODE_FANOUT_CHANGED;
}

void node_link_fanins(node_record* node) {
  // Releases the handle array but not the entries behind it, so old links must be taken out first,
  // while fanin still names the old nodes.
  mem_release(node->fanout_handles);
  node->fanout_handles = nullptr;
  if (node->fanin_count > 0)
    node->fanout_handles = static_cast<list_item**>(mem_alloc_array(node->fanin_count, sizeof(list_item*)));
  for (int32_t i = node->fanin_count - 1; i >= 0; --i) node_link_fanin(node, i);
}

void node_unlink_fanin(node_record* node, int32_t position) {
  list_item*& handle = node->fanout_handles[position];
  // A null handle means the position is already unlinked, so a second call does nothing.
  if (!handle) return;
  void* entry = nullptr;
  list_remove_item(handle, &entry);
  mem_release(entry);
  handle = nullptr;
  node->fanin[position]->flags |= NODE_FANOUT_CHANGED;
}

void node_unlink_fanins(node_record* node) {
  if (!node->fanout_handles) return;
  for (int32_t i = node->fanin_count - 1; i >= 0; --i) node_unlink_fanin(node, i);
}

int node_patch_fanin(node_record* node, node_record* old_fanin, node_record* new_fanin) {
  trace_node_checkpoint("node_patch_fanin01", node);
  int32_t position = node_find_fanin(node, old_fanin);
  if (position < 0) {
    trace_node_checkpoint("node_patch_fanin02", node);
    return 0;
  }
  bool linked = node->network && node->fanout_handles;
  trace_node_checkpoint("node_patch_fanin03", node);
  // The unlink reads fanin[position] to flag the old fanin, so it must come before the overwrite,
  // and the link after it.
  if (linked) node_unlink_fanin(node, position);
  node->fanin[position] = new_fanin;
  if (linked) node_link_fanin(node, position);
  trace_node_checkpoint("node_patch_fanin04", node);
  // The new fanin may already stand at another position: patching x to y in (x, y) gives (y, y).
  node->flags &= ~NODE_DUPLICATE_FREE;
  trace_node_checkpoint("node_patch_fanin05", node);
  return 1;
}

fanin_walk* fanin_loop_start(node_record* node) {
  node->flags &= ~NODE_FANIN_CHANGED;
  auto* walk = static_cast<fanin_walk*>(mem_alloc_array(1, sizeof(fanin_walk)));
  walk->node = node;
  return walk;
}

bool fanin_loop_next(fanin_walk* walk, node_record** fanin, int32_t* position) {
  node_record* node = walk->node;
  bool changed = node->flags & NODE_FANIN_CHANGED;
  // The change is tested before the fanin is read, since the array may have been replaced or
  // shortened.
  if (changed || walk->next >= node->fanin_count) {
    if (changed) node_report_error(4);
    mem_release(walk);
    return false;
  }
  if (position) *position = walk->next;
  *fanin = node->fanin[walk->next++];
  return true;
}

fanout_walk* fanout_loop_start(node_record* node) {
  // A change from before the walk must not end it.
  node->flags &= ~NODE_FANOUT_CHANGED;
  auto* walk = static_cast<fanout_walk*>(mem_alloc_array(1, sizeof(fanout_walk)));
  walk->node = node;
  walk->gen = list_gen_start(node->fanouts);
  return walk;
}

bool fanout_loop_next(fanout_walk* walk, node_record** fanout, int32_t* position) {
  // A changed list may have lost the item the walk stands at: stop first.
  bool changed = walk->node->flags & NODE_FANOUT_CHANGED;
  void* data = nullptr;
  if (changed || list_gen_next(walk->gen, &data) != 0) {
    if (changed) node_report_error(5);
    // Both ways out free the walk, so it must not be used after false.
    list_gen_free(walk->gen);
    mem_release(walk);
    return false;
  }
  auto* entry = static_cast<fanout_entry*>(data);
  if (position) *position = entry->position;
  *fanout = entry->fanout;
  return true;
}
