/*
 * Splits a node's sum-of-products into several smaller nodes. The divisor route clones the node,
 * lets decomp_recursive substitute a divisor and recurse on both the rewritten node and the
 * divisor until divisor_of finds no more. The disjoint route turns the cover into a cube-literal
 * matrix, peels off blocks of rows that share no column, and ORs the resulting nodes in a new
 * root. Both hand an array with the root at element 0 to install_result, which alone changes the
 * network, so a failed or pointless decomposition leaves the node's function as it was.
 */
#include "optimise/Decomp_c.h"

#include <vector>

#include "frame/DynArray.h"
#include "frame/LIST.h"
#include "frame/MessageSink.h"
#include "frame/Sparse.h"
#include "network/Network_util_c.h"
#include "network/Node_func_c.h"
#include "network/nodemisc_c.h"
#include "optimise/Cube_set_c.h"
#include "optimise/Divide_c.h"

namespace {

dyn_array* node_array() { return array_create(sizeof(node_record*), 0); }

// Frees the nodes as well as the array. Nil is accepted because decomp_recursive calls this for
// both halves when just one has failed.
void free_nodes(dyn_array* nodes) {
  if (!nodes) return;
  for (int i = 0; i < array_count(nodes); ++i) node_free(array_get<node_record*>(nodes, i));
  array_free(nodes);
}

// The node takes element 0; the others join the network in array order.
void install_result(network_record* network, node_record* node, dyn_array* result) {
  if (!result) return;
  // A lone element means that nothing was split off, so the node keeps its own function and the
  // copy is dropped.
  if (array_count(result) < 2) {
    free_nodes(result);
    return;
  }
  node_replace(node, array_get<node_record*>(result, 0));
  for (int i = 1; i < array_count(result); ++i) network_add_node(network, array_get<node_record*>(result, i));
  // Just the array goes here: its nodes now belong to the network or were used up by node_replace.
  array_free(result);
}

void decomp_by(network_record* network, node_record* node, divisor_fn fn) {
  if (node->type != NODE_INTERNAL) return;
  node_cover_changed(node);
  // decomp_recursive consumes its argument and rewrites it step by step, so it works on a clone
  // and the network's node stays whole until install_result.
  install_result(network, node, decomp_recursive(node_clone(node), fn));
}

// Copies the rows whose flag matches visited, under their old row and column numbers. The user
// words of rows and columns go along, since decomp_matrix_node later reads each fanin from its
// column's word.
sparse_matrix* copy_rows(const sparse_matrix* m, bool visited) {
  sparse_matrix* block = sm_matrix_new();
  for (const sm_row* row = m->first_row; row; row = row->next_row) {
    if ((row->flag != 0) != visited) continue;
    for (const sparse_element* e = row->first_col; e; e = e->next_col)
      sm_element_set_data(sm_matrix_insert(block, e->row_num, e->col_num), e->user_word);
    sm_matrix_row(block, row->row_num)->user_word = row->user_word;
  }
  for (sparse_col* col = block->first_col; col; col = col->next_col) col->user_word = sm_matrix_col(m, col->col_num)->user_word;
  return block;
}

}  // namespace

// The op must return a new node and not one of its arguments, because the literal and the old *acc
// are both freed after the call.
void node_combine_literal(node_record** acc, node_record* x, int phase, node_record* (*op)(node_record*, node_record*)) {
  node_record* literal = node_make_literal(x, phase);
  node_record* combined = op(*acc, literal);
  node_free(literal);
  node_free(*acc);
  *acc = combined;
}

node_record* node_cube_node(node_record* node, int32_t i) {
  node_record* result = node_constant(1);
  const unsigned* cube = sf_set_at(node->function, i);
  for (int32_t p = 0; p < node->fanin_count; ++p) {
    // Value 2 is the positive literal and 1 the complemented one; other values add no factor. A
    // cube without literals therefore stays constant 1.
    int value = cube_input_value(cube, p);
    if (value == 1 || value == 2) node_combine_literal(&result, node->fanin[p], value == 2 ? 1 : 0, node_and);
  }
  return result;
}

// Example: ac+ad+bc+bd with first divisor h=a+b becomes hc+hd. The recursion on that finds k=c+d
// and leaves hk, giving the array hk, k; the recursion on h adds h, so the result is hk, k, h.
dyn_array* decomp_recursive(node_record* f, divisor_fn fn) {
  node_record* d = divisor_of(f, fn);
  if (!d) {
    dyn_array* alone = node_array();
    array_push(alone, f);
    return alone;
  }
  if (!node_substitute(f, d, 1)) {
    sink_fail("Internal error: divisor can't be substituted\\n");
    node_free(d);
    node_free(f);
    return nullptr;
  }
  dyn_array* result = decomp_recursive(f, fn);
  dyn_array* rest = decomp_recursive(d, fn);
  if (!result || !rest) {
    free_nodes(result);
    free_nodes(rest);
    return nullptr;
  }
  // The array of f comes first, which keeps the rewritten root at element 0 through every level of
  // the recursion.
  array_concat(result, rest);
  array_free(rest);
  return result;
}

// A cube gets a row only through its first inserted literal, so the matrix can have fewer rows
// than the cover has cubes. A node without a function gives an empty matrix.
sparse_matrix* decomp_node_matrix(node_record* node) {
  sparse_matrix* m = sm_matrix_new();
  for (int32_t c = 0; node->function && c < node->function->count; ++c) {
    const unsigned* cube = sf_set_at(node->function, c);
    for (int32_t p = 0; p < node->fanin_count; ++p) {
      int value = cube_input_value(cube, p);
      if (value == 3) continue;
      if (value != 1 && value != 2) {
        sink_fail("bak literal");
        continue;
      }
      sparse_element* e = sm_matrix_insert(m, c, p);
      sm_element_set_data(e, cell_to_word(value == 2 ? 1 : 0));
      sm_matrix_col(m, p)->user_word = node->fanin[p];
    }
  }
  return m;
}

