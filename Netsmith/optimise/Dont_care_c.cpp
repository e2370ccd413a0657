/*
 * Computes don't-care functions for a node and cuts them down to a usable size. dc_of_kind picks
 * the source: satisfiability don't cares of nearby nodes, built by node_sdc and ORed together, or
 * the observability don't care from the node's fanouts. dc_filter and the dc_limit functions load
 * such a function into a sparse matrix, delete rows and rebuild a node from the rest; they consume
 * the function passed in, so callers go on with the returned node. Separately, the exdc functions
 * keep a shared map of external don't cares over the network's inputs, which must be built before
 * exdc_for_output can find anything.
 */
#include "optimise/Dont_care_c.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "frame/DynArray.h"
#include "frame/LIST.h"
#include "frame/MessageSink.h"
#include "frame/ST.h"
#include "frame/Sparse.h"
#include "frame/syTermination.h"
#include "network/Cofactor_c.h"
#include "network/DFS_c.h"
#include "network/Network_util_c.h"
#include "network/Node_func_c.h"
#include "network/fan_c.h"
#include "network/nodemisc_c.h"
#include "optimise/Cube_set_c.h"
#include "optimise/Node_order_c.h"

// Depths for DC_FANIN and DC_INOUT in dc_of_kind. With fanout levels at 0, just the transitive
// fanin contributes.
int32_t dc_fanin_levels = 1;
int32_t dc_fanout_levels = 0;

namespace {

// ---- small node helpers ----

bool is_internal(const node_record* node) { return node->type == NODE_INTERNAL; }

bool is_constant_zero(const node_record* node) { return node->function && node->function->count == 0; }

// acc OR term; both consumed.
node_record* or_into(node_record* acc, node_record* term) {
  node_record* sum = node_or(acc, term);
  node_free(acc);
  node_free(term);
  return sum;
}

// Frees the array, so a call can take the result of a network search directly.
std::vector<node_record*> to_vector(dyn_array* array) {
  std::vector<node_record*> nodes;
  for (int32_t i = 0; i < array_count(array); ++i) nodes.push_back(dfs_node_at(array, i));
  array_free(array);
  return nodes;
}

// ---- the don't-care matrix ----

// Rows 0..node_rows-1 are the node's cubes, the rows after them the cubes of
// the don't-care node; columns 0..support-1 are the node's fanins, the
// don't-care node's other fanins follow in order of first appearance. An
// element's word is 0 for a complemented and 1 for a positive literal.
struct dc_matrix {
  // The struct owns the matrix and frees it in the destructor, which is why copying is disabled.
  sparse_matrix* matrix = sm_matrix_new();
  int32_t node_rows = 0;
  int32_t support = 0;
  std::vector<node_record*> column_node;

  dc_matrix() = default;
  dc_matrix(const dc_matrix&) = delete;
  dc_matrix& operator=(const dc_matrix&) = delete;
  ~dc_matrix() { sm_matrix_free(matrix); }

