/*
 * Copies the live nodes of a manager from one half space to the other. Roots are copied first; a
 * scan then walks over the copies, forwards their children and rebuilds the unique table, and last
 * the operation caches are carried over or cleared. An old node turns into a forwarding mark, by
 * which later steps find its copy and tell live from dead. Safe frames form a stack through which
 * running functions register local edges as roots.
 */
#include "network/garb_col_c.h"

#include "frame/ErrorMsg_c.h"
#include "frame/MemManage.h"
#include "frame/MessageSink.h"
#include "network/Adhoc_ca.h"
#include "network/ITE_CMMN_c.h"
#include "network/NEW_NODE_c.h"
#include "network/bdd_start_c.h"
#include "network/hash_cac_c.h"

namespace {

// One flag for all managers: a collection never nests.
bool g_collector_running = false;

// Going on would move nodes under a running walk: the run ends.
[[noreturn]] void internal_error(const char* text) {
  sink_fail(text);
  msg_internal_error(text, nullptr);
}

void flip_half_spaces(bdd_manager_record* m) {
  // The half left behind keeps its contents, as the old nodes are still read until the collection
  // ends.
  m->current_half = 1 - m->current_half;
  bdd_half_space& hs = m->half[m->current_half];
  // The tail links the used blocks in front of the free ones. In an empty half it points at inuse
  // itself, so the splice must be skipped.
  if (hs.inuse) {
    *hs.tail = hs.free_blocks;
    hs.free_blocks = hs.inuse;
  }
  hs.inuse = nullptr;
  hs.tail = &hs.inuse;
  m->current_block = nullptr;
  m->next_node_index = 0;
  m->stats.nodes_used = 0;
  m->stats.nodes_unused = m->stats.nodes_total;
}

void copy_roots(bdd_manager_record* m) {
  m->terminal = bdd_regular(bdd_forward_node(m, bdd_edge_of(m->terminal)));
  for (bdd_handle_block* b = m->handle_blocks; b; b = b->next)
    for (bdd_t& slot : b->slots)
      if (!slot.free) slot.node = bdd_forward_node(m, slot.node);
  for (bdd_safe_frame* f = m->safe_frames; f; f = f->previous) {
    for (bdd_safe_node* s = f->nodes; s; s = s->next) {
      // A linked safe node guards a variable elsewhere, a declared one its own value; nil edges
      // pass through unchanged.
      if (s->variable) *s->variable = bdd_forward_node(m, *s->variable);
      s->value = bdd_forward_node(m, s->value);
    }
  }
  bdd_adhoccache_rebuild(m);
}

// Copying a child adds nodes to the space being scanned, so the loop runs until it catches up with
// the newest block. The position is stored so that a later call goes on from there. A node is
// hashed after its children are forwarded, since the hash uses their new addresses.
void scan_copied(bdd_manager_record* m) {
  bdd_nodeBlock* block = m->scan_block;
  int index = m->scan_index;
  while (block) {
    if (index >= block->count) {
      if (block == m->current_block) break;
      block = block->next;
      index = 0;
      continue;
    }
    bdd_node* n = &block->nodes[index++];
    n->then_edge = bdd_forward_node(m, n->then_edge);
    n->else_edge = bdd_forward_node(m, n->else_edge);
    int pos = bdd_triple_hash(static_cast<uint32_t>(n->id), n->then_edge, n->else_edge, m->unique_size);
    n->next = m->unique_buckets[pos];
    m->unique_buckets[pos] = n;
    m->unique_entries++;
  }
  m->scan_block = block;
  m->scan_index = index;
}

bdd_edge new_address(bdd_edge e) { return bdd_regular(e)->then_edge; }

void rebuild_ite_cache(bdd_manager_record* m) {
  if (m->ite_cache_clear_only) {
    for (int i = 0; i < m->ite_cache_size; i++) m->ite_cache[i] = {};
    return;
  }
  auto* fresh = static_cast<bdd_cache_entry*>(mem_alloc_array(m->ite_cache_size, sizeof(bdd_cache_entry)));
  if (!fresh) bdd_memfail(m, "bdd_garbage_collect");
  for (int i = 0; i < m->ite_cache_size; i++) {
    const bdd_cache_entry& e = m->ite_cache[i];
    // An entry survives when its edges lead to copied nodes and none is complemented; new_address
    // would drop the complement bit.
    if (!e.result || !bdd_is_forwarded_edge(e.f) || !bdd_is_forwarded_edge(e.g) || !bdd_is_forwarded_edge(e.h) ||
        !bdd_is_forwarded_edge(e.result))
      continue;
    bdd_edge f = new_address(e.f), g = new_address(e.g), h = new_address(e.h), r = new_address(e.result);
    // The new addresses may order the triple differently.
    if (bdd_standard_triple(&f, &g, &h)) r = bdd_not_edge(r);
    // Two entries may land in one slot; the later one wins.
    fresh[bdd_triple_hash(f, g, h, m->ite_cache_size)] = {f, g, h, r};
  }
  mem_release(m->ite_cache);
  m->ite_cache = fresh;
}

bdd_constant_status complement_status(bdd_constant_status s) {
  if (s == BDD_STATUS_ZERO) return BDD_STATUS_ONE;
  if (s == BDD_STATUS_ONE) return BDD_STATUS_ZERO;
  return s;
}

void rebuild_const_cache(bdd_manager_record* m) {
  if (m->const_cache_clear_only) {
    for (int i = 0; i < m->const_cache_size; i++) m->const_cache[i] = {};
    return;
  }
  auto* fresh = static_cast<bdd_const_entry*>(mem_alloc_array(m->const_cache_size, sizeof(bdd_const_entry)));
  if (!fresh) bdd_memfail(m, "bdd_garbage_collect");
  for (int i = 0; i < m->const_cache_size; i++) {
    const bdd_const_entry& e = m->const_cache[i];
    if (!e.status || !bdd_is_forwarded_edge(e.f) || !bdd_is_forwarded_edge(e.g) || !bdd_is_forwarded_edge(e.h))
      continue;
    bdd_edge f = new_address(e.f), g = new_address(e.g), h = new_address(e.h);
    bdd_constant_status s = e.status;
    if (bdd_standard_triple(&f, &g, &h)) s = complement_status(s);
    fresh[bdd_triple_hash(f, g, h, m->const_cache_size)] = {f, g, h, s};
  }
  mem_release(m->const_cache);
  m->const_cache = fresh;
}

}  // namespace

