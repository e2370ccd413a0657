// The manager: tables and their growth, handles, safe frames and the collector.
#include <gtest/gtest.h>

#include <random>
#include <unordered_set>

#include "BddTestKit.h"
#include "frame/syTermination.h"
#include "network/CNST_CAS_c.h"
#include "network/RESZ_TBL_c.h"
#include "network/fnd_orad_c.h"
#include "network/garb_col_c.h"
#include "network/hash_cac_c.h"

using namespace bddkit;

namespace {

// Nodes reachable from the given edges, the terminal included.
size_t reachable(bdd_manager_record* m, const std::vector<bdd_edge>& roots) {
  // The terminal starts out as seen, so the walk stops there and the count is 1 even with no
  // roots. Stripping the complement mark from edges makes f and its complement lead to the same
  // node, counted once.
  std::unordered_set<bdd_node*> seen{m->terminal};
  std::vector<bdd_node*> todo;
  for (bdd_edge e : roots) todo.push_back(bdd_regular(e));
  while (!todo.empty()) {
    bdd_node* n = todo.back();
    todo.pop_back();
    if (!seen.insert(n).second) continue;
    todo.push_back(bdd_regular(n->then_edge));
    todo.push_back(bdd_regular(n->else_edge));
  }
  return seen.size();
}

TEST(BddManager, FreshManagerAndUniqueNodes) {
  bdd_manager_record* m = bdd_start(4);
  EXPECT_EQ(m->unique_entries, 1);
  EXPECT_EQ(m->unique_size, 127);
  EXPECT_EQ(m->ite_cache_size, 127);
  EXPECT_EQ(m->const_cache_size, 127);
  EXPECT_EQ(m->variable_count, 4);
  EXPECT_EQ(m->terminal->id, BDD_CONST_ID);
  EXPECT_EQ(m->stats.nodes_used, 1);
  EXPECT_EQ(m->stats.nodes_total, 1023);
  EXPECT_EQ(m->stats.collections, 0);
  EXPECT_EQ(m->handle_blocks, nullptr);
  // Asking twice for the same id, then-edge and else-edge must give the same node, and the table
  // grows only by one, from the terminal alone to 2. Equality of functions by comparing edges
  // rests on this uniqueness.
  bdd_node* a = bdd_find_or_add(m, 2, bdd_one_edge(m), bdd_zero_edge(m));
  bdd_node* b = bdd_find_or_add(m, 2, bdd_one_edge(m), bdd_zero_edge(m));
  EXPECT_EQ(a, b);
  EXPECT_EQ(m->unique_entries, 2);
  // Nodes must be aligned to at least four bytes, which leaves the two low bits of their address
  // zero.
  EXPECT_EQ(reinterpret_cast<uintptr_t>(a) & 3, 0u);
  bdd_end(m);
  bdd_end(nullptr);
}

TEST(BddManager, TablesGrowAtTheFourFoldLoad) {
  bdd_manager_record* m = bdd_start(0);
  std::vector<bdd_t*> vars;
  // Each variable adds one node next to the terminal, so 506 variables make 507 entries. That is
  // one short of 4 * 127 = 508, and the tables must still have their first size.
  for (int i = 0; i < 506; i++) vars.push_back(bdd_create_variable(m));
  EXPECT_EQ(m->unique_entries, 507);
  EXPECT_EQ(m->unique_size, 127);
  vars.push_back(bdd_create_variable(m));  // the 508th entry
  EXPECT_EQ(m->unique_entries, 508);
  // Reaching 508 entries doubles 127 to 254 and takes the next prime, 257. Both caches grow in the
  // same step.
  EXPECT_EQ(m->unique_size, 257);
  EXPECT_EQ(m->ite_cache_size, 257);
  EXPECT_EQ(m->const_cache_size, 257);
  EXPECT_EQ(m->variable_count, 507);
  // Every node is still found after the rehash.
  for (int i = 0; i < 507; i++) {
    bdd_t* v = bdd_get_variable(m, i);
    EXPECT_TRUE(bdd_equal(v, vars[i]));
    bdd_release(v);
  }
  // Had the rehash lost a node, a lookup above would have built it again and raised this count.
  EXPECT_EQ(m->unique_entries, 508);
  for (bdd_t* v : vars) bdd_release(v);
  bdd_end(m);

  // The first three pairs follow the doubling of the table: 2 * 127 = 254 gives 257, 2 * 257 = 514
  // gives 521, 2 * 521 = 1042 gives 1049. The pair 127 shows that a prime is returned unchanged,
  // while 9 and 25 are odd squares that a divisor test with too low a limit would let through.
  struct { int n, prime; } primes[] = {{254, 257}, {514, 521}, {1042, 1049}, {9, 11}, {2, 3}, {127, 127}, {25, 29}};
  for (auto p : primes) EXPECT_EQ(bdd_next_prime(p.n), p.prime) << p.n;
}

TEST(BddManager, CacheEntriesMoveWithTheResize) {
  bdd_manager_record* m = bdd_start(0);
  bdd_edge x = bdd_edge_of(bdd_find_or_add(m, 0, bdd_one_edge(m), bdd_zero_edge(m)));
  bdd_edge y = bdd_edge_of(bdd_find_or_add(m, 1, bdd_one_edge(m), bdd_zero_edge(m)));
  bdd_ite_cache_insert(m, x, y, bdd_zero_edge(m), y);
  bdd_const_cache_insert(m, x, y, bdd_zero_edge(m), BDD_STATUS_NONCONST);
  // The resize is called directly, without filling the table first. It moves cache entries to new
  // slots but leaves the nodes in place, so x and y are still valid keys afterwards.
  bdd_resize_tables(m);
  bdd_edge r = 0;
  bdd_constant_status s = 0;
  EXPECT_TRUE(bdd_ite_cache_lookup(m, x, y, bdd_zero_edge(m), &r));
  EXPECT_EQ(r, y);
  EXPECT_TRUE(bdd_const_cache_lookup(m, x, y, bdd_zero_edge(m), &s));
  EXPECT_EQ(s, BDD_STATUS_NONCONST);
  // The order of the operands is part of the key, so the swapped triple misses. This is the single
  // miss counted below; the constant cache lookup does not add to the ITE counters.
  EXPECT_FALSE(bdd_ite_cache_lookup(m, y, x, bdd_zero_edge(m), &r));
  EXPECT_EQ(m->stats.ite_cache_hits, 1);
  EXPECT_EQ(m->stats.ite_cache_misses, 1);
  bdd_end(m);
}

TEST(BddManager, HandlesAreReusedAndReleasedOnce) {
  bdd_manager_record* m = bdd_start(1);
  std::vector<bdd_t*> hs;
  // Handles come in blocks of 32, so the 33rd needs a second block: 64 slots, 33 used and 31 free.
  for (int i = 0; i < 33; i++) hs.push_back(bdd_one(m));
  EXPECT_EQ(m->total_handles, 64);
  EXPECT_EQ(m->stats.handles_used, 33);
  EXPECT_EQ(m->stats.handles_unused, 31);
  bdd_t* h = hs[5];
  bdd_release(h);
  // A released slot remains readable because it belongs to its block, and its free mark lets a
  // repeated release be ignored. Counting it twice would give 31 used handles instead of 32.
  bdd_release(h);  // the second release changes nothing
  EXPECT_EQ(m->stats.handles_used, 32);
  EXPECT_EQ(m->free_handles, 32);
  EXPECT_EQ(h->free, 1);
  EXPECT_EQ(h->manager, nullptr);
  // The released handle leaves the list, since its slot is about to be handed out again and would
  // otherwise stand in the list twice.
  hs.erase(hs.begin() + 5);
  std::unordered_set<bdd_t*> distinct(hs.begin(), hs.end());
  // The 32 live handles plus 31 new ones must be 63 different slots, all found within the two
  // existing blocks. A slot given out while still in use would make the set smaller.
  for (int i = 0; i < 31; i++) distinct.insert(hs.emplace_back(bdd_zero(m)));
  EXPECT_EQ(distinct.size(), 63u);
  EXPECT_EQ(m->total_handles, 64);
  hs.push_back(bdd_zero(m));  // the 64th fills the last free slot
  // All 64 slots are taken now, so this request is the one that adds a third block of 32.
  hs.push_back(bdd_zero(m));
  EXPECT_EQ(m->total_handles, 96);
  for (bdd_t* x : hs) bdd_release(x);
  EXPECT_EQ(m->stats.handles_used, 0);
  bdd_end(m);
}

TEST(BddManager, CollectionKeepsHandlesAndSafeNodes) {
  bdd_manager_record* m = bdd_start(6);
  std::vector<bdd_t*> v;
  for (int i = 0; i < 6; i++) v.push_back(bdd_get_variable(m, i));
  // The last two arguments are the phases of the operands, where 0 complements one: this is v0 AND
  // NOT v1.
  bdd_t* kept = bdd_and(v[0], v[1], 1, 0);
  bdd_t* dropped = bdd_and(v[2], v[3], 1, 1);
  bdd_t* dropped2 = bdd_or(dropped, v[4], 1, 1);
  bdd_t* linked_h = bdd_or(v[4], v[5], 0, 1);
  bdd_t* value_h = bdd_and(v[3], v[5], 1, 1);
  // The tables are read now because tt_of needs a handle, and two of these three handles are
  // released before the collection.
  TT t_kept = tt_of(kept, 6), t_linked = tt_of(linked_h, 6), t_value = tt_of(value_h, 6);

  bdd_safe_frame frame;
  bdd_safe_node linked, declared;
  bdd_edge local = linked_h->node;
  // The frame must be open before safe nodes are added to it. The linked node registers the
  // address of the caller's own variable, while the declared one holds the edge in its value
  // field; the collector has to update both when the nodes move.
  bdd_safeframe_start(m, &frame);
  bdd_safenode_link(m, &linked, &local);
  bdd_safenode_declare(m, &declared);
  declared.value = value_h->node;
  // From here on only the safe nodes keep these two functions alive. The two dropped functions
  // have no root left at all.
  bdd_release(linked_h);
  bdd_release(value_h);
  bdd_release(dropped);
  bdd_release(dropped2);

  // This address is kept only to be compared after the collection. The collector copies live nodes
  // to the other half-space, so it must not be followed any more.
  bdd_node* old_kept = bdd_regular(kept->node);
  int pairs = m->stats.block_pairs;
  bdd_garbage_collect(m);
  EXPECT_EQ(m->stats.collections, 1);
  // The first allocation after the flip added a block pair.
  EXPECT_EQ(m->stats.block_pairs, pairs + 1);
  EXPECT_NE(bdd_regular(kept->node), old_kept);
  EXPECT_EQ(tt_of(kept, 6), t_kept);
  bdd_t* l = bdd_make_handle(m, local);
  bdd_t* d = bdd_make_handle(m, declared.value);
  EXPECT_EQ(tt_of(l, 6), t_linked);
  EXPECT_EQ(tt_of(d, 6), t_value);
  // Exactly the reachable nodes survive, in the table and in the heap.
  std::vector<bdd_edge> roots{kept->node, local, declared.value};
  // The variable handles are roots too, so their nodes belong to the expected count even where no
  // kept function uses them.
  for (bdd_t* x : v) roots.push_back(x->node);
  size_t live = reachable(m, roots);
  EXPECT_EQ(size_t(m->unique_entries), live);
  EXPECT_EQ(size_t(m->stats.nodes_used), live);
  // The dropped function's top node is built anew.
  int entries = m->unique_entries;
  // Only the node testing v2 is missing, as its children are the surviving v3 node and the
  // terminal. The table therefore grows by exactly one.
  bdd_t* again = bdd_and(v[2], v[3], 1, 1);
  EXPECT_EQ(m->unique_entries, entries + 1);
  bdd_safeframe_end(m);
  EXPECT_EQ(m->safe_frames, nullptr);
  for (bdd_t* x : v) bdd_release(x);
  for (bdd_t* x : {kept, l, d, again}) bdd_release(x);
  bdd_end(m);
}

// The allocation that ran a collection takes the first slot of a fresh
// block, not the rest of the block the collector filled.
TEST(BddManager, AllocationAfterACollectionStartsAFreshBlock) {
  bdd_manager_record* m = bdd_start(4);
  std::vector<bdd_t*> kept;
  for (int i = 0; i < 4; i++) kept.push_back(bdd_get_variable(m, i));
  bdd_t* both = bdd_and(kept[0], kept[1], 1, 1);
  // Ids from 100 up cannot match the four variables, so each request builds a new node. No handle
  // refers to these nodes, which makes them garbage when the heap fills and a collection starts.
  int id = 100;
  while (m->stats.collections == 0) bdd_find_or_add(m, id++, bdd_one_edge(m), bdd_zero_edge(m));
  bdd_nodeBlock* first = m->half[m->current_half].inuse;
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->count, 6) << "the terminal, four variables and their AND were copied";
  EXPECT_NE(m->current_block, first);
  // The one node in this block is the one whose request set off the collection. Allocation
  // continues from index 1 here, and the block is linked behind the one the collector filled.
  EXPECT_EQ(m->current_block->count, 1);
  EXPECT_EQ(m->next_node_index, 1);
  EXPECT_EQ(first->next, m->current_block);
  EXPECT_EQ(tt_of(both, 4), tt_and(tt_var(4, 0), tt_var(4, 1)));
  bdd_release(both);
  for (bdd_t* x : kept) bdd_release(x);
  bdd_end(m);
}

