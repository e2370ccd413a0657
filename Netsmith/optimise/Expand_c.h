#pragma once
// Expansion of on-set cubes into primes against an off-set.
#include <functional>

#include "optimise/Unate_c.h"

sf_family* cover_expand(sf_family* f, const sf_family* r, int restrict_parts);
// Expands the cubes of f in their order, each against the off-set offset_of
// gives for its index.
sf_family* cover_expand_ordered(sf_family* f, int restrict_parts,
                                const std::function<const sf_family*(int)>& offset_of);
void cover_expand_cube(sf_family* bb, sf_family* cc, word_set raise, word_set freeset, word_set overexpanded,
                       word_set super_cube, const unsigned* init_lower, int* num_covered, word_set c);
void expand_lower_essential(sf_family* bb, sf_family* cc, word_set raise, word_set freeset);
void expand_raise_free(sf_family* bb, word_set raise, word_set freeset);
void expand_drop_unreachable(sf_family* bb, sf_family* cc, word_set raise, word_set freeset);
int expand_most_frequent_part(const sf_family* cc, const unsigned* freeset);
void expand_select_feasible(sf_family* bb, sf_family* cc, word_set raise, word_set freeset, word_set super_cube,
                            int* num_covered);
int expand_feasibly_covered(sf_family* bb, const unsigned* p, const unsigned* raise, word_set lower);
void expand_cover_blocking(sf_family* bb, word_set raise, word_set freeset);
word_set family_minimum_column_cover(const sf_family* b);