node_record* decomp_matrix_node(const sparse_matrix* m) {
  // An empty sum is 0 and an empty product is 1, so a matrix without rows yields constant 0.
  node_record* sum = node_constant(0);
  for (const sm_row* row = m->first_row; row; row = row->next_row) {
    node_record* product = node_constant(1);
    for (const sparse_element* e = row->first_col; e; e = e->next_col) {
      auto phase = cell_from_word<intptr_t>(e->user_word);
      if (phase != 0 && phase != 1) {
        sink_fail("bad sm_element_data");
        continue;
      }
      auto* fanin = static_cast<node_record*>(sm_matrix_col(m, e->col_num)->user_word);
      node_combine_literal(&product, fanin, int(phase), node_and);
    }
    // The product is ORed in as an expression. node_combine_literal would instead make the sum
    // refer to the product as a fanin.
    node_record* next = node_or(sum, product);
    node_free(product);
    node_free(sum);
    sum = next;
  }
  return sum;
}

// For ab+bc+de the walk goes from row 0 over a and b to row 1 and on to c, then runs dry with 2 of
// 3 rows and 3 of 5 columns seen. The split is ab+bc and de. On a 0 result the two output pointers
// are left untouched.
int sm_block_partition(sparse_matrix* m, sparse_matrix** first, sparse_matrix** second) {
  if (!m->first_row) return 0;
  for (sm_row* row = m->first_row; row; row = row->next_row) row->flag = 0;
  for (sparse_col* col = m->first_col; col; col = col->next_col) col->flag = 0;
  // Depth-first over rows and columns from the first row, until both
  // counts tell that everything is one block.
  int32_t rows = 0, cols = 0;
  std::vector<std::pair<bool, int32_t>> stack{{true, m->first_row->row_num}};  // (is row, number)
  m->first_row->flag = 1;
  while (!stack.empty() && rows < m->nrows && cols < m->ncols) {
    auto [is_row, number] = stack.back();
    stack.pop_back();
    if (is_row) {
      ++rows;
      const sm_row* row = sm_matrix_row(m, number);
      for (const sparse_element* e = row->last_col; e; e = e->prev_col) {
        sparse_col* col = sm_matrix_col(m, e->col_num);
        if (col->flag) continue;
        col->flag = 1;
        stack.push_back({false, col->col_num});
      }
    } else {
      ++cols;
      const sparse_col* col = sm_matrix_col(m, number);
      for (const sparse_element* e = col->last_row; e; e = e->prev_row) {
        sm_row* row = sm_matrix_row(m, e->row_num);
        if (row->flag) continue;
        row->flag = 1;
        stack.push_back({true, row->row_num});
      }
    }
  }
  // Having seen every column is enough for a single block, since each row has an element and so
  // hangs on some column already seen.
  if (rows >= m->nrows || cols >= m->ncols) return 0;
  // Rows marked but not yet walked belong to the first block as well.
  *first = copy_rows(m, true);
  *second = copy_rows(m, false);
  return 1;
}

// Leaves f alone and returns new nodes. If f does not split, the array holds just a clone, which
// install_result discards.
dyn_array* decomp_disjoint(node_record* f) {
  sparse_matrix* m = decomp_node_matrix(f);
  sparse_matrix *block = nullptr, *rest = nullptr;
  dyn_array* result = node_array();
  // A cube without literals has no row: splitting the others would lose it.
  bool has_empty_cube = m->nrows < node_num_cube(f);
  if (has_empty_cube || !sm_block_partition(m, &block, &rest)) {
    sm_matrix_free(m);
    array_push(result, node_clone(f));
    return result;
  }
  sm_matrix_free(m);
  node_record* root = node_constant(0);
  array_push(result, static_cast<node_record*>(nullptr));  // the final root goes here
  for (;;) {
    node_record* node = decomp_matrix_node(block);
    sm_matrix_free(block);
    array_push(result, node);
    // The root takes each block as a positive literal of the new node, so it ends up as a plain OR
    // over the nodes behind it in the array.
    node_combine_literal(&root, node, 1, node_or);
    sparse_matrix* remaining = rest;
    // Each round splits what the last one left over; once that is a single block it becomes the
    // last node.
    if (!sm_block_partition(remaining, &block, &rest)) {
      node_record* last = decomp_matrix_node(remaining);
      sm_matrix_free(remaining);
      array_push(result, last);
      node_combine_literal(&root, last, 1, node_or);
      break;
    }
    sm_matrix_free(remaining);
  }
  array_store(result, 0, root);
  return result;
}

void decomp_node_quick(network_record* network, node_record* node) { decomp_by(network, node, quick_divisor); }

void decomp_node_good(network_record* network, node_record* node) { decomp_by(network, node, good_divisor_default); }

void decomp_node_disjoint(network_record* network, node_record* node) {
  if (node->type != NODE_INTERNAL) return;
  install_result(network, node, decomp_disjoint(node));
}

void network_decompose_quick(network_record* network) {
  list_generator* gen = list_gen_start(network->nodes);
  node_record* node = nullptr;
  while (list_gen_next(gen, &node) == 0) decomp_node_quick(network, node);
  list_gen_free(gen);
}