TEST(BddManager, CacheEntriesWithComplementedEdgesDoNotSurvive) {
  bdd_manager_record* m = bdd_start(4);
  std::vector<bdd_t*> v;
  for (int i = 0; i < 4; i++) v.push_back(bdd_get_variable(m, i));
  bdd_t* f = bdd_and(v[0], v[1], 1, 1);  // not a single variable, so ITE caches
  // These are plain edge copies that the collector does not know about, so they must be read again
  // from the handles after each collection that uses them.
  bdd_edge g = v[2]->node, h = v[3]->node;
  // ITE(f, g, h'): h stays complemented in the standard triple.
  bdd_t* r1 = bdd_make_handle(m, bdd__ITE(m, f->node, g, bdd_not_edge(h)));
  bdd_t* r2 = bdd_make_handle(m, bdd__ITE(m, f->node, g, h));
  bdd_edge got = 0;
  ASSERT_TRUE(bdd_ite_cache_lookup(m, f->node, g, bdd_not_edge(h), &got));
  ASSERT_TRUE(bdd_ite_cache_lookup(m, f->node, g, h, &got));
  bdd_garbage_collect(m);
  g = v[2]->node;
  h = v[3]->node;
  // The two entries differ only in the complement mark on h. The entry with the mark is dropped by
  // the collection, while the plain one is carried over with its key and result pointing at the
  // moved nodes.
  EXPECT_FALSE(bdd_ite_cache_lookup(m, f->node, g, bdd_not_edge(h), &got));
  ASSERT_TRUE(bdd_ite_cache_lookup(m, f->node, g, h, &got));
  EXPECT_EQ(got, r2->node);
  // The dropped entry is recomputed to the same function.
  int full = m->stats.ite_full;
  EXPECT_EQ(bdd__ITE(m, f->node, g, bdd_not_edge(h)), r1->node);
  // A higher count shows that the result was computed again and not taken from the cache, though
  // uniqueness gives the same edge.
  EXPECT_GT(m->stats.ite_full, full);

  // With clear-only set, a collection empties the caches.
  m->ite_cache_clear_only = 1;
  m->const_cache_clear_only = 1;
  // v0 AND v1 does not imply v2: with v0 = v1 = 1 and v2 = 0 the left side is 1 and the right side
  // 0.
  EXPECT_FALSE(bdd_leq(f, v[2], 1, 1));
  bdd_garbage_collect(m);
  for (int i = 0; i < m->ite_cache_size; i++) EXPECT_EQ(m->ite_cache[i].result, 0u);
  for (int i = 0; i < m->const_cache_size; i++) EXPECT_EQ(m->const_cache[i].status, 0);
  for (bdd_t* x : v) bdd_release(x);
  for (bdd_t* x : {f, r1, r2}) bdd_release(x);
  bdd_end(m);
}

