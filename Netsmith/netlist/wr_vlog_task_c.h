#pragma once
// The four register tasks that the structural Verilog writer emits into a
// module: synchronous and asynchronous D flip-flop, synchronous and
// asynchronous D latch.
#include <cstddef>

enum verilog_task : int { VERILOG_TASK_DFF = 0, VERILOG_TASK_DFFA, VERILOG_TASK_DLAT, VERILOG_TASK_DLATA };
constexpr int VERILOG_TASK_COUNT = 4;

// The task's name as the always statements call it.
const char* verilog_task_name(verilog_task task);
// The text lines of the task, without line ends; *count gets their number.
const char* const* verilog_task_lines(verilog_task task, std::size_t* count);
