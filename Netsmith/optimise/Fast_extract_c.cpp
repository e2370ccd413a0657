#include "optimise/Fast_extract_c.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <set>
#include <unordered_map>
#include <vector>

#include "frame/DynArray.h"
#include "frame/ErrorMsg_c.h"
#include "frame/LIST.h"
#include "frame/MessageSink.h"
#include "frame/Sparse.h"
#include "frame/syMessagePump.h"
#include "network/Collapse_c.h"
#include "network/DFS_c.h"
#include "network/Network_util_c.h"
#include "network/Node_func_c.h"
#include "network/fan_c.h"
#include "optimise/Addcom_c.h"
#include "optimise/Com_getopt_c.h"
#include "optimise/Conv_c.h"
#include "optimise/Cube_set_c.h"
#include "optimise/Divide_c.h"
#include "optimise/Eliminate_c.h"
#include "optimise/Fast_extract_records.h"
#include "optimise/Node_value_c.h"
#include "optimise/Nodeindex_c.h"
#include "optimise/Rectangle_c.h"
#include "optimise/sweep_c.h"

namespace {

fx_settings g_settings;
fx_statistics g_stats;

struct watched_pair {
  int32_t rows;
  std::vector<double_cube_divisor*> watchers;
};

// The work of one pass.
struct fx_work {
  network_record* network = nullptr;
  sparse_matrix* matrix = nullptr;
  fx_tables* tables = nullptr;
  single_divisor_set* singles = nullptr;
  int32_t next_row = 0;
  int restrict_sizes = 0;
  int zero_level = 0;
  int32_t f_limit = 5;
  int32_t s_limit = 5;
  // Pairs whose cubes no longer make a divisor, freed once the absorbing
  // walk that found them is over.
  std::vector<divisor_cube_pair*> doomed;
  std::vector<int32_t> column_counts;  // by column, all 0 between uses
  // Rows holding both columns of a pair, kept up to date for the pairs that
  // type-0 divisors' complements need: (low, high column) -> {rows, watchers}.
  std::unordered_map<uint64_t, watched_pair> watched;
  // Divisors by (-score, sequence): the first is the best. Only divisors
  // whose score may have changed since the last selection are looked at.
  std::set<std::pair<int32_t, int64_t>> ranking;
  std::unordered_map<int64_t, double_cube_divisor*> by_sequence;
  std::vector<double_cube_divisor*> dirty;
  int64_t next_sequence = 0;
};
fx_work g_fx;

// ---- selection bookkeeping ----

void mark_dirty(double_cube_divisor* d) {
  if (d->dirty_slot >= 0) return;
  d->dirty_slot = int32_t(g_fx.dirty.size());
  g_fx.dirty.push_back(d);
}

void unmark_dirty(double_cube_divisor* d) {
  if (d->dirty_slot < 0) return;
  double_cube_divisor* last = g_fx.dirty.back();
  g_fx.dirty[std::size_t(d->dirty_slot)] = last;
  last->dirty_slot = d->dirty_slot;
  g_fx.dirty.pop_back();
  d->dirty_slot = -1;
}

void unrank(double_cube_divisor* d) {
  if (!d->ranked) return;
  g_fx.ranking.erase({-d->ranked_score, d->sequence});
  d->ranked = false;
}

void rank(double_cube_divisor* d, int32_t score) {
  unrank(d);
  d->ranked_score = score;
  d->ranked = true;
  g_fx.ranking.insert({-score, d->sequence});
}

// The weight must be computed again and the score looked at.
void stale(double_cube_divisor* d) {
  d->weight_status = WEIGHT_STALE;
  mark_dirty(d);
}

// ---- small helpers ----

template <class T>
std::vector<T*> items(linked_list* list) {
  return list_to_vector<T*>(list);
}

fx_cube_record* record_of(const sm_row* row) { return static_cast<fx_cube_record*>(row->user_word); }

uint64_t pair_key(int32_t a, int32_t b) {
  if (a > b) std::swap(a, b);
  return uint64_t(uint32_t(a)) << 32 | uint32_t(b);
}

// Counts the row in or out of the watched pairs of column with its other columns.
void count_watched(int32_t row, int32_t column, int32_t delta) {
  if (g_fx.watched.empty()) return;
  const sm_row* r = sm_matrix_row(g_fx.matrix, row);
  for (const sparse_element* e = r ? r->first_col : nullptr; e; e = e->next_col) {
    if (e->col_num == column) continue;
    auto it = g_fx.watched.find(pair_key(column, e->col_num));
    if (it == g_fx.watched.end()) continue;
    it->second.rows += delta;
    for (double_cube_divisor* d : it->second.watchers) mark_dirty(d);
  }
}

void insert_element(int32_t row, int32_t column) {
  count_watched(row, column, +1);
  sm_matrix_insert(g_fx.matrix, row, column);
}

void remove_element(int32_t row, int32_t column) {
  sm_matrix_remove_element(g_fx.matrix, sm_matrix_find(g_fx.matrix, row, column));
  count_watched(row, column, -1);
}

bool row_has(const sm_row* row, int32_t column) { return sm_row_lookup(row, column) != nullptr; }

std::vector<int32_t> columns_of(const sm_row* row) {
  std::vector<int32_t> columns;
  for (const sparse_element* e = row->first_col; e; e = e->next_col) columns.push_back(e->col_num);
  return columns;
}

// Walks two element chains of ascending numbers (a row's columns or a
// column's rows) together and calls fn(number) for each number both hold.
template <class Fn>
void each_shared_number(const sparse_element* x, const sparse_element* y, sparse_element* sparse_element::*next,
                        int32_t sparse_element::*number, Fn fn) {
  while (x && y) {
    if (x->*number == y->*number) {
      fn(x->*number);
      x = x->*next;
      y = y->*next;
    } else if (x->*number < y->*number) {
      x = x->*next;
    } else {
      y = y->*next;
    }
  }
}

// Calls fn(column) for every column both rows hold, ascending.
template <class Fn>
void each_common_column(const sm_row* a, const sm_row* b, Fn fn) {
  each_shared_number(a->first_col, b->first_col, &sparse_element::next_col, &sparse_element::col_num, fn);
}

int32_t common_count(const sm_row* a, const sm_row* b) {
  int32_t n = 0;
  each_common_column(a, b, [&](int32_t) { ++n; });
  return n;
}

std::vector<int32_t> common_columns(const sm_row* a, const sm_row* b) {
  std::vector<int32_t> both;
  each_common_column(a, b, [&](int32_t column) { both.push_back(column); });
  return both;
}

// Calls fn(row number) for every row holding both columns, ascending.
template <class Fn>
void each_row_holding(int32_t column1, int32_t column2, Fn fn) {
  const sparse_col* a = sm_matrix_col(g_fx.matrix, column1);
  const sparse_col* b = sm_matrix_col(g_fx.matrix, column2);
  if (!a || !b) return;
  each_shared_number(a->first_row, b->first_row, &sparse_element::next_row, &sparse_element::row_num, fn);
}

std::vector<sm_row*> rows_holding(int32_t column1, int32_t column2) {
  std::vector<sm_row*> rows;
  each_row_holding(column1, column2, [&](int32_t r) { rows.push_back(sm_matrix_row(g_fx.matrix, r)); });
  return rows;
}

int32_t coincidence(int32_t column1, int32_t column2) {
  int32_t n = 0;
  each_row_holding(column1, column2, [&](int32_t) { ++n; });
  return n;
}

node_record* indexed_node(int32_t i) { return nodeindex_node(conv_nodeindex(), i); }

// A new node with one cube per column list.
node_record* node_of_cubes(const std::vector<std::vector<int32_t>>& cubes) {
  sparse_matrix* m = sm_matrix_new();
  for (std::size_t r = 0; r < cubes.size(); ++r)
    for (int32_t column : cubes[r]) sm_matrix_insert(m, int(r), column);
  node_record* node = ex_sm_to_node(m);
  sm_matrix_free(m);
  return node;
}

// Indexes a node made by the pass; its cube list slot exists from now on.
int32_t index_new_node(node_record* node) {
  network_add_node(g_fx.network, node);
  int32_t k = nodeindex_insert(conv_nodeindex(), node);
  if (int32_t(g_fx.tables->node_cubes.size()) <= k) g_fx.tables->node_cubes.resize(k + 1, nullptr);
  return k;
}

// ---- rows ----

sm_row* add_row(const std::vector<int32_t>& columns, int32_t node_index) {
  int32_t number = g_fx.next_row++;
  for (int32_t column : columns) insert_element(number, column);
  sm_row* row = sm_matrix_row(g_fx.matrix, number);
  Assert(row != nullptr, "Fast_extract_c", __LINE__);  // a cube without literals has no row
  auto* record = new fx_cube_record{list_create(), nullptr, node_index};
  row->user_word = record;
  return row;
}

void join_node_list(sm_row* row) {
  fx_cube_record* record = record_of(row);
  linked_list*& list = g_fx.tables->node_cubes[record->node_index];
  if (!list) list = list_create();
  list_append(list, row, &record->node_cube_handle);
}

// ---- divisors and pairs ----

int32_t divisor_weight(double_cube_divisor* d) {
  if (d->weight_status == WEIGHT_CURRENT) return d->weight;
  int64_t n = list_length(d->pairs);
  int64_t bases = 0;
  for (divisor_cube_pair* p : items<divisor_cube_pair>(d->pairs)) bases += p->base_size;
  int64_t w = (n - 1) * int64_t(d->cube1.size() + d->cube2.size()) + bases - n;
  d->weight = int32_t(std::clamp<int64_t>(w, INT32_MIN, INT32_MAX));
  d->weight_status = WEIGHT_CURRENT;
  return d->weight;
}

// A type-0 divisor a + b also saves in the rows holding a'b'.
uint64_t complement_key(const double_cube_divisor* d) { return pair_key(d->cube1[0] ^ 1, d->cube2[0] ^ 1); }

// A type-0 divisor's complement pair is counted from now on.
void watch_complement(double_cube_divisor* d) {
  if (d->type != 0) return;
  auto [it, fresh] = g_fx.watched.try_emplace(complement_key(d));
  if (fresh) it->second.rows = coincidence(d->cube1[0] ^ 1, d->cube2[0] ^ 1);
  it->second.watchers.push_back(d);
}

void unwatch_complement(double_cube_divisor* d) {
  if (d->type != 0) return;
  auto it = g_fx.watched.find(complement_key(d));
  Assert(it != g_fx.watched.end(), "Fast_extract_c", __LINE__);  // every type-0 divisor watches
  std::erase(it->second.watchers, d);
  if (it->second.watchers.empty()) g_fx.watched.erase(it);
}

int32_t complement_rows(const double_cube_divisor* d) { return g_fx.watched.at(complement_key(d)).rows; }

int32_t divisor_score(double_cube_divisor* d) {
  int64_t score = divisor_weight(d);
  if (d->type == 0) score += complement_rows(d);
  return int32_t(std::min<int64_t>(score, INT32_MAX));
}

void unlink_pair(divisor_cube_pair* p) {
  void* unused = nullptr;
  list_remove_item(p->divisor_handle, &unused);
  stale(p->divisor);
  p->divisor = nullptr;
}

void link_pair(divisor_cube_pair* p, double_cube_divisor* d) {
  p->divisor = d;
  list_append(d->pairs, p, &p->divisor_handle);
  stale(d);
}

void free_pair(divisor_cube_pair* p) {
  void* unused = nullptr;
  list_remove_item(p->cube1_handle, &unused);
  list_remove_item(p->cube2_handle, &unused);
  if (p->divisor) unlink_pair(p);
  delete p;
}

void unfile_divisor(double_cube_divisor* d) {
  void* unused = nullptr;
  if (d->bucket_handle) list_remove_item(d->bucket_handle, &unused);
  d->bucket_handle = nullptr;
}

void free_divisor(double_cube_divisor* d) {
  for (divisor_cube_pair* p : items<divisor_cube_pair>(d->pairs)) free_pair(p);
  unfile_divisor(d);
  unwatch_complement(d);
  unmark_dirty(d);
  unrank(d);
  g_fx.by_sequence.erase(d->sequence);
  void* unused = nullptr;
  list_remove_item(d->list_handle, &unused);
  list_free(d->pairs);
  delete d;
}

// Orders d1 and d2 (shorter first, equal sizes the smaller first column
// first) and gives the type.
unsigned char order_and_type(std::vector<int32_t>& d1, std::vector<int32_t>& d2) {
  if (d1.size() > d2.size() || (d1.size() == d2.size() && d2.front() < d1.front())) std::swap(d1, d2);
  if (d1.size() == 1 && d2.size() == 1) return 0;
  if (d1.size() != 2 || d2.size() != 2) return 4;
  int shared = 0;
  for (int32_t x : d1)
    for (int32_t y : d2) shared += x / 2 == y / 2 ? 1 : 0;
  return shared == 2 ? 1 : shared == 1 ? 2 : 3;
}

bucket_key key_of(unsigned char type, const std::vector<int32_t>& d1, const std::vector<int32_t>& d2) {
  switch (type) {
    case 0:
      return {0, d1[0], d2[0], 0, 0};
    case 1:
    case 2:
      return {type, d1.front() / 2, d1.back() / 2, 0, 0};
    case 3:
      return {3, d1.back(), d2.back(), 0, 0};
    default:
      return {4, int32_t(d1.size()), int32_t(d2.size()), d1.back(), d2.back()};
  }
}

bool same_variables(const std::vector<int32_t>& a, const std::vector<int32_t>& b) {
  return a.size() == 2 && b.size() == 2 && a[0] / 2 == b[0] / 2 && a[1] / 2 == b[1] / 2;
}

// Phase of a new divisor d1 + d2 against one of its bucket: 0 equal, 1 its
// complement, -1 neither.
int equal_phase(const double_cube_divisor* e, unsigned char type, const std::vector<int32_t>& d1,
                const std::vector<int32_t>& d2) {
  switch (type) {
    case 0:
      return 0;
    case 1:
      return e->cube1.front() == d1.front() && e->cube1.back() == d1.back() ? 0 : 1;
    case 2: {
      bool first = e->cube1[0] == d1[0], second = e->cube1[1] == d1[1];
      if (first && second) return e->cube2 == d2 ? 0 : -1;
      if (first == second) return -1;
      // m u + m' w against m u' + m' w': both d2 hold the complement of the
      // matched literal m and differ in the phase of w only.
      int32_t matched = first ? d1[0] : d1[1];
      bool holds = std::find(e->cube2.begin(), e->cube2.end(), matched ^ 1) != e->cube2.end();
      int32_t sum = d2[0] + d2[1] - e->cube2[0] - e->cube2[1];
      return same_variables(d2, e->cube2) && holds && (sum == 1 || sum == -1) ? 1 : -1;
    }
    default:
      return e->cube2.front() == d2.front() && e->cube1 == d1 && e->cube2 == d2 ? 0 : -1;
  }
}

linked_list* bucket_for(const bucket_key& key, bool create) {
  auto it = g_fx.tables->buckets.find(key);
  if (it != g_fx.tables->buckets.end()) return it->second;
  if (!create) return nullptr;
  linked_list* bucket = list_create();
  g_fx.tables->buckets.emplace(key, bucket);
  return bucket;
}

void file_divisor(double_cube_divisor* d) {
  linked_list* bucket = bucket_for(key_of(d->type, d->cube1, d->cube2), true);
  list_append(bucket, d, &d->bucket_handle);
}

double_cube_divisor* new_divisor(std::vector<int32_t> d1, std::vector<int32_t> d2, unsigned char type) {
  auto* d = new double_cube_divisor{};
  d->cube1 = std::move(d1);
  d->cube2 = std::move(d2);
  d->pairs = list_create();
  d->type = type;
  d->weight_status = WEIGHT_NEW;
  d->dirty_slot = -1;
  d->sequence = g_fx.next_sequence++;
  g_fx.by_sequence.emplace(d->sequence, d);
  mark_dirty(d);
  watch_complement(d);
  list_append(g_fx.tables->divisors, d, &d->list_handle);
  file_divisor(d);
  return d;
}

// The two cubes minus their common literals.
void differences(const sm_row* a, const sm_row* b, std::vector<int32_t>& da, std::vector<int32_t>& db) {
  da.clear();
  db.clear();
  const sparse_element *x = a->first_col, *y = b->first_col;
  while (x || y) {
    if (x && y && x->col_num == y->col_num) {
      x = x->next_col;
      y = y->next_col;
    } else if (y == nullptr || (x && x->col_num < y->col_num)) {
      da.push_back(x->col_num);
      x = x->next_col;
    } else {
      db.push_back(y->col_num);
      y = y->next_col;
    }
  }
}

divisor_cube_pair* new_pair(sm_row* cube1, sm_row* cube2, int32_t node_index, int phase, double_cube_divisor* d) {
  auto* p = new divisor_cube_pair{cube1, cube2, nullptr, nullptr, nullptr, nullptr, node_index,
                                  (unsigned char)phase, common_count(cube1, cube2)};
  list_append(record_of(cube1)->pairs, p, &p->cube1_handle);
  list_append(record_of(cube2)->pairs, p, &p->cube2_handle);
  link_pair(p, d);
  return p;
}

// Pairs row i with the later row j of one node; with allow_new a divisor
// that does not exist yet is made, else the pair needs an equal one.
void pair_cubes(sm_row* row_i, sm_row* row_j, int32_t node_index, bool allow_new) {
  ++g_stats.pairs_visited;
  sm_row* cube1 = row_i->length < row_j->length ? row_i : row_j;
  sm_row* cube2 = cube1 == row_i ? row_j : row_i;
  std::vector<int32_t> d1, d2;
  differences(cube1, cube2, d1, d2);
  if (d1.empty()) return;  // one cube contains the other
  if (g_fx.restrict_sizes && (int64_t(d1.size()) > g_fx.f_limit || int64_t(d2.size()) > g_fx.s_limit)) return;
  unsigned char type = order_and_type(d1, d2);
  linked_list* bucket = bucket_for(key_of(type, d1, d2), allow_new);
  if (bucket) {
    for (double_cube_divisor* e : items<double_cube_divisor>(bucket)) {
      int phase = equal_phase(e, type, d1, d2);
      if (phase < 0) continue;
      new_pair(cube1, cube2, node_index, phase, e);
      return;
    }
  }
  if (!allow_new) return;
  new_pair(cube1, cube2, node_index, 0, new_divisor(std::move(d1), std::move(d2), type));
}

// Takes a row out of the matrix with every pair touching it; in normal mode
// a divisor left without pairs goes at once.
void remove_row(sm_row* row) {
  fx_cube_record* record = record_of(row);
  for (divisor_cube_pair* p : items<divisor_cube_pair>(record->pairs)) {
    double_cube_divisor* d = p->divisor;
    free_pair(p);
    if (d && !g_fx.zero_level && list_length(d->pairs) == 0) free_divisor(d);
  }
  void* unused = nullptr;
  if (record->node_cube_handle) list_remove_item(record->node_cube_handle, &unused);
  list_free(record->pairs);
  delete record;
  row->user_word = nullptr;
  for (const sparse_element* e = row->first_col; e; e = e->next_col)
    for (const sparse_element* x = e->next_col; x && !g_fx.watched.empty(); x = x->next_col) {
      auto it = g_fx.watched.find(pair_key(e->col_num, x->col_num));
      if (it == g_fx.watched.end()) continue;
      --it->second.rows;
      for (double_cube_divisor* d : it->second.watchers) mark_dirty(d);
    }
  sm_matrix_delete_row(g_fx.matrix, row->row_num);
}

// ---- absorbing a single-cube extraction into the pairs ----

bool holds_once(const divisor_cube_pair* p, int32_t literal) {
  return row_has(p->cube1, literal) != row_has(p->cube2, literal);
}

bool uses_phases(const double_cube_divisor* d) { return d->type == 1 || d->type == 2; }

// d1 and d2 of the pair's cubes as they are now, ordered and typed.
bool shape_from_pair(const divisor_cube_pair* p, std::vector<int32_t>& d1, std::vector<int32_t>& d2,
                     unsigned char& type) {
  differences(p->cube1, p->cube2, d1, d2);
  if (d1.empty() || d2.empty()) return false;
  type = order_and_type(d1, d2);
  return true;
}

void doom_pair(divisor_cube_pair* p) {
  unlink_pair(p);
  g_fx.doomed.push_back(p);
}

// Moves the pairs to a divisor rebuilt from the first of them, phases 0.
void move_to_rebuilt(const std::vector<divisor_cube_pair*>& moved, unsigned char mark) {
  if (moved.empty()) return;
  std::vector<int32_t> d1, d2;
  unsigned char type = 0;
  if (!shape_from_pair(moved[0], d1, d2, type)) {
    for (divisor_cube_pair* p : moved) doom_pair(p);
    return;
  }
  double_cube_divisor* rebuilt = new_divisor(std::move(d1), std::move(d2), type);
  rebuilt->update_mark = mark;
  for (divisor_cube_pair* p : moved) {
    unlink_pair(p);
    p->phase = 0;
    p->base_size = common_count(p->cube1, p->cube2);
    link_pair(p, rebuilt);
  }
}

std::vector<divisor_cube_pair*> phase_one_pairs(double_cube_divisor* d) {
  std::vector<divisor_cube_pair*> moved;
  if (!uses_phases(d)) return moved;
  for (divisor_cube_pair* p : items<divisor_cube_pair>(d->pairs))
    if (p->phase == 1) moved.push_back(p);
  return moved;
}

void drop_if_empty(double_cube_divisor* d) {
  if (list_length(d->pairs) == 0) free_divisor(d);
}

// Both cubes of its pairs took the literal: the divisor stays, the bases shrink.
void absorb_kept(double_cube_divisor* d, int32_t literal) {
  d->update_mark = MARK_KEPT;
  for (divisor_cube_pair* p : items<divisor_cube_pair>(d->pairs))
    if (row_has(p->cube1, literal) && row_has(p->cube2, literal)) p->base_size = common_count(p->cube1, p->cube2);
  stale(d);
}

// One cube of some pairs gave a shared literal away: those pairs form another divisor.
void absorb_moved(double_cube_divisor* d, int32_t literal) {
  d->update_mark = MARK_MOVED;
  std::vector<divisor_cube_pair*> same, complemented;
  for (divisor_cube_pair* p : items<divisor_cube_pair>(d->pairs)) {
    if (!holds_once(p, literal)) continue;
    (uses_phases(d) && p->phase == 1 ? complemented : same).push_back(p);
  }
  move_to_rebuilt(same, MARK_MOVED);
  move_to_rebuilt(complemented, MARK_MOVED);
  drop_if_empty(d);
}

// The divisor's own cubes changed: it is rebuilt from its first pair.
void absorb_rebuilt(double_cube_divisor* d) {
  d->update_mark = MARK_REBUILT;
  move_to_rebuilt(phase_one_pairs(d), MARK_REBUILT);
  if (list_length(d->pairs) == 0) {
    free_divisor(d);
    return;
  }
  divisor_cube_pair* first = nullptr;
  list_first(d->pairs, &first);
  std::vector<int32_t> d1, d2;
  unsigned char type = 0;
  if (!shape_from_pair(first, d1, d2, type)) {
    for (divisor_cube_pair* p : items<divisor_cube_pair>(d->pairs)) doom_pair(p);
    free_divisor(d);
    return;
  }
  unfile_divisor(d);
  unwatch_complement(d);
  d->cube1 = std::move(d1);
  d->cube2 = std::move(d2);
  d->type = type;
  watch_complement(d);
  stale(d);
  file_divisor(d);
}

void absorb_literal(const std::vector<sm_row*>& rows, int32_t literal) {
  for (sm_row* row : rows) {
    for (divisor_cube_pair* p : items<divisor_cube_pair>(record_of(row)->pairs)) {
      double_cube_divisor* d = p->divisor;
      if (!d || d->update_mark != MARK_NONE) continue;
      bool in1 = row_has(p->cube1, literal), in2 = row_has(p->cube2, literal);
      int32_t base = common_count(p->cube1, p->cube2);
      if (in1 && in2) {
        absorb_kept(d, literal);
      } else if ((in1 || in2) && base < p->base_size) {
        absorb_moved(d, literal);
      } else if ((in1 || in2) && base == p->base_size) {
        absorb_rebuilt(d);
      } else {
        sink_fail("This is not impossible \\n");
      }
    }
  }
  for (divisor_cube_pair* p : g_fx.doomed) free_pair(p);
  g_fx.doomed.clear();
  // New and rebuilt divisors keep their marks until the next selection clears them.
}

// ---- substitution ----

// Substitutes the divisor into the nodes of the rows, each once; the
// indices of the nodes that took it.
std::vector<int32_t> substitute_into_nodes(const std::vector<int32_t>& nodes, node_record* divisor, int complement) {
  std::vector<int32_t> took;
  for (int32_t v : nodes)
    if (node_substitute(indexed_node(v), divisor, complement)) took.push_back(v);
  return took;
}

bool contains(const std::vector<int32_t>& set, int32_t v) { return std::find(set.begin(), set.end(), v) != set.end(); }

std::vector<int32_t> distinct_nodes_of_rows(const std::vector<sm_row*>& rows) {
  std::vector<int32_t> nodes;
  for (sm_row* row : rows)
    if (!contains(nodes, record_of(row)->node_index)) nodes.push_back(record_of(row)->node_index);
  return nodes;
}

}  // namespace