// Many collections inside operations: kept functions keep their tables, the
// heap holds only what is reachable, and the half-spaces stay bounded.
TEST(BddManager, CollectorUnderLoad) {
  const int n = 12;
  bdd_manager_record* m = bdd_start(n);
  // The fixed seed makes each run build the same functions in the same order, so a failure can be
  // repeated.
  std::mt19937 rng(3);
  std::vector<TT> vars;
  for (int i = 0; i < n; i++) vars.push_back(tt_var(n, i));
  std::vector<std::pair<bdd_t*, TT>> kept;
  // A function kept only in a linked safe node across all the work.
  bdd_safe_frame frame;
  bdd_safe_node sn;
  bdd_edge local = 0;
  TT t_local;
  bdd_safeframe_start(m, &frame);
  bdd_safenode_link(m, &sn, &local);
  for (int round = 0; round < 60; round++) {
    std::vector<std::pair<bdd_t*, TT>> work;
    for (int i = 0; i < n; i++) work.push_back({bdd_get_variable(m, i), vars[i]});
    for (int k = 0; k < 120; k++) {
      // Both references point into work and may dangle once push_back reallocates it, so
      // everything needed from them is read before the result is stored.
      auto& a = work[rng() % work.size()];
      auto& b = work[rng() % work.size()];
      int pa = rng() % 2, pb = rng() % 2;
      TT ta = pa ? a.second : tt_not(a.second), tb = pb ? b.second : tt_not(b.second);
      bool use_and = rng() % 2;
      bdd_t* r = use_and ? bdd_and(a.first, b.first, pa, pb) : bdd_or(a.first, b.first, pa, pb);
      work.push_back({r, use_and ? tt_and(ta, tb) : tt_or(ta, tb)});
    }
    for (size_t i = 0; i < work.size(); i++) {
      // About one function in a hundred keeps its handle for good. In every tenth round the last
      // function, unless picked here, goes into the linked local and loses its handle, so that
      // only the safe node protects it through the rounds that follow.
      if (rng() % 100 == 0) {
        kept.push_back(work[i]);
      } else if (i == work.size() - 1 && round % 10 == 0) {
        local = work[i].first->node;
        t_local = work[i].second;
        bdd_release(work[i].first);
      } else {
        bdd_release(work[i].first);
      }
    }
  }
  EXPECT_GE(m->stats.collections, 3);
  for (auto& [f, t] : kept) ASSERT_EQ(tt_of(f, n), t);
  bdd_t* l = bdd_make_handle(m, local);
  EXPECT_EQ(tt_of(l, n), t_local);
  bdd_release(l);
  // The operations leave garbage behind, so the counts can only match the reachable nodes after
  // one more collection. The temporary handle is released first; the linked edge still holds its
  // function.
  bdd_garbage_collect(m);
  std::vector<bdd_edge> roots{local};
  for (auto& [f, t] : kept) roots.push_back(f->node);
  size_t live = reachable(m, roots);
  EXPECT_EQ(size_t(m->unique_entries), live);
  EXPECT_EQ(size_t(m->stats.nodes_used), live);
  bdd_safeframe_end(m);
  for (auto& [f, t] : kept) bdd_release(f);
  bdd_end(m);
}

