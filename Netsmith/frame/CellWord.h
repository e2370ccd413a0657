#pragma once
// The containers hold pointer-sized words: a pointer, or an integer widened
// to a word. These helpers turn a word back into what the caller stored, so
// typed out-parameters work without casting through void**.
#include <cstdint>
#include <type_traits>

template <class T>
concept cell_type = std::is_pointer_v<T> || std::is_integral_v<T> || std::is_enum_v<T>;

template <cell_type T>
inline T cell_from_word(void* word) {
  if constexpr (std::is_pointer_v<T>)
    return static_cast<T>(word);
  else
    return static_cast<T>(reinterpret_cast<std::intptr_t>(word));
}

template <cell_type T>
inline void* cell_to_word(T value) {
  if constexpr (std::is_pointer_v<T>)
    return const_cast<void*>(static_cast<const void*>(value));
  else
    return reinterpret_cast<void*>(static_cast<std::intptr_t>(value));
}

// Stores a word through an optional typed out-pointer.
template <cell_type T>
inline void cell_store(T* out, void* word) {
  if (out) *out = cell_from_word<T>(word);
}
