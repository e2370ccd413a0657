/*
 * Implements word-packed bit sets, growable families of them, and the shared cube_layout whose
 * masks tell which bits belong to which variable. A set carries its word count and flags in word
 * 0, and a family stores its sets back to back in one block, so a whole set moves with a single
 * memcpy. Cube operations read sizes and masks from cube_layout, so a format must be set up before
 * they run. Some family functions release an argument, so ownership has to be followed call by
 * call. cover_work_state_reset returns the shared state to its start.
 */
#include "optimise/Cube_set_c.h"

#include <bit>
#include <cstring>
#include <random>
#include <string>

#include "frame/ErrorMsg_c.h"
#include "frame/MemManage.h"
#include "frame/MessageSink.h"
#include "optimise/Minimize_c.h"
#include "optimise/Nocomp_c.h"
#include "optimise/Pla_c.h"
#include "optimise/irred_c.h"

cube_layout_record cube_layout{};

namespace {

// Released family descriptors, chained through free_link. Their data blocks are already gone, so
// only the structs get reused.
sf_family* g_free_list = nullptr;
std::string g_last_report;
int g_report_count = 0;
// Seeded with the same constant as in the reset, so the sequence of draws repeats after it.
std::mt19937 g_random(1);

unsigned* alloc_words(std::size_t n) { return static_cast<unsigned*>(mem_alloc_array(n, sizeof(unsigned))); }

// The header keeps the word count in ten bits, which allows 1023 words of 32 bits. A larger count
// would spill into the flag bits.
void check_bits(int n) {
  if (n > SET_MAX_BITS) cover_internal_error("set size overflows the set header (more than 32736 elements)");
}

unsigned header_for(int n) { return unsigned(set_words_for(n)); }

}  // namespace

// The text is recorded before it is handed on, because control does not come back from here. A
// null text is recorded as an empty string.
void cover_internal_error(const char* text) {
  g_last_report = text ? text : "";
  ++g_report_count;
  msg_internal_error(text, nullptr);
}

void cover_report(const char* text) {
  g_last_report = text ? text : "";
  ++g_report_count;
  sink_fail(text);
}
const char* cover_last_report() { return g_last_report.c_str(); }
int cover_report_count() { return g_report_count; }

unsigned cover_random() { return unsigned(g_random()); }

// ---- allocation ----

word_set set_alloc_empty(int n) {
  check_bits(n);
  word_set s = alloc_words(set_alloc_words(n));
  // Only the header is written, so the emptiness of the set relies on mem_alloc_array returning
  // zeroed memory.
  s[0] = header_for(n);
  return s;
}

word_set set_alloc_full(int n) {
  word_set s = set_alloc_empty(n);
  set_make_full_inline(s, n);
  return s;
}

// Takes the size from a's own header, not from the cube layout, and copies that header too, flags
// and cached count included.
word_set set_alloc_copy(const unsigned* a) {
  int words = set_word_count(a);
  word_set s = alloc_words(std::size_t(words) + 1);
  std::memcpy(s, a, sizeof(unsigned) * (std::size_t(words) + 1));
  return s;
}

void set_release(word_set s) { mem_release(s); }
word_set cube_alloc() { return set_alloc_empty(cube_layout.size); }
void cube_release(word_set s) { mem_release(s); }
// The set width is fixed from the layout at this moment; a later change of format does not resize
// the cover.
sf_family* cover_alloc(int n) { return sf_alloc(n, cube_layout.size); }
void cover_release(sf_family* f) { sf_release(f); }

sf_family* full_cover() {
  sf_family* r = cover_alloc(1);
  sf_push_set(r, cube_layout.fullset);
  return r;
}

// A binary variable owns two neighbouring bits, so c | c >> 1 shows in the lower bit of the pair
// whether it has a part; the pair 00 leaves 0 there and makes the cube void. The tail mask keeps
// other variables in the last word out of the test. Without binary variables the tail word is -1
// and the loop is skipped.
bool cube_is_void(const unsigned* c) {
  for (int w = 1; w <= cube_layout.binary_tail_word; w++) {
    unsigned mask = w == cube_layout.binary_tail_word ? cube_layout.binary_tail_mask : 0x55555555u;
    if (~(c[w] | (c[w] >> 1)) & mask) return true;
  }
  // The remaining variables may span several words, so they go through their own masks, and one
  // word with a hit is enough.
  for (int v = cube_layout.num_binary_vars; v < cube_layout.num_vars; v++) {
    bool any = false;
    for (int w = cube_layout.first_word[v]; w <= cube_layout.last_word[v] && !any; w++) any = (c[w] & cube_layout.var_mask[v][w]) != 0;
    if (!any) return true;
  }
  return false;
}