TEST(BddManager, CollectionWithAnOpenGeneratorEndsTheRun) {
  bdd_manager_record* m = bdd_start(2);
  bdd_t* x = bdd_get_variable(m, 0);
  bdd_node* node = nullptr;
  // The generator stays open on purpose. It walks nodes by address, and a collection would move
  // them under it.
  bdd_gen* gen = bdd_first_node(x, &node);
  SinkCapture sink;
  try {
    bdd_garbage_collect(m);
    ADD_FAILURE() << "the collection went on";
  } catch (const ELongJmpException& e) {
    EXPECT_EQ(e.ExitCode, 1);
  }
  ASSERT_FALSE(sink.lines().empty());
  EXPECT_EQ(sink.lines()[0], "bdd_garbage_collect: there are open generators during the garbage collection");
  bdd_gen_free(gen);
  // The run ended cleanly: the next collection works.
  bdd_garbage_collect(m);
  // Only the completed collection is counted; the attempt that ended in the exception left the
  // counter at zero.
  EXPECT_EQ(m->stats.collections, 1);
  bdd_release(x);
  bdd_end(m);
}

TEST(BddManager, DisabledCollectionGrowsTheHeap) {
  bdd_manager_record* m = bdd_start(10);
  m->collection_enabled = 0;
  std::vector<bdd_t*> v;
  for (int i = 0; i < 10; i++) v.push_back(bdd_get_variable(m, i));
  bdd_t* acc = bdd_zero(m);
  for (int k = 0; k < 3000; k++) {
    // The two phases run through all four combinations every four steps. The operands always
    // differ, because k and 7k + 3 have opposite parity.
    bdd_t* t = bdd_and(v[k % 10], v[(k * 7 + 3) % 10], k % 2, (k / 2) % 2);
    // The new sum is built before the old one is released, as acc is still an operand here.
    bdd_t* next = bdd_or(acc, t, 1, k % 3 != 0);
    bdd_release(acc);
    bdd_release(t);
    acc = next;
  }
  EXPECT_EQ(m->stats.collections, 0);
  EXPECT_GT(m->stats.block_pairs, 0);
  // Each block pair added in place of a collection must enter the totals, so used and unused nodes
  // still add up to all nodes.
  EXPECT_EQ(m->stats.nodes_used + m->stats.nodes_unused, m->stats.nodes_total);
  for (bdd_t* x : v) bdd_release(x);
  bdd_release(acc);
  bdd_end(m);
}