bool bdd_is_forwarded_edge(bdd_edge e) { return e && !bdd_is_complement(e) && bdd_regular(e)->id == BDD_FORWARDED_ID; }

bdd_edge bdd_forward_node(bdd_manager_record* m, bdd_edge e) {
  if (!e) return 0;
  bdd_node* old = bdd_regular(e);
  bdd_edge complement = e & 1;
  if (old->id == BDD_FORWARDED_ID) return old->then_edge | complement;
  // The copy still holds old child edges, which scan_copied forwards later. The mark left in the
  // old node gives a shared node a single copy. With a node at 0x1000 copied to 0x2000, edge
  // 0x1001 becomes 0x2001.
  bdd_node* copy = bdd_new_node_raw(m, old->id, old->then_edge, old->else_edge);
  old->id = BDD_FORWARDED_ID;
  old->then_edge = bdd_edge_of(copy);
  return bdd_edge_of(copy) | complement;
}

void bdd_garbage_collect(bdd_manager_record* m) {
  if (!m->collection_enabled) return;
  if (g_collector_running) internal_error("bdd_garbage_collect: the garbage-collector is already running");
  if (m->open_generators > 0)
    internal_error("bdd_garbage_collect: there are open generators during the garbage collection");
  struct running_flag {
    running_flag() { g_collector_running = true; }
    ~running_flag() { g_collector_running = false; }
  } running;
  m->ite_cache_on = m->const_cache_on = m->adhoc_cache_on = 0;

  flip_half_spaces(m);
  copy_roots(m);
  // The old chains run through nodes of the old half, so the table is emptied before the scan
  // fills it.
  m->unique_entries = 0;
  for (int i = 0; i < m->unique_size; i++) m->unique_buckets[i] = nullptr;
  m->scan_block = m->half[m->current_half].inuse;
  m->scan_index = 0;
  scan_copied(m);
  // Must follow the scan: before it, live nodes below the roots bear no mark and their entries
  // would be lost.
  rebuild_ite_cache(m);
  rebuild_const_cache(m);
  scan_copied(m);

  m->stats.collections++;
  m->ite_cache_on = m->const_cache_on = m->adhoc_cache_on = 1;
}

void bdd_safeframe_start(bdd_manager_record* m, bdd_safe_frame* frame) {
  frame->previous = m->safe_frames;
  frame->nodes = nullptr;
  m->safe_frames = frame;
}

// Pops the newest frame, so frames must end in reverse order of their start.
void bdd_safeframe_end(bdd_manager_record* m) { m->safe_frames = m->safe_frames->previous; }

void bdd_safenode_link(bdd_manager_record* m, bdd_safe_node* node, bdd_edge* variable) {
  node->value = 0;
  node->variable = variable;
  // Needs an open frame; the node is linked, not copied, so it must live as long as the frame.
  node->next = m->safe_frames->nodes;
  m->safe_frames->nodes = node;
}

void bdd_safenode_declare(bdd_manager_record* m, bdd_safe_node* node) { bdd_safenode_link(m, node, nullptr); }