// ---- operations ----

void set_make_empty_inline(word_set r, int n) {
  check_bits(n);
  int words = set_words_for(n);
  // Replaces the whole header, so flags and a cached count from an earlier use of r are lost.
  r[0] = unsigned(words);
  for (int i = words; i > 0; i--) r[i] = 0;
}
word_set set_make_empty(word_set r, int n) {
  set_make_empty_inline(r, n);
  return r;
}

void set_make_full_inline(word_set r, int n) {
  check_bits(n);
  int words = set_words_for(n);
  r[0] = unsigned(words);
  // Clears the unused high bits of the last word: for n = 40 the shift is 24 and word 2 becomes
  // 0xff. For n = 0 the shift is 0 and all 32 bits are set, which callers with an empty format
  // must undo.
  r[words] = 0xffffffffu >> ((-n) & 31);
  for (int i = words - 1; i > 0; i--) r[i] = 0xffffffffu;
}
word_set set_make_full(word_set r, int n) {
  set_make_full_inline(r, n);
  return r;
}

void set_assign_inline(word_set r, const unsigned* a) {
  for (int i = set_word_count(a); i >= 0; i--) r[i] = a[i];
}
word_set set_assign(word_set r, const unsigned* a) {
  set_assign_inline(r, a);
  return r;
}

// The word count comes from a alone, so b and r need at least as many words. r keeps its own flags
// and cached count, and may be the same set as a or b because word i depends only on words at
// index i.
#define SET_LOOP(expr)     \
  int n = set_word_count(a); \
  set_put_word_count(r, n);  \
  for (int i = n; i > 0; i--) r[i] = (expr);

void set_intersection_inline(word_set r, const unsigned* a, const unsigned* b) { SET_LOOP(a[i] & b[i]) }
word_set set_intersection(word_set r, const unsigned* a, const unsigned* b) {
  set_intersection_inline(r, a, b);
  return r;
}
void set_union_inline(word_set r, const unsigned* a, const unsigned* b) { SET_LOOP(a[i] | b[i]) }
word_set set_union(word_set r, const unsigned* a, const unsigned* b) {
  set_union_inline(r, a, b);
  return r;
}
void set_minus_inline(word_set r, const unsigned* a, const unsigned* b) { SET_LOOP(a[i] & ~b[i]) }
word_set set_minus(word_set r, const unsigned* a, const unsigned* b) {
  set_minus_inline(r, a, b);
  return r;
}
void set_xor_inline(word_set r, const unsigned* a, const unsigned* b) { SET_LOOP(a[i] ^ b[i]) }
// Takes the bits of a where mask is set and those of b elsewhere.
void set_merge_masked_inline(word_set r, const unsigned* a, const unsigned* b, const unsigned* mask) {
  SET_LOOP((a[i] & mask[i]) | (b[i] & ~mask[i]))
}
word_set set_merge_masked(word_set r, const unsigned* a, const unsigned* b, const unsigned* mask) {
  set_merge_masked_inline(r, a, b, mask);
  return r;
}
// The AND with fullset stops ~b from setting bits past the end of the format. With four parts, a =
// 0011 and b = 0110 give 1011.
word_set set_complement_within(word_set r, const unsigned* a, const unsigned* b) {
  const unsigned* full = cube_layout.fullset;
  SET_LOOP(full[i] & (a[i] | ~b[i]))
  return r;
}
// There is no early exit at the first common bit, because r must receive the complete
// intersection.
bool set_intersect_test(word_set r, const unsigned* a, const unsigned* b) {
  unsigned any = 0;
  int n = set_word_count(a);
  set_put_word_count(r, n);
  for (int i = n; i > 0; i--) any |= (r[i] = a[i] & b[i]);
  return any != 0;
}
#undef SET_LOOP

// ---- tests ----