TEST(BddManager, MemoryFailureReportsAndEndsTheRun) {
  bdd_manager_record* m = bdd_start(1);
  SinkCapture sink;
  EXPECT_THROW(bdd_memfail(m, "bdd_first_cube"), ELongJmpException);
  ASSERT_GE(sink.lines().size(), 3u);
  // The expected text holds a backslash followed by the letter n, two characters and not a line
  // break.
  EXPECT_EQ(sink.lines().front(), "\\nBDD Manager Death Statistics\\n\\n");
  EXPECT_EQ(sink.lines()[1], "BDD Package Statistics");
  EXPECT_EQ(sink.lines().back(), "Fatal error: memory allocation failure in bdd_first_cube\\n");
  bdd_end(m);
}

}  // namespace

namespace {

// The slot a plain scan from the cursor takes: through the block list,
// wrapping to the first block, at most all slots; nil when none is free.
bdd_t* expected_slot(bdd_manager_record* m) {
  if (m->free_handles == 0) return nullptr;
  // The cursor is copied into locals, so predicting the slot does not disturb the allocator.
  // Without a cursor the scan begins at the first slot of the first block.
  bdd_handle_block* block = m->handle_cursor_block ? m->handle_cursor_block : m->handle_blocks;
  int index = m->handle_cursor_block ? m->handle_cursor_index : 0;
  for (int visited = 0; visited < m->total_handles;) {
    // Moving to the next block does not count as a visit. The limit therefore covers each slot
    // once, even when the scan starts in the middle of a block and wraps round to its earlier
    // slots.
    if (index >= BDD_HANDLE_SLOTS) {
      block = block->next ? block->next : m->handle_blocks;
      index = 0;
      continue;
    }
    bdd_t* slot = &block->slots[index++];
    visited++;
    if (slot->free) return slot;
  }
  return nullptr;
}

}  // namespace

