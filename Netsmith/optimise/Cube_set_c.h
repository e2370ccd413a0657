#pragma once
// Bit sets, families of equal-sized sets, cube lists and the one process-wide
// cube format that every cover operation reads.
#include <bit>
#include <cstdint>
#include <cstdio>

// A set: word 0 is the header, the data words follow.
typedef unsigned int* word_set;

// Header fields.
constexpr unsigned SET_WORDS_MASK = 0x3ff;
constexpr int SET_MAX_WORDS = 1023;
constexpr int SET_MAX_BITS = SET_MAX_WORDS * 32;

// Header flags.
constexpr unsigned SET_PRIME = 0x8000;
constexpr unsigned SET_NONESSENTIAL = 0x4000;
constexpr unsigned SET_ACTIVE = 0x2000;
constexpr unsigned SET_REDUNDANT = 0x1000;
constexpr unsigned SET_COVERED = 0x0800;
constexpr unsigned SET_REL_ESSENTIAL = 0x0400;

struct sf_family {
  int32_t words_per_set;  // data words + header
  int32_t bits_per_set;
  int32_t capacity;
  int32_t count;
  int32_t active_count;
  unsigned* data;
  sf_family* free_link;
};

// Cube list: [0] cofactor cube (owned), [1] pointer just past the nil
// terminator, [2..] cubes (not owned), nil.
typedef word_set* cubelist;

struct cube_layout_record {
  int size;
  int num_vars;
  int num_binary_vars;
  int* first_part;
  int* last_part;
  int* part_size;
  int* first_word;
  int* last_word;
  word_set binary_mask;
  word_set mv_mask;
  word_set* var_mask;
  word_set* temp;  // ten scratch cubes
  word_set fullset;
  word_set emptyset;
  unsigned binary_tail_mask;
  int binary_tail_word;
  int* sparse;
  int num_mv_vars;
  int output;
  // cofactor statistics
  int* part_zeros;
  int* var_zeros;
  int* parts_active;
  int* is_unate;
  int vars_active;
  int vars_unate;
  int best;
  // bookkeeping: variables the arrays were built for, cached-format mark
  int built_vars;
  int cached;
};

extern cube_layout_record cube_layout;

// ---- addressing and header ----
inline int set_word_index(int i) { return (i >> 5) + 1; }
inline int set_bit_index(int i) { return i & 31; }
inline int set_alloc_words(int n) { return n <= 32 ? 2 : ((n - 1) >> 5) + 2; }
inline int set_words_for(int n) { return n <= 32 ? 1 : ((n - 1) >> 5) + 1; }
inline int set_word_count(const unsigned* s) { return int(s[0] & SET_WORDS_MASK); }
inline void set_put_word_count(unsigned* s, int n) { s[0] = (s[0] & ~SET_WORDS_MASK) | unsigned(n); }
inline unsigned set_cached_count(const unsigned* s) { return s[0] >> 16; }
inline void set_put_cached_count(unsigned* s, unsigned c) { s[0] = (s[0] & 0xffffu) | ((c & 0xffffu) << 16); }
inline int set_capacity_bits(const unsigned* s) { return set_word_count(s) * 32; }
inline void set_flag_on(unsigned* s, unsigned f) { s[0] |= f; }
inline void set_flag_off(unsigned* s, unsigned f) { s[0] &= ~f; }
inline unsigned set_flag_test(const unsigned* s, unsigned f) { return s[0] & f; }
inline bool set_has_bit(const unsigned* s, int i) { return (s[set_word_index(i)] >> set_bit_index(i)) & 1u; }
inline void set_bit_on(unsigned* s, int i) { s[set_word_index(i)] |= 1u << set_bit_index(i); }
inline void set_bit_off(unsigned* s, int i) { s[set_word_index(i)] &= ~(1u << set_bit_index(i)); }
inline int cube_input_value(const unsigned* s, int v) { return int((s[set_word_index(2 * v)] >> set_bit_index(2 * v)) & 3u); }
inline void cube_set_input_value(unsigned* s, int v, int value) {
  unsigned& w = s[set_word_index(2 * v)];
  int b = set_bit_index(2 * v);
  w = (w & ~(3u << b)) | (unsigned(value & 3) << b);
}

