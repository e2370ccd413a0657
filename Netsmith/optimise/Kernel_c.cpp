/*
 * Collects the kernels of a node into one kernel-cube matrix and hands kernel / co-kernel pairs to
 * callbacks as nodes. The rectangle generator drives it: record_kernel turns a rectangle of the
 * node matrix into a kernel row, and the two visit functions turn rectangles back into nodes. The
 * extraction steps share the single g_kernel instance, so a run has to be ended before the next
 * one starts. The row number of a kernel in the matrix is also the index of its co-kernel, which
 * the rectangle conversions rely on.
 */
#include "optimise/Kernel_c.h"

#include <vector>

#include "frame/ErrorMsg_c.h"
#include "frame/MemManage.h"
#include "frame/Sparse.h"
#include "network/Node_func_c.h"
#include "optimise/Conv_c.h"
#include "optimise/Cubeindex_c.h"
#include "optimise/Rectangle_c.h"
#include "optimise/Ref_value_c.h"

namespace {

struct kernel_state {
  bool started = false;
  cubeindex* cubes = nullptr;
  std::vector<sm_row*> cokernels;  // by kernel row
  sparse_matrix* matrix = nullptr;
  // Holds one reference per cell during an extraction; slots of row numbers that the node matrix
  // lacks stay null.
  std::vector<ref_value_cell*> cube_cells;  // by node matrix row
  int32_t* row_weights = nullptr;
  int32_t* col_weights = nullptr;
};
kernel_state g_kernel;

// Level 0: at least two cubes and no literal in two of them.
bool is_level0(const sparse_matrix* b) {
  if (b->nrows < 2) return false;
  // For ab + ac the column of a has length 2, so a could still be divided out and the answer is
  // false; b + c passes.
  for (const sparse_col* col = b->first_col; col; col = col->next_col)
    if (col->length > 1) return false;
  return true;
}

int record_kernel(sparse_matrix* b, matrix_rectangle* rect, void* state) {
  int all_kernels = *static_cast<int*>(state);
  if (!all_kernels && !is_level0(b)) return 1;
  // Kernel rows are entered without gaps, so the row count is the next free number. It must be
  // read before the inserts below raise it.
  int32_t k = g_kernel.matrix->nrows;
  for (const sm_row* row = b->first_row; row; row = row->next_row) {
    int32_t cube = cubeindex_insert(g_kernel.cubes, row);
    ref_value_cell* cell = g_kernel.cube_cells[row->row_num];
    // The new element becomes one more holder of the cell. kernel_extract later gives up its own
    // reference, and the elements keep the cell until the matrix is ended.
    ++cell->ref_count;
    sm_element_set_data(sm_matrix_insert(g_kernel.matrix, k, cube), cell);
  }
  if (int32_t(g_kernel.cokernels.size()) <= k) g_kernel.cokernels.resize(k + 1, nullptr);
  sm_row_dispose(g_kernel.cokernels[k]);  // a kernel without cubes leaves its slot to the next
  g_kernel.cokernels[k] = sm_row_copy(rect->cols);
  return 1;
}

sparse_matrix* matrix_of_rows(const std::vector<const sm_row*>& rows) {
  sparse_matrix* m = sm_matrix_new();
  int32_t number = 0;
  for (const sm_row* row : rows) sm_matrix_add_row(m, number++, row);
  return m;
}

}  // namespace

void kernel_state_start() {
  Assert(!g_kernel.started, "Kernel_c", __LINE__);  // one extraction at a time
  g_kernel.started = true;
  g_kernel.cubes = cubeindex_alloc();
  g_kernel.matrix = sm_matrix_new();
}

