/*
 * Hands out graph nodes from fixed-size blocks, filling the current block in index order. When it
 * is full, bdd_get_next_block takes one from the current half-space's free list, collecting
 * garbage and growing the heap if that list is empty. Blocks are added in pairs, one per
 * half-space, so both halves grow together.
 */
#include "network/NEW_NODE_c.h"

#include "frame/MemManage.h"
#include "frame/MessageSink.h"
#include "frame/syTermination.h"
#include "network/garb_col_c.h"

namespace {

// The caller must have checked for room; the index is not tested here.
bdd_node* take_slot(bdd_manager_record* m, int32_t id, bdd_edge then_edge, bdd_edge else_edge) {
  bdd_node* n = &m->current_block->nodes[m->next_node_index];
  n->id = id;
  n->then_edge = then_edge;
  n->else_edge = else_edge;
  n->next = nullptr;
  m->current_block->count++;
  m->next_node_index++;
  m->stats.nodes_used++;
  m->stats.nodes_unused--;
  return n;
}

bool block_full(const bdd_manager_record* m) {
  return !m->current_block || m->next_node_index > BDD_BLOCK_NODES - 1;
}

}  // namespace

bdd_node* bdd_new_node_raw(bdd_manager_record* m, int32_t id, bdd_edge then_edge, bdd_edge else_edge) {
  if (block_full(m)) bdd_get_next_block(m);
  return take_slot(m, id, then_edge, else_edge);
}

bdd_node* bdd_new_node(bdd_manager_record* m, int32_t id, bdd_edge then_edge, bdd_edge else_edge) {
  // Getting a block may collect garbage, so the edges are registered by address and read again
  // afterwards.
  bdd_safe_scope<2> safe(m, &then_edge, &else_edge);
  if (block_full(m)) bdd_get_next_block(m);
  return take_slot(m, id, then_edge, else_edge);
}

bool bdd_get_block_pair(bdd_manager_record* m, bool tolerate_failure) {
  auto* a = static_cast<bdd_nodeBlock*>(mem_alloc_array(1, sizeof(bdd_nodeBlock)));
  auto* b = static_cast<bdd_nodeBlock*>(mem_alloc_array(1, sizeof(bdd_nodeBlock)));
  if (!a || !b) {
    mem_release(a);
    mem_release(b);
    if (tolerate_failure) return false;
    const char* text = "bdd_find_or_add: ran out of memory trying to get more node blocks";
    sink_fail(text);
    raise_fatal_text(text);
  }
  a->next = m->half[0].free_blocks;
  m->half[0].free_blocks = a;
  b->next = m->half[1].free_blocks;
  m->half[1].free_blocks = b;
  // A pair counts as one block of nodes, since nodes are taken from one half at a time.
  m->stats.nodes_unused += BDD_BLOCK_NODES;
  m->stats.nodes_total += BDD_BLOCK_NODES;
  m->stats.block_pairs++;
  return true;
}

void bdd_get_next_block(bdd_manager_record* m) {
  bdd_half_space* hs = &m->half[m->current_half];
  // Nothing is in use yet, so there is nothing to collect.
  if (!hs->inuse) {
    bdd_get_block_pair(m, false);
  } else if (!hs->free_blocks) {
    bdd_garbage_collect(m);
    bool first = true;
    // Grows until free nodes reach half of the used ones: with 3000 used, at least 1500 free. The
    // first pair must succeed; a later one may fail and just ends the loop.
    while (m->stats.nodes_unused < m->stats.nodes_used / 2) {
      if (!bdd_get_block_pair(m, !first)) break;
      first = false;
    }
    // A fresh block even when the collector's last one has room; the heap
    // may still have grown too little to hold one.
    hs = &m->half[m->current_half];
    if (!hs->free_blocks) bdd_get_block_pair(m, false);
  }
  bdd_nodeBlock* block = hs->free_blocks;
  hs->free_blocks = block->next;
  block->count = 0;
  block->next = nullptr;
  *hs->tail = block;
  // tail points at the last link, so appending needs no walk.
  hs->tail = &block->next;
  m->current_block = block;
  m->next_node_index = 0;
}
