#pragma once
// Moving functions between nodes and fanin arrays.
#include <cstdint>

#include "network/Nodeutil_c.h"

// A new free-standing node owning the cover and the fanin array.
node_record* node_from_cover(sf_family* cover, node_record** fanins, int32_t count);
// Replaces the node's fanins and function, taking ownership of both.
void node_put_function(node_record* node, node_record** fanins, int32_t count, sf_family* cover);

// Orders of fanins; both arguments point at node_record* entries.
int compare_nodes_by_id(const void* a, const void* b);
// A node without a long name first gets a generated one.
int compare_nodes_by_name(const void* a, const void* b);

// The fanins of all count nodes, sorted by compare, each kept once. The new
// array (mem_release) goes to *out; the result is its length.
int32_t merge_fanin_arrays(node_record* const* nodes, int32_t count, node_record*** out,
                           int (*compare)(const void*, const void*));
// The id-sorted union of both fanin arrays and both covers re-expressed on it.
void node_unify_fanins(node_record* a, node_record* b, node_record*** fanins, int32_t* count, sf_family** cover_a,
                       sf_family** cover_b);
void node_unify_fanins_by_name(node_record* a, node_record* b, node_record*** fanins, int32_t* count,
                               sf_family** cover_a, sf_family** cover_b);
// New cover of the node's function over the array; positions the node does
// not use are free.
sf_family* node_cover_on_fanins(node_record* node, node_record* const* fanins, int32_t count);
sf_family* node_cover_on_fanins_by_name(node_record* node, node_record* const* fanins, int32_t count);
// New cover of 2*count bits: old position i goes to map[i] (-1 drops it).
// With merge set, literals meeting in one position combine and cubes that
// became empty are dropped.
sf_family* do_sf_permute(const sf_family* cover, const int32_t* map, int32_t count, bool merge);

bool node_has_duplicate_fanins(node_record* node);
void node_remove_duplicate_fanins(node_record* node);
void node_minimum_base(node_record* node);
// Brings a node whose fanins repeat or whose cover leaves a fanin unused to
// minimum base, the repeats merged, whatever its flags say. True when it
// changed the node.
bool node_ensure_minimum_base(node_record* node);
// Moves other's function into node and frees other.
void node_replace(node_record* node, node_record* other);
bool node_fanins_include(const node_record* a, const node_record* b);