bool set_is_empty(const unsigned* a) {
  for (int i = set_word_count(a); i > 0; i--)
    if (a[i]) return false;
  return true;
}
// Headers are not compared, so sets that differ only in flags are equal.
bool set_equal(const unsigned* a, const unsigned* b) {
  for (int i = set_word_count(a); i > 0; i--)
    if (a[i] != b[i]) return false;
  return true;
}
// Compares plain bits, not cubes: 01 10 and 01 01 share a bit and are not disjoint here, although
// as cubes of two binary variables they have no common minterm.
bool set_disjoint(const unsigned* a, const unsigned* b) {
  for (int i = set_word_count(a); i > 0; i--)
    if (a[i] & b[i]) return false;
  return true;
}
bool set_is_subset(const unsigned* a, const unsigned* b) {
  for (int i = set_word_count(a); i > 0; i--)
    if (a[i] & ~b[i]) return false;
  return true;
}

// ---- counting ----

int word_bit_count(unsigned w) { return std::popcount(w); }
int set_bit_count(const unsigned* a) {
  int c = 0;
  for (int i = set_word_count(a); i > 0; i--)
    if (a[i]) c += word_bit_count(a[i]);
  return c;
}
int set_common_count(const unsigned* a, const unsigned* b) {
  int c = 0;
  for (int i = set_word_count(a); i > 0; i--)
    if (unsigned w = a[i] & b[i]) c += word_bit_count(w);
  return c;
}
// Visits only the set bits, since w &= w - 1 drops the lowest one. Data word 1 holds elements 0 to
// 31, so bit 3 of word 2 adds to counter[35]; counter must reach the highest element of a.
void set_add_weight_counts(const unsigned* a, int* counter, int weight) {
  for (int i = set_word_count(a); i > 0; i--) {
    unsigned w = a[i];
    int base = (i - 1) * 32;
    while (w) {
      int b = bit_lowest_index(w);
      counter[base + b] += weight;
      w &= w - 1;
    }
  }
}

// ---- families ----

sf_family* sf_alloc(int capacity, int bits_per_set) {
  check_bits(bits_per_set);
  sf_family* f;
  if (g_free_list) {
    f = g_free_list;
    g_free_list = f->free_link;
  } else {
    f = static_cast<sf_family*>(mem_alloc_array(1, sizeof(sf_family)));
  }
  // The header needs a word of its own: 40 bits take 2 data words, so 3 per set. A recycled
  // descriptor still holds old values, hence the assignment of all fields.
  f->words_per_set = set_words_for(bits_per_set) + 1;
  f->bits_per_set = bits_per_set;
  f->capacity = capacity;
  f->count = 0;
  f->active_count = 0;
  f->data = capacity > 0 ? alloc_words(std::size_t(capacity) * f->words_per_set) : nullptr;
  f->free_link = nullptr;
  return f;
}

// Frees the data but keeps the descriptor for sf_alloc. Release a family once only, as a second
// call would link the descriptor to itself.
void sf_release(sf_family* f) {
  if (!f) return;
  mem_release(f->data);
  f->data = nullptr;
  f->free_link = g_free_list;
  g_free_list = f;
}

void sf_free_list_clear() {
  while (g_free_list) {
    // The link must be read before its descriptor is freed.
    sf_family* next = g_free_list->free_link;
    mem_release(g_free_list);
    g_free_list = next;
  }
}

// The clone has no spare capacity, so the first push to it reallocates.
sf_family* sf_clone(const sf_family* f) {
  sf_family* r = sf_alloc(f->count, f->bits_per_set);
  r->count = f->count;
  r->active_count = f->active_count;
  if (f->count) std::memcpy(r->data, f->data, sizeof(unsigned) * std::size_t(f->count) * f->words_per_set);
  return r;
}

// dest must already own a block large enough for src; its capacity is neither checked nor changed.
void sf_copy_into(sf_family* dest, const sf_family* src) {
  dest->bits_per_set = src->bits_per_set;
  dest->words_per_set = src->words_per_set;
  dest->count = src->count;
  dest->active_count = src->active_count;
  if (src->count) std::memcpy(dest->data, src->data, sizeof(unsigned) * std::size_t(src->count) * src->words_per_set);
}

namespace {
// Grows to exactly the requested capacity. Pointers obtained from sf_set_at before the call no
// longer point into the family once the block is replaced.
void grow_to(sf_family* f, int capacity) {
  if (capacity <= f->capacity) return;
  std::size_t words = std::size_t(capacity) * f->words_per_set;
  unsigned* data = alloc_words(words);
  if (f->count) std::memcpy(data, f->data, sizeof(unsigned) * std::size_t(f->count) * f->words_per_set);
  mem_release(f->data);
  f->data = data;
  f->capacity = capacity;
}
}  // namespace

