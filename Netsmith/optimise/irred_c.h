#pragma once
// Irredundant cover, essential cubes, reduction and the gasp steps.
#include <functional>

#include "frame/Sparse.h"
#include "optimise/Unate_c.h"

sf_family* irredundant(sf_family* f, const sf_family* d);
void mark_irredundant(sf_family* f, const sf_family* d);
void irredundant_split(sf_family* f, const sf_family* d, sf_family** e, sf_family** rt, sf_family** rp);
sparse_matrix* irredundant_table(const sf_family* d, sf_family* e, sf_family* rp);
sf_family* essential(sf_family** f, sf_family** d);
sf_family* reduce(sf_family* f, const sf_family* d);
// How a caller's containing-cube recursion differs from the reduction's own:
// the minimiser without off-set prunes long lists and halves in integers.
struct containing_variant {
  void (*prune)(cubelist t, int depth) = nullptr;
  bool integer_half = false;
};
word_set cube_reduce(const cubelist t, const unsigned* c, const containing_variant& variant = {});
sf_family* reduce_gasp(const sf_family* f, const sf_family* d);
sf_family* last_gasp(sf_family* f, const sf_family* d, const sf_family* r);
sf_family* strong_gasp(sf_family* f, const sf_family* d, const sf_family* r);

// The gasp expansion of cube i of the reduced cover g (f unreduced): new
// cubes go to g1.
void gasp_expand_cube(sf_family* g, int i, const sf_family* f, const sf_family* d, const sf_family* r, sf_family* g1);
// All primes of the cubes of g, each against the off-set offset_of(i).
sf_family* gasp_all_primes(const sf_family* g, const std::function<const sf_family*(int)>& offset_of);

// Smallest cube containing the complement of a cube list.
word_set containing_cube(cubelist t);
// Drops the cubes without minterms in place; returns f.
sf_family* drop_void_cubes(sf_family* f);
// A copy of f without its void cubes, or nil when it has none.
sf_family* cover_without_void(const sf_family* f);
// Cubes without minterms add nothing to a function: a minimiser runs on F
// and D without them, so that every step's picture of the cover holds.
// F is consumed.
template <class Minimiser>
sf_family* minimise_without_void(sf_family* f, const sf_family* d, Minimiser run) {
  f = drop_void_cubes(f);
  sf_family* clean = cover_without_void(d);
  sf_family* g = run(f, clean ? clean : d);
  if (clean) sf_release(clean);
  return g;
}

// The reduce step's alternating order: returns the current flag and flips it.
int reduce_order_flip();
void reduce_order_reset();
// The same for the reduce step of the minimiser without off-set.
int nocomp_reduce_order_flip();
