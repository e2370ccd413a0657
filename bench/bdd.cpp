// BDD package speed: the n-queens constraint and the middle output bit of a
// multiplier, built with the public operations. Reports if-then-else calls
// per second, the peak heap in nodes (both half-spaces), the largest live
// count seen at a collection, and their ratio.
#include <benchmark/benchmark.h>

#include <vector>

#include "frame/ST.h"
#include "frame/CellWord.h"
#include "network/Network_util_c.h"
#include "network/Node_func_c.h"
#include "network/Node_to_bdd_c.h"
#include "network/Ntbdd_c.h"
#include "network/bdd.h"
#include "network/garb_col_c.h"
#include "network/nodemisc_c.h"

namespace {

// Live nodes seen just after each collection (close to the true live count).
struct live_tracker {
  int collections = 0;
  double peak_live = 0;
  void note(bdd_manager_record* m) {
    if (m->stats.collections == collections) return;
    collections = m->stats.collections;
    if (m->stats.nodes_used > peak_live) peak_live = m->stats.nodes_used;
  }
} tracker;

bdd_t* and_into(bdd_t* acc, bdd_t* f) {
  bdd_t* r = bdd_and(acc, f, 1, 1);
  tracker.note(r->manager);
  bdd_release(acc);
  return r;
}

bdd_t* or_into(bdd_t* acc, bdd_t* f) {
  bdd_t* r = bdd_or(acc, f, 1, 1);
  tracker.note(r->manager);
  bdd_release(acc);
  return r;
}

// Row-major cells: exactly one queen per row, at most one per column and diagonal.
bdd_t* queens(bdd_manager_record* m, int n) {
  std::vector<bdd_t*> cell(n * n);
  for (int i = 0; i < n * n; i++) cell[i] = bdd_get_variable(m, i);
  bdd_t* all = bdd_one(m);
  for (int r = 0; r < n; r++) {
    bdd_t* some = bdd_zero(m);
    for (int c = 0; c < n; c++) some = or_into(some, cell[r * n + c]);
    all = and_into(all, some);
    bdd_release(some);
  }
  for (int r = 0; r < n; r++) {
    for (int c = 0; c < n; c++) {
      bdd_t* ok = bdd_one(m);
      for (int r2 = 0; r2 < n; r2++) {
        for (int c2 = 0; c2 < n; c2++) {
          if (r2 == r && c2 == c) continue;
          if (r2 == r || c2 == c || r2 - c2 == r - c || r2 + c2 == r + c) {
            bdd_t* t = bdd_and(ok, cell[r2 * n + c2], 1, 0);
            bdd_release(ok);
            ok = t;
          }
        }
      }
      bdd_t* imp = bdd_or(cell[r * n + c], ok, 0, 1);
      all = and_into(all, imp);
      bdd_release(imp);
      bdd_release(ok);
    }
  }
  for (bdd_t* c : cell) bdd_release(c);
  return all;
}

// Bit `bit` of a*b for two w-bit numbers, bits interleaved in the order.
bdd_t* multiplier_bit(bdd_manager_record* m, int w, int bit) {
  std::vector<bdd_t*> a(w), b(w);
  for (int i = 0; i < w; i++) {
    a[i] = bdd_get_variable(m, 2 * i);
    b[i] = bdd_get_variable(m, 2 * i + 1);
  }
  std::vector<bdd_t*> sum(2 * w);
  for (auto& s : sum) s = bdd_zero(m);
  for (int i = 0; i < w; i++) {
    bdd_t* carry = bdd_zero(m);
    for (int j = 0; j < 2 * w - i; j++) {
      bdd_t* pp = j < w ? bdd_and(a[j], b[i], 1, 1) : bdd_zero(m);
      bdd_t* s = sum[i + j];
      // s + pp + carry: sum is the xor, carry the majority.
      bdd_t* x1 = bdd_make_handle(m, bdd__ITE(m, s->node, bdd_not_edge(pp->node), pp->node));
      bdd_t* x2 = bdd_make_handle(m, bdd__ITE(m, x1->node, bdd_not_edge(carry->node), carry->node));
      bdd_t* c1 = bdd_make_handle(m, bdd__ITE(m, x1->node, carry->node, s->node));
      bdd_release(x1);
      bdd_release(carry);
      bdd_release(pp);
      bdd_release(s);
      tracker.note(m);
      sum[i + j] = x2;
      carry = c1;
    }
    bdd_release(carry);
  }
  bdd_t* out = bdd_dup(sum[bit]);
  for (auto* s : sum) bdd_release(s);
  for (int i = 0; i < w; i++) {
    bdd_release(a[i]);
    bdd_release(b[i]);
  }
  return out;
}

template <typename Build>
void run(benchmark::State& state, int vars, Build build) {
  double ite = 0, peak = 0, live = 0, size = 0;
  for (auto _ : state) {
    tracker = live_tracker{};
    bdd_manager_record* m = bdd_start(vars);
    bdd_t* f = build(m);
    ite += m->stats.ite_calls;
    peak = 2.0 * m->stats.nodes_total;
    size = bdd_size(f);
    bdd_garbage_collect(m);
    live = m->stats.nodes_used > tracker.peak_live ? m->stats.nodes_used : tracker.peak_live;
    benchmark::DoNotOptimize(f);
    bdd_release(f);
    bdd_end(m);
  }
  state.counters["ite_per_s"] = benchmark::Counter(ite, benchmark::Counter::kIsRate);
  state.counters["peak_nodes"] = peak;
  state.counters["peak_live_nodes"] = live;
  state.counters["heap_per_live"] = live > 0 ? peak / live : 0;
  state.counters["result_size"] = size;
}

void BM_Queens(benchmark::State& state) {
  int n = state.range(0);
  run(state, n * n, [n](bdd_manager_record* m) { return queens(m, n); });
}
BENCHMARK(BM_Queens)->Arg(6)->Arg(8)->Unit(benchmark::kMillisecond);

void BM_MultiplierMiddleBit(benchmark::State& state) {
  int w = state.range(0);
  run(state, 2 * w, [w](bdd_manager_record* m) { return multiplier_bit(m, w, w - 1); });
}
BENCHMARK(BM_MultiplierMiddleBit)->Arg(8)->Arg(10)->Unit(benchmark::kMillisecond);

// A chain of alternating inverters and buffers turned into BDDs: every node
// keeps a handle while short-lived ones come and go, so the free-slot search
// runs with few free slots among many live ones.
void BM_ChainToBdd(benchmark::State& state) {
  const int length = int(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    network_record* network = network_create();
    node_record* last = node_new();
    network_make_primary_input(network, last);
    hash_table* leaves = hash_table_create(compare_pointer_keys, hash_pointer_key);
    hash_table_insert(leaves, last, cell_to_word(int32_t(0)));
    for (int k = 0; k < length; ++k) {
      node_record* next = node_make_literal(last, k % 2);
      network_add_node(network, next);
      last = next;
    }
    network_add_primary_output(network, last);
    state.ResumeTiming();
    bdd_manager_record* m = ntbdd_manager_create(1);
    bdd_t* f = node_to_bdd(last, m, leaves);
    benchmark::DoNotOptimize(f);
    state.counters["handles"] = m->total_handles;
    ntbdd_manager_free(m);
    state.PauseTiming();
    hash_table_free(leaves);
    network_free(network);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ChainToBdd)->Arg(50000)->Arg(200000)->Unit(benchmark::kMillisecond)->Iterations(1);

// Handles only: n live handles, then n rounds of one release at a random
// place and one fresh handle.
void BM_HandleChurn(benchmark::State& state) {
  const int n = int(state.range(0));
  for (auto _ : state) {
    bdd_manager_record* m = bdd_start(1);
    std::vector<bdd_t*> live;
    for (int i = 0; i < n; i++) live.push_back(bdd_one(m));
    unsigned x = 1;
    for (int i = 0; i < n; i++) {
      x = x * 1103515245u + 12345u;
      std::size_t k = (x >> 8) % live.size();
      bdd_release(live[k]);
      live[k] = bdd_zero(m);
    }
    for (bdd_t* h : live) bdd_release(h);
    bdd_end(m);
  }
  state.counters["handles"] = n;
}
BENCHMARK(BM_HandleChurn)->Arg(20000)->Arg(200000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