sf_family* sf_join(const sf_family* a, const sf_family* b) {
  if (a->bits_per_set != b->bits_per_set) cover_internal_error("sf_join: sf_size mismatch");
  sf_family* r = sf_alloc(a->count + b->count, a->bits_per_set);
  r->count = a->count + b->count;
  r->active_count = a->active_count + b->active_count;
  std::size_t wa = std::size_t(a->count) * a->words_per_set;
  if (a->count) std::memcpy(r->data, a->data, sizeof(unsigned) * wa);
  if (b->count) std::memcpy(r->data + wa, b->data, sizeof(unsigned) * std::size_t(b->count) * b->words_per_set);
  return r;
}

// Consumes b, so a and b must be different families and b may not be used afterwards.
sf_family* sf_append(sf_family* a, sf_family* b) {
  if (a->bits_per_set != b->bits_per_set) cover_internal_error("sf_append: sf_size mismatch");
  grow_to(a, a->count + b->count);
  if (b->count)
    std::memcpy(a->data + std::size_t(a->count) * a->words_per_set, b->data,
                sizeof(unsigned) * std::size_t(b->count) * b->words_per_set);
  a->count += b->count;
  a->active_count += b->active_count;
  sf_release(b);
  return a;
}

sf_family* sf_push_set(sf_family* f, const unsigned* s) {
  // s may live inside f's own block, so the old block goes only after the copy.
  unsigned* old = nullptr;
  if (f->count >= f->capacity) {
    // Grows by about half, and the + 1 gets an empty family started: 0, 1, 2, 4, 7, 11.
    int capacity = f->capacity + f->capacity / 2 + 1;
    unsigned* data = alloc_words(std::size_t(capacity) * f->words_per_set);
    if (f->count) std::memcpy(data, f->data, sizeof(unsigned) * std::size_t(f->count) * f->words_per_set);
    old = f->data;
    f->data = data;
    f->capacity = capacity;
  }
  // The header is copied as well, so the flags of s come along; active_count is not adjusted.
  std::memcpy(sf_set_at(f, f->count++), s, sizeof(unsigned) * f->words_per_set);
  mem_release(old);
  return f;
}

// Fills the gap with the last set, so the order changes. A loop that removes set i must look at
// index i again.
void sf_remove_set(sf_family* f, int i) {
  int last = f->count - 1;
  if (i != last) std::memcpy(sf_set_at(f, i), sf_set_at(f, last), sizeof(unsigned) * f->words_per_set);
  f->count = last;
}

void sf_mark_all_active(sf_family* f) {
  for (int i = 0; i < f->count; i++) set_flag_on(sf_set_at(f, i), SET_ACTIVE);
  f->active_count = f->count;
}

// Compacts in place and keeps the order of the survivors. It goes by the flags alone and leaves
// active_count as it was.
sf_family* sf_drop_inactive(sf_family* f) {
  int kept = 0;
  for (int i = 0; i < f->count; i++) {
    word_set s = sf_set_at(f, i);
    if (!set_flag_test(s, SET_ACTIVE)) continue;
    if (kept != i) std::memcpy(sf_set_at(f, kept), s, sizeof(unsigned) * f->words_per_set);
    kept++;
  }
  f->count = kept;
  return f;
}

word_set sf_or_all(const sf_family* f) {
  word_set r = set_alloc_empty(f->bits_per_set);
  for (int i = 0; i < f->count; i++) set_union_inline(r, r, sf_set_at(f, i));
  return r;
}

// Starts from the full set, so an empty family yields the full set, whereas sf_or_all yields the
// empty one. The caller owns the result.
word_set sf_and_all(const sf_family* f) {
  word_set r = set_alloc_full(f->bits_per_set);
  for (int i = 0; i < f->count; i++) set_intersection_inline(r, r, sf_set_at(f, i));
  return r;
}

// The counters are not cleared here, so this relies on zeroed memory. The caller frees the array.
int* sf_column_counts(const sf_family* f) {
  int* counts = static_cast<int*>(mem_alloc_array(std::size_t(f->bits_per_set) + 1, sizeof(int)));
  for (int i = 0; i < f->count; i++) set_add_weight_counts(sf_set_at(f, i), counts, 1);
  return counts;
}

