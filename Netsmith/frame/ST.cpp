#include "frame/ST.h"

#include <algorithm>
#include <cstring>

#include "frame/MemManage.h"
#include "frame/ErrorMsg_c.h"

namespace {

// Ordered tables are walked along their insertion order, never along their
// chains, so how their entries spread over the slots of the bin array shows
// nowhere but in the length of the chains a lookup walks. They keep up to
// max density slots per bin (at most 8, fixed at creation), so a chain holds
// about one entry; bin count, density and growth points stay as for every
// table.
inline int slots_per_bin(bool ordered, int max_density) { return ordered ? std::clamp(max_density, 1, 8) : 1; }


// The standard functions are computed inline; the results are the same as
// calling them through the table's pointers.
inline int bin_of(const hash_table* t, const void* key) {
  if (t->hash == hash_pointer_key)
    return static_cast<int>((static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(key)) >> 2) %
                            static_cast<std::uint32_t>(t->slot_count));
  if (t->hash == hash_number_key) return hash_number_key(key, t->bin_count);
  return t->hash(key, t->bin_count);
}

inline bool keys_equal(const hash_table* t, const void* a, const void* b) {
  if (t->compare == compare_pointer_keys || t->compare == compare_number_keys) return a == b;
  if (t->compare == compare_string_keys)
    return std::strcmp(static_cast<const char*>(a), static_cast<const char*>(b)) == 0;
  return t->compare(a, b) == 0;
}

hash_entry** new_bins(int count) {
  return static_cast<hash_entry**>(mem_alloc_array(static_cast<std::size_t>(count), sizeof(hash_entry*)));
}

// h = h*997 + c over the unsigned bytes, wrapping in 32 bits.
inline std::uint32_t string_hash(const void* key) {
  std::uint32_t h = 0;
  for (const unsigned char* c = static_cast<const unsigned char*>(key); *c; ++c) h = h * 997u + *c;
  return h;
}

// Absolute value of the signed hash (-2^31 as its unsigned magnitude) mod bins.
inline int string_bin(std::uint32_t h, int bin_count) {
  std::uint32_t m = static_cast<std::int32_t>(h) < 0 ? 0u - h : h;
  return static_cast<int>(m % static_cast<std::uint32_t>(bin_count));
}

// Tables of the standard string functions keep each key's full hash in its
// entry: strcmp runs only on a matching hash, and growth does not rehash the
// strings. Equal strings always have equal hashes, so nothing else changes.
inline bool keeps_full_hash(const hash_table* t) {
  return t->hash == hash_string_key && t->compare == compare_string_keys;
}

inline std::uint16_t fingerprint_bit(std::uint32_t full_hash) {
  return static_cast<std::uint16_t>(1u << ((full_hash * 0x9E3779B1u) >> 28));
}

std::uint16_t* new_marks(const hash_table* t) {
  if (!keeps_full_hash(t)) return nullptr;
  return static_cast<std::uint16_t*>(mem_alloc_array(static_cast<std::size_t>(t->bin_count), sizeof(std::uint16_t)));
}

// Where a key goes: its bin, and its full hash in tables that keep one.
struct probe {
  int index;
  std::uint32_t full_hash;
};

inline probe probe_of(const hash_table* t, const void* key) {
  if (!keeps_full_hash(t)) return {bin_of(t, key), 0};
  std::uint32_t h = string_hash(key);
  return {string_bin(h, t->bin_count), h};
}

// Finds the entry of key; *link_out is the link that points at it. With the
// reorder flag a found entry moves to the head of its bin.
hash_entry* find_entry(hash_table* t, const void* key, const probe& p, hash_entry*** link_out = nullptr) {
  const bool full = keeps_full_hash(t);
  if (full && t->bin_marks && !(t->bin_marks[p.index] & fingerprint_bit(p.full_hash))) return nullptr;
  hash_entry** head = &t->bins[p.index];
  hash_entry** link = head;
  for (hash_entry* e = *link; e; link = &e->next, e = e->next) {
    if (full) {
      if (e->full_hash != p.full_hash || std::strcmp(static_cast<const char*>(e->key), static_cast<const char*>(key)))
        continue;
    } else if (!keys_equal(t, e->key, key)) {
      continue;
    }
    if (t->reorder && link != head) {
      *link = e->next;
      e->next = *head;
      *head = e;
      link = head;
    }
    if (link_out) *link_out = link;
    return e;
  }
  return nullptr;
}

