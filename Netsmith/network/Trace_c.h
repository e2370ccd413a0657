/*
 * Declares hooks that take the object at hand, in most cases with a label. The network hooks, the
 * node hooks that take a label and the two trace_count hooks raise one shared count, which
 * trace_call_count returns; the others leave it as it is. The window test depends on nothing but
 * the number passed to it.
 */
#pragma once
// Trace hooks at fixed checkpoints of the network code. Tracing is switched
// off: a hook at most counts its calls and never writes or changes anything.
#include <cstdio>

// Forward declarations are enough, because the hooks take pointers and never look inside the
// records.
struct node_record;
struct network_record;
struct latch_record;
struct sf_family;
struct sparse_matrix;
struct sm_row;
struct hash_table;
class TLogicNetwork;

bool trace_gate(long call_count);
bool trace_window(long call_count);
void trace_flag_set();
void trace_flag_clear();
bool trace_file_open();
bool divide_trace_file_open();
void divide_trace_file_close();

void trace_network(const char* label, const network_record* network);
void trace_network_checkpoint(const char* label, const network_record* network);
void trace_network_object(const char* label, const TLogicNetwork* network);
void trace_network_object_checkpoint(const char* label, const TLogicNetwork* network);
void trace_network_object_begin(const char* label, const TLogicNetwork* network);
void trace_node(const char* label, const node_record* node);
void trace_node_checkpoint(const char* label, const node_record* node);
// The nodes come before the label here, unlike in the other node hooks.
void trace_node_array(node_record* const* nodes, const char* label);
void trace_latch(const char* label, const latch_record* latch);
void trace_latch_lines(std::FILE* file, const latch_record* latch);
void trace_node_line(std::FILE* file, const node_record* node);
void trace_divisor(std::FILE* file, const node_record* node);
void trace_table_checkpoint(const hash_table* table, const char* label);
void trace_bdd_stats(const void* statistics, const char* label);
void trace_count_decomp(const char* label);
void trace_count_extract(const char* label);
void trace_cover(const char* label, const sf_family* cover);
void trace_cube(const char* label, const unsigned* cube);
void trace_cube_list(const char* label, unsigned* const* cubes);
void trace_sparse_matrix(const char* label, const sparse_matrix* matrix);
void trace_sparse_row(const char* label, const sm_row* row);

// Number of hook calls that counted themselves since load.
long trace_call_count();
