#pragma once
// Helpers that several minimiser units share; not part of any unit's
// interface. Everything works on the current cube layout.
#include <cstddef>

#include "frame/MemManage.h"
#include "optimise/Cube_order_c.h"

// A cube list with room for n cubes and a fresh cofactor cube; close it
// with the number of cubes put in.
inline cubelist cubelist_new(int n) {
  cubelist t = static_cast<cubelist>(mem_alloc_array(std::size_t(n) + 3, sizeof(word_set)));
  t[0] = cube_alloc();
  return t;
}

inline void cubelist_close(cubelist t, int n) {
  t[n + 2] = nullptr;
  t[1] = reinterpret_cast<word_set>(t + n + 3);
}

// Variable v of a and b have a part in common.
inline bool var_meets(const unsigned* a, const unsigned* b, int v) {
  const cube_layout_record& lay = cube_layout;
  const unsigned* m = lay.var_mask[v];
  for (int w = lay.first_word[v]; w <= lay.last_word[v]; w++)
    if (a[w] & b[w] & m[w]) return true;
  return false;
}

// Variable v of p holds every part / no part.
inline bool var_full(const unsigned* p, int v) {
  const cube_layout_record& lay = cube_layout;
  const unsigned* m = lay.var_mask[v];
  for (int w = lay.first_word[v]; w <= lay.last_word[v]; w++)
    if (m[w] & ~p[w]) return false;
  return true;
}

inline bool var_empty(const unsigned* p, int v) {
  const cube_layout_record& lay = cube_layout;
  const unsigned* m = lay.var_mask[v];
  for (int w = lay.first_word[v]; w <= lay.last_word[v]; w++)
    if (m[w] & p[w]) return false;
  return true;
}

// p keeps, in variable v, only the parts that r holds too.
inline void var_keep_only(word_set p, const unsigned* r, int v) {
  const cube_layout_record& lay = cube_layout;
  const unsigned* m = lay.var_mask[v];
  for (int w = lay.first_word[v]; w <= lay.last_word[v]; w++) p[w] &= ~m[w] | r[w];
}

// Every cube of f ANDed with c; the cubes left without minterms go, the
// others keep their order. f is changed in place and returned.
inline sf_family* cover_narrow_to_cube(sf_family* f, const unsigned* c) {
  int kept = 0;
  for (int i = 0; i < f->count; i++) {
    word_set p = sf_set_at(f, i);
    set_intersection_inline(p, p, c);
    if (cube_is_void(p)) continue;
    if (kept != i) set_assign_inline(sf_set_at(f, kept), p);
    kept++;
  }
  f->count = kept;
  return f;
}