// Pointer tables without reordering, the common case of the networks and
// writers, search without the general checks.
inline bool plain_pointer_table(const hash_table* t) {
  return t->ordered && t->compare == compare_pointer_keys && !t->reorder;
}

inline hash_entry* find_plain(const hash_table* t, const void* key, int index) {
  for (hash_entry* e = t->bins[index]; e; e = e->next)
    if (e->key == key) return e;
  return nullptr;
}

hash_entry* find_entry(hash_table* t, const void* key, hash_entry*** link_out = nullptr) {
  if (!link_out && plain_pointer_table(t)) return find_plain(t, key, bin_of(t, key));
  return find_entry(t, key, probe_of(t, key), link_out);
}

void push_entry(hash_table* t, hash_entry* e) {
  int index = keeps_full_hash(t) ? string_bin(e->full_hash, t->bin_count) : bin_of(t, e->key);
  if (t->bin_marks) t->bin_marks[index] |= fingerprint_bit(e->full_hash);
  e->next = t->bins[index];
  t->bins[index] = e;
  ++t->entry_count;
}

void rehash(hash_table* t) {
  int old_count = t->bin_count;
  hash_entry** old_bins = t->bins;
  int count = static_cast<int>(old_count * t->grow_factor);
  if (count % 2 == 0) ++count;
  if (count < 1) count = 1;
  int per_bin = t->slot_count / old_count;
  t->bin_count = count;
  t->slot_count = count * per_bin;
  t->bins = new_bins(t->slot_count);
  mem_release(t->bin_marks);
  t->bin_marks = new_marks(t);
  t->entry_count = 0;
  if (t->ordered) {
    // Walks follow the insertion order here, never the chains, so the
    // entries are re-chained in that order: it runs through memory in the
    // order the entries were made.
    for (hash_entry* e = t->first_in_order; e; e = e->order_next) push_entry(t, e);
  } else {
    // Bin order is kept (it decides the order within the new chains); the
    // heads of later bins are fetched ahead, as they lie anywhere in memory.
    constexpr int kAhead = 16;
    for (int i = 0; i < old_count; ++i) {
      if (i + kAhead < old_count && old_bins[i + kAhead]) __builtin_prefetch(old_bins[i + kAhead]);
      hash_entry* e = old_bins[i];
      while (e) {
        hash_entry* next = e->next;
        push_entry(t, e);
        e = next;
      }
    }
  }
  mem_release(old_bins);
}

void unlink_order(hash_table* t, hash_entry* e) {
  if (e->order_prev)
    e->order_prev->order_next = e->order_next;
  else
    t->first_in_order = e->order_next;
  if (e->order_next)
    e->order_next->order_prev = e->order_prev;
  else
    t->last_in_order = e->order_prev;
}

void append_order(hash_table* t, hash_entry* e) {
  e->order_prev = t->last_in_order;
  e->order_next = nullptr;
  if (t->last_in_order)
    t->last_in_order->order_next = e;
  else
    t->first_in_order = e;
  t->last_in_order = e;
}

// The link that points at entry e, looked for in its own bin first and then in
// every bin; nil when e is in no bin.
hash_entry** link_of(hash_table* t, hash_entry* e) {
  int index = bin_of(t, e->key);
  for (hash_entry** link = &t->bins[index]; *link; link = &(*link)->next)
    if (*link == e) return link;
  for (int i = 0, n = t->slot_count; i < n; ++i)
    for (hash_entry** link = &t->bins[i]; *link; link = &(*link)->next)
      if (*link == e) return link;
  return nullptr;
}

