#pragma once
// Memory and run-time services of the procedural units. Every fresh block is
// zero-filled; the units rely on it.
#include <cstddef>
#include <string>

void* mem_alloc_array(std::size_t count, std::size_t size);
// Resizes to count x size bytes; the grown part is not zero-filled.
void* mem_realloc_array(std::size_t count, void* block, std::size_t size);
void mem_release(void* block);

// A fresh copy of a NUL-terminated text (nil for nil).
char* save_string(const char* text);
char* util_save_string(const char* text);

// Counters of the allocation, free and resize calls since load.
struct mem_counters {
  unsigned allocs, frees, resizes;
};
mem_counters mem_get_counters();

// Full path of the loaded Netsmith module (at most 1023 characters).
std::string module_file_name();
