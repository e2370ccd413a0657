#pragma once
// Pairwise cube relations, the orders of sort lists and the family
// clean-ups built on them (containment, unions, merges, unravelling).
#include "optimise/Cube_set_c.h"

// ---- relations ----
bool cube_full_with(const unsigned* p, const unsigned* cof);
bool cubes_intersect(const unsigned* a, const unsigned* b);
int cube_distance_capped(const unsigned* a, const unsigned* b);
int cube_distance(const unsigned* a, const unsigned* b);
word_set cube_force_lower(word_set xl, const unsigned* a, const unsigned* b);
word_set cube_consensus(word_set r, const unsigned* a, const unsigned* b);
int cube_single_active_var(const unsigned* a);
bool cubes_share_active_var(const unsigned* a, const unsigned* b, const unsigned* cof);
int cube_var_common(const unsigned* a, const unsigned* b, int v);

// ---- comparators: both arguments point at sort-list entries (word_set*) ----
typedef int (*set_compare)(const void*, const void*);
int cmp_size_desc(const void* a, const void* b);
int cmp_size_asc(const void* a, const void* b);
int cmp_lex_desc(const void* a, const void* b);
int cmp_outside_mask(const void* a, const void* b);
int cmp_size_desc_nil_last(const void* a, const void* b);
int cmp_reversed_complement(const void* a, const void* b);
unsigned word_bit_reverse(unsigned w);

// Sorts n list entries in place with the comparator.
void set_list_sort(word_set* list, int n, set_compare compare);

// ---- family cleaning ----
word_set* sf_sort(const sf_family* f, set_compare compare);
word_set* sf_to_list(const sf_family* f);
sf_family* sf_from_list(word_set* list, int n, int bits);
sf_family* sf_contain(sf_family* f);
sf_family* sf_contain_reverse(sf_family* f);
sf_family* sf_drop_duplicates(sf_family* f);
sf_family* sf_union_minimal(sf_family* a, sf_family* b);
sf_family* sf_merge_outside_mask(sf_family* f, const unsigned* mask);
sf_family* sf_merge_on_var(sf_family* f, int v);
sf_family* sf_sort_lex(sf_family* f);
sf_family* sf_sort_by_column_weight(sf_family* f, set_compare compare);
sf_family* sf_sort_for_reduce(sf_family* f);
sf_family* sf_shuffle(sf_family* f);
sf_family* sf_unravel(sf_family* f, int first);
