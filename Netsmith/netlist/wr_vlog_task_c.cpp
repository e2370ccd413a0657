#include "netlist/wr_vlog_task_c.h"

#include <iterator>

namespace {

// The tasks are automatic: a static task's arguments are shared by every
// call, and two registers on one clock call it at the same event, which
// races. q is inout, not output: a call that assigns nothing (a closed
// latch, say) must hand back the register's own value.
const char* const kDff[] = {
    "  // D flip-flop , synchronous",
    "  task automatic dff;",
    "    input clk,d,s,r,h_or_l;",
    "    inout q;",
    "      if (clk == h_or_l)",
    "        if (s)",
    "          q = 1;",
    "        else if (r)",
    "          q = 0;",
    "        else",
    "          q = d;",
    "  endtask",
};

const char* const kDffa[] = {
    "  // D flip-flop , asynchronous",
    "  task automatic dffa;",
    "    input clk,d,s,r,h_or_l;",
    "    inout q;",
    "    begin",
    "      if (clk == h_or_l) q = d;",
    "      if (s) q = 1;",
    "      if (r) q = 0;",
    "    end",
    "  endtask",
};

const char* const kDlat[] = {
    "  //  D latch synchronous",
    "  task automatic dlat;",
    "    input clk,d,h_or_l,s,r;",
    "    inout q;",
    "      if (clk == h_or_l)",
    "        if (s)",
    "          q = 1'b1;",
    "        else if (r)",
    "          q = 1'b0;",
    "        else",
    "          q = d;",
    "  endtask",
};

const char* const kDlata[] = {
    "  //  D latch asynchronous",
    "  task automatic dlata;",
    "    input clk,d,h_or_l,s,r;",
    "    inout q;",
    "      if (s)",
    "        q = 1'b1;",
    "      else if (r)",
    "        q = 1'b0;",
    "      else if (clk == h_or_l)",
    "        q = d;",
    "  endtask",
};

struct task_text {
  const char* name;
  const char* const* lines;
  std::size_t count;
};

const task_text kTasks[VERILOG_TASK_COUNT] = {
    {"dff", kDff, std::size(kDff)},
    {"dffa", kDffa, std::size(kDffa)},
    {"dlat", kDlat, std::size(kDlat)},
    {"dlata", kDlata, std::size(kDlata)},
};

}  // namespace

const char* verilog_task_name(verilog_task task) { return kTasks[task].name; }

const char* const* verilog_task_lines(verilog_task task, std::size_t* count) {
  *count = kTasks[task].count;
  return kTasks[task].lines;
}
