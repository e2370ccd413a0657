#pragma once
// Kernels of a node from its cube-literal matrix, collected in one
// kernel-cube matrix: rows are the kernels found, columns the distinct
// kernel cubes (cube index numbers); each element holds the value cell of
// the node cube it came from. The state is one module-level instance:
// start, extract, weigh, use, end in one sequence.
#include <cstdint>

#include "network/Nodeutil_c.h"

struct cubeindex;
struct matrix_rectangle;
struct sm_row;
struct sparse_matrix;

void kernel_state_start();
void kernel_state_end();
// Fills the kernel-cube matrix from the rectangles of the node's matrix;
// with all_kernels 0 only level-0 kernels are kept.
void kernel_extract(sparse_matrix* node_matrix, int32_t node_index_value, int all_kernels);
// Row weight: co-kernel literals + 1; column weight: kernel-cube literals.
void kernel_weights();

sparse_matrix* kernel_cube_matrix();
cubeindex* kernel_cube_index();
int32_t* kernel_row_weights();
int32_t* kernel_col_weights();
// The co-kernel of kernel row k (a row of literal columns).
sm_row* kernel_cokernel(int32_t k);

// New matrices, rows numbered from 0 in set order: the kernel cubes of the
// rectangle's columns / the co-kernels of its rows.
sparse_matrix* kernel_rows_matrix(const matrix_rectangle* rect);
sparse_matrix* kernel_cokernels_matrix(const matrix_rectangle* rect);

// Conversion and kernel state for one node, up to the weights; ended by
// kernel_node_end.
void kernel_node_start(node_record* node, int all_kernels);
void kernel_node_end();
// The same for a scope; ends both states also when the run ends inside it.
struct kernel_node_scope {
  kernel_node_scope(node_record* node, int all_kernels);
  ~kernel_node_scope();
  kernel_node_scope(const kernel_node_scope&) = delete;
  kernel_node_scope& operator=(const kernel_node_scope&) = delete;
};

// fn owns the two nodes it gets; non-zero goes deeper (first form) or
// goes on.
using kernel_pair_fn = int (*)(node_record* kernel, node_record* cokernel, void* data);
// Every rectangle of the node's cube-literal matrix as kernel / co-kernel.
void node_foreach_rectangle_kernel(node_record* node, kernel_pair_fn fn, void* data);
// Every rectangle of the node's kernel-cube matrix as the sum of its
// kernel cubes / the sum of its co-kernels.
void node_foreach_kernel_rectangle(node_record* node, kernel_pair_fn fn, int all_kernels, void* data);