void kernel_state_end() {
  if (!g_kernel.started) return;
  // The cells go first, because they are reached through the elements of the matrix that the next
  // step frees.
  ref_value_cells_release_all(g_kernel.matrix);
  sm_matrix_free(g_kernel.matrix);
  cubeindex_free(g_kernel.cubes);
  for (sm_row* row : g_kernel.cokernels) sm_row_dispose(row);
  // Finds entries only when an exception cut kernel_extract short; a finished extraction has
  // already emptied the vector.
  for (ref_value_cell* cell : g_kernel.cube_cells) ref_value_cell_release(cell);
  mem_release(g_kernel.row_weights);
  mem_release(g_kernel.col_weights);
  // A fresh record clears started and all pointers, so a second end returns at once and a new
  // start passes its assertion.
  g_kernel = kernel_state{};
}

void kernel_extract(sparse_matrix* node_matrix, int32_t node_index_value, int all_kernels) {
  Assert(g_kernel.started, "Kernel_c", __LINE__);
  // Sized by the highest row number, not by the row count: rows 0, 2 and 5 need 6 slots, since
  // record_kernel looks cells up by row number.
  int32_t rows = node_matrix->last_row ? node_matrix->last_row->row_num + 1 : 0;
  g_kernel.cube_cells.assign(rows, nullptr);
  for (const sm_row* row = node_matrix->first_row; row; row = row->next_row) {
    ref_value_cell* cell = ref_value_cell_alloc();
    cell->value = row->length;
    cell->node_index = node_index_value;
    cell->cube_number = row->row_num;
    g_kernel.cube_cells[row->row_num] = cell;
  }
  // The callback reads all_kernels through this pointer, which is enough because the walk ends
  // within this call.
  gen_all_rectangles(node_matrix, record_kernel, &all_kernels);
  for (ref_value_cell* cell : g_kernel.cube_cells) ref_value_cell_release(cell);
  g_kernel.cube_cells.clear();
}

void kernel_weights() {
  mem_release(g_kernel.row_weights);
  mem_release(g_kernel.col_weights);
  int32_t kernels = int32_t(g_kernel.cokernels.size());
  int32_t cubes = cubeindex_count(g_kernel.cubes);
  // At least one element is requested, so an empty kernel set still gets a real array.
  g_kernel.row_weights = static_cast<int32_t*>(mem_alloc_array(kernels > 0 ? kernels : 1, sizeof(int32_t)));
  g_kernel.col_weights = static_cast<int32_t*>(mem_alloc_array(cubes > 0 ? cubes : 1, sizeof(int32_t)));
  // Slots were filled in order without gaps, so each one holds a row. A co-kernel abc weighs 4,
  // and one without literals weighs 1.
  for (int32_t k = 0; k < kernels; ++k) g_kernel.row_weights[k] = g_kernel.cokernels[k]->length + 1;
  for (int32_t j = 0; j < cubes; ++j) g_kernel.col_weights[j] = cubeindex_row(g_kernel.cubes, j)->length;
}

sparse_matrix* kernel_cube_matrix() { return g_kernel.matrix; }
cubeindex* kernel_cube_index() { return g_kernel.cubes; }
int32_t* kernel_row_weights() { return g_kernel.row_weights; }
int32_t* kernel_col_weights() { return g_kernel.col_weights; }

sm_row* kernel_cokernel(int32_t k) {
  Assert(k >= 0 && k < int32_t(g_kernel.cokernels.size()), "Kernel_c", __LINE__);
  return g_kernel.cokernels[k];
}

sparse_matrix* kernel_rows_matrix(const matrix_rectangle* rect) {
  std::vector<const sm_row*> rows;
  for (const sparse_element* e = rect->cols->first_col; e; e = e->next_col)
    rows.push_back(cubeindex_row(g_kernel.cubes, e->col_num));
  return matrix_of_rows(rows);
}

sparse_matrix* kernel_cokernels_matrix(const matrix_rectangle* rect) {
  std::vector<const sm_row*> rows;
  for (const sparse_element* e = rect->rows->first_row; e; e = e->next_row) rows.push_back(kernel_cokernel(e->row_num));
  return matrix_of_rows(rows);
}