  bool is_node_row(const sm_row* row) const { return row->row_num < node_rows; }
  bool outside(const sparse_element* e) const { return e->col_num >= support; }
};

// A position with value 3 leaves no element, so a cube with no literals gets no row. Any value
// besides 1, 2 and 3 ends the run.
void insert_literal(dc_matrix& dm, int32_t row, int32_t column, int value) {
  if (value == 3) return;
  if (value != 1 && value != 2) {
    sink_fail("bad literal");
    terminate_run(1);
  }
  sm_element_set_data(sm_matrix_insert(dm.matrix, row, column), reinterpret_cast<void*>(intptr_t(value == 2 ? 1 : 0)));
}

// The columns vector maps a fanin position of the node to its matrix column, which lets two nodes
// with different fanin orders share one matrix.
void add_cover_rows(dc_matrix& dm, const node_record* node, int32_t first_row, const std::vector<int32_t>& columns) {
  for (int32_t c = 0; c < node->function->count; ++c) {
    const unsigned* cube = sf_set_at(node->function, c);
    for (int32_t i = 0; i < node->fanin_count; ++i) insert_literal(dm, first_row + c, columns[i], cube_input_value(cube, i));
  }
}

// The matrix of the node's cubes (none when node is nil) over the support,
// then the cubes of dc.
void build_matrix(dc_matrix& dm, const node_record* node, const std::vector<node_record*>& support, const node_record* dc) {
  // Example: with support a, b and don't-care fanins b, x, the column nodes become a, b, x and the
  // don't-care positions map to columns 1 and 2. Its cube b'x then has word 0 in column 1 and word
  // 1 in column 2.
  dm.support = int32_t(support.size());
  dm.column_node = support;
  std::unordered_map<const node_record*, int32_t> column_of;
  for (int32_t i = 0; i < dm.support; ++i) column_of.emplace(support[i], i);
  if (node) {
    std::vector<int32_t> columns(support.size());
    for (int32_t i = 0; i < dm.support; ++i) columns[i] = i;
    add_cover_rows(dm, node, 0, columns);
    // This has to be set before the don't-care rows are added, since they are numbered from here
    // on. Without a node it stays 0 and every row counts as a don't-care row.
    dm.node_rows = node->function->count;
  }
  std::vector<int32_t> columns;
  for (int32_t i = 0; i < dc->fanin_count; ++i) {
    auto [at, added] = column_of.emplace(dc->fanin[i], int32_t(dm.column_node.size()));
    if (added) dm.column_node.push_back(dc->fanin[i]);
    columns.push_back(at->second);
  }
  add_cover_rows(dm, dc, dm.node_rows, columns);
}

// A node from the don't-care rows: the columns that still hold elements
// become its fanins in column order.
node_record* rebuild_dont_care(const dc_matrix& dm) {
  std::vector<node_record*> fanins;
  std::unordered_map<int32_t, int32_t> position;
  // Columns held just by node rows are taken too; the cubes below have value 3 there.
  for (sparse_col* col = dm.matrix->first_col; col; col = col->next_col) {
    position[col->col_num] = int32_t(fanins.size());
    fanins.push_back(dm.column_node[col->col_num]);
  }
  const int32_t count = int32_t(fanins.size());
  if (count == 0) return node_constant(0);  // no element: no row either
  sf_family* cover = sf_alloc(std::max(1, dm.matrix->nrows), 2 * count);
  word_set cube = set_alloc_empty(2 * count);
  for (sm_row* row = dm.matrix->first_row; row; row = row->next_row) {
    if (dm.is_node_row(row)) continue;
    // The cube is reused for each row, so every position goes back to 3 before the row's literals
    // are written.
    for (int32_t i = 0; i < count; ++i) cube_set_input_value(cube, i, 3);
    for (sparse_element* e = row->first_col; e; e = e->next_col) {
      intptr_t data = reinterpret_cast<intptr_t>(sm_element_data(e));
      if (data != 0 && data != 1) {
        sink_fail("bad sm_element_data");
        terminate_run(1);
      }
      cube_set_input_value(cube, position[e->col_num], data ? 2 : 1);
    }
    cover = sf_push_set(cover, cube);
  }
  set_release(cube);
  return node_from_cover(cover, fanin_array_copy(fanins.data(), count), count);
}

template <class Doomed>
void delete_dont_care_rows(dc_matrix& dm, Doomed doomed) {
  // The doomed rows are collected first and deleted afterwards. That keeps the walk over next_row
  // valid, and each row is judged against the matrix as it was before the first deletion.
  std::vector<int32_t> rows;
  for (sm_row* row = dm.matrix->first_row; row; row = row->next_row)
    if (!dm.is_node_row(row) && doomed(row)) rows.push_back(row->row_num);
  for (int32_t row : rows) sm_matrix_delete_row(dm.matrix, row);
}

int32_t outside_count(const dc_matrix& dm, const sm_row* row) {
  int32_t count = 0;
  for (sparse_element* e = row->first_col; e; e = e->next_col) count += dm.outside(e) ? 1 : 0;
  return count;
}

// Marks the rows reachable from the node's rows through columns other than
// the excluded one and deletes the don't-care rows that are not.
void keep_reachable(dc_matrix& dm, int32_t excluded) {
  for (sm_row* row = dm.matrix->first_row; row; row = row->next_row) row->flag = 0;
  // Flagging the excluded column in advance makes the walk treat it as already used, so it never
  // leads to another row.
  for (sparse_col* col = dm.matrix->first_col; col; col = col->next_col) col->flag = col->col_num == excluded;
  std::vector<sm_row*> queue;
  // Node rows have the lowest numbers, so the loop can stop at the first don't-care row.
  for (sm_row* row = dm.matrix->first_row; row && dm.is_node_row(row); row = row->next_row) {
    row->flag = 1;
    queue.push_back(row);
  }
  while (!queue.empty()) {
    sm_row* row = queue.back();
    queue.pop_back();
    for (sparse_element* e = row->first_col; e; e = e->next_col) {
      sparse_col* col = sm_matrix_col(dm.matrix, e->col_num);
      if (col->flag) continue;
      col->flag = 1;
      for (sparse_element* r = col->first_row; r; r = r->next_row) {
        sm_row* reached = sm_matrix_row(dm.matrix, r->row_num);
        if (reached->flag) continue;
        reached->flag = 1;
        queue.push_back(reached);
      }
    }
  }
  delete_dont_care_rows(dm, [](const sm_row* row) { return !row->flag; });
}

// Takes the longest column not yet taken, in turn, until every column was.
void exact_filter(dc_matrix& dm) {
  std::vector<bool> taken(dm.column_node.size());
  for (;;) {
    sparse_col* pick = nullptr;
    // The longest column is looked up again in each round because deletions shorten columns. On
    // equal length the lowest column number wins.
    for (sparse_col* col = dm.matrix->first_col; col; col = col->next_col)
      if (!taken[col->col_num] && (!pick || col->length > pick->length)) pick = col;
    if (!pick) return;
    taken[pick->col_num] = true;
    keep_reachable(dm, pick->col_num);
  }
}

// A column holds a node row when its first element (rows ascend) is one.
bool column_has_node_row(const dc_matrix& dm, int32_t column) {
  sparse_col* col = sm_matrix_col(dm.matrix, column);
  return col && col->first_row->row_num < dm.node_rows;
}

// Drops the don't-care rows that share no column with a cube of the node.
void disjoint_support_filter(dc_matrix& dm) {
  delete_dont_care_rows(dm, [&](const sm_row* row) {
    for (sparse_element* e = row->first_col; e; e = e->next_col)
      if (column_has_node_row(dm, e->col_num)) return false;
    return true;
  });
}

// Drops rows of four or more literals if at least one lies outside the support: abcx goes, while
// abx and the all-inside abcd stay.
void size_filter(dc_matrix& dm) {
  delete_dont_care_rows(dm, [&](const sm_row* row) { return row->length > 3 && outside_count(dm, row) > 0; });
}

void outside_distance_filter(dc_matrix& dm) {
  delete_dont_care_rows(dm, [&](const sm_row* row) { return outside_count(dm, row) > 2; });
}

// Literals of dc_row that conflict with node_row in a shared column, plus
// its literals outside the node's fanins.
int32_t cube_distance(const dc_matrix& dm, const sm_row* dc_row, const sm_row* node_row) {
  int32_t distance = 0;
  // This pointer moves only forward, since both rows list their columns in ascending order.
  // Outside columns come after the support, so skipping them loses no match.
  const sparse_element* n = node_row->first_col;
  for (const sparse_element* d = dc_row->first_col; d; d = d->next_col) {
    if (dm.outside(d)) {
      ++distance;
      continue;
    }
    while (n && n->col_num < d->col_num) n = n->next_col;
    if (n && n->col_num == d->col_num && sm_element_data(n) != sm_element_data(d)) ++distance;
  }
  return distance;
}

// One node cube within distance 2 is enough to keep a row. If the node has no rows, every
// don't-care row goes.
void cube_distance_filter(dc_matrix& dm) {
  delete_dont_care_rows(dm, [&](const sm_row* row) {
    for (sm_row* node_row = dm.matrix->first_row; node_row && dm.is_node_row(node_row); node_row = node_row->next_row)
      if (cube_distance(dm, row, node_row) <= 2) return false;
    return true;
  });
}

void apply_filter(dc_matrix& dm, int kind) {
  // The exact filter runs for every kind and the chosen one then works on what it leaves. An
  // unknown kind gets the exact filter alone.
  exact_filter(dm);
  switch (kind) {
    case DC_FILTER_DISJOINT_SUPPORT: disjoint_support_filter(dm); break;
    case DC_FILTER_SIZE: size_filter(dm); break;
    case DC_FILTER_OUTSIDE_DISTANCE: outside_distance_filter(dm); break;
    case DC_FILTER_CUBE_DISTANCE: cube_distance_filter(dm); break;
    case DC_FILTER_ALL:
      disjoint_support_filter(dm);
      size_filter(dm);
      break;
    default: break;
  }
}

std::vector<node_record*> fanins_of(const node_record* node) {
  return std::vector<node_record*>(node->fanin, node->fanin + node->fanin_count);
}

// dc without its rows of more than limit literals outside the support.
node_record* limit_outside_support(node_record* dc, const std::vector<node_record*>& support, int32_t limit) {
  dc_matrix dm;
  build_matrix(dm, nullptr, support, dc);
  delete_dont_care_rows(dm, [&](const sm_row* row) { return outside_count(dm, row) > limit; });
  node_free(dc);
  return rebuild_dont_care(dm);
}

// ---- subsets of satisfiability don't cares ----

// The fanins of the node and the internal nodes of their transitive fanouts,
// each once, in that order; accepted are those (the node aside) whose every
// fanin is a fanin of the node or accepted.
std::vector<node_record*> accepted_candidates(node_record* node) {
  std::vector<node_record*> candidates = fanins_of(node);
  std::unordered_set<const node_record*> seen(candidates.begin(), candidates.end());
  for (int32_t i = 0; i < node->fanin_count; ++i)
    for (node_record* reached : to_vector(network_tfo(node->fanin[i], DC_ALL_LEVELS)))
      if (is_internal(reached) && seen.insert(reached).second) candidates.push_back(reached);
  // Transitive fanouts list a node before its fanins: repeat to a fixpoint.
  std::unordered_set<const node_record*> fanins(node->fanin, node->fanin + node->fanin_count), accepted;
  // Example: the node has fanins a and b, and h=ga comes before g=ab. The first round refuses h
  // and accepts g, the second accepts h, and the third changes nothing and ends the loop.
  for (bool grew = true; grew;) {
    grew = false;
    for (node_record* candidate : candidates) {
      if (candidate == node || accepted.count(candidate)) continue;
      bool ok = true;
      for (int32_t k = 0; ok && k < candidate->fanin_count; ++k)
        ok = fanins.count(candidate->fanin[k]) || accepted.count(candidate->fanin[k]);
      if (ok) grew = accepted.insert(candidate).second;
    }
  }
  // The result follows the candidate order and not the set's, so it does not depend on hashing.
  std::vector<node_record*> result;
  for (node_record* candidate : candidates)
    if (accepted.count(candidate)) result.push_back(candidate);
  return result;
}

// Passes over candidates with a single literal, with more than 100 cubes, or with more than twice
// the node's cubes. A node of 3 cubes thus refuses candidates from 7 cubes up.
bool skipped_candidate(const node_record* node, node_record* candidate) {
  int32_t cubes = node_num_cube(candidate);
  return node_num_literal(candidate) == 1 || cubes > 100 || cubes > 2 * node_num_cube(node);
}

}  // namespace