// ---- the Part's operations ----

// Substitutes the cube of the rectangle's two columns (or, with
// use_existing, the complement of node node_index) into the nodes of its
// rows. Rows of nodes that took it trade the two literals for the new one;
// rows of nodes that did not leave the matrix. 1 when some node took it.
int sd_reexpress(sparse_matrix* matrix, const matrix_rectangle* rect, int use_existing, int32_t* literal_column,
                 int32_t node_index) {
  Assert(matrix == g_fx.matrix, "Fast_extract_c", __LINE__);
  std::vector<int32_t> pair = columns_of(rect->cols);
  Assert(pair.size() == 2, "Fast_extract_c", __LINE__);
  std::vector<sm_row*> rows;
  for (const sparse_element* e = rect->rows->first_row; e; e = e->next_row)
    rows.push_back(sm_matrix_row(matrix, e->row_num));
  node_record* divisor = use_existing ? indexed_node(node_index) : node_of_cubes({pair});
  std::vector<int32_t> took = substitute_into_nodes(distinct_nodes_of_rows(rows), divisor, use_existing ? 1 : 0);
  int32_t k = node_index;
  if (!use_existing) {
    if (took.empty()) {
      node_free(divisor);
    } else {
      k = index_new_node(divisor);
      ++g_stats.single_extracted;
    }
  }
  *literal_column = took.empty() ? -1 : 2 * k + (use_existing ? 1 : 0);
  std::vector<sm_row*> changed;
  for (sm_row* row : rows) {
    if (!contains(took, record_of(row)->node_index)) {
      remove_row(row);
      continue;
    }
    // The new literal goes in first: a row must never run empty.
    insert_element(row->row_num, *literal_column);
    for (int32_t column : pair) remove_element(row->row_num, column);
    changed.push_back(row);
  }
  absorb_literal(changed, *literal_column);
  return took.empty() ? 0 : 1;
}

