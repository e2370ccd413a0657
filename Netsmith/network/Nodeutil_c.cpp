// Nodes: allocation, freeing, copying and the node daemons.
#include "network/Nodeutil_c.h"

#include <vector>

#include "frame/LIST.h"
#include "frame/MemManage.h"
#include "frame/MessageSink.h"
#include "frame/syMessagePump.h"
#include "optimise/Cube_set_c.h"

namespace {

// Shared by all nodes of all networks; an id is not given out again when its node is freed.
int32_t next_node_id = 0;

// Newest registration first, so daemons run in reverse order of registration.
std::vector<node_daemon_fn>& daemon_list(int type) {
  static std::vector<node_daemon_fn> lists[4];
  return lists[type];
}

// Walks the live list, so a daemon must not register another one of the same type while it runs.
void run_daemons(int type, node_record* node, node_record* copy) {
  for (node_daemon_fn daemon : daemon_list(type)) daemon(node, copy);
}

void free_fanout_entry(void* entry) { mem_release(entry); }

sf_family* clone_cover(const sf_family* cover) { return cover ? sf_clone(const_cast<sf_family*>(cover)) : nullptr; }

// Takes the field by reference and clears it, so a second release does nothing.
void release_cover(sf_family*& cover) {
  if (cover) sf_release(cover);
  cover = nullptr;
}

}  // namespace

// Allocation daemons run last and find type, id and fanout list set. Within node_clone they run
// before names, fanins and covers are copied, so they cannot rely on those.
node_record* node_new() {
  message_pump();
  auto* node = static_cast<node_record*>(mem_alloc_array(1, sizeof(node_record)));
  node->type = NODE_UNASSIGNED;
  node->id = next_node_id++;
  node->fanouts = list_create();
  run_daemons(NODE_DAEMON_ALLOC, node, nullptr);
  return node;
}

// Frees what the node owns, but does not take it out of its network's node list or its fanins'
// fanout lists; the caller has to see to those links. Null is accepted.
void node_free(node_record* node) {
  if (!node) return;
  // Daemons still see a whole node.
  run_daemons(NODE_DAEMON_FREE, node, nullptr);
  mem_release(node->name);
  mem_release(node->short_name);
  mem_release(node->fanin);
  list_free(node->fanouts, free_fanout_entry);
  mem_release(node->fanout_handles);
  release_cover(node->function);
  release_cover(node->second_cover);
  release_cover(node->off_set);
  mem_release(node);
}

// Copies names and covers in depth, but the new fanin array points to the same fanin nodes. The
// copy is not entered in their fanout lists, and network and package slots are not carried over
// here; duplication daemons can fill in slots.
node_record* node_clone(const node_record* node) {
  if (!node) return nullptr;
  node_record* copy = node_new();
  copy->name = save_string(node->name);
  copy->short_name = save_string(node->short_name);
  copy->type = node->type;
  copy->flags = node->flags;
  copy->fanin_count = node->fanin_count;
  copy->fanin = fanin_array_copy(node->fanin, node->fanin_count);
  copy->function = clone_cover(node->function);
  copy->second_cover = clone_cover(node->second_cover);
  copy->off_set = clone_cover(node->off_set);
  run_daemons(NODE_DAEMON_DUPLICATE, const_cast<node_record*>(node), copy);
  return copy;
}

node_record** fanin_array_copy(node_record* const* array, int32_t count) {
  if (count <= 0) return nullptr;
  auto* copy = static_cast<node_record**>(mem_alloc_array(count, sizeof(node_record*)));
  for (int32_t i = 0; i < count; ++i) copy[i] = array[i];
  return copy;
}

// For use when the on-set cover changes: it keeps that cover and drops what was derived from it.
// Daemons run before the flags are cleared and still see the old ones. Flags of 21 (bits 0, 2 and
// 4) become 1, as only bits 2 to 4 are cleared.
void node_invalidate_function(node_record* node) {
  release_cover(node->second_cover);
  release_cover(node->off_set);
  run_daemons(NODE_DAEMON_FUNCTION_CHANGED, node, nullptr);
  node->flags &= ~(NODE_DUPLICATE_FREE | NODE_FLAG_UNUSED3 | NODE_SCC_MINIMAL);
}

// Registering the same daemon twice makes it run twice; node_daemon_registered lets a caller check
// first.
void node_register_daemon(int type, node_daemon_fn daemon) {
  if (type < 0 || type > 3) {
    sink_fail("node_register_daemon: bad daemon type");
    return;
  }
  auto& list = daemon_list(type);
  list.insert(list.begin(), daemon);
}

bool node_daemon_registered(int type, node_daemon_fn daemon) {
  if (type < 0 || type > 3) return false;
  for (node_daemon_fn d : daemon_list(type))
    if (d == daemon) return true;
  return false;
}

// Nodes freed after this run no daemons, so nodes whose slots depend on a free daemon must go
// first.
void node_free_daemons() {
  for (int type = 0; type < 4; ++type) {
    daemon_list(type).clear();
    daemon_list(type).shrink_to_fit();
  }
}

network_record* node_get_network(const node_record* node) { return node->network; }

bool node_has_function(const node_record* node) { return node->function != nullptr; }

int32_t node_count_fanin(const node_record* node) { return node->fanin_count; }

node_record* node_get_fanin(const node_record* node, int32_t position) {
  if (position < 0 || position >= node->fanin_count) {
    sink_fail("node_get_fanin: bad fanin index");
    return nullptr;
  }
  return node->fanin[position];
}

// Returns the lowest position when the candidate feeds the node more than once, and -1 when it
// does not feed it.
int32_t node_find_fanin(const node_record* node, const node_record* candidate) {
  for (int32_t i = 0; i < node->fanin_count; ++i)
    if (node->fanin[i] == candidate) return i;
  return -1;
}

// A bare store: unlike bdd_at_node_set, it neither releases the old handle nor registers the
// network with a manager.
void node_set_bdd_slot(node_record* node, void* word) { node->bdd_slot = word; }

library_gate* node_library_gate(const node_record*) { return nullptr; }
const char* library_gate_name(const library_gate*) { return ""; }
const char* library_gate_pin_name(const library_gate*, int) { return ""; }
int library_gate_clock_pin(const library_gate*) { return -1; }
