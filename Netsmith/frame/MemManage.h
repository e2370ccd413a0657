#pragma once
// The memory manager of the procedural units: zero-filled blocks, text
// copies, and the counters of calls and of bytes held. Every fresh block is
// zero-filled; the units rely on it.
//
// The library lives inside a host's process, so it cannot replace the
// process-wide allocator: the zero-filling manager is this API, and only
// blocks obtained here are counted.
#include <cstddef>

void* mem_alloc_array(std::size_t count, std::size_t size);
// Resizes to count x size bytes; the grown part is not zero-filled.
void* mem_realloc_array(std::size_t count, void* block, std::size_t size);
void mem_release(void* block);

// Releases a block at the end of a scope, also when the run ends inside it:
// for what a routine was given to free.
struct mem_release_at_end {
  void* block;
  ~mem_release_at_end() { mem_release(block); }
};

// A fresh copy of a NUL-terminated text (nil for nil).
char* save_string(const char* text);
char* util_save_string(const char* text);

// Counters of the allocation, free and resize calls since load.
struct mem_counters {
  unsigned allocs, frees, resizes;
};
mem_counters mem_get_counters();

// Bytes held in blocks of this manager now, and the most held since the
// last mem_reset_peak (which sets the peak to what is held now).
std::size_t mem_bytes_in_use();
std::size_t mem_peak_bytes();
void mem_reset_peak();