namespace {

struct pair_snapshot {
  int32_t node_index;
  std::vector<int32_t> base;
  int phase;
};


// New cube rows join their nodes' pairs.
void pair_new_rows(const std::vector<sm_row*>& rows) {
  for (std::size_t i = 0; i < rows.size(); ++i) {
    sm_row* row = rows[i];
    int32_t v = record_of(row)->node_index;
    if (g_fx.zero_level) {
      for (std::size_t j = i + 1; j < rows.size(); ++j)
        if (record_of(rows[j])->node_index == v) pair_cubes(row, rows[j], v, false);
    } else if (linked_list* list = g_fx.tables->node_cubes[v]) {
      for (sm_row* other : items<sm_row>(list)) pair_cubes(other, row, v, true);
    }
    join_node_list(row);
  }
}

void reexpress_complement(double_cube_divisor* d, int32_t k) {
  int32_t a = d->cube1[0] ^ 1, b = d->cube2[0] ^ 1;
  std::vector<sm_row*> rows = rows_holding(a, b);
  if (rows.empty()) return;
  matrix_rectangle* rect = matrix_rectangle_alloc();
  for (sm_row* row : rows) sm_col_add(rect->rows, row->row_num);
  sm_row_add(rect->cols, a);
  sm_row_add(rect->cols, b);
  int32_t literal = -1;
  sd_reexpress(g_fx.matrix, rect, 1, &literal, k);
  matrix_rectangle_free(rect);
}

}  // namespace

