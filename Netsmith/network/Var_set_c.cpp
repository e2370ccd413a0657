/*
 * Keeps a set of small integers as packed bits, so that union and intersection tests work on a
 * whole word at a time. A set has a fixed bit count from creation on and is changed in place.
 * Operations on several sets need equal bit counts, since they walk the word arrays in step.
 */
#include "network/Var_set_c.h"

#include "frame/ErrorMsg_c.h"
#include "frame/MemManage.h"

var_set* var_set_create(int32_t n) {
  if (n < 0) n = 0;
  auto* set = static_cast<var_set*>(mem_alloc_array(1, sizeof(var_set)));
  set->n_elts = n;
  // 33 bits give (33 + 31) / 32 = 2 words, 32 give 1 and 0 give 0, in which case one word is still
  // allocated.
  set->n_words = (n + 31) / 32;
  set->data = static_cast<uint32_t*>(mem_alloc_array(set->n_words > 0 ? set->n_words : 1, sizeof(uint32_t)));
  return set;
}

var_set* var_set_clone(const var_set* set) {
  var_set* copy = var_set_create(set->n_elts);
  for (int32_t w = 0; w < set->n_words; ++w) copy->data[w] = set->data[w];
  return copy;
}

void var_set_free(var_set* set) {
  if (!set) return;
  mem_release(set->data);
  mem_release(set);
}

void var_set_destroy(var_set* set) { var_set_free(set); }

var_set* var_set_union(var_set* a, const var_set* b, const var_set* c) {
  Assert(a->n_elts == b->n_elts && b->n_elts == c->n_elts, "Var_set_c", __LINE__);
  for (int32_t w = 0; w < a->n_words; ++w) a->data[w] = b->data[w] | c->data[w];
  return a;
}

int var_set_test(const var_set* set, int32_t i) {
  Assert(i >= 0 && i < set->n_elts, "Var_set_c", __LINE__);
  return (set->data[i / 32] >> (i % 32)) & 1u;
}

void var_set_insert(var_set* set, int32_t i) {
  Assert(i >= 0 && i < set->n_elts, "Var_set_c", __LINE__);
  // Bit 40 lands in word 1, bit 8. The range check keeps the spare bits of the last word clear,
  // which var_set_count needs because it counts whole words.
  set->data[i / 32] |= uint32_t(1) << (i % 32);
}

void var_set_clear(var_set* set) {
  for (int32_t w = 0; w < set->n_words; ++w) set->data[w] = 0;
}

int32_t var_set_count(const var_set* set) {
  static int byte_bits[256];
  static bool built = false;
  if (!built) {
    // Entry b / 2 is filled in before b, so for 6 the sum is 0 + byte_bits[3] = 2.
    for (int b = 0; b < 256; ++b) byte_bits[b] = (b & 1) + byte_bits[b / 2];
    built = true;
  }
  int32_t count = 0;
  for (int32_t w = 0; w < set->n_words; ++w)
    for (uint32_t word = set->data[w]; word; word >>= 8) count += byte_bits[word & 0xff];
  return count;
}

bool var_set_intersects(const var_set* a, const var_set* b) {
  Assert(a->n_elts == b->n_elts, "Var_set_c", __LINE__);
  for (int32_t w = 0; w < a->n_words; ++w)
    if (a->data[w] & b->data[w]) return true;
  return false;
}
