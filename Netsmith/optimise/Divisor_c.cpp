/*
 * Finds a divisor that decomposition can substitute into a node. quick_divisor keeps dividing a
 * copy by its most frequent literal until no literal repeats, while good_divisor picks a rectangle
 * from the node's kernel-cube matrix. divisor_of runs either one and passes on what is worth
 * substituting. The input node is left to the caller, and nil means that no useful divisor was
 * found.
 */
#include "optimise/Divisor_c.h"

#include "frame/MemManage.h"
#include "frame/Sparse.h"
#include "network/Node_func_c.h"
#include "optimise/Best_subk_c.h"
#include "optimise/Conv_c.h"
#include "optimise/Divide_c.h"
#include "optimise/Kernel_c.h"
#include "optimise/Rectangle_c.h"

namespace {

// Counter of the literal in most cubes, ties to the highest counter; -1
// when no literal is in two cubes.
int32_t most_frequent_literal(const node_record* node) {
  int32_t* counts = node_literal_count(node);
  if (!counts) return -1;
  int32_t best = -1, best_count = 0;
  for (int32_t i = 2 * node->fanin_count - 1; i >= 0; --i)
    if (counts[i] > best_count) best = i, best_count = counts[i];
  mem_release(counts);
  return best_count >= 2 ? best : -1;
}

}  // namespace

// Remainders are dropped on the way. With fanins in the order a to e, abc+abd+e has a and b in two
// cubes each; the tie goes to b, leaving ac+ad, then a leaves c+d.
node_record* quick_divisor(node_record* node) {
  node_record* working = node_clone(node);
  bool divided = false;
  for (int32_t literal = most_frequent_literal(working); literal >= 0; literal = most_frequent_literal(working)) {
    // Counter 2k stands for the positive literal of fanin k and 2k+1 for its complement.
    node_record* divisor = node_make_literal(working->fanin[literal / 2], literal % 2 == 0 ? 1 : 0);
    node_record* quotient = node_div(working, divisor);
    node_free(divisor);
    node_free(working);
    working = quotient;
    divided = true;
  }
  // Without a division the copy is still the whole node, which is no divisor of itself worth
  // having.
  if (divided) return working;
  node_free(working);
  return nullptr;
}

node_record* good_divisor(node_record* node, int all_kernels, int option) {
  // The kernel_ calls below take no node and rely on this scope, so it has to live until the
  // divisor is built.
  kernel_node_scope scope(node, all_kernels);
  sparse_matrix* kernels = kernel_cube_matrix();
  if (kernels->nrows == 0) return nullptr;
  // A single row with an empty co-kernel is the node itself as its only kernel.
  bool only_itself = kernels->nrows == 1 && kernel_cokernel(kernels->first_row->row_num)->length == 0;
  if (only_itself) return nullptr;
  matrix_rectangle* rect = choose_subkernel(kernels, kernel_row_weights(), kernel_col_weights(), option);
  node_record* divisor = nullptr;
  if (rect && rect->rows->length > 0 && rect->cols->length > 0) {
    sparse_matrix* cubes = kernel_rows_matrix(rect);
    divisor = ex_sm_to_node(cubes);
    sm_matrix_free(cubes);
  }
  matrix_rectangle_free(rect);
  return divisor;
}

node_record* good_divisor_default(node_record* node) { return good_divisor(node, 1, 1); }

node_record* divisor_of(node_record* node, divisor_fn fn) {
  node_record* divisor = fn(node);
  if (!divisor) return nullptr;
  switch (node_function(divisor)) {
    case NODE_FUNC_CONSTANT_0:
    case NODE_FUNC_CONSTANT_1:
    case NODE_FUNC_BUFFER:
    case NODE_FUNC_INVERTER:
      node_free(divisor);
      return nullptr;
    default:
      return divisor;
  }
}