// Substitutes d1 + d2 into the nodes of the divisor's pairs. The pairs'
// rows leave the matrix; for each node that took the divisor its pairs come
// back as base rows with the new literal, and the new node's two cubes join.
// The new node's index goes to *node_index (-1 when no node took it).
std::vector<sm_row*> dd_reexpress(sparse_matrix* matrix, double_cube_divisor* d, int32_t* node_index) {
  Assert(matrix == g_fx.matrix, "Fast_extract_c", __LINE__);
  std::vector<pair_snapshot> pairs;
  std::vector<sm_row*> old_rows;
  std::vector<int32_t> nodes;
  for (divisor_cube_pair* p : items<divisor_cube_pair>(d->pairs)) {
    pairs.push_back({p->node_index, common_columns(p->cube1, p->cube2), p->phase});
    for (sm_row* row : {p->cube1, p->cube2})
      if (!row->flag) {
        row->flag = 1;
        old_rows.push_back(row);
      }
    if (!contains(nodes, p->node_index)) nodes.push_back(p->node_index);
  }
  node_record* divisor = node_of_cubes({d->cube1, d->cube2});
  std::vector<int32_t> took = substitute_into_nodes(nodes, divisor, uses_phases(d) ? 1 : 0);
  int32_t k = -1;
  std::vector<sm_row*> new_rows;
  if (took.empty()) {
    node_free(divisor);
  } else {
    k = index_new_node(divisor);
    ++g_stats.double_extracted;
    for (const std::vector<int32_t>* cube : {&d->cube1, &d->cube2}) join_node_list(add_row(*cube, k));
    for (const pair_snapshot& p : pairs) {
      if (!contains(took, p.node_index)) continue;
      std::vector<int32_t> columns = p.base;
      columns.push_back(2 * k + p.phase);
      new_rows.push_back(add_row(columns, p.node_index));
    }
  }
  bool complement_too = k >= 0 && d->type == 0;
  std::vector<int32_t> d1 = d->cube1, d2 = d->cube2;
  for (sm_row* row : old_rows) remove_row(row);  // d may be gone from here on
  if (complement_too) {
    double_cube_divisor shape{};
    shape.cube1 = d1;
    shape.cube2 = d2;
    reexpress_complement(&shape, k);
  }
  pair_new_rows(new_rows);
  *node_index = k;
  return new_rows;
}

