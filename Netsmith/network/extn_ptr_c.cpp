#include "network/extn_ptr_c.h"

#include "frame/sySynthesizer.h"

namespace {

void add_handle_block(bdd_manager_record* m) {
  auto* block = static_cast<bdd_handle_block*>(mem_alloc_array(1, sizeof(bdd_handle_block)));
  if (!block) {
    const char* text = "bdd_find_or_add: ran out of memory trying to get more bdd blocks";
    sink_fail(text);
    raise_fatal_text(text);
  }
  for (bdd_t& slot : block->slots) slot.free = 1;
  block->next = m->handle_blocks;
  m->handle_blocks = block;
  m->free_handles += BDD_HANDLE_SLOTS;
  m->total_handles += BDD_HANDLE_SLOTS;
  m->stats.handles_unused += BDD_HANDLE_SLOTS;
  m->stats.handles_total += BDD_HANDLE_SLOTS;
  m->handle_cursor_block = block;
  m->handle_cursor_index = 0;
}

bdd_t* find_free_slot(bdd_manager_record* m) {
  bdd_handle_block* block = m->handle_cursor_block ? m->handle_cursor_block : m->handle_blocks;
  int index = m->handle_cursor_block ? m->handle_cursor_index : 0;
  for (int visited = 0; visited < m->total_handles;) {
    if (index >= BDD_HANDLE_SLOTS) {
      block = block->next ? block->next : m->handle_blocks;
      index = 0;
      continue;
    }
    bdd_t* slot = &block->slots[index++];
    visited++;
    if (slot->free) {
      m->handle_cursor_block = block;
      m->handle_cursor_index = index;
      block->count++;  // slots handed out so far
      return slot;
    }
  }
  return nullptr;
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
  m->free_handles++;
  m->stats.handles_used--;
  m->stats.handles_unused++;
}
