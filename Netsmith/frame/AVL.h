#pragma once
// Height-balanced binary search trees of word-sized keys and values ordered
// by a caller's compare fn; equal keys go to the right of existing ones.
#include <cstdint>

#include "frame/CellWord.h"

// Negative when a sorts before b, 0 when equal, positive otherwise.
using avl_compare_fn = int (*)(const void* a, const void* b);
using avl_free_fn = void (*)(void* word);

struct avl_node {
  avl_node* left;
  avl_node* right;
  void* key;
  void* value;
  std::int32_t height;  // a leaf is 0, a missing child counts -1
};

struct avl_tree {
  avl_node* root;
  avl_compare_fn compare;
  std::int32_t count;
};

// Walks a snapshot of the nodes taken when it starts.
struct avl_generator {
  avl_tree* tree;
  avl_node** nodes;
  std::int32_t size;  // nodes in the snapshot
  std::int32_t next;
};

// Orders integer keys; never wraps, so keys 2^31 apart order correctly.
int avl_compare_ints(const void* a, const void* b);

avl_tree* avl_tree_create(avl_compare_fn compare);
int avl_tree_find(avl_tree* tree, const void* key, void** value = nullptr);
// Always adds a node; 1 when an equal key was already present.
int avl_tree_insert(avl_tree* tree, const void* key, const void* value);
// On success *key receives the stored key.
int avl_tree_delete(avl_tree* tree, void** key, void** value = nullptr);
int avl_tree_count(avl_tree* tree);
avl_generator* avl_gen_start(avl_tree* tree, int reverse = 0);
int avl_gen_next(avl_generator* gen, void** key = nullptr, void** value = nullptr);
void avl_gen_free(avl_generator* gen);
void avl_tree_free(avl_tree* tree, avl_free_fn key_free = nullptr, avl_free_fn value_free = nullptr);

// Typed forms of the out-parameters.
template <cell_type V>
inline int avl_tree_find(avl_tree* tree, const void* key, V* value) {
  void* w = nullptr;
  if (!avl_tree_find(tree, key, &w)) return 0;
  cell_store(value, w);
  return 1;
}

template <cell_type K>
inline int avl_tree_delete(avl_tree* tree, K* key, std::nullptr_t = nullptr) {
  void* k = cell_to_word(*key);
  if (!avl_tree_delete(tree, &k, static_cast<void**>(nullptr))) return 0;
  *key = cell_from_word<K>(k);
  return 1;
}

template <cell_type K, cell_type V>
inline int avl_tree_delete(avl_tree* tree, K* key, V* value) {
  void* k = cell_to_word(*key);
  void* v = nullptr;
  if (!avl_tree_delete(tree, &k, &v)) return 0;
  *key = cell_from_word<K>(k);
  cell_store(value, v);
  return 1;
}

template <cell_type K>
inline int avl_gen_next(avl_generator* gen, K* key, std::nullptr_t = nullptr) {
  void* k = nullptr;
  if (!avl_gen_next(gen, &k, static_cast<void**>(nullptr))) return 0;
  cell_store(key, k);
  return 1;
}

template <cell_type K, cell_type V>
inline int avl_gen_next(avl_generator* gen, K* key, V* value) {
  void* k = nullptr;
  void* v = nullptr;
  if (!avl_gen_next(gen, &k, &v)) return 0;
  cell_store(key, k);
  cell_store(value, v);
  return 1;
}
