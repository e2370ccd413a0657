#pragma once
// Prime generation, exact two-level minimisation and the minimum set
// covering solver.
#include "frame/Sparse.h"
#include "optimise/Unate_c.h"

// Statistics of the last sm_minimum_cover call.
struct min_cover_stats {
  int nodes;
  int max_depth;
  int components;
  int gimpel;
  int gimpel_depth;
  int no_branching;
  int lower_bound;
};
extern min_cover_stats min_cover_statistics;

sf_family* exact_minimize_cubes(const sf_family* f, const sf_family* d, const sf_family* r, int exact);
sf_family* exact_minimize_lits(const sf_family* f, const sf_family* d, const sf_family* r, int exact);
sf_family* primes_by_consensus(cubelist t);
sm_row* sm_minimum_cover(const sparse_matrix* a, const int* weights, int heuristic, int level);
sf_family* unate_all_minimal_covers(const sf_family* t);
sf_family* unate_intersect(sf_family* a, sf_family* b, int largest_only);
int table_row_dominance(sparse_matrix* a);
int table_col_dominance(sparse_matrix* a, const int* weights);
