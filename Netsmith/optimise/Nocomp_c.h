#pragma once
// Minimisation without the off-set: per-cube reduced off-sets (ROS) from
// F + D, cached, and the three methods built on them.
#include "optimise/Unate_c.h"

sf_family* minimize_by_method(sf_family* f, const sf_family* d, int method);
sf_family* nocomp_minimize(sf_family* f, const sf_family* d);
sf_family* nocomp_single_pass(sf_family* f, const sf_family* d);
sf_family* dc_simplify(sf_family* f, const sf_family* d);
const sf_family* ros_for_cube(int i, const sf_family* f, const sf_family* fold);
int covers_equivalent_check(const sf_family* f, const sf_family* fold, const sf_family* d);

// The ROS context of one run.
void ros_context_start(const sf_family* f, const sf_family* d);
void ros_context_end();

// Cache figures of the current (or last) context.
struct ros_cache_stats {
  int capacity;
  int entries;
  int computed;
  int hits;
  int replaced;
};
ros_cache_stats ros_cache_statistics();

// Test hook: when set, the verification of the don't-care simplifier
// reports a difference whatever the covers are.
extern int dc_simplify_force_mismatch;
