#pragma once
// Chained hash tables of word-sized keys and values. The table never owns
// what its keys and values point to.
//
// Walk order is load-bearing for output: a table hashed by hash_pointer_key
// walks in insertion order; every other table walks in bin order (bins from
// 0 upwards, each chain from its head).
#include <cstdint>

#include "frame/CellWord.h"

// Equality test of two keys: 0 means equal.
using hash_compare_fn = int (*)(const void* a, const void* b);
// Maps (key, bin count) to a bin index in 0..bin count-1.
using hash_fn = int (*)(const void* key, int bin_count);
// Walk callback: 0 continue, 1 stop, 2 delete this entry and continue.
using hash_foreach_fn = int (*)(void* key, void* value, void* arg);

struct hash_entry {
  void* key;
  void* value;
  hash_entry* next;  // same bin
  union {
    hash_entry* order_prev;   // insertion order (ordered tables only)
    std::uint32_t full_hash;  // string tables: the key's hash before the modulus
  };
  hash_entry* order_next;
};

struct hash_table {
  hash_compare_fn compare;
  hash_fn hash;
  std::int32_t bin_count;
  std::int32_t entry_count;
  std::int32_t max_density;
  std::int32_t reorder;
  double grow_factor;
  hash_entry** bins;
  hash_entry* first_in_order;
  hash_entry* last_in_order;
  bool ordered;
  // Slots of the bin array: the bins, times up to 8 slots per bin for
  // ordered tables (fixed when the table is created, whatever max_density
  // says later).
  std::int32_t slot_count;
  // String tables: per bin, one bit for each 4-bit fingerprint of the full
  // hashes chained there (bits of deleted keys may linger), so that most
  // searches for an absent key walk no chain.
  std::uint16_t* bin_marks;
};

struct hash_generator {
  hash_table* table;
  hash_entry* entry;
  std::int32_t next_bin;
};

// Standard key functions.
int hash_string_key(const void* key, int bin_count);
int hash_number_key(const void* key, int bin_count);
int hash_pointer_key(const void* key, int bin_count);
int compare_number_keys(const void* a, const void* b);
int compare_pointer_keys(const void* a, const void* b);
// Case-sensitive comparison of NUL-terminated string keys (0 = equal); the
// partner of hash_string_key.
int compare_string_keys(const void* a, const void* b);

hash_table* hash_table_create_ex(hash_compare_fn compare, hash_fn hash, int bin_count, int max_density,
                                 double grow_factor, int reorder);
// 11 bins, density 5, growth factor 2.0, no reordering.
hash_table* hash_table_create(hash_compare_fn compare, hash_fn hash);
void hash_table_free(hash_table* table);

int hash_table_lookup(hash_table* table, const void* key, void** value = nullptr);
int hash_table_lookup_slot(hash_table* table, const void* key, void*** slot);
int hash_table_contains(hash_table* table, const void* key);
// 1 when the key was present (its value replaced), 0 when a new entry was added.
int hash_table_insert(hash_table* table, const void* key, const void* value);
// The same for a key the caller knows is absent: no search before adding.
void hash_table_insert_absent(hash_table* table, const void* key, const void* value);
// On success *key receives the key as stored in the table.
int hash_table_delete(hash_table* table, void** key, void** value = nullptr);
int hash_table_foreach(hash_table* table, hash_foreach_fn fn, void* arg);
hash_table* hash_table_copy(hash_table* table);
int hash_table_count(hash_table* table);

hash_generator* hash_gen_start(hash_table* table);
int hash_gen_next(hash_generator* gen, void** key, void** value = nullptr);
void hash_gen_free(hash_generator* gen);

// The same walk as the generator; hash_loop_next frees the generator when it
// returns 0, so a caller walks to the end.
hash_generator* hash_loop_start(hash_table* table);
int hash_loop_next(hash_generator* gen, void** key, void** value = nullptr);

// Typed forms of the out-parameters: any pointer or integer variable.
template <cell_type V>
inline int hash_table_lookup(hash_table* table, const void* key, V* value) {
  void* word = nullptr;
  if (!hash_table_lookup(table, key, &word)) return 0;
  cell_store(value, word);
  return 1;
}

template <cell_type K>
inline int hash_table_delete(hash_table* table, K* key, std::nullptr_t = nullptr) {
  void* word = cell_to_word(*key);
  if (!hash_table_delete(table, &word, static_cast<void**>(nullptr))) return 0;
  *key = cell_from_word<K>(word);
  return 1;
}

template <cell_type K, cell_type V>
inline int hash_table_delete(hash_table* table, K* key, V* value) {
  void* word = cell_to_word(*key);
  void* found = nullptr;
  if (!hash_table_delete(table, &word, &found)) return 0;
  *key = cell_from_word<K>(word);
  cell_store(value, found);
  return 1;
}

template <cell_type K>
inline int hash_gen_next(hash_generator* gen, K* key, std::nullptr_t = nullptr) {
  void* k = nullptr;
  if (!hash_gen_next(gen, &k, static_cast<void**>(nullptr))) return 0;
  cell_store(key, k);
  return 1;
}

template <cell_type K, cell_type V>
inline int hash_gen_next(hash_generator* gen, K* key, V* value) {
  void* k = nullptr;
  void* v = nullptr;
  if (!hash_gen_next(gen, &k, &v)) return 0;
  cell_store(key, k);
  cell_store(value, v);
  return 1;
}

template <cell_type K>
inline int hash_loop_next(hash_generator* gen, K* key, std::nullptr_t = nullptr) {
  void* k = nullptr;
  if (!hash_loop_next(gen, &k, static_cast<void**>(nullptr))) return 0;
  cell_store(key, k);
  return 1;
}

template <cell_type K, cell_type V>
inline int hash_loop_next(hash_generator* gen, K* key, V* value) {
  void* k = nullptr;
  void* v = nullptr;
  if (!hash_loop_next(gen, &k, &v)) return 0;
  cell_store(key, k);
  cell_store(value, v);
  return 1;
}