// The function is 1 where the node's variable differs from the node's function, which cannot
// happen in the network. For y=ab that is y'ab + ya' + yb'.
node_record* node_sdc(node_record* node) {
  node_record* self = node_make_literal(node, 1);
  node_record* sdc = node_exor(node, self);
  node_free(self);
  return sdc;
}

// Collects the conditions under which no direct fanout notices the node's value. A node without
// fanouts gets constant 1, as nothing reads it.
node_record* node_local_odc(node_record* node) {
  node_record* odc = node_constant(1);
  fanout_walk* walk = fanout_loop_start(node);
  node_record* fanout = nullptr;
  bool done = false;
  while (fanout_loop_next(walk, &fanout)) {
    if (done) continue;  // the walk frees itself at its end
    // A primary output shows the node's value under every condition, so nothing remains unobserved
    // whatever the other fanouts say.
    if (fanout->type == NODE_PRIMARY_OUTPUT) {
      node_free(odc);
      odc = node_constant(0);
      done = true;
      continue;
    }
    node_record* high = node_cofactor_literal(fanout, node, 1);
    node_record* low = node_cofactor_literal(fanout, node, 0);
    // For a fanout na the cofactors are a and 0, which agree where a is 0; there the fanout does
    // not depend on n.
    node_record* same = node_exnor(high, low);
    node_record* next = node_and(odc, same);
    for (node_record* spent : {high, low, same, odc}) node_free(spent);
    odc = next;
    // Further ANDs cannot change a zero, so the remaining fanouts are just walked past.
    done = is_constant_zero(odc);
  }
  return odc;
}

