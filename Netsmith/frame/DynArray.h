#pragma once
// Growable arrays of fixed-size elements in one zero-filled block. Bounds and
// element-size errors end the run with an "array: ..." text.
//
// Elements are stored and read with the element type, whose size must be the
// array's element size:
//   dyn_array* a = array_create(sizeof(node_record*), 0);
//   array_push(a, node);                        // T deduced from the value
//   node_record* n = array_get<node_record*>(a, 0);
#include <cstdint>

struct dyn_array {
  void* data;
  std::int32_t count;
  std::int32_t capacity;
  std::int32_t element_size;
};

// Compares two elements by address: negative, 0 or positive.
using array_compare_fn = int (*)(const void* a, const void* b);
// Called with the address of an element that is being removed.
using array_free_fn = void (*)(void* element);

dyn_array* array_create(int element_size, int capacity);
// Copies element_size bytes from element to index, growing the array and the
// count as needed.
void array_store(int element_size, dyn_array* array, int index, const void* element);
void array_push(int element_size, dyn_array* array, const void* element);
// Address of the element at index (0..count-1).
void* array_get_ref(dyn_array* array, int index);
int array_count(dyn_array* array);
// A new block (mem_release) with a copy of the count elements; nil when empty.
void* array_copy_data(dyn_array* array);
dyn_array* array_clone(dyn_array* array);
void array_concat(dyn_array* first, dyn_array* second);
void array_grow(dyn_array* array, int needed);
void array_sort_by(dyn_array* array, array_compare_fn compare);
void array_remove_adjacent_duplicates(dyn_array* array, array_compare_fn compare, array_free_fn free_fn = nullptr);
void array_free(dyn_array* array);
void array_destroy(dyn_array* array);
// Ends the run with the text of the error number.
[[noreturn]] void array_fail(int error_number);

template <class T>
inline void array_store(dyn_array* array, int index, const T& value) {
  array_store(static_cast<int>(sizeof(T)), array, index, &value);
}

template <class T>
inline void array_push(dyn_array* array, const T& value) {
  array_push(static_cast<int>(sizeof(T)), array, &value);
}

template <class T>
inline T array_get(dyn_array* array, int index) {
  if (static_cast<int>(sizeof(T)) != array->element_size) array_fail(1);
  return *static_cast<T*>(array_get_ref(array, index));
}

template <class T>
inline T* array_get_ref(dyn_array* array, int index) {
  return static_cast<T*>(array_get_ref(array, index));
}