int* sf_column_weights_restricted(const sf_family* f, const unsigned* r) {
  int* counts = static_cast<int*>(mem_alloc_array(std::size_t(f->bits_per_set) + 1, sizeof(int)));
  word_set both = set_alloc_empty(f->bits_per_set);
  for (int i = 0; i < f->count; i++) {
    word_set p = sf_set_at(f, i);
    int ones = set_bit_count(p);
    if (ones <= 1) continue;  // a one-element row has no finite weight
    set_intersection_inline(both, p, r);
    // Rows with few elements weigh more: 2 ones give 1024, 3 give 512, 4 give 341. The ones are
    // counted in the whole row, not just in the part inside r.
    set_add_weight_counts(both, counts, 1024 / (ones - 1));
  }
  set_release(both);
  return counts;
}

// Column j of the result is column columns[j] of f, so columns can be dropped or repeated. Row
// flags are not carried over, and f is released.
sf_family* sf_permute_columns(sf_family* f, const int* columns, int n) {
  sf_family* r = sf_alloc(f->count, n);
  for (int i = 0; i < f->count; i++) {
    word_set s = sf_set_at(f, i);
    word_set d = sf_set_at(r, i);
    set_make_empty_inline(d, n);
    for (int j = 0; j < n; j++)
      if (set_has_bit(s, columns[j])) set_bit_on(d, j);
  }
  r->count = f->count;
  sf_release(f);
  return r;
}

// Two leading slots and the nil make up the 3: with 4 cubes t[1] points at t + 7, giving 4.
int cubelist_length(const cubelist t) { return int(reinterpret_cast<word_set*>(t[1]) - t) - 3; }

// Frees the cofactor cube and the list itself; the listed cubes belong to someone else.
void cubelist_release(cubelist t) {
  if (!t) return;
  set_release(t[0]);
  mem_release(t);
}

// ---- texts ----

const char* set_to_text(const unsigned* s) {
  // The buffer is shared by all calls, so a returned text is valid only until the next one.
  static std::string text;
  text.assign(1, '[');
  bool first = true;
  // This is the size rounded up to whole words, so a 40-bit set is scanned over 64 positions.
  int bits = set_capacity_bits(s);
  char number[16];
  for (int i = 0; i < bits; i++) {
    if (!set_has_bit(s, i)) continue;
    int len = std::snprintf(number, sizeof number, first ? "%d" : ",%d", i);
    text.append(number, std::size_t(len));
    first = false;
    // Tested after the append, so the text stays below 120 characters and fits the line buffer of
    // sf_print_sets.
    if (text.size() > 105) {
      text.append("...", 3);
      break;
    }
  }
  text.push_back(']');
  return text.c_str();
}

// Each set is a report of its own, so cover_last_report afterwards shows only the last one.
void sf_print_sets(const sf_family* f) {
  char line[256];
  for (int i = 0; i < f->count; i++) {
    std::snprintf(line, sizeof line, "A[%d] := %s\\n", i, set_to_text(sf_set_at(f, i)));
    cover_report(line);
  }
}

// Starts at word 0, so the header is dumped too, and breaks the line after each eighth word.
void set_dump_hex(FILE* file, const unsigned* s) {
  int words = set_word_count(s);
  for (int i = 0; i <= words; i++) {
    std::fprintf(file, "%x ", s[i]);
    if ((i + 1) % 8 == 0) std::fprintf(file, "\r\n\t");
  }
  std::fprintf(file, "\r\n");
}

void sf_dump_hex(FILE* file, const sf_family* f) {
  std::fprintf(file, "%d %d\r\n", f->count, f->bits_per_set);
  for (int i = 0; i < f->count; i++) set_dump_hex(file, sf_set_at(f, i));
}

const char* tri_state_text(int value) {
  if (value == 0) return "FALSE";
  if (value == 1) return "TRUE";
  return "MAYBE";
}

namespace {
// Labels are indexed by part number over the whole cube. Without a current PLA or labels, or out
// of range, the result is null.
const char* pla_label(int part) {
  const pla_record* pla = pla_current;
  return pla && pla->labels && part >= 0 && part < pla->label_count ? pla->labels[part] : nullptr;
}
}  // namespace

// Input i owns parts 2i and 2i + 1 and the second is looked up, so input 3 uses label 7.
const char* pla_input_label(int i) {
  if (i < 0 || i >= cube_layout.num_binary_vars || !cube_layout.first_part) return nullptr;
  return pla_label(cube_layout.first_part[i] + 1);
}