namespace {

// ---- the single-cube candidates ----

void heap_push(divisor_heap& heap, const divisor_heap_entry& entry) {
  std::vector<divisor_heap_entry>& s = heap.slots;
  s.push_back(entry);
  std::size_t i = s.size() - 1;
  while (s[i / 2].key < s[i].key) {
    std::swap(s[i / 2], s[i]);
    i /= 2;
  }
}

divisor_heap_entry heap_pop(divisor_heap& heap) {
  std::vector<divisor_heap_entry>& s = heap.slots;
  divisor_heap_entry top = s[1];
  s[1] = s.back();
  s.pop_back();
  std::size_t i = 1, n = s.size();
  for (;;) {
    std::size_t child = 2 * i;
    if (child >= n) break;
    if (child + 1 < n && s[child + 1].key > s[child].key) ++child;
    if (!(s[i].key < s[child].key)) break;
    std::swap(s[i], s[child]);
    i = child;
  }
  return top;
}

bool heap_empty(const divisor_heap& heap) { return heap.slots.size() <= 1; }

bool column_gone(int32_t column) { return sm_matrix_col(g_fx.matrix, column) == nullptr; }

void update_pending(single_divisor_set& set) {
  std::vector<pending_column>& pending = set.pending;
  std::erase_if(pending, [](const pending_column& c) { return column_gone(c.column); });
  std::vector<pending_column> fresh;
  for (sparse_col* col = g_fx.matrix->last_col; col && col->col_num > set.last_listed; col = col->prev_col)
    fresh.push_back({col->col_num, 0});
  if (!fresh.empty()) set.last_listed = fresh.front().column;
  pending.insert(pending.end(), fresh.rbegin(), fresh.rend());
  for (pending_column& c : pending) c.length = sm_matrix_col(g_fx.matrix, c.column)->length;
  std::stable_sort(pending.begin(), pending.end(),
                   [](const pending_column& a, const pending_column& b) { return a.length < b.length; });
}

bool is_done(const single_divisor_set& set, int32_t column) {
  return column < int32_t(set.done.size()) && set.done[column];
}

// Scores the pairs of each column of the longest group with every column
// already done (earlier group members included), then marks it done.
void score_group(single_divisor_set& set, int32_t length) {
  std::vector<int32_t> group;
  while (!set.pending.empty() && set.pending.back().length == length) {
    group.push_back(set.pending.back().column);
    set.pending.pop_back();
  }
  std::reverse(group.begin(), group.end());
  std::vector<int32_t>& count = g_fx.column_counts;
  if (count.size() <= std::size_t(g_fx.matrix->last_col->col_num)) count.resize(std::size_t(g_fx.matrix->last_col->col_num) + 1, 0);
  std::vector<int32_t> touched;
  for (int32_t g : group) {
    const sparse_col* col = sm_matrix_col(g_fx.matrix, g);
    touched.clear();
    for (const sparse_element* e = col->first_row; e; e = e->next_row) {
      const sm_row* row = sm_matrix_row(g_fx.matrix, e->row_num);
      for (const sparse_element* x = row->first_col; x; x = x->next_col) {
        if (x->col_num == g || !is_done(set, x->col_num)) continue;
        if (count[x->col_num]++ == 0) touched.push_back(x->col_num);
      }
    }
    for (int32_t other : touched) {
      int32_t c = count[other];
      count[other] = 0;
      if (c < 3) continue;
      heap_push(set.heap, {c, {std::min(g, other), std::max(g, other), c}});
    }
    if (int32_t(set.done.size()) <= g) set.done.resize(std::size_t(g) + 1, 0);
    set.done[g] = 1;
  }
}

int32_t longest_pending(const single_divisor_set& set) { return set.pending.empty() ? 0 : set.pending.back().length; }

// The best pair of literals whose extraction saves more than t, if any.
bool best_single_divisor(single_divisor_set& set, int32_t t, single_cube_divisor* result) {
  update_pending(set);
  for (;;) {
    int32_t L = longest_pending(set);
    bool took_group = false;
    if (int64_t(t) < int64_t(L) - 2) {
      score_group(set, L);
      took_group = true;
      L = longest_pending(set);
    } else if (heap_empty(set.heap) || !(int64_t(t) < int64_t(set.heap.slots[1].key) - 2)) {
      return false;
    }
    while (!heap_empty(set.heap)) {
      divisor_heap_entry entry = heap_pop(set.heap);
      const single_cube_divisor& s = entry.divisor;
      if (column_gone(s.column1) || column_gone(s.column2)) continue;
      int32_t c = coincidence(s.column1, s.column2);
      if (c < entry.key) {
        if (c >= 3) heap_push(set.heap, {c, {s.column1, s.column2, c}});
        continue;
      }
      if (c >= L && int64_t(t) < int64_t(c) - 2) {
        *result = {s.column1, s.column2, c};
        return true;
      }
      if (c > 2) heap_push(set.heap, {c, {s.column1, s.column2, c}});
      break;
    }
    if (!took_group) return false;
  }
}

// ---- the extraction loop ----

// The divisor with the strictly highest score, the first created among
// equals; divisors without pairs or without a saving go for good. Only the
// divisors whose score may have changed since the last selection are
// weighed again: the others keep their place in the ranking.
double_cube_divisor* best_double_divisor(int32_t* threshold) {
  std::vector<double_cube_divisor*> changed;
  changed.swap(g_fx.dirty);
  for (double_cube_divisor* d : changed) d->dirty_slot = -1;
  for (double_cube_divisor* d : changed) {
    d->update_mark = MARK_NONE;
    unrank(d);
    if (list_length(d->pairs) == 0) {
      free_divisor(d);
      continue;
    }
    int32_t score = divisor_score(d);
    if (score <= 0) {
      free_divisor(d);
      continue;
    }
    rank(d, score);
  }
  *threshold = -1;
  if (g_fx.ranking.empty()) return nullptr;
  auto [negated, sequence] = *g_fx.ranking.begin();
  *threshold = -negated;
  return g_fx.by_sequence.at(sequence);
}

void extract_single(const single_cube_divisor& s) {
  matrix_rectangle* rect = matrix_rectangle_alloc();
  for (sm_row* row : rows_holding(s.column1, s.column2)) sm_col_add(rect->rows, row->row_num);
  sm_row_add(rect->cols, s.column1);
  sm_row_add(rect->cols, s.column2);
  int32_t literal = -1;
  sd_reexpress(g_fx.matrix, rect, 0, &literal, -1);
  matrix_rectangle_free(rect);
}

void free_tables() {
  for (divisor_cube_pair* p : g_fx.doomed) free_pair(p);  // left when the run ended inside an absorb
  for (double_cube_divisor* d : items<double_cube_divisor>(g_fx.tables->divisors)) free_divisor(d);
  for (sm_row* row = g_fx.matrix->first_row; row; row = row->next_row) {
    fx_cube_record* record = record_of(row);
    if (!record) continue;
    list_free(record->pairs);
    delete record;
  }
  for (linked_list* list : g_fx.tables->node_cubes) list_free(list);
  for (auto& [key, bucket] : g_fx.tables->buckets) list_free(bucket);
  list_free(g_fx.tables->divisors);
  delete g_fx.tables;
  delete g_fx.singles;
  sm_matrix_free(g_fx.matrix);
  g_fx = fx_work{};
}

}  // namespace

