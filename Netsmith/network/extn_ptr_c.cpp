#include "network/extn_ptr_c.h"

#include <cstddef>
#include <set>

#include "frame/MemManage.h"
#include "frame/MessageSink.h"
#include "frame/syTermination.h"

// The search visits the slots from the cursor through the block list and
// wraps round; the first free slot it meets is taken. Scanning slot by slot
// costs the whole list when few slots are free, so the blocks that still
// have a free slot are kept ordered by their place in the list: the search
// then looks only into the block it starts in and the first later block with
// a free slot, and takes the same slot the plain scan would.
struct bdd_handle_index {
  struct by_sequence {
    bool operator()(const bdd_handle_block* a, const bdd_handle_block* b) const { return a->sequence < b->sequence; }
  };
  std::set<bdd_handle_block*, by_sequence> open;
};

namespace {

bdd_handle_index& index_of(bdd_manager_record* m) {
  if (!m->handle_index) m->handle_index = new bdd_handle_index;
  return *m->handle_index;
}

void add_handle_block(bdd_manager_record* m) {
  auto* block = static_cast<bdd_handle_block*>(mem_alloc_array(1, sizeof(bdd_handle_block)));
  if (!block) {
    const char* text = "bdd_find_or_add: ran out of memory trying to get more bdd blocks";
    sink_fail(text);
    raise_fatal_text(text);
  }
  for (int i = 0; i < BDD_HANDLE_SLOTS; i++) {
    block->slots[i].free = 1;
    block->slots[i].slot_index = uint8_t(i);
  }
  block->free_slots = BDD_HANDLE_SLOTS;
  block->sequence = m->handle_blocks ? m->handle_blocks->sequence + 1 : 0;
  block->next = m->handle_blocks;
  m->handle_blocks = block;
  index_of(m).open.insert(block);
  m->free_handles += BDD_HANDLE_SLOTS;
  m->total_handles += BDD_HANDLE_SLOTS;
  m->stats.handles_unused += BDD_HANDLE_SLOTS;
  m->stats.handles_total += BDD_HANDLE_SLOTS;
  m->handle_cursor_block = block;
  m->handle_cursor_index = 0;
}

bdd_handle_block* block_of(bdd_t* slot) {
  auto* first = slot - slot->slot_index;
  return reinterpret_cast<bdd_handle_block*>(reinterpret_cast<char*>(first) - offsetof(bdd_handle_block, slots));
}

int first_free(const bdd_handle_block* block, int from) {
  for (int i = from; i < BDD_HANDLE_SLOTS; i++)
    if (block->slots[i].free) return i;
  return -1;
}

bdd_t* find_free_slot(bdd_manager_record* m) {
  if (!m->handle_blocks) return nullptr;
  auto& open = index_of(m).open;
  bdd_handle_block* block = m->handle_cursor_block ? m->handle_cursor_block : m->handle_blocks;
  int index = m->handle_cursor_block ? m->handle_cursor_index : 0;
  int found = block->free_slots ? first_free(block, index) : -1;
  if (found < 0) {
    if (open.empty()) return nullptr;
    // The next block in list order is the one made just before this one;
    // past the oldest the search wraps to the newest (and may come back to
    // the start of the first block).
    auto later = open.lower_bound(block);
    block = later != open.begin() ? *std::prev(later) : *open.rbegin();
    found = first_free(block, 0);
    if (found < 0) return nullptr;
  }
  m->handle_cursor_block = block;
  m->handle_cursor_index = found + 1;
  block->count++;  // slots handed out so far
  if (--block->free_slots == 0) open.erase(block);
  return &block->slots[found];
}

}  // namespace

bdd_t* bdd_make_handle(bdd_manager_record* m, bdd_edge e) {
  if (m->free_handles == 0) add_handle_block(m);
  bdd_t* slot = find_free_slot(m);
  if (!slot) {
    add_handle_block(m);
    slot = find_free_slot(m);
  }
  m->free_handles--;
  m->stats.handles_used++;
  m->stats.handles_unused--;
  slot->free = 0;
  slot->node = e;
  slot->manager = m;
  return slot;
}

void bdd_handle_free(bdd_t* handle) {
  if (!handle || handle->free) return;
  bdd_manager_record* m = handle->manager;
  handle->free = 1;
  handle->node = 0;
  handle->manager = nullptr;
  bdd_handle_block* block = block_of(handle);
  if (block->free_slots++ == 0) index_of(m).open.insert(block);
  m->free_handles++;
  m->stats.handles_used--;
  m->stats.handles_unused++;
}

void bdd_handle_index_free(bdd_manager_record* m) {
  delete m->handle_index;
  m->handle_index = nullptr;
}
