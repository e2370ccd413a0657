#pragma once
// Don't-care nodes for node simplification: satisfiability don't cares of
// neighbouring nodes, local observability don't cares, external don't cares,
// and the filters that keep only the cubes that can help a node. Every
// result is a new free-standing node over nodes of the network; the caller
// frees it.
#include <cstdint>

struct hash_table;
struct network_record;
struct node_record;

constexpr int32_t DC_ALL_LEVELS = 1 << 30;

// Levels of the fanin/fanout subset; the simplify commands set them.
extern int32_t dc_fanin_levels;   // 1 at load
extern int32_t dc_fanout_levels;  // 0 at load

// Don't-care kinds.
enum : int {
  DC_NONE = 0,
  DC_FANIN = 1,    // dc_fanin_fanout_subset with the level globals
  DC_FANOUT = 2,   // node_local_odc
  DC_INOUT = 3,    // DC_FANIN or DC_FANOUT
  DC_ALL = 4,      // the subset over all levels both ways, or node_local_odc
  DC_SUPPORT = 5,  // dc_support_subset
  DC_LEVEL = 6,    // dc_ordered_subset with a level table
};

// Filter kinds of dc_filter.
enum : int {
  DC_FILTER_NONE = 0,
  DC_FILTER_EXACT = 1,
  DC_FILTER_DISJOINT_SUPPORT = 2,
  DC_FILTER_SIZE = 3,
  DC_FILTER_OUTSIDE_DISTANCE = 4,
  DC_FILTER_CUBE_DISTANCE = 5,
  DC_FILTER_ALL = 7,
};

// node XOR its own positive literal: the input combinations that the node's
// fanins and the node itself can never show together.
node_record* node_sdc(node_record* node);
// The AND over the fanouts of the equivalence of their two cofactors by the
// node; constant 0 when a fanout is a primary output.
node_record* node_local_odc(node_record* node);
// OR of node_sdc over the internal nodes of the transitive fanin up to
// fanin_levels and their transitive fanouts up to fanout_levels outside
// the node's own transitive fanout.
node_record* dc_fanin_fanout_subset(node_record* node, int32_t fanin_levels, int32_t fanout_levels);
// OR of node_sdc over the nodes computed from the node's fanins alone,
// smallest first, within the size bounds.
node_record* dc_support_subset(node_record* node);
// The same candidates in their own order, only those of a lower level than
// the node (levels: node_level_table).
node_record* dc_ordered_subset(node_record* node, hash_table* levels);
// The don't-care node of a kind; levels is needed by DC_LEVEL only.
node_record* dc_of_kind(node_record* node, int kind, hash_table* levels);

// The cubes of dc that can help the node, by filter kind. dc is consumed
// (a constant dc comes back as it is).
node_record* dc_filter(node_record* node, node_record* dc, int kind);
// dc without its cubes of more than limit literals outside the node's
// fanins; dc is consumed.
node_record* dc_limit_outside(node_record* dc, node_record* node, int32_t limit);
// dc reduced to minimum base and without its cubes of more than limit
// literals outside the product of the table's nodes (cut short past 300
// fanins or cap x fanins > 1500) and the fanins of extra; dc is consumed.
node_record* dc_limit_to_cube(node_record* dc, node_record* const* table, int32_t count, int32_t limit, int32_t cap,
                              node_record* extra);

// Global functions of the nodes of the network's external don't-care
// network over the network's primary inputs; held until exdc_globals_free.
void exdc_globals_build(network_record* network);
// A copy of the global don't-care function of the don't-care output paired
// with the output in io_map (network_exdc_io_map); constant 0 when none.
node_record* exdc_for_output(node_record* output, hash_table* io_map);
void exdc_globals_free(network_record* network);