// Enumerates the cube pairs of node v (rows first_row to the last row).
void extract_ddivisor(sparse_matrix* matrix, int32_t v, int32_t first_row, fx_tables* tables) {
  Assert(matrix == g_fx.matrix && tables == g_fx.tables, "Fast_extract_c", __LINE__);
  std::vector<sm_row*> rows;
  for (int32_t r = first_row; r < g_fx.next_row; ++r)
    if (sm_row* row = sm_matrix_row(matrix, r)) rows.push_back(row);
  for (sm_row* row : rows) row->user_word = new fx_cube_record{list_create(), nullptr, v};
  if (rows.size() < 2) return;
  for (sm_row* row : rows) join_node_list(row);
  for (std::size_t j = 1; j < rows.size(); ++j)
    for (std::size_t i = 0; i < j; ++i) pair_cubes(rows[i], rows[j], v, true);
}

void fast_extract(sparse_matrix* matrix, fx_tables* tables) {
  Assert(matrix == g_fx.matrix && tables == g_fx.tables, "Fast_extract_c", __LINE__);
  for (;;) {
    progress_step(1);
    int32_t t = -1;
    double_cube_divisor* best = best_double_divisor(&t);
    single_cube_divisor single{};
    if (best_single_divisor(*g_fx.singles, t, &single) && single.coincidence > 1) {
      extract_single(single);
      continue;
    }
    if (!best || t < 0) return;
    int32_t k = -1;
    dd_reexpress(matrix, best, &k);
  }
}

