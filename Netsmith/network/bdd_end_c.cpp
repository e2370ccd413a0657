/*
 * Tears down a manager by releasing its tables, caches, handle blocks and the node blocks of both
 * halves. The manager record goes last because the lists hang from it. A null manager is ignored.
 */
#include "network/bdd_end_c.h"

#include "frame/MemManage.h"
#include "network/Adhoc_ca.h"
#include "network/extn_ptr_c.h"

namespace {

void free_blocks(bdd_nodeBlock* block) {
  while (block) {
    bdd_nodeBlock* next = block->next;
    mem_release(block);
    block = next;
  }
}

}  // namespace

void bdd_end(bdd_manager_record* m) {
  if (!m) return;
  mem_release(m->unique_buckets);
  mem_release(m->ite_cache);
  mem_release(m->const_cache);
  bdd_adhoccache_uninit(m);
  for (bdd_handle_block* b = m->handle_blocks; b;) {
    bdd_handle_block* next = b->next;
    mem_release(b);
    b = next;
  }
  bdd_handle_index_free(m);
  for (auto& hs : m->half) {
    free_blocks(hs.inuse);
    free_blocks(hs.free_blocks);
  }
  mem_release(m);
}