const char* pla_output_label(int j) {
  int v = cube_layout.output;
  if (v < 0 || j < 0 || j >= cube_layout.part_size[v] || !cube_layout.first_part) return nullptr;
  return pla_label(cube_layout.first_part[v] + j);
}

// ---- cube format ----

namespace {
// Asks for at least one element, so a format without variables still gets real arrays.
int* alloc_ints(int n) { return static_cast<int*>(mem_alloc_array(std::size_t(n > 0 ? n : 1), sizeof(int))); }

// Needs last_word and binary_mask filled in. With 20 binary variables the last one ends at part
// 39, so the tail word is 2 and its mask 0x55, one bit per variable.
void compute_tail(int n_binary) {
  cube_layout_record& L = cube_layout;
  if (n_binary <= 0) {
    L.binary_tail_word = -1;
    L.binary_tail_mask = 0;
    return;
  }
  L.binary_tail_word = L.last_word[n_binary - 1];
  L.binary_tail_mask = L.binary_mask[L.binary_tail_word] & 0x55555555u;
}
}  // namespace

// Expects num_vars, num_binary_vars and part_size from the caller and derives the rest. Parts are
// numbered consecutively: three binary variables and one of 4 parts start at 0, 2, 4 and 6, for a
// size of 10. The last variable becomes the output if it is not binary. An existing layout must be
// torn down first, since its pointers are overwritten.
void cube_layout_setup() {
  cube_layout_record& L = cube_layout;
  if (L.num_binary_vars < 0 || L.num_binary_vars > L.num_vars)
    cover_report("cube size is silly, error in .i/.o or .mv");
  L.num_mv_vars = L.num_vars - L.num_binary_vars;
  L.output = L.num_mv_vars >= 1 ? L.num_vars - 1 : -1;
  int nv = L.num_vars;
  long total = 0;
  // A negative part size counts by its absolute value. The total is checked before anything is
  // allocated.
  for (int v = 0; v < nv; v++) total += v < L.num_binary_vars ? 2 : (L.part_size[v] < 0 ? -L.part_size[v] : L.part_size[v]);
  if (total > SET_MAX_BITS) cover_internal_error("cube size overflows the set header (more than 32736 parts)");
  L.first_part = alloc_ints(nv);
  L.last_part = alloc_ints(nv);
  L.first_word = alloc_ints(nv);
  L.last_word = alloc_ints(nv);
  long size = 0;
  for (int v = 0; v < nv; v++) {
    if (v < L.num_binary_vars) L.part_size[v] = 2;
    L.first_part[v] = int(size);
    // The + 1 skips the header word, so part 32 lies in word 2.
    L.first_word[v] = int(size / 32 + 1);
    size += L.part_size[v] < 0 ? -L.part_size[v] : L.part_size[v];
    L.last_part[v] = int(size - 1);
    L.last_word[v] = int((size - 1) / 32 + 1);
  }
  L.size = int(size);
  L.var_mask = static_cast<word_set*>(mem_alloc_array(std::size_t(nv > 0 ? nv : 1), sizeof(word_set)));
  L.binary_mask = set_alloc_empty(L.size);
  L.mv_mask = set_alloc_empty(L.size);
  L.sparse = alloc_ints(nv);
  for (int v = 0; v < nv; v++) {
    word_set m = set_alloc_empty(L.size);
    for (int i = L.first_part[v]; i <= L.last_part[v]; i++) set_bit_on(m, i);
    L.var_mask[v] = m;
    bool binary = v < L.num_binary_vars;
    set_union_inline(binary ? L.binary_mask : L.mv_mask, binary ? L.binary_mask : L.mv_mask, m);
    L.sparse[v] = binary ? 0 : 1;
  }
  compute_tail(L.num_binary_vars);
  L.temp = static_cast<word_set*>(mem_alloc_array(10, sizeof(word_set)));
  for (int i = 0; i < 10; i++) L.temp[i] = set_alloc_empty(L.size);
  L.fullset = set_alloc_full(L.size);
  if (L.size == 0) L.fullset[1] = 0;  // a format without parts: the full cube has no bit
  L.emptyset = set_alloc_empty(L.size);
  L.part_zeros = alloc_ints(L.size);
  L.var_zeros = alloc_ints(nv);
  L.parts_active = alloc_ints(nv);
  L.is_unate = alloc_ints(nv);
  L.built_vars = nv;
}