node_record* dc_fanin_fanout_subset(node_record* node, int32_t fanin_levels, int32_t fanout_levels) {
  // The node and its transitive fanout are kept from being added as side fanouts below, because
  // their functions depend on the node being simplified.
  std::unordered_set<const node_record*> own_fanout{node};
  for (node_record* reached : to_vector(network_tfo(node, DC_ALL_LEVELS))) own_fanout.insert(reached);
  std::vector<node_record*> subset;
  std::unordered_set<const node_record*> in_subset;
  // Fanin cones overlap, so the set admits each member once while the vector keeps the order in
  // which they were found.
  auto add = [&](node_record* member) {
    if (in_subset.insert(member).second) subset.push_back(member);
  };
  for (node_record* member : to_vector(network_tfi(node, fanin_levels))) {
    add(member);
    if (fanout_levels <= 0) continue;
    for (node_record* reached : to_vector(network_tfo(member, fanout_levels)))
      if (!own_fanout.count(reached)) add(reached);
  }
  node_record* dc = node_constant(0);
  for (node_record* member : subset)
    if (is_internal(member)) dc = or_into(dc, node_sdc(member));
  return dc;
}

node_record* dc_support_subset(node_record* node) {
  std::vector<node_record*> candidates = accepted_candidates(node);
  // Candidates with few cubes go first, so they are in before the size limit below ends the loop.
  std::stable_sort(candidates.begin(), candidates.end(),
                   [](node_record* a, node_record* b) { return node_num_cube(a) < node_num_cube(b); });
  const int32_t fanins = node->fanin_count;
  node_record* dc = node_constant(0);
  int32_t literals = 0;
  for (node_record* candidate : candidates) {
    if (skipped_candidate(node, candidate)) continue;
    // The limit looks at the sum built so far, so the last addition may overshoot it. With 10
    // fanins the loop stops above 600 literals, with 50 above 60, and below 10 fanins there is no
    // limit.
    if ((fanins >= 10 && fanins * literals > 6000) || (fanins >= 50 && fanins * literals > 3000)) break;
    if (!is_internal(candidate)) continue;
    dc = or_into(dc, node_sdc(candidate));
    literals = node_num_literal(dc);
  }
  return dc;
}