// ---- allocation ----
word_set set_alloc_empty(int n);
word_set set_alloc_full(int n);
word_set set_alloc_copy(const unsigned* s);
void set_release(word_set s);
word_set cube_alloc();
void cube_release(word_set s);
sf_family* cover_alloc(int n);
void cover_release(sf_family* f);
// A cover of the one full cube of the current layout.
sf_family* full_cover();
// True when the cube holds no minterm (a variable without any part).
bool cube_is_void(const unsigned* c);

// ---- operations ----
word_set set_make_empty(word_set r, int n);
void set_make_empty_inline(word_set r, int n);
word_set set_make_full(word_set r, int n);
void set_make_full_inline(word_set r, int n);
word_set set_assign(word_set r, const unsigned* a);
void set_assign_inline(word_set r, const unsigned* a);
word_set set_intersection(word_set r, const unsigned* a, const unsigned* b);
void set_intersection_inline(word_set r, const unsigned* a, const unsigned* b);
word_set set_union(word_set r, const unsigned* a, const unsigned* b);
void set_union_inline(word_set r, const unsigned* a, const unsigned* b);
word_set set_minus(word_set r, const unsigned* a, const unsigned* b);
void set_minus_inline(word_set r, const unsigned* a, const unsigned* b);
void set_xor_inline(word_set r, const unsigned* a, const unsigned* b);
word_set set_merge_masked(word_set r, const unsigned* a, const unsigned* b, const unsigned* mask);
void set_merge_masked_inline(word_set r, const unsigned* a, const unsigned* b, const unsigned* mask);
word_set set_complement_within(word_set r, const unsigned* a, const unsigned* b);
bool set_intersect_test(word_set r, const unsigned* a, const unsigned* b);

// ---- tests ----
bool set_is_empty(const unsigned* a);
bool set_equal(const unsigned* a, const unsigned* b);
bool set_disjoint(const unsigned* a, const unsigned* b);
bool set_is_subset(const unsigned* a, const unsigned* b);

// ---- counting ----
int word_bit_count(unsigned w);
int set_bit_count(const unsigned* a);
int set_common_count(const unsigned* a, const unsigned* b);
inline int bit_lowest_index(unsigned w) { return w ? std::countr_zero(w) : -1; }
void set_add_weight_counts(const unsigned* a, int* counter, int weight);

// ---- families ----
sf_family* sf_alloc(int capacity, int bits_per_set);
void sf_release(sf_family* f);
void sf_free_list_clear();
sf_family* sf_clone(const sf_family* f);
void sf_copy_into(sf_family* dest, const sf_family* src);
sf_family* sf_join(const sf_family* a, const sf_family* b);
sf_family* sf_append(sf_family* a, sf_family* b);
sf_family* sf_push_set(sf_family* f, const unsigned* s);
void sf_remove_set(sf_family* f, int i);
inline word_set sf_set_at(const sf_family* f, int i) { return f->data + i * f->words_per_set; }
void sf_mark_all_active(sf_family* f);
sf_family* sf_drop_inactive(sf_family* f);
word_set sf_or_all(const sf_family* f);
word_set sf_and_all(const sf_family* f);
int* sf_column_counts(const sf_family* f);
int* sf_column_weights_restricted(const sf_family* f, const unsigned* r);
sf_family* sf_permute_columns(sf_family* f, const int* columns, int n);
int cubelist_length(const cubelist t);
void cubelist_release(cubelist t);

// ---- texts ----
const char* set_to_text(const unsigned* s);
void sf_print_sets(const sf_family* f);
void sf_dump_hex(FILE* file, const sf_family* f);
void set_dump_hex(FILE* file, const unsigned* s);
const char* tri_state_text(int value);
// Labels of the current PLA: of the positive part of input i and of output
// j; nil when there is none.
const char* pla_input_label(int i);
const char* pla_output_label(int j);

// ---- cube format ----
void cube_layout_setup();
void cube_layout_teardown();
void cube_size_define(int n);
void cube_size_for_inputs(int n);
void cube_size_release();

// Ends the run: an internal error of the cover code.
[[noreturn]] void cover_internal_error(const char* text);

// Hands a report text to the message sink. The last text is kept so that
// callers and checks can see what was reported.
void cover_report(const char* text);
const char* cover_last_report();
int cover_report_count();

// Random generator of the cover code (shuffles); reseeded by the reset.
unsigned cover_random();

// Puts every process-wide state of the two-level code back as at load:
// the cube format, the family free list, the report record, the random
// generator, the reduce order flags, the minimiser options and the reduced
// off-set context. A run's package start and every test fixture call it.
void cover_work_state_reset();
