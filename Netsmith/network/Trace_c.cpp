// Trace hooks, switched off. They count their calls so that a debugging
// session can find a checkpoint, and leave everything else alone.
#include "network/Trace_c.h"

namespace {
// Shared by the counting hooks, so a number marks one position in their whole sequence of calls,
// not in the calls of one hook.
long call_count = 0;
bool flag = false;

// Counts before gating, so the first call passes 1. The gate's answer is dropped.
void count_and_gate() { trace_gate(++call_count); }
}  // namespace

bool trace_gate(long) { return false; }
// True outside the range and false inside it, both ends included: 217775 gives true, 217776 and
// 217800 give false, 217801 gives true.
bool trace_window(long count) { return count < 217776 || count > 217800; }
void trace_flag_set() { flag = true; }
void trace_flag_clear() { flag = false; }
// Reports success although no file is opened.
bool trace_file_open() { return true; }
bool divide_trace_file_open() { return true; }
void divide_trace_file_close() {}

void trace_network(const char*, const network_record*) { count_and_gate(); }
void trace_network_checkpoint(const char*, const network_record*) { count_and_gate(); }
void trace_network_object(const char*, const TLogicNetwork*) { count_and_gate(); }
void trace_network_object_checkpoint(const char*, const TLogicNetwork*) { count_and_gate(); }
void trace_network_object_begin(const char*, const TLogicNetwork*) { count_and_gate(); }
void trace_node(const char*, const node_record*) { count_and_gate(); }
void trace_node_checkpoint(const char*, const node_record*) { count_and_gate(); }
void trace_node_array(node_record* const*, const char*) { count_and_gate(); }
// Passes the current count without raising it, so latch calls do not shift the numbers of later
// checkpoints.
void trace_latch(const char*, const latch_record*) { trace_gate(call_count); }
void trace_latch_lines(std::FILE*, const latch_record*) {}
void trace_node_line(std::FILE*, const node_record*) {}
void trace_divisor(std::FILE*, const node_record*) {}
void trace_table_checkpoint(const hash_table*, const char*) {}
void trace_bdd_stats(const void*, const char*) {}
// Raises the count but does not go through the gate.
void trace_count_decomp(const char*) { ++call_count; }
void trace_count_extract(const char*) { ++call_count; }
void trace_cover(const char*, const sf_family*) {}
void trace_cube(const char*, const unsigned*) {}
void trace_cube_list(const char*, unsigned* const*) {}
void trace_sparse_matrix(const char*, const sparse_matrix*) {}
void trace_sparse_row(const char*, const sm_row*) {}

long trace_call_count() { return call_count; }