// Like dc_support_subset, but in candidate order and restricted to nodes of a strictly lower
// level, so two nodes cannot each rely on the other's don't cares. If the node itself has a
// negative level, no candidate passes and the result is constant 0.
node_record* dc_ordered_subset(node_record* node, hash_table* levels) {
  const int32_t fanins = node->fanin_count, level = node_level(levels, node);
  node_record* dc = node_constant(0);
  int32_t literals = 0;
  for (node_record* candidate : accepted_candidates(node)) {
    if (skipped_candidate(node, candidate)) continue;
    // With 16 fanins this stops above 375 literals; up to 15 fanins there is no limit.
    if (fanins > 15 && fanins * literals > 6000) break;
    // A node the table does not know has no level to keep.
    int32_t candidate_level = node_level(levels, candidate);
    if (!is_internal(candidate) || candidate_level < 0 || candidate_level >= level) continue;
    dc = or_into(dc, node_sdc(candidate));
    literals = node_num_literal(dc);
  }
  return dc;
}

// The caller owns the returned node. Constant 0 means no don't cares, which is also the answer for
// an unknown kind and for DC_LEVEL without a level table.
node_record* dc_of_kind(node_record* node, int kind, hash_table* levels) {
  switch (kind) {
    case DC_FANIN: return dc_fanin_fanout_subset(node, dc_fanin_levels, dc_fanout_levels);
    case DC_FANOUT: return node_local_odc(node);
    case DC_INOUT:
      return or_into(dc_fanin_fanout_subset(node, dc_fanin_levels, dc_fanout_levels), node_local_odc(node));
    case DC_ALL: return or_into(dc_fanin_fanout_subset(node, DC_ALL_LEVELS, DC_ALL_LEVELS), node_local_odc(node));
    case DC_SUPPORT: return dc_support_subset(node);
    case DC_LEVEL: return levels ? dc_ordered_subset(node, levels) : node_constant(0);
    default: return node_constant(0);
  }
}

node_record* dc_filter(node_record* node, node_record* dc, int kind) {
  if (dc->fanin_count == 0) return dc;
  node_merge_adjacent_cubes(dc);
  // Merging cubes can remove the last fanin, so the test is repeated before a matrix is built.
  if (dc->fanin_count == 0 || kind == DC_FILTER_NONE) return dc;
  dc_matrix dm;
  build_matrix(dm, node, fanins_of(node), dc);
  apply_filter(dm, kind);
  node_free(dc);
  return rebuild_dont_care(dm);
}