void kernel_node_start(node_record* node, int all_kernels) {
  conv_node_start(node);
  kernel_state_start();
  sparse_matrix* node_matrix = sm_matrix_new();
  // When this function throws inside a kernel_node_scope constructor, the destructor does not run.
  // Both states and the local matrix are therefore cleaned up here before the exception goes on.
  try {
    node_to_cube_matrix(node, node_matrix);
    kernel_extract(node_matrix, 0, all_kernels);
  } catch (...) {
    ref_value_cells_release_all(node_matrix);
    sm_matrix_free(node_matrix);
    kernel_node_end();
    throw;
  }
  ref_value_cells_release_all(node_matrix);
  sm_matrix_free(node_matrix);
  kernel_weights();
}

// Ends in the reverse order of kernel_node_start: the kernel state first, then the conversion it
// was built under.
void kernel_node_end() {
  kernel_state_end();
  conv_end(0);
}

namespace {

struct pair_visit {
  kernel_pair_fn fn;
  void* data;
};

// A co-kernel without literals is the constant 1, not an empty sum.
node_record* cokernel_node(sparse_matrix* cokernels, bool has_empty) {
  // One empty co-kernel decides the whole sum: 1 + ab is 1, whatever the other rows hold.
  if (has_empty) return node_constant(1);
  return ex_sm_to_node(cokernels);
}

int visit_rectangle_kernel(sparse_matrix* submatrix, matrix_rectangle* rect, void* state) {
  auto* visit = static_cast<pair_visit*>(state);
  node_record* kernel = ex_sm_to_node(submatrix);
  sparse_matrix* cokernel = matrix_of_rows({rect->cols});
  // A rectangle without columns divides by no literal, so its kernel is the whole cover and its
  // co-kernel is the constant 1.
  node_record* cokernel_node_ = cokernel_node(cokernel, rect->cols->length == 0);
  sm_matrix_free(cokernel);
  return visit->fn(kernel, cokernel_node_, visit->data);
}

int visit_kernel_rectangle(sparse_matrix*, matrix_rectangle* rect, void* state) {
  // A rectangle without rows or columns has no sum to build; returning 1 lets the walk go on.
  if (rect->rows->length == 0 || rect->cols->length == 0) return 1;
  auto* visit = static_cast<pair_visit*>(state);
  sparse_matrix* cubes = kernel_rows_matrix(rect);
  sparse_matrix* cokernels = kernel_cokernels_matrix(rect);
  bool has_empty = false;
  // The empty rows must be looked for in the stored co-kernels, as cokernel_node only gets a flag.
  for (const sparse_element* e = rect->rows->first_row; e; e = e->next_row)
    has_empty = has_empty || kernel_cokernel(e->row_num)->length == 0;
  node_record* kernel = ex_sm_to_node(cubes);
  node_record* cokernel = cokernel_node(cokernels, has_empty);
  sm_matrix_free(cubes);
  sm_matrix_free(cokernels);
  return visit->fn(kernel, cokernel, visit->data);
}

}  // namespace

void node_foreach_rectangle_kernel(node_record* node, kernel_pair_fn fn, void* data) {
  conv_node_scope conversion(node);
  // Declared after the conversion scope and so destroyed before it, also when fn or the generator
  // throws.
  struct matrix_holder {
    sparse_matrix* m = sm_matrix_new();
    ~matrix_holder() {
      ref_value_cells_release_all(m);
      sm_matrix_free(m);
    }
  } matrix;
  node_to_cube_matrix(node, matrix.m);
  pair_visit visit{fn, data};
  gen_all_rectangles(matrix.m, visit_rectangle_kernel, &visit);
}

void node_foreach_kernel_rectangle(node_record* node, kernel_pair_fn fn, int all_kernels, void* data) {
  kernel_node_scope kernels(node, all_kernels);
  pair_visit visit{fn, data};
  gen_all_rectangles(kernel_cube_matrix(), visit_kernel_rectangle, &visit);
}

kernel_node_scope::kernel_node_scope(node_record* node, int all_kernels) { kernel_node_start(node, all_kernels); }
kernel_node_scope::~kernel_node_scope() { kernel_node_end(); }
