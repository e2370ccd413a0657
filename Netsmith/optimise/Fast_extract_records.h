#pragma once
// The records of fast extraction: a matrix row's cube record, the cube pairs
// and double-cube divisors with their buckets, the tables of one pass and
// the heap of single-cube candidates.
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "frame/LIST.h"
#include "frame/Sparse.h"

struct double_cube_divisor;

// One row of the matrix: the pairs the cube takes part in and its node.
struct fx_cube_record {
  linked_list* pairs;          // divisor_cube_pair*
  list_item* node_cube_handle;  // in the node's cube list; nil for a node of one cube
  int32_t node_index;
};

// Two cubes of one node whose differences are a divisor's d1 and d2.
struct divisor_cube_pair {
  sm_row* cube1;  // the one with fewer literals
  sm_row* cube2;
  list_item* cube1_handle;
  list_item* cube2_handle;
  list_item* divisor_handle;
  double_cube_divisor* divisor;
  int32_t node_index;
  unsigned char phase;  // 1: the cubes hold the divisor's complement
  int32_t base_size;    // literals both cubes share
};

enum : unsigned char { WEIGHT_CURRENT = 0, WEIGHT_NEW = 1, WEIGHT_STALE = 2 };
enum : unsigned char { MARK_NONE = 0, MARK_KEPT = 1, MARK_MOVED = 2, MARK_REBUILT = 3 };

struct double_cube_divisor {
  std::vector<int32_t> cube1;  // d1: literal columns, ascending
  std::vector<int32_t> cube2;  // d2, at least as long as d1
  list_item* list_handle;
  list_item* bucket_handle;
  linked_list* pairs;  // divisor_cube_pair*
  int32_t weight;
  unsigned char type;  // 0..4
  unsigned char weight_status;
  unsigned char update_mark;
  unsigned char spare;
  // Selection: the order of creation, the score it is ranked by, and its
  // slot among the divisors whose score may have changed (-1 none).
  int64_t sequence;
  int32_t ranked_score;
  bool ranked;
  int32_t dirty_slot;
};

// Divisors that may be equal: the type and the key fields of the type.
struct bucket_key {
  int32_t type, a, b, c, d;
  bool operator==(const bucket_key&) const = default;
};
struct bucket_key_hash {
  std::size_t operator()(const bucket_key& k) const {
    std::size_t h = std::size_t(k.type);
    for (int32_t x : {k.a, k.b, k.c, k.d}) h = h * 1000003u ^ std::size_t(uint32_t(x));
    return h;
  }
};

struct fx_tables {
  linked_list* divisors;                   // double_cube_divisor*, in order of creation
  std::vector<linked_list*> node_cubes;    // node index -> its cube rows (nil: not in the set)
  std::unordered_map<bucket_key, linked_list*, bucket_key_hash> buckets;
};

struct single_cube_divisor {
  int32_t column1, column2;
  int32_t coincidence;  // rows holding both
};

struct divisor_heap_entry {
  int32_t key;
  single_cube_divisor divisor;
};

// Max-heap from slot 1; slot 0 holds a sentinel above every key.
struct divisor_heap {
  std::vector<divisor_heap_entry> slots;
};

struct pending_column {
  int32_t column;
  int32_t length;
};

struct single_divisor_set {
  divisor_heap heap;
  int32_t last_listed = -1;
  std::vector<pending_column> pending;  // ascending length after each update
  std::vector<unsigned char> done;      // by column: 1 when its pairs are scored
};