node_record* dc_limit_outside(node_record* dc, node_record* node, int32_t limit) {
  if (dc->fanin_count == 0) return dc;
  return limit_outside_support(dc, fanins_of(node), limit);
}

node_record* dc_limit_to_cube(node_record* dc, node_record* const* table, int32_t count, int32_t limit, int32_t cap,
                              node_record* extra) {
  // The support of the product of the table's positive literals, in the
  // product's fanin order.
  std::vector<node_record*> support;
  std::unordered_set<const node_record*> in_support;
  for (int32_t i = 0; i < count; ++i) {
    const int32_t size = int32_t(support.size());
    // The product is taken in 64 bits so that a large cap cannot overflow. With cap 10 the table
    // gives at most 151 nodes: at size 150 the product is 1500 and one more is let in. The fanins
    // of extra are added without this limit.
    if (size > 300 || int64_t(cap) * size > 1500) break;
    if (in_support.insert(table[i]).second) support.push_back(table[i]);
  }
  for (int32_t i = 0; extra && i < extra->fanin_count; ++i)
    if (in_support.insert(extra->fanin[i]).second) support.push_back(extra->fanin[i]);
  std::sort(support.begin(), support.end(), [](const node_record* a, const node_record* b) { return a->id < b->id; });
  node_merge_adjacent_cubes(dc);
  if (dc->fanin_count == 0) return dc;
  return limit_outside_support(dc, support, limit);
}

// ---- external don't cares ----

namespace {

// Global function of each node of a don't-care network, while built.
std::unordered_map<const node_record*, node_record*>& exdc_globals() {
  // One map serves all networks and is keyed by the don't-care network's nodes. It owns the
  // function nodes it holds.
  static std::unordered_map<const node_record*, node_record*> globals;
  return globals;
}

node_record* copy_function(const node_record* node) {
  node_record* copy = node_from_cover(sf_clone(node->function), fanin_array_copy(node->fanin, node->fanin_count),
                                      node->fanin_count);
  copy->flags = node->flags;
  return copy;
}

// Expects the globals of all fanins to be in the map already; at() throws if one is missing.
node_record* global_of(node_record* dc_node, network_record* network) {
  auto& globals = exdc_globals();
  if (dc_node->type == NODE_PRIMARY_INPUT) {
    // Inputs of the two networks are paired by name. One without a partner counts as constant 0.
    node_record* input = dc_node->name ? network_node_by_name(network, dc_node->name) : nullptr;
    bool paired = input && input->type == NODE_PRIMARY_INPUT;
    return paired ? node_make_literal(input, 1) : node_constant(0);
  }
  if (dc_node->type == NODE_PRIMARY_OUTPUT) return copy_function(globals.at(dc_node->fanin[0]));
  return node_sum_of_products(dc_node, [&](node_record* fanin, int phase) {
    node_record* function = globals.at(fanin);
    // Each literal gets a new node, so the function stored in the map is not handed out.
    return phase ? copy_function(function) : node_not(function);
  });
}

}  // namespace

void exdc_globals_build(network_record* network) {
  network_record* dc_network = network_get_exdc(network);
  if (!dc_network) return;
  // Old entries are freed first, since assigning over them below would lose their nodes.
  exdc_globals_free(network);
  // The depth-first order supplies fanins before their readers, as global_of needs.
  for (node_record* dc_node : to_vector(network_dfs(dc_network))) exdc_globals()[dc_node] = global_of(dc_node, network);
}

// Returns a copy that the caller owns. A missing map, an output without an entry and globals not
// yet built all give constant 0.
node_record* exdc_for_output(node_record* output, hash_table* io_map) {
  node_record* dc_output = nullptr;
  if (!io_map || !hash_table_lookup(io_map, output, &dc_output)) return node_constant(0);
  auto found = exdc_globals().find(dc_output);
  return found == exdc_globals().end() ? node_constant(0) : copy_function(found->second);
}

// Must run while the don't-care network still exists, because its node list is what finds the
// entries. Entries of other networks stay in the map.
void exdc_globals_free(network_record* network) {
  network_record* dc_network = network_get_exdc(network);
  if (!dc_network) return;
  auto& globals = exdc_globals();
  list_generator* gen = list_gen_start(dc_network->nodes);
  void* data = nullptr;
  while (list_gen_next(gen, &data, nullptr) == 0) {
    auto found = globals.find(static_cast<node_record*>(data));
    if (found == globals.end()) continue;
    node_free(found->second);
    globals.erase(found);
  }
  list_gen_free(gen);
}