void remove_entry(hash_table* t, hash_entry** link, hash_entry* e) {
  *link = e->next;
  if (t->ordered) unlink_order(t, e);
  mem_release(e);
  --t->entry_count;
}

}  // namespace

int hash_string_key(const void* key, int bin_count) { return string_bin(string_hash(key), bin_count); }

int hash_number_key(const void* key, int bin_count) {
  std::int64_t v = static_cast<std::int64_t>(reinterpret_cast<std::intptr_t>(key));
  std::uint64_t m = v < 0 ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
  return static_cast<int>(m % static_cast<std::uint64_t>(bin_count));
}

int hash_pointer_key(const void* key, int bin_count) {
  std::uint32_t low = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(key));
  return static_cast<int>((low >> 2) % static_cast<std::uint32_t>(bin_count));
}

int compare_number_keys(const void* a, const void* b) { return a != b; }
int compare_pointer_keys(const void* a, const void* b) { return a != b; }

int compare_string_keys(const void* a, const void* b) {
  return std::strcmp(static_cast<const char*>(a), static_cast<const char*>(b));
}

hash_table* hash_table_create_ex(hash_compare_fn compare, hash_fn hash, int bin_count, int max_density,
                                 double grow_factor, int reorder) {
  hash_table* t = static_cast<hash_table*>(mem_alloc_array(1, sizeof(hash_table)));
  t->compare = compare;
  t->hash = hash;
  t->bin_count = bin_count <= 0 ? 1 : bin_count;
  t->max_density = max_density;
  t->grow_factor = grow_factor;
  t->reorder = reorder;
  t->ordered = hash == hash_pointer_key;
  t->slot_count = t->bin_count * slots_per_bin(t->ordered, max_density);
  t->bins = new_bins(t->slot_count);
  t->bin_marks = new_marks(t);
  return t;
}

hash_table* hash_table_create(hash_compare_fn compare, hash_fn hash) {
  return hash_table_create_ex(compare, hash, 11, 5, 2.0, 0);
}

void hash_table_free(hash_table* t) {
  if (!t) return;
  if (t->ordered) {
    for (hash_entry* e = t->first_in_order; e;) {
      hash_entry* next = e->order_next;
      mem_release(e);
      e = next;
    }
  } else {
    for (int i = 0; i < t->bin_count; ++i) {
      hash_entry* e = t->bins[i];
      while (e) {
        hash_entry* next = e->next;
        mem_release(e);
        e = next;
      }
    }
  }
  mem_release(t->bins);
  mem_release(t->bin_marks);
  mem_release(t);
}

int hash_table_lookup(hash_table* t, const void* key, void** value) {
  hash_entry* e = find_entry(t, key);
  if (!e) return 0;
  if (value) *value = e->value;
  return 1;
}

int hash_table_lookup_slot(hash_table* t, const void* key, void*** slot) {
  hash_entry* e = find_entry(t, key);
  if (!e) return 0;
  if (slot) *slot = &e->value;
  return 1;
}

int hash_table_contains(hash_table* t, const void* key) { return find_entry(t, key) != nullptr; }

namespace {

void add_entry(hash_table* t, const void* key, const void* value, probe p) {
  if (t->entry_count / t->bin_count >= t->max_density) {
    rehash(t);
    p = probe_of(t, key);
  }
  hash_entry* e = static_cast<hash_entry*>(mem_alloc_array(1, sizeof(hash_entry)));
  e->key = const_cast<void*>(key);
  e->value = const_cast<void*>(value);
  e->next = t->bins[p.index];
  t->bins[p.index] = e;
  if (t->ordered)
    append_order(t, e);
  else if (keeps_full_hash(t))
    e->full_hash = p.full_hash;
  if (t->bin_marks) t->bin_marks[p.index] |= fingerprint_bit(p.full_hash);
  ++t->entry_count;
}

}  // namespace

int hash_table_insert(hash_table* t, const void* key, const void* value) {
  const bool plain = plain_pointer_table(t);
  probe p = plain ? probe{bin_of(t, key), 0} : probe_of(t, key);
  if (hash_entry* e = plain ? find_plain(t, key, p.index) : find_entry(t, key, p)) {
    e->value = const_cast<void*>(value);
    return 1;
  }
  add_entry(t, key, value, p);
  return 0;
}