// Leaves part_size alone, because that is an input of the setup and not built by it.
void cube_layout_teardown() {
  cube_layout_record& L = cube_layout;
  if (L.var_mask)
    for (int v = 0; v < L.built_vars; v++) set_release(L.var_mask[v]);
  mem_release(L.var_mask);
  if (L.temp)
    for (int i = 0; i < 10; i++) set_release(L.temp[i]);
  mem_release(L.temp);
  int* arrays[] = {L.first_part, L.last_part, L.first_word, L.last_word, L.sparse,
                   L.part_zeros, L.var_zeros, L.parts_active, L.is_unate};
  for (int* a : arrays) mem_release(a);
  set_release(L.binary_mask);
  set_release(L.mv_mask);
  set_release(L.fullset);
  set_release(L.emptyset);
  // Null pointers mark the layout as gone, which is what layout_exists tests through fullset.
  L.var_mask = L.temp = nullptr;
  L.first_part = L.last_part = L.first_word = L.last_word = L.sparse = nullptr;
  L.part_zeros = L.var_zeros = L.parts_active = L.is_unate = nullptr;
  L.binary_mask = L.mv_mask = L.fullset = L.emptyset = nullptr;
  L.built_vars = 0;
}

namespace {
bool layout_exists() { return cube_layout.fullset != nullptr; }

void layout_free_all() {
  cube_layout_teardown();
  mem_release(cube_layout.part_size);
  cube_layout.part_size = nullptr;
}
}  // namespace

// Sets up a format of n binary variables and no others. A matching layout is kept, even if it is a
// narrowed cached one.
void cube_size_define(int n) {
  if (layout_exists() && cube_layout.num_binary_vars == n && cube_layout.num_vars == n) return;
  layout_free_all();
  cube_layout.num_vars = cube_layout.num_binary_vars = n;
  cube_layout.part_size = alloc_ints(n);
  cube_layout.cached = 0;
  cube_layout_setup();
}

// Avoids rebuilding the arrays when the input count changes often: a format for 100 inputs is
// built once and then narrowed to n. This works because binary variable v occupies bits 2v and 2v
// + 1 whatever the total, so the per-variable tables stay valid.
void cube_size_for_inputs(int n) {
  cube_layout_record& L = cube_layout;
  if (layout_exists() && L.num_vars == n && L.num_binary_vars == n) return;
  if (n > 100) {
    cube_size_define(n);
    L.cached = 0;
    return;
  }
  if (!(layout_exists() && L.cached)) {
    layout_free_all();
    L.num_vars = L.num_binary_vars = 100;
    L.part_size = alloc_ints(100);
    cube_layout_setup();
    L.cached = 1;
  }
  L.num_vars = L.num_binary_vars = n;
  L.num_mv_vars = 0;
  L.output = -1;
  L.size = 2 * n;
  // Keep the data words beyond the narrowed size zero, so that sets of the
  // narrowed format never carry stray bits.
  set_make_full_inline(L.fullset, L.size);
  if (L.size == 0) L.fullset[1] = 0;
  // For n = 20 the size is 40, so words 1 and 2 stay in use and words 3 to 7 are cleared.
  for (int i = set_words_for(L.size) + 1; i <= set_words_for(200); i++) L.fullset[i] = 0;
  set_make_full_inline(L.binary_mask, L.size);
  // The set loops take their length from the header, so the scratch and mask sets must get the new
  // word count as well.
  unsigned header = L.fullset[0];
  for (int v = 0; v < n; v++) L.var_mask[v][0] = header;
  for (int i = 0; i < 10; i++) L.temp[i][0] = header;
  L.emptyset[0] = header;
  L.mv_mask[0] = header;
  compute_tail(n);
}

void cube_size_release() {
  layout_free_all();
  cube_layout.num_vars = cube_layout.num_binary_vars = 0;
  cube_layout.size = 0;
  cube_layout.cached = 0;
}

// The layout is released before its record is overwritten, otherwise the pointers to its arrays
// would be lost. Families still held by callers are not freed; only parked descriptors are.
void cover_work_state_reset() {
  ros_context_end();  // a run that ended inside a minimisation leaves it set up
  cube_size_release();
  cube_layout = cube_layout_record{};
  sf_free_list_clear();
  g_last_report.clear();
  g_report_count = 0;
  g_random.seed(1);
  reduce_order_reset();
  minimiser_options_reset();
  pla_current = nullptr;  // a run that ended while a PLA existed
}
