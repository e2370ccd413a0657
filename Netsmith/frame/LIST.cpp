#include "frame/LIST.h"

#include <memory>
#include <vector>

#include "frame/MemManage.h"

namespace {

template <class T>
T* alloc_one() {
  return static_cast<T*>(mem_alloc_array(1, sizeof(T)));
}

void put(void** out, void* value) {
  if (out) *out = value;
}

// Unlinks the item from its list and frees it; returns its data.
void* unlink_item(list_item* item) {
  linked_list* list = item->list;
  if (item->prev)
    item->prev->next = item->next;
  else
    list->first = item->next;
  if (item->next)
    item->next->prev = item->prev;
  else
    list->last = item->prev;
  --list->length;
  void* data = item->data;
  mem_release(item);
  return data;
}

// A data word beside its item, so comparisons read the data without going
// through the item.
struct sort_cell {
  void* data;
  list_item* item;
};

// Merges the sorted runs a and b into out, taking b's cell only when
// compare(a's data, b's data) > 0, so ties keep a's cell first.
void merge_runs(const sort_cell* a, int na, const sort_cell* b, int nb, sort_cell* out, list_compare_fn compare) {
  const sort_cell* a_end = a + na;
  const sort_cell* b_end = b + nb;
  while (a < a_end && b < b_end) {
    if (compare(a->data, b->data) > 0)
      *out++ = *b++;
    else
      *out++ = *a++;
  }
  while (a < a_end) *out++ = *a++;
  while (b < b_end) *out++ = *b++;
}

// Sorts the n cells of src into dst, which holds the same cells on entry;
// src is the scratch room. The first n div 2 cells are the first half, so
// the comparisons are those of the merge sort on the chain of next links.
// Each level merges from one buffer into the other: nothing is copied back.
void merge_sort(sort_cell* src, sort_cell* dst, int n, list_compare_fn compare) {
  if (n < 2) return;
  int half = n / 2;
  merge_sort(dst, src, half, compare);
  merge_sort(dst + half, src + half, n - half, compare);
  merge_runs(src, half, src + half, n - half, dst, compare);
}

}  // namespace

linked_list* list_create() { return alloc_one<linked_list>(); }

linked_list* list_free(linked_list* list, list_free_fn fn) {
  if (!list) return nullptr;
  for (list_item* item = list->first; item;) {
    list_item* next = item->next;
    if (fn) fn(item->data);
    mem_release(item);
    item = next;
  }
  mem_release(list);
  return nullptr;
}

linked_list* list_destroy(linked_list* list, list_free_fn fn) { return list_free(list, fn); }

linked_list* list_copy(linked_list* list, list_copy_fn fn) {
  linked_list* copy = list_create();
  for (list_item* item = list->first; item; item = item->next) list_append(copy, fn ? fn(item->data) : item->data);
  return copy;
}

int list_append(linked_list* list, const void* data, list_item** handle) {
  list_item* item = alloc_one<list_item>();
  item->list = list;
  item->data = const_cast<void*>(data);
  item->prev = list->last;
  if (list->last)
    list->last->next = item;
  else
    list->first = item;
  list->last = item;
  ++list->length;
  if (handle) *handle = item;
  return 0;
}

int list_first(linked_list* list, void** data, list_item** handle) {
  list_item* item = list->first;
  put(data, item ? item->data : nullptr);
  if (handle) *handle = item;
  return item ? 0 : -1;
}

int list_last(linked_list* list, void** data, list_item** handle) {
  list_item* item = list->last;
  put(data, item ? item->data : nullptr);
  if (handle) *handle = item;
  return item ? 0 : -1;
}

int list_length(linked_list* list) { return list->length; }

int list_remove_first(linked_list* list, void** data) {
  if (!list->first) {
    put(data, nullptr);
    return -1;
  }
  put(data, unlink_item(list->first));
  return 0;
}

int list_remove_last(linked_list* list, void** data) {
  if (!list->last) {
    put(data, nullptr);
    return -1;
  }
  put(data, unlink_item(list->last));
  return 0;
}

int list_remove_item(list_item* item, void** data) {
  put(data, unlink_item(item));
  return 0;
}

list_generator* list_gen_start(linked_list* list) {
  list_generator* g = alloc_one<list_generator>();
  g->list = list;
  g->after = list->first;
  return g;
}

list_generator* list_gen_at(list_item* item, void** data, int option) {
  put(data, item->data);
  if (!(option & 3)) return nullptr;
  list_generator* g = alloc_one<list_generator>();
  g->list = item->list;
  if (option & 1) {
    g->before = item->prev;
    g->after = item;
  } else {
    g->before = item;
    g->after = item->next;
  }
  return g;
}

int list_gen_next(list_generator* g, void** data, list_item** handle) {
  list_item* item = g->after;
  if (!item) {
    put(data, nullptr);
    if (handle) *handle = nullptr;
    return -1;
  }
  put(data, item->data);
  if (handle) *handle = item;
  g->before = item;
  g->after = item->next;
  return 0;
}

int list_gen_delete_prev(list_generator* g, void** data) {
  list_item* item = g->before;
  if (!item) {
    put(data, nullptr);
    return -3;
  }
  g->before = item->prev;
  put(data, unlink_item(item));
  return 0;
}

int list_gen_delete_next(list_generator* g, void** data) {
  list_item* item = g->after;
  if (!item) {
    put(data, nullptr);
    return -3;
  }
  g->after = item->next;
  put(data, unlink_item(item));
  return 0;
}

int list_gen_free(list_generator* g) {
  mem_release(g);
  return 0;
}

int list_foreach(linked_list* list, list_foreach_fn fn, void* arg) {
  list_generator* g = list_gen_start(list);
  void* data = nullptr;
  while (list_gen_next(g, &data) == 0) {
    switch (fn(data, arg)) {
      case 0:
        break;
      case 3:
        list_gen_free(g);
        return 3;
      case 4:
        list_gen_delete_prev(g, nullptr);
        break;
      default:
        list_gen_free(g);
        return -2;
    }
  }
  list_gen_free(g);
  return 0;
}

int list_sort(linked_list* list, list_compare_fn compare) {
  int n = list->length;
  if (n < 2) return 0;
  std::unique_ptr<sort_cell[]> cells(new sort_cell[2 * static_cast<std::size_t>(n)]);
  sort_cell* sorted = cells.get();
  sort_cell* scratch = sorted + n;
  int k = 0;
  for (list_item* item = list->first; item; item = item->next, ++k) sorted[k] = scratch[k] = {item->data, item};
  merge_sort(scratch, sorted, n, compare);
  list_item* prev = nullptr;
  for (int i = 0; i < n; ++i) {
    list_item* item = sorted[i].item;
    item->prev = prev;
    if (prev)
      prev->next = item;
    else
      list->first = item;
    prev = item;
  }
  prev->next = nullptr;
  list->last = prev;
  return 0;
}

list_generator* list_loop_start(linked_list* list) { return list_gen_start(list); }

bool list_loop_next(list_generator* g, void** data) {
  if (list_gen_next(g, data) == 0) return true;
  list_gen_free(g);
  return false;
}