void hash_table_insert_absent(hash_table* t, const void* key, const void* value) {
  add_entry(t, key, value, plain_pointer_table(t) ? probe{bin_of(t, key), 0} : probe_of(t, key));
}

int hash_table_delete(hash_table* t, void** key, void** value) {
  hash_entry** link = nullptr;
  hash_entry* e = find_entry(t, *key, &link);
  if (!e) return 0;
  *key = e->key;
  if (value) *value = e->value;
  remove_entry(t, link, e);
  return 1;
}

int hash_table_foreach(hash_table* t, hash_foreach_fn fn, void* arg) {
  if (t->ordered) {
    for (hash_entry* e = t->first_in_order; e;) {
      hash_entry* next = e->order_next;
      int code = fn(e->key, e->value, arg);
      if (code == 1) return 0;
      if (code == 2) {
        hash_entry** link = link_of(t, e);
        Assert(link != nullptr, "ST", __LINE__);  // listed in the order but in no bin
        if (link) remove_entry(t, link, e);
      }
      e = next;
    }
    return 1;
  }
  for (int i = 0; i < t->bin_count; ++i) {
    hash_entry** link = &t->bins[i];
    while (hash_entry* e = *link) {
      int code = fn(e->key, e->value, arg);
      if (code == 1) return 0;
      if (code == 2)
        remove_entry(t, link, e);
      else
        link = &e->next;
    }
  }
  return 1;
}

hash_table* hash_table_copy(hash_table* t) {
  hash_table* c = static_cast<hash_table*>(mem_alloc_array(1, sizeof(hash_table)));
  *c = *t;
  c->bins = new_bins(t->slot_count);
  c->bin_marks = new_marks(c);
  c->first_in_order = c->last_in_order = nullptr;
  auto push = [c](int index, const hash_entry* from) {
    hash_entry* e = static_cast<hash_entry*>(mem_alloc_array(1, sizeof(hash_entry)));
    e->key = from->key;
    e->value = from->value;
    if (keeps_full_hash(c)) e->full_hash = from->full_hash;
    if (c->bin_marks) c->bin_marks[index] |= fingerprint_bit(from->full_hash);
    e->next = c->bins[index];
    c->bins[index] = e;
    return e;
  };
  if (t->ordered) {
    for (const hash_entry* from = t->first_in_order; from; from = from->order_next)
      append_order(c, push(bin_of(c, from->key), from));
  } else {
    for (int i = 0; i < t->bin_count; ++i)
      for (const hash_entry* from = t->bins[i]; from; from = from->next) push(i, from);
  }
  return c;
}

int hash_table_count(hash_table* t) { return t->entry_count; }

hash_generator* hash_gen_start(hash_table* t) {
  hash_generator* g = static_cast<hash_generator*>(mem_alloc_array(1, sizeof(hash_generator)));
  g->table = t;
  g->entry = t->ordered ? t->first_in_order : nullptr;
  g->next_bin = 0;
  return g;
}

int hash_gen_next(hash_generator* g, void** key, void** value) {
  hash_table* t = g->table;
  if (!t->ordered && !g->entry) {
    while (g->next_bin < t->bin_count && !t->bins[g->next_bin]) ++g->next_bin;
    if (g->next_bin >= t->bin_count) return 0;
    g->entry = t->bins[g->next_bin++];
  }
  hash_entry* e = g->entry;
  if (!e) return 0;
  if (key) *key = e->key;
  if (value) *value = e->value;
  g->entry = t->ordered ? e->order_next : e->next;
  return 1;
}

void hash_gen_free(hash_generator* g) { mem_release(g); }

hash_generator* hash_loop_start(hash_table* t) { return hash_gen_start(t); }

int hash_loop_next(hash_generator* g, void** key, void** value) {
  if (hash_gen_next(g, key, value)) return 1;
  hash_gen_free(g);
  return 0;
}
