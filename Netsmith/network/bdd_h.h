#pragma once
// Records of the BDD package: edges, nodes, handles, safe frames and the
// manager that owns one diagram universe.
#include <cstdint>

#include "frame/ST.h"
#include "frame/DynArray.h"

// An edge is a node address with the complement bit in bit 0.
typedef uintptr_t bdd_edge;

struct bdd_node {
  int32_t id;          // variable id; BDD_CONST_ID for the terminal
  bdd_edge then_edge;  // never complemented; forwarding address when forwarded
  bdd_edge else_edge;
  bdd_node* next;  // unique-table chain
};

constexpr int32_t BDD_CONST_ID = 0x40000000;
constexpr int32_t BDD_FORWARDED_ID = 0x3fffffff;
constexpr int BDD_BLOCK_NODES = 1023;
constexpr int BDD_HANDLE_SLOTS = 32;

struct bdd_nodeBlock {
  int32_t count;  // nodes handed out from this block
  bdd_nodeBlock* next;
  bdd_node nodes[BDD_BLOCK_NODES];
};

struct bdd_manager_record;

struct bdd_t {
  uint8_t free;  // 1 = slot free
  uint8_t slot_index;  // position in its block, so a release finds the block
  bdd_edge node;
  bdd_manager_record* manager;
};

struct bdd_handle_block {
  bdd_handle_block* next;
  int32_t count;  // slots handed out
  int32_t free_slots;  // free slots now: full blocks are skipped by the search
  int32_t sequence;  // 0 for the oldest block; the list runs from high to low
  bdd_t slots[BDD_HANDLE_SLOTS];
};

// Blocks with a free slot, for the free-slot search (extn_ptr_c).
struct bdd_handle_index;

struct bdd_safe_node {
  bdd_edge value;
  bdd_edge* variable;  // caller's edge variable, or nil
  bdd_safe_node* next;
};

struct bdd_safe_frame {
  bdd_safe_frame* previous;
  bdd_safe_node* nodes;
};

struct bdd_cache_entry {
  bdd_edge f, g, h, result;  // empty when result is nil
};

// 1 constant 0, 2 constant 1, 3 not constant; 0 marks an empty entry.
typedef uint8_t bdd_constant_status;
constexpr bdd_constant_status BDD_STATUS_ZERO = 1;
constexpr bdd_constant_status BDD_STATUS_ONE = 2;
constexpr bdd_constant_status BDD_STATUS_NONCONST = 3;

struct bdd_const_entry {
  bdd_edge f, g, h;
  bdd_constant_status status;
};

struct bdd_half_space {
  bdd_nodeBlock* inuse;
  bdd_nodeBlock** tail;  // last next-field of the in-use list
  bdd_nodeBlock* free_blocks;
};

struct bdd_stats {
  int32_t ite_cache_hits, ite_cache_misses, ite_cache_collisions, ite_cache_insertions;
  int32_t const_cache_hits, const_cache_misses, const_cache_collisions, const_cache_insertions;
  int32_t adhoc_cache_hits, adhoc_cache_misses, adhoc_cache_collisions, adhoc_cache_insertions;
  int32_t ite_calls, ite_trivial, ite_cached, ite_full;
  int32_t ite_const_calls, ite_const_trivial, ite_const_cached, ite_const_full;
  int32_t block_pairs;
  int32_t nodes_used, nodes_unused, nodes_total;
  int32_t handles_used, handles_unused, handles_total;
  int32_t collections;
};
static_assert(sizeof(bdd_stats) == 28 * sizeof(int32_t));

struct network_registry;

struct bdd_manager_record {
  int32_t unique_entries;
  int32_t unique_size;
  bdd_node** unique_buckets;
  int32_t resize_threshold;
  int32_t handle_cursor_index;
  bdd_handle_block* handle_cursor_block;
  int32_t free_handles;
  int32_t total_handles;
  bdd_handle_block* handle_blocks;
  bdd_safe_frame* safe_frames;
  int32_t ite_cache_on;
  int32_t ite_cache_clear_only;
  int32_t ite_cache_size;
  bdd_cache_entry* ite_cache;
  int32_t const_cache_on;
  int32_t const_cache_clear_only;
  int32_t const_cache_size;
  bdd_const_entry* const_cache;
  int32_t adhoc_cache_on;
  hash_table* adhoc_cache;
  bdd_half_space half[2];
  bdd_nodeBlock* current_block;
  int32_t next_node_index;
  int32_t collection_enabled;
  int32_t current_half;
  int32_t open_generators;
  bdd_nodeBlock* scan_block;
  int32_t scan_index;
  bdd_stats stats;
  bdd_node* terminal;
  int32_t variable_count;
  network_registry* registry;
  bdd_handle_index* handle_index;  // nil until the first handle block
};

inline bdd_node* bdd_regular(bdd_edge e) { return reinterpret_cast<bdd_node*>(e & ~bdd_edge(1)); }
inline bdd_edge bdd_not_edge(bdd_edge e) { return e ^ 1; }
inline bool bdd_is_complement(bdd_edge e) { return (e & 1) != 0; }
inline bdd_edge bdd_edge_of(bdd_node* n) { return reinterpret_cast<bdd_edge>(n); }
inline bdd_edge bdd_one_edge(const bdd_manager_record* m) { return bdd_edge_of(m->terminal); }
inline bdd_edge bdd_zero_edge(const bdd_manager_record* m) { return bdd_edge_of(m->terminal) | 1; }
inline bool bdd_is_constant_edge(const bdd_manager_record* m, bdd_edge e) { return bdd_regular(e) == m->terminal; }
inline int32_t bdd_edge_id(bdd_edge e) { return bdd_regular(e)->id; }

// Every routine that may allocate nodes keeps its edges in one of these: the
// collector forwards the linked variables when it moves the nodes.
template <int N>
class bdd_safe_scope {
 public:
  template <typename... Vars>
  explicit bdd_safe_scope(bdd_manager_record* m, Vars*... vars) : m_(m) {
    static_assert(sizeof...(Vars) == N, "one safe node per variable");
    frame_.previous = m->safe_frames;
    frame_.nodes = nullptr;
    m->safe_frames = &frame_;
    bdd_edge* list[] = {vars...};
    for (int i = 0; i < N; i++) {
      nodes_[i].value = 0;
      nodes_[i].variable = list[i];
      nodes_[i].next = frame_.nodes;
      frame_.nodes = &nodes_[i];
    }
  }
  ~bdd_safe_scope() { m_->safe_frames = frame_.previous; }
  bdd_safe_scope(const bdd_safe_scope&) = delete;
  bdd_safe_scope& operator=(const bdd_safe_scope&) = delete;

 private:
  bdd_manager_record* m_;
  bdd_safe_frame frame_;
  bdd_safe_node nodes_[N];
};
