#pragma once
// Doubly linked lists of word-sized data items with item handles and
// generators. A list never owns what its data words point to.
//
// Status codes: 0 success, -1 no such item, -2 bad parameter, -3 no item at
// that side of a generator; list_foreach also returns 3 when its fn stopped.
#include <cstdint>
#include <vector>

#include "frame/CellWord.h"

struct linked_list;

struct list_item {
  linked_list* list;
  list_item* prev;
  list_item* next;
  void* data;
};

struct linked_list {
  list_item* first;
  list_item* last;
  std::int32_t length;
};

// Stands between two items: before (nil at the front) and after (nil at the end).
struct list_generator {
  linked_list* list;
  list_item* before;
  list_item* after;
};

using list_free_fn = void (*)(void* data);
using list_copy_fn = void* (*)(void* data);
using list_compare_fn = int (*)(const void* a, const void* b);
// Walk callback: 0 continue, 3 stop, 4 remove this item and continue.
using list_foreach_fn = int (*)(void* data, void* arg);

linked_list* list_create();
// Calls fn on every data word (first to last) when given; result nil.
linked_list* list_free(linked_list* list, list_free_fn fn = nullptr);
linked_list* list_destroy(linked_list* list, list_free_fn fn = nullptr);
linked_list* list_copy(linked_list* list, list_copy_fn fn = nullptr);
int list_append(linked_list* list, const void* data, list_item** handle = nullptr);
int list_first(linked_list* list, void** data, list_item** handle = nullptr);
int list_last(linked_list* list, void** data, list_item** handle = nullptr);
int list_length(linked_list* list);
int list_remove_first(linked_list* list, void** data);
int list_remove_last(linked_list* list, void** data);
int list_remove_item(list_item* item, void** data);

list_generator* list_gen_start(linked_list* list);
// option bit 0: before the item; else bit 1: after it; neither: nil.
list_generator* list_gen_at(list_item* item, void** data, int option);
int list_gen_next(list_generator* gen, void** data, list_item** handle = nullptr);
int list_gen_delete_prev(list_generator* gen, void** data);
int list_gen_delete_next(list_generator* gen, void** data);
int list_gen_free(list_generator* gen);

int list_foreach(linked_list* list, list_foreach_fn fn, void* arg);
// Stable merge sort by data words.
int list_sort(linked_list* list, list_compare_fn compare);

// The same walk as a generator; list_loop_next frees the generator when it
// returns false at the end, so a caller walks to the end.
list_generator* list_loop_start(linked_list* list);
bool list_loop_next(list_generator* gen, void** data);

// Typed forms of the data out-parameters.
template <cell_type T>
inline int list_first(linked_list* list, T* data, list_item** handle = nullptr) {
  void* w = nullptr;
  int r = list_first(list, &w, handle);
  cell_store(data, w);
  return r;
}

template <cell_type T>
inline int list_last(linked_list* list, T* data, list_item** handle = nullptr) {
  void* w = nullptr;
  int r = list_last(list, &w, handle);
  cell_store(data, w);
  return r;
}

template <cell_type T>
inline int list_remove_first(linked_list* list, T* data) {
  void* w = nullptr;
  int r = list_remove_first(list, &w);
  cell_store(data, w);
  return r;
}

template <cell_type T>
inline int list_remove_last(linked_list* list, T* data) {
  void* w = nullptr;
  int r = list_remove_last(list, &w);
  cell_store(data, w);
  return r;
}

template <cell_type T>
inline int list_remove_item(list_item* item, T* data) {
  void* w = nullptr;
  int r = list_remove_item(item, &w);
  cell_store(data, w);
  return r;
}

template <cell_type T>
inline list_generator* list_gen_at(list_item* item, T* data, int option) {
  void* w = nullptr;
  list_generator* g = list_gen_at(item, &w, option);
  cell_store(data, w);
  return g;
}

template <cell_type T>
inline int list_gen_next(list_generator* gen, T* data, list_item** handle = nullptr) {
  void* w = nullptr;
  int r = list_gen_next(gen, &w, handle);
  cell_store(data, w);
  return r;
}

template <cell_type T>
inline int list_gen_delete_prev(list_generator* gen, T* data) {
  void* w = nullptr;
  int r = list_gen_delete_prev(gen, &w);
  cell_store(data, w);
  return r;
}

template <cell_type T>
inline int list_gen_delete_next(list_generator* gen, T* data) {
  void* w = nullptr;
  int r = list_gen_delete_next(gen, &w);
  cell_store(data, w);
  return r;
}

template <cell_type T>
inline bool list_loop_next(list_generator* gen, T* data) {
  void* w = nullptr;
  bool r = list_loop_next(gen, &w);
  cell_store(data, w);
  return r;
}

// The list's items in order, for callers that index or reorder them.
template <cell_type T>
std::vector<T> list_to_vector(linked_list* list) {
  std::vector<T> items;
  list_generator* gen = list_gen_start(list);
  T item{};
  while (list_gen_next(gen, &item) == 0) items.push_back(item);
  list_gen_free(gen);
  return items;
}