namespace {

// ---- one pass ----

bool extractable(const node_record* node) {
  int f = node_function(node);
  return f == NODE_FUNC_AND || f == NODE_FUNC_OR || f == NODE_FUNC_COMPLEX;
}

std::vector<node_record*> network_nodes(network_record* network) { return list_to_vector<node_record*>(network->nodes); }

// Appends one row per cube of the node with literals, in cover order.
void append_node_cubes(node_record* node) {
  std::vector<int32_t> column(std::size_t(node->fanin_count));
  for (int32_t i = 0; i < node->fanin_count; ++i) {
    int32_t index = nodeindex_lookup(conv_nodeindex(), node->fanin[i]);
    Assert(index >= 0, "Fast_extract_c", __LINE__);  // every fanin is indexed
    column[std::size_t(i)] = 2 * index;
  }
  for (int32_t c = 0; c < node_num_cube(node); ++c) {
    const unsigned* cube = sf_set_at(node->function, c);
    bool any = false;
    for (int32_t i = 0; i < node->fanin_count; ++i) {
      int value = cube_input_value(cube, i);
      if (value != 1 && value != 2) continue;
      insert_element(g_fx.next_row, column[std::size_t(i)] + (value == 1 ? 1 : 0));
      any = true;
    }
    if (any) ++g_fx.next_row;
  }
}

}  // namespace