TEST(BddManager, FreeSlotSearchTakesTheSlotOfAPlainScan) {
  std::mt19937 rng(11);
  for (int round = 0; round < 4; round++) {
    bdd_manager_record* m = bdd_start(1);
    std::vector<bdd_t*> live;
    int mismatches = 0;
    for (int step = 0; step < 6000; step++) {
      // Phases that grow, shrink and churn, so blocks fill, empty and refill.
      int phase = (step / 500 + round) % 3;
      // Phase 0 only allocates, phase 1 releases in three of four steps and phase 2 in about half.
      // A phase lasts 500 steps, and the round number shifts which one comes first.
      bool release = !live.empty() && (phase == 1 ? rng() % 4 != 0 : phase == 2 && rng() % 2 == 0);
      if (release) {
        std::size_t k = rng() % live.size();
        bdd_release(live[k]);
        live[k] = live.back();
        live.pop_back();
        continue;
      }
      // The prediction has to come before the allocation, which takes the slot and moves the
      // cursor.
      bdd_t* want = expected_slot(m);
      bdd_t* got = bdd_one(m);
      if (want && got != want) mismatches++;
      // No prediction means that all slots were in use and the allocator had to add a block. The
      // cursor must then stand on the first block of the list.
      if (!want) {
        EXPECT_EQ(m->handle_cursor_block, m->handle_blocks);
      }
      live.push_back(got);
    }
    EXPECT_EQ(mismatches, 0) << "round " << round;
    EXPECT_EQ(m->stats.handles_used, int(live.size()));
    for (bdd_t* h : live) bdd_release(h);
    EXPECT_EQ(m->free_handles, m->total_handles);
    bdd_end(m);
  }
}
