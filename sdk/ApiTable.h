#pragma once
// One family of host entry points: the names in binding order and a slot per
// name, nil until a module that exports the name is bound.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Win32.h"

template <std::size_t N>
class TApiTable {
 public:
  explicit constexpr TApiTable(const std::array<const char*, N>& names) : names_(names) {}

  // Fills every slot from module; a nil module or a missing name leaves nil.
  void Bind(HMODULE module) {
    for (std::size_t i = 0; i < N; ++i) slots_[i] = module ? GetProcAddress(module, names_[i]) : nullptr;
  }
  void Clear() { slots_.fill(nullptr); }

  static constexpr std::size_t Count() { return N; }
  const char* Name(std::size_t i) const { return names_[i]; }
  FARPROC Slot(std::size_t i) const { return slots_[i]; }
  template <class Fn>
  Fn Get(std::size_t i) const {
    return reinterpret_cast<Fn>(slots_[i]);
  }

 private:
  const std::array<const char*, N>& names_;
  std::array<FARPROC, N> slots_{};
};

// The slot of name in a table of names; a name that is not there does not
// compile where a constant is needed.
template <std::size_t N>
constexpr std::size_t ApiSlot(const std::array<const char*, N>& names, std::string_view name) {
  for (std::size_t i = 0; i < N; ++i)
    if (std::string_view(names[i]) == name) return i;
  throw "entry-point name not in its table";
}

// Lets an entry point write a NUL-terminated text into a fresh buffer of
// size bytes (call(buffer)); the text up to its NUL, even if the host wrote
// none.
template <class Call>
std::string BufferText(std::int32_t size, Call&& call) {
  std::vector<char> buf(std::size_t(size), '\0');
  call(buf.data());
  buf.back() = '\0';
  return buf.data();
}
