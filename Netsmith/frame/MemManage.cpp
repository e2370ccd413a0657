#include "frame/MemManage.h"

#include <malloc.h>
#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

mem_counters g_counters{};
std::size_t g_in_use = 0;
std::size_t g_peak = 0;

void count_bytes_in(std::size_t n) {
  g_in_use += n;
  g_peak = std::max(g_peak, g_in_use);
}

void count_bytes_out(std::size_t n) { g_in_use = n > g_in_use ? 0 : g_in_use - n; }

void count_in(void* block) { count_bytes_in(malloc_usable_size(block)); }
void count_out(void* block) { count_bytes_out(malloc_usable_size(block)); }

// Small blocks (list items, table entries, names, node records) come from
// 64 KiB pages of one block size each, carved from one reserved address
// range: no header per block and sizes rounded to 8 bytes, where the C
// library adds 8 bytes and rounds to 16. Each page keeps its own free list,
// and a page whose blocks are all free goes back to a pool that any size
// may take, so that a structure built after a large one was freed lies as
// close together as the first. A block is zero-filled when handed out.
// Under the address sanitizer every block comes from the C library, so that
// misuse is still caught.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kUsePool = false;
#else
constexpr bool kUsePool = true;
#endif

constexpr std::size_t kGranule = 8;
constexpr std::size_t kMaxSmall = 256;
constexpr int kClasses = int(kMaxSmall / kGranule) + 1;
constexpr std::size_t kPageShift = 16;
constexpr std::size_t kPageBytes = std::size_t(1) << kPageShift;
constexpr std::size_t kCommitBytes = std::size_t(1) << 21;  // made writable 2 MiB at a time
constexpr std::size_t kRegionBytes = std::size_t(1) << 36;  // address space only
constexpr std::size_t kRegionPages = kRegionBytes / kPageBytes;
constexpr std::int32_t kNoPage = -1;

struct free_block {
  free_block* next;
};

struct page_info {
  free_block* free;       // blocks given back, reused first
  std::uint32_t bump;     // offset of the next never-used block
  std::uint16_t used;     // blocks handed out now
  std::uint8_t size_class;
  std::uint8_t listed;    // on its class's list of pages with room
  std::int32_t prev, next;  // that list, or the pool of empty pages
};

struct size_class {
  std::int32_t current = kNoPage;  // page blocks come from
  std::int32_t with_room = kNoPage;  // other pages with room, doubly linked
};

struct small_pool {
  char* base = nullptr;
  bool failed = false;
  std::size_t used = 0;       // bytes of pages ever handed out
  std::size_t committed = 0;  // bytes made writable
  std::int32_t empty = kNoPage;  // pages with no block in use, linked by next
  size_class classes[kClasses];
  page_info* pages = nullptr;  // kRegionPages entries; untouched ones cost nothing
};

small_pool g_pool;

constexpr std::size_t kTableBytes = (kRegionPages * sizeof(page_info) + kPageBytes - 1) / kPageBytes * kPageBytes;

