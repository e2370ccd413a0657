#include "frame/DynArray.h"

#include <algorithm>
#include <cstring>

#include "frame/MemManage.h"
#include "frame/qsort_c.h"
#include "frame/syTermination.h"

namespace {

char* element_at(dyn_array* a, int index) {
  return static_cast<char*>(a->data) + static_cast<std::size_t>(index) * static_cast<std::size_t>(a->element_size);
}

std::size_t bytes_of(const dyn_array* a, int count) {
  return static_cast<std::size_t>(count) * static_cast<std::size_t>(a->element_size);
}

}  // namespace

void array_fail(int error_number) {
  switch (error_number) {
    case 0:
      raise_fatal_text("array: array access out of bounds");
    case 1:
      raise_fatal_text("array: object size mismatch");
    case 2:
      raise_fatal_text("array: append not defined for arrays of different sizes");
    case 3:
      raise_fatal_text("array: join not defined for arrays of different sizes");
    default:
      raise_fatal_text("array: unknown error");
  }
}

dyn_array* array_create(int element_size, int capacity) {
  dyn_array* a = static_cast<dyn_array*>(mem_alloc_array(1, sizeof(dyn_array)));
  a->element_size = element_size;
  a->capacity = std::max(capacity, 3);
  a->data = mem_alloc_array(static_cast<std::size_t>(a->capacity), static_cast<std::size_t>(element_size));
  return a;
}

void array_grow(dyn_array* a, int needed) {
  int old = a->capacity;
  int capacity = std::max(2 * old, needed);
  if (capacity <= old) return;
  a->data = mem_realloc_array(static_cast<std::size_t>(capacity), a->data, static_cast<std::size_t>(a->element_size));
  std::memset(element_at(a, old), 0, bytes_of(a, capacity - old));
  a->capacity = capacity;
}

void array_store(int element_size, dyn_array* a, int index, const void* element) {
  if (index < 0) array_fail(0);
  if (element_size != a->element_size) array_fail(1);
  if (index >= a->capacity) array_grow(a, index + 1);
  if (index >= a->count) a->count = index + 1;
  std::memcpy(element_at(a, index), element, static_cast<std::size_t>(element_size));
}

void array_push(int element_size, dyn_array* a, const void* element) {
  array_store(element_size, a, a->count, element);
}

void* array_get_ref(dyn_array* a, int index) {
  if (index < 0 || index >= a->count) array_fail(0);
  return element_at(a, index);
}

int array_count(dyn_array* a) { return a->count; }

void* array_copy_data(dyn_array* a) {
  void* block = mem_alloc_array(static_cast<std::size_t>(a->count), static_cast<std::size_t>(a->element_size));
  if (block) std::memcpy(block, a->data, bytes_of(a, a->count));
  return block;
}

dyn_array* array_clone(dyn_array* a) {
  dyn_array* c = array_create(a->element_size, a->count);
  if (a->count) std::memcpy(c->data, a->data, bytes_of(a, a->count));
  c->count = a->count;
  return c;
}

void array_concat(dyn_array* first, dyn_array* second) {
  if (first->element_size != second->element_size) array_fail(2);
  int count = first->count + second->count;
  if (count > first->capacity) array_grow(first, count);
  if (second->count) std::memcpy(element_at(first, first->count), second->data, bytes_of(second, second->count));
  first->count = count;
}

void array_sort_by(dyn_array* a, array_compare_fn compare) {
  sort_records(a->data, a->count, a->element_size, compare);
}

void array_remove_adjacent_duplicates(dyn_array* a, array_compare_fn compare, array_free_fn free_fn) {
  if (a->count < 2) return;
  // Each element is kept unless it equals its successor; kept ones slide down.
  int kept = 0;
  for (int i = 0; i < a->count; ++i) {
    char* element = element_at(a, i);
    if (i + 1 < a->count && compare(element, element_at(a, i + 1)) == 0) {
      if (free_fn) free_fn(element);
      continue;
    }
    if (kept != i) std::memcpy(element_at(a, kept), element, static_cast<std::size_t>(a->element_size));
    ++kept;
  }
  std::memset(element_at(a, kept), 0, bytes_of(a, a->count - kept));
  a->count = kept;
}

void array_free(dyn_array* a) {
  if (!a) return;
  mem_release(a->data);
  mem_release(a);
}

void array_destroy(dyn_array* a) { array_free(a); }
