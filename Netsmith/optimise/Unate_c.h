#pragma once
// Cube lists, cofactors, column statistics and the unate recursions:
// tautology, complement, simplification and intersection of covers.
#include "optimise/Cube_order_c.h"

// Results of the early-exit tests.
constexpr int UNATE_FALSE = 0;
constexpr int UNATE_TRUE = 1;
constexpr int UNATE_MAYBE = 2;

// Lifting modes of the merge.
constexpr int LIFT_CUBE = 0;
constexpr int LIFT_ONSET = 1;
constexpr int LIFT_ONSET_FORCED = 2;

cubelist cubelist_from_cover(const sf_family* f);
cubelist cubelist_from_two_covers(const sf_family* f, const sf_family* d);
cubelist cubelist_from_three_covers(const sf_family* f, const sf_family* d, const sf_family* r);
sf_family* cover_from_cubelist(const cubelist t);
cubelist cubelist_cofactor(const cubelist t, const unsigned* c);
cubelist cubelist_cofactor_var(const cubelist t, const unsigned* c, int v);
void cubelist_count_columns(const cubelist t);
void cubelist_split_select(const cubelist t, word_set cl, word_set cr);
int cubelist_split_component(const cubelist t, cubelist* a, cubelist* b);

// Keeps the listed cubes p for which keep(p) holds, in order.
template <class Keep>
void cubelist_filter(cubelist t, Keep keep) {
  word_set* out = t + 2;
  for (word_set* p = t + 2; *p; p++)
    if (keep(*p)) *out++ = *p;
  *out++ = nullptr;
  t[1] = reinterpret_cast<word_set>(out);
}

// Ceiling of a list: cof or all listed cubes (into r).
word_set cubelist_ceiling(word_set r, const cubelist t);

int tautology(cubelist t);
int cubelist_covers_cube(const cubelist t, const unsigned* c);
sf_family* complement(cubelist t);
sf_family* cover_simplify(cubelist t);
sf_family* cover_intersect(const sf_family* a, const sf_family* b);
sf_family* cube_complement_cover(const unsigned* c);
int abs_select_restricted(const sf_family* m, const unsigned* r);

sf_family* compl_merge(const cubelist t, sf_family* l, sf_family* r, const unsigned* cl, const unsigned* cr, int v,
                       int mode);
// The unate-matrix complement of an all-unate list (statistics counted).
sf_family* unate_leaf_complement(const cubelist t);
// Complement of a unate matrix (rows of column numbers).
sf_family* unate_matrix_complement(sf_family* m);
// When a list's ceiling is not the full cube, its result lies inside the
// ceiling: solves the list with the parts outside the ceiling freed and
// narrows every result cube to the ceiling. Nil when the ceiling is full.
sf_family* cover_under_ceiling(cubelist t, sf_family* (*solve)(cubelist));
