/*
 * Turns node covers into sparse matrices of cubes and literals, and matrices back into nodes. A
 * start function numbers the nodes in a module-wide index, both converters use these numbers to
 * compute columns, and the end function frees the index for the next conversion. Conversions
 * therefore cannot nest: a second start before the end fails an assertion.
 */
#include "optimise/Conv_c.h"

#include <vector>

#include "frame/DynArray.h"
#include "frame/ErrorMsg_c.h"
#include "frame/LIST.h"
#include "frame/Sparse.h"
#include "network/Network_util_c.h"
#include "network/fan_c.h"
#include "network/nodemisc_c.h"
#include "optimise/Cube_set_c.h"
#include "optimise/Nodeindex_c.h"
#include "optimise/Ref_value_c.h"

namespace {

struct conversion_state {
  network_record* network = nullptr;
  nodeindex* index = nullptr;
  dyn_array* copies = nullptr;  // node_record* by node index
};
conversion_state g_conv;

// With with_copies false the array is freed but the cloned nodes in it are not, so they stay with
// whoever fetched them through conv_node_copy.
void drop_state(bool with_copies) {
  if (with_copies && g_conv.copies)
    for (int32_t i = 0; i < array_count(g_conv.copies); ++i) node_free(array_get<node_record*>(g_conv.copies, i));
  array_free(g_conv.copies);
  nodeindex_free(g_conv.index);
  // The null index left here is what lets the next start_index pass its assertion.
  g_conv = conversion_state{};
}

void start_index() {
  Assert(g_conv.index == nullptr, "Conv_c", __LINE__);  // one conversion at a time
  g_conv.index = nodeindex_alloc();
}

// Looking up a node that the start function did not index fails here, before a negative number can
// become a column.
int32_t indexed(const node_record* node) {
  int32_t i = nodeindex_lookup(g_conv.index, node);
  Assert(i >= 0, "Conv_c", __LINE__);
  return i;
}

}  // namespace

void conv_network_start(network_record* network, int keep_copies) {
  start_index();
  g_conv.network = network;
  if (keep_copies) g_conv.copies = array_create(sizeof(node_record*), 0);
  list_generator* gen = list_gen_start(network->nodes);
  void* data = nullptr;
  while (list_gen_next(gen, &data) == 0) {
    auto* node = static_cast<node_record*>(data);
    if (node->type == NODE_PRIMARY_OUTPUT) continue;
    int32_t i = nodeindex_insert(g_conv.index, node);
    // Stored at the number the index returned, so original and copy are found under the same i.
    if (keep_copies) array_store(g_conv.copies, i, node_clone(node));
  }
  list_gen_free(gen);
}

void conv_node_start(node_record* node) {
  start_index();
  for (int32_t i = 0; i < node->fanin_count; ++i) nodeindex_insert(g_conv.index, node->fanin[i]);
  nodeindex_insert(g_conv.index, node);
}

void conv_end(int keep_copies) { drop_state(keep_copies != 0); }

nodeindex* conv_nodeindex() { return g_conv.index; }

node_record* conv_node_copy(int32_t i) {
  Assert(g_conv.copies != nullptr, "Conv_c", __LINE__);
  return array_get<node_record*>(g_conv.copies, i);
}

// The node and its fanins must already be indexed. Rows are added after those present, so several
// nodes can share one matrix.
void node_to_cube_matrix(node_record* node, sparse_matrix* matrix) {
  int32_t node_index = indexed(node);
  std::vector<node_record*> fanins;
  fanin_walk* walk = fanin_loop_start(node);
  node_record* fanin = nullptr;
  while (fanin_loop_next(walk, &fanin)) fanins.push_back(fanin);
  std::vector<int32_t> column;  // positive column per fanin position
  for (node_record* f : fanins) column.push_back(2 * indexed(f));
  const sf_family* cover = node->function;
  // A node without a cover adds no rows.
  for (int32_t c = 0; cover && c < cover->count; ++c) {
    const unsigned* cube = sf_set_at(cover, c);
    int32_t row = matrix->nrows;
    for (int32_t i = 0; i < node->fanin_count; ++i) {
      int value = cube_input_value(cube, i);
      // Only 1 and 2 are literals; an input that is free in the cube gets no element. With fanin
      // index 3, value 2 goes to column 6 and value 1 to column 7.
      if (value != 1 && value != 2) continue;
      sparse_element* e = sm_matrix_insert(matrix, row, column[i] + (value == 1 ? 1 : 0));
      ref_value_cell* cell = ref_value_cell_alloc();
      cell->node_index = node_index;
      cell->cube_number = row;
      sm_element_set_data(e, cell);
    }
  }
}

node_record* ex_sm_to_node(const sparse_matrix* matrix) {
  // Fanin positions by column: a complemented column right after the
  // positive one of the same node shares its position.
  std::vector<node_record*> fanins;
  std::vector<int32_t> bit_of_column(matrix->last_col ? matrix->last_col->col_num + 1 : 0, -1);
  for (const sparse_col* col = matrix->first_col; col; col = col->next_col) {
    node_record* node = nodeindex_node(g_conv.index, col->col_num / 2);
    bool complemented = col->col_num % 2 == 1;
    // Columns come in ascending order, so the two phases of a node are neighbours. Columns 6, 7
    // and 9 give two fanins, the nodes with index 3 and 4, and the bits 0, 1 and 3.
    bool shares = complemented && !fanins.empty() && fanins.back() == node;
    if (!shares) fanins.push_back(node);
    int32_t p = int32_t(fanins.size()) - 1;
    bit_of_column[col->col_num] = 2 * p + (complemented ? 1 : 0);
  }
  int32_t n = int32_t(fanins.size());
  sf_family* cover = sf_alloc(matrix->nrows, 2 * n);
  word_set cube = set_alloc_empty(2 * n);
  for (const sm_row* row = matrix->first_row; row; row = row->next_row) {
    set_make_full(cube, 2 * n);
    // The cube starts with every input free. Clearing bit 2p leaves value 2, the positive literal,
    // and clearing 2p+1 leaves value 1, matching node_to_cube_matrix.
    for (const sparse_element* e = row->first_col; e; e = e->next_col) set_bit_off(cube, bit_of_column[e->col_num]);
    sf_push_set(cover, cube);
  }
  set_release(cube);
  node_record* node = node_new();
  // The fanin list is copied because the vector ends with this function.
  node_put_function(node, fanin_array_copy(fanins.data(), n), n, cover);
  return node;
}

conv_node_scope::conv_node_scope(node_record* node) { conv_node_start(node); }
// Passes 0 because conv_node_start makes no copies.
conv_node_scope::~conv_node_scope() { conv_end(0); }
