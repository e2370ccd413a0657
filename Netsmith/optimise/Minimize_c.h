#pragma once
// The heuristic two-level minimiser: main loop, options, cost, sparse step.
#include "optimise/Unate_c.h"

struct minimiser_options_record {
  unsigned char opt_repeat_sparse;
  unsigned char opt_skip_sparse;
  unsigned char opt_simplify_first;
  unsigned char opt_essentials;
  unsigned char opt_single_pass;
  unsigned char opt_unwrap;
  unsigned char opt_random_order;
  unsigned char opt_strong_gasp;
};

extern minimiser_options_record minimiser_options;

void minimiser_options_default();
// Options as at load (the defaults, opt_skip_sparse 0).
void minimiser_options_reset();

struct cover_cost_record {
  int cubes;
  int inputs;
  int outputs;
  int mv;
  int total;
  int primes;
};

int cover_cost(const sf_family* f, cover_cost_record* cost);
// True when a is cheaper than b: fewer cubes, or as many and a lower total.
bool cover_cost_better(const cover_cost_record& a, const cover_cost_record& b);

sf_family* minimize(sf_family* f, const sf_family* d, const sf_family* r);
// The start of every minimiser's loop: F simplified with opt_simplify_first,
// unwrapped when opt_unwrap asks for it, every prime flag cleared. F is
// consumed.
sf_family* minimiser_prologue(sf_family* f);
sf_family* cover_make_sparse(sf_family* f, const sf_family* d, const sf_family* r);
sf_family* cover_reduce_parts(sf_family* f, const sf_family* d);
// Reports, shows the "Death" box and ends the run with exit code 1.
[[noreturn]] void minimiser_fatal(const char* text);

// Expansion used by the sparse step: the plain one against R, or another
// (the minimiser without off-set passes its own).
typedef sf_family* (*sparse_expand_fn)(sf_family* f, const sf_family* r, int restrict_parts);
sf_family* cover_make_sparse_with(sf_family* f, const sf_family* d, const sf_family* r, sparse_expand_fn expand);