namespace {

// Starts the work tables over the conversion of the network; ends both
// also when the run ends inside the pass.
struct fx_pass_scope {
  explicit fx_pass_scope(network_record* network) {
    conv_network_start(network, 0);
    g_fx.network = network;
    g_fx.matrix = sm_matrix_new();
    g_fx.tables = new fx_tables{list_create(), {}, {}};
    g_fx.tables->node_cubes.resize(std::size_t(nodeindex_count(conv_nodeindex())), nullptr);
    g_fx.singles = new single_divisor_set{};
    g_fx.singles->heap.slots.push_back({INFINITY_VALUE, {-1, -1, 0}});
  }
  ~fx_pass_scope() {
    free_tables();
    conv_end(0);
  }
  fx_pass_scope(const fx_pass_scope&) = delete;
  fx_pass_scope& operator=(const fx_pass_scope&) = delete;
};

std::vector<node_record*> extractable_nodes(network_record* network) {
  std::vector<node_record*> nodes;
  for (node_record* node : network_nodes(network))
    if (node->type != NODE_PRIMARY_OUTPUT && extractable(node)) nodes.push_back(node);
  return nodes;
}

int64_t cube_pairs_of(const std::vector<node_record*>& nodes) {
  int64_t pairs = 0;
  for (node_record* node : nodes) {
    int64_t c = node_num_cube(node);
    pairs += c * (c - 1) / 2;
  }
  return pairs;
}

void build_and_extract(const std::vector<node_record*>& nodes) {
  for (node_record* node : nodes) {
    int32_t first = g_fx.next_row;
    append_node_cubes(node);
    extract_ddivisor(g_fx.matrix, nodeindex_lookup(conv_nodeindex(), node), first, g_fx.tables);
  }
  fast_extract(g_fx.matrix, g_fx.tables);
}

void start_work(int restrict_sizes, int zero_level, int32_t f_limit, int32_t s_limit) {
  g_fx.restrict_sizes = restrict_sizes;
  g_fx.zero_level = zero_level;
  g_fx.f_limit = f_limit;
  g_fx.s_limit = s_limit;
}

// ---- levels ----

using level_table = std::unordered_map<const node_record*, int32_t>;

int32_t depth_from_fanins(const node_record* node, const level_table& depth) {
  if (node->type == NODE_PRIMARY_INPUT) return 0;
  int32_t d = 0;
  for (int32_t i = 0; i < node->fanin_count; ++i) {
    auto it = depth.find(node->fanin[i]);
    d = std::max(d, it == depth.end() ? 0 : it->second);
  }
  return d + 1;
}

// Depth of every node: primary inputs 0, else 1 + the deepest fanin.
level_table node_depths(network_record* network) {
  level_table depth;
  dyn_array* order = network_dfs(network);
  for (int32_t i = 0; i < array_count(order); ++i) {
    node_record* node = dfs_node_at(order, i);
    depth[node] = depth_from_fanins(node, depth);
  }
  array_free(order);
  return depth;
}

// The level each node must stay within so that no output gets deeper than
// the deepest one is now; INFINITY_VALUE for a node that reaches no output.
level_table required_levels(network_record* network) {
  level_table depth = node_depths(network);
  int32_t deepest = 0;
  for (node_record* output : list_to_vector<node_record*>(network->outputs)) deepest = std::max(deepest, depth[output]);
  level_table required;
  dyn_array* order = network_dfs_from_input(network);
  for (int32_t i = 0; i < array_count(order); ++i) {
    node_record* node = dfs_node_at(order, i);
    int32_t level = INFINITY_VALUE;
    if (node->type == NODE_PRIMARY_OUTPUT) level = deepest + 1;
    node_visit_fanouts(node, [&](const fanout_entry* entry) {
      auto it = required.find(entry->fanout);
      if (it != required.end()) level = std::min(level, it->second);
    });
    required[node] = level == INFINITY_VALUE ? level : level - 1;
    Assert(required[node] >= 0, "Fast_extract_c", __LINE__);
  }
  array_free(order);
  return required;
}

// A node that got deeper than its required level takes in the new nodes
// that made it so, until it fits.
void restore_levels(network_record* network, const level_table& required) {
  level_table depth;
  dyn_array* order = network_dfs(network);
  for (int32_t i = 0; i < array_count(order); ++i) {
    node_record* node = dfs_node_at(order, i);
    depth[node] = depth_from_fanins(node, depth);
    auto it = required.find(node);
    if (it == required.end() || node->type != NODE_INTERNAL) continue;
    int32_t level = it->second;
    while (depth[node] > level) {
      std::vector<node_record*> deep;
      for (int32_t k = 0; k < node->fanin_count; ++k) {
        node_record* fanin = node->fanin[k];
        if (fanin->type != NODE_PRIMARY_INPUT && depth[fanin] >= level) deep.push_back(fanin);
      }
      bool collapsed = false;
      for (node_record* fanin : deep) {
        Assert(required.find(fanin) == required.end(), "Fast_extract_c", __LINE__);  // only new nodes
        collapsed = node_collapse(node, fanin) != 0 || collapsed;
      }
      if (!collapsed) break;
      depth[node] = depth_from_fanins(node, depth);
    }
  }
  array_free(order);
}

// ---- the command ----

const char* const fx_usage[] = {
    "usage: fx [-o] [-b limit] [-l] \\n",
    "     -o\\t\\t fast 0-level 2-cube kernel extraction\\n",
    "     \\t\\t default is complete kernel extraction\\n",
    "     -b\\t\\t upper bound for the number of divisors, default is 50000 \\n",
    "     -l\\t\\t preserves the level of each node, used for timing optimization.\\n",
};

int32_t fx_print_usage() {
  for (const char* line : fx_usage) sink_fail(line);
  return 1;
}

// Digits only, at most max.
bool parse_limit(const char* text, int64_t max, int64_t* value) {
  if (!text || !*text) return false;
  int64_t n = 0;
  for (const char* c = text; *c; ++c) {
    if (*c < '0' || *c > '9') return false;
    int64_t digit = *c - '0';
    if (n > (max - digit) / 10) return false;
    n = n * 10 + digit;
  }
  *value = n;
  return true;
}

// One pass: steps 1 to 7 of a call; true when the pair limit was reached.
bool fx_pass(network_record* network, bool keep_levels) {
  level_table required;
  if (keep_levels) required = required_levels(network);
  bool limited = false;
  {
    fx_pass_scope scope(network);
    std::vector<node_record*> nodes = extractable_nodes(network);
    int64_t pairs = cube_pairs_of(nodes);
    if (g_stats.passes == 0) g_stats.cube_pairs = pairs;
    ++g_stats.passes;
    g_settings.restrict_sizes = pairs >= g_settings.pair_limit ? 1 : 0;
    limited = g_settings.restrict_sizes != 0;
    if (limited) g_settings.zero_level = 1;
    start_work(g_settings.restrict_sizes, g_settings.zero_level, g_settings.f_size_limit, g_settings.s_size_limit);
    build_and_extract(nodes);
  }
  if (keep_levels) restore_levels(network, required);
  network_sweep(network);
  return limited;
}

}  // namespace

int32_t com_fast_extract(network_record** network, int32_t argc, char** argv) {
  com_getopt_reset();
  bool keep_levels = false;
  int c = 0;
  int64_t n = 0;
  while ((c = com_getopt(argc, argv, "b:f:s:lo")) != -1) {
    switch (c) {
      case 'o':
        g_settings.zero_level = 1;
        break;
      case 'b':
        if (!parse_limit(com_optarg, INT64_MAX, &n)) return fx_print_usage();
        g_settings.restrict_sizes = 1;
        g_settings.zero_level = 1;
        g_settings.pair_limit = n;
        break;
      case 'f':
      case 's':
        if (!parse_limit(com_optarg, INT32_MAX, &n)) return fx_print_usage();
        if (g_settings.restrict_sizes) (c == 'f' ? g_settings.f_size_limit : g_settings.s_size_limit) = int32_t(n);
        break;
      case 'l':
        keep_levels = true;
        break;
      default:
        return fx_print_usage();
    }
  }
  if (com_optind < argc) return fx_print_usage();
  g_stats = fx_statistics{};
  if (!network || !*network) return 0;
  // A network at the pair limit gets a zero-level pass, the two
  // eliminations and a second zero-level pass.
  int32_t counter = 1;
  bool repeat = false;
  do {
    --counter;
    if (fx_pass(*network, keep_levels) && !repeat) {
      repeat = true;
      counter = 1;
    }
    if (counter > 0) {
      order_nodes_elim(*network, 0, 1000);
      order_nodes_elim(*network, 5, 1000);
      ++g_stats.eliminations;
    }
  } while (repeat && counter > 0);
  return 0;
}

const fx_settings& fx_current_settings() { return g_settings; }
const fx_statistics& fx_last_statistics() { return g_stats; }

void fast_extract_commands_init() {
  g_settings = fx_settings{};
  g_stats = fx_statistics{};
  com_register("fx", com_fast_extract, 1);
}