bool reserve_pool() {
  if (g_pool.base) return true;
  if (g_pool.failed) return false;
  constexpr std::size_t table = kTableBytes;
  void* region = mmap(nullptr, kRegionBytes + table, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (region == MAP_FAILED) {
    g_pool.failed = true;
    return false;
  }
  char* start = static_cast<char*>(region);
  if (mprotect(start + kRegionBytes, table, PROT_READ | PROT_WRITE) != 0) {
    munmap(region, kRegionBytes + table);
    g_pool.failed = true;
    return false;
  }
  g_pool.pages = reinterpret_cast<page_info*>(start + kRegionBytes);
  g_pool.base = start;
  return true;
}

// A host loads and frees the library again and again: the range goes back
// at unload, or each load would keep its pages. This object is constructed
// before every other object of the library, so it is destroyed after them
// (their clean-up may still give blocks back).
struct PoolAtUnload {
  ~PoolAtUnload() {
    if (g_pool.base) munmap(g_pool.base, kRegionBytes + kTableBytes);
    g_pool = small_pool{};
    g_pool.failed = true;  // nothing may come from the pool after this
  }
};
PoolAtUnload g_pool_at_unload __attribute__((init_priority(101)));

inline bool in_pool(const void* block) {
  auto p = reinterpret_cast<std::uintptr_t>(block);
  auto b = reinterpret_cast<std::uintptr_t>(g_pool.base);
  return g_pool.base && p >= b && p - b < g_pool.used;
}

inline std::int32_t page_of(const void* block) {
  return std::int32_t(std::size_t(static_cast<const char*>(block) - g_pool.base) >> kPageShift);
}

inline std::size_t class_bytes(int index) { return std::size_t(index) * kGranule; }

inline std::size_t pool_block_size(const void* block) { return class_bytes(g_pool.pages[page_of(block)].size_class); }

inline std::uint32_t page_end(int index) {
  return std::uint32_t(kPageBytes / class_bytes(index) * class_bytes(index));
}

inline bool has_room(const page_info& p) { return p.free || p.bump < page_end(p.size_class); }

void unlist(size_class& c, std::int32_t n) {
  page_info& p = g_pool.pages[n];
  if (p.prev != kNoPage) g_pool.pages[p.prev].next = p.next; else c.with_room = p.next;
  if (p.next != kNoPage) g_pool.pages[p.next].prev = p.prev;
  p.listed = 0;
}

void list_with_room(size_class& c, std::int32_t n) {
  page_info& p = g_pool.pages[n];
  p.prev = kNoPage;
  p.next = c.with_room;
  if (c.with_room != kNoPage) g_pool.pages[c.with_room].prev = n;
  c.with_room = n;
  p.listed = 1;
}

// A page for the class: one of its own with room, else an empty one, else a
// fresh one from the range; kNoPage when the range is used up.
std::int32_t take_page(size_class& c, int index) {
  if (c.with_room != kNoPage) {
    std::int32_t n = c.with_room;
    unlist(c, n);
    return n;
  }
  std::int32_t n = g_pool.empty;
  if (n != kNoPage) {
    g_pool.empty = g_pool.pages[n].next;
  } else {
    if (g_pool.used + kPageBytes > kRegionBytes) return kNoPage;
    if (g_pool.used + kPageBytes > g_pool.committed) {
      char* more = g_pool.base + g_pool.committed;
      if (mprotect(more, kCommitBytes, PROT_READ | PROT_WRITE) != 0) return kNoPage;
#ifdef MADV_POPULATE_WRITE
      // The pages are used densely from here on: one call maps them all
      // instead of one fault each (a system without it faults as usual).
      madvise(more, kCommitBytes, MADV_POPULATE_WRITE);
#endif
      g_pool.committed += kCommitBytes;
    }
    n = std::int32_t(g_pool.used >> kPageShift);
    g_pool.used += kPageBytes;
  }
  g_pool.pages[n] = page_info{nullptr, 0, 0, std::uint8_t(index), 0, kNoPage, kNoPage};
  return n;
}

// A zero-filled small block of bytes (1..kMaxSmall), nil when the pool has no room.
void* pool_alloc(std::size_t bytes) {
  if (!reserve_pool()) return nullptr;
  int index = int((bytes + kGranule - 1) / kGranule);
  std::size_t size = class_bytes(index);
  size_class& c = g_pool.classes[index];
  if (c.current == kNoPage || !has_room(g_pool.pages[c.current])) {
    std::int32_t n = take_page(c, index);
    if (n == kNoPage) return nullptr;
    c.current = n;
  }
  page_info& p = g_pool.pages[c.current];
  char* page = g_pool.base + (std::size_t(c.current) << kPageShift);
  void* block;
  if (free_block* f = p.free) {
    p.free = f->next;
    std::memset(f, 0, size);
    block = f;
  } else {
    // Never-used blocks of a page are zero: fresh pages from the range, and
    // an emptied page is cleared when it goes back to the pool.
    block = page + p.bump;
    p.bump += std::uint32_t(size);
  }
  ++p.used;
  count_bytes_in(size);
  return block;
}

void pool_free(void* block) {
  std::int32_t n = page_of(block);
  page_info& p = g_pool.pages[n];
  size_class& c = g_pool.classes[p.size_class];
  std::size_t size = class_bytes(p.size_class);
  count_bytes_out(size);
  bool had_room = has_room(p);
  --p.used;
  if (p.used == 0) {
    // The whole page is free: clear what was used and start it afresh.
    if (p.listed) unlist(c, n);
    char* page = g_pool.base + (std::size_t(n) << kPageShift);
    std::memset(page, 0, p.bump);
    p.free = nullptr;
    p.bump = 0;
    if (n != c.current) {
      p.next = g_pool.empty;
      g_pool.empty = n;
    }
    return;
  }
  auto* f = static_cast<free_block*>(block);
  f->next = p.free;
  p.free = f;
  if (!had_room && n != c.current) list_with_room(c, n);
}

}  // namespace

void* mem_alloc_array(std::size_t count, std::size_t size) {
  if (count == 0 || size == 0) return nullptr;
  ++g_counters.allocs;
  if (kUsePool && size <= kMaxSmall && count <= kMaxSmall / size)
    if (void* block = pool_alloc(count * size)) return block;
  void* block = std::calloc(count, size);
  if (!block) throw std::bad_alloc();
  count_in(block);
  return block;
}

void* mem_realloc_array(std::size_t count, void* block, std::size_t size) {
  ++g_counters.resizes;
  if (size && count > SIZE_MAX / size) throw std::bad_alloc();
  std::size_t bytes = count * size;
  if (block && in_pool(block)) {
    std::size_t have = pool_block_size(block);
    if (bytes == 0) {
      pool_free(block);
      return nullptr;
    }
    if (bytes <= have && bytes > have / 2) return block;
    --g_counters.allocs;  // the move below is one resize, not an allocation
    void* moved = mem_alloc_array(bytes, 1);
    std::memcpy(moved, block, std::min(have, bytes));
    pool_free(block);
    return moved;
  }
  if (bytes == 0) {
    if (block) count_out(block);
    std::free(block);
    return nullptr;
  }
  std::size_t before = block ? malloc_usable_size(block) : 0;
  void* grown = std::realloc(block, bytes);
  if (!grown) throw std::bad_alloc();
  g_in_use = before > g_in_use ? 0 : g_in_use - before;
  count_in(grown);
  return grown;
}

void mem_release(void* block) {
  if (!block) return;
  ++g_counters.frees;
  if (in_pool(block)) {
    pool_free(block);
    return;
  }
  count_out(block);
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
std::size_t mem_bytes_in_use() { return g_in_use; }
std::size_t mem_peak_bytes() { return g_peak; }
void mem_reset_peak() { g_peak = g_in_use; }
