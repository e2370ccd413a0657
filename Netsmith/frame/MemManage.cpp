#include "frame/MemManage.h"

#include <dlfcn.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {
mem_counters g_counters{};
}

void* mem_alloc_array(std::size_t count, std::size_t size) {
  if (count == 0 || size == 0) return nullptr;
  ++g_counters.allocs;
  void* block = std::calloc(count, size);
  if (!block) throw std::bad_alloc();
  return block;
}

void* mem_realloc_array(std::size_t count, void* block, std::size_t size) {
  ++g_counters.resizes;
  if (size && count > SIZE_MAX / size) throw std::bad_alloc();
  std::size_t bytes = count * size;
  if (bytes == 0) {
    std::free(block);
    return nullptr;
  }
  void* grown = std::realloc(block, bytes);
  if (!grown) throw std::bad_alloc();
  return grown;
}

void mem_release(void* block) {
  if (!block) return;
  ++g_counters.frees;
  std::free(block);
}

char* save_string(const char* text) {
  if (!text) return nullptr;
  std::size_t n = std::strlen(text) + 1;
  char* copy = static_cast<char*>(mem_alloc_array(n, 1));
  std::memcpy(copy, text, n);
  return copy;
}

char* util_save_string(const char* text) { return save_string(text); }

mem_counters mem_get_counters() { return g_counters; }

std::string module_file_name() {
  Dl_info info{};
  const char* name = "/proc/self/exe";  // when linked into a program
  if (dladdr(reinterpret_cast<void*>(&module_file_name), &info) && info.dli_fname && *info.dli_fname)
    name = info.dli_fname;
  std::string path = name;
  if (char* full = realpath(name, nullptr)) {
    path = full;
    std::free(full);
  }
  if (path.size() > 1023) path.resize(1023);
  return path;
}
