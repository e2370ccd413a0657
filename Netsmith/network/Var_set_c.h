#pragma once
// Fixed-size bit sets over variable indices: bit i is bit i mod 32 of word
// i div 32.
#include <cstdint>

struct var_set {
  int32_t n_elts;   // bit count
  int32_t n_words;  // n_elts / 32 rounded up
  uint32_t* data;
};

var_set* var_set_create(int32_t n);
var_set* var_set_clone(const var_set* set);
void var_set_free(var_set* set);
void var_set_destroy(var_set* set);  // the same as var_set_free
// a := b OR c; all three must have the same bit count. Returns a.
var_set* var_set_union(var_set* a, const var_set* b, const var_set* c);
int var_set_test(const var_set* set, int32_t i);
void var_set_insert(var_set* set, int32_t i);
void var_set_clear(var_set* set);
int32_t var_set_count(const var_set* set);
bool var_set_intersects(const var_set* a, const var_set* b);
