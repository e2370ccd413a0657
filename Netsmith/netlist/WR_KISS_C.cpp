/*
 * Prints a state graph by walking its vertex list and the outgoing edges of each vertex, so
 * transitions come out grouped by present state.
 */
#include "netlist/WR_KISS_C.h"

#include <string>

#include "frame/ErrorMsg_c.h"
#include "frame/LIST.h"
#include "frame/MessageSink.h"
#include "frame/graph.h"
#include "network/STG_c.h"

namespace {

// A short count from either write is reported as a full disk, whatever the cause. The unlocked
// calls need the stream to be free of other threads.
void put_line(std::FILE* file, const std::string& text) {
  if (fwrite_unlocked(text.data(), 1, text.size(), file) != text.size()) msg_disk_full();
  if (fwrite_unlocked("\r\n", 1, 2, file) != 2) msg_disk_full();
}

// Building a std::string from a null pointer is undefined, so optional texts pass through here
// first.
const char* text_or_empty(const char* text) { return text ? text : ""; }

}  // namespace

bool write_kiss(std::FILE* file, graph_record* stg) {
  if (!stg) {
    sink_fail("write_kiss: no stg specified");
    return false;
  }
  put_line(file, ".i " + std::to_string(stg_input_count(stg)));
  put_line(file, ".o " + std::to_string(stg_output_count(stg)));
  put_line(file, ".p " + std::to_string(stg_product_count(stg)));
  put_line(file, ".s " + std::to_string(stg_state_count(stg)));
  graph_vertex* start = stg_start_state(stg);
  // Without a start state the line is still written, with nothing after the blank.
  put_line(file, std::string(".r ") + text_or_empty(start ? stg_state_name(start) : nullptr));
  std::string line;
  for (list_item* v = g_get_vertices(stg)->first; v; v = v->next) {
    auto* state = static_cast<graph_vertex*>(v->data);
    const char* present = text_or_empty(stg_state_name(state));
    for (list_item* e = g_get_out_edges(state)->first; e; e = e->next) {
      auto* transition = static_cast<graph_edge*>(e->data);
      graph_vertex* next = stg_edge_target(transition);
      // Inputs "01" from s0 to s1 with output "1" give "01 s0 s1 1".
      line.assign(text_or_empty(stg_edge_inputs(transition)));
      line.append(" ").append(present).append(" ");
      line.append(text_or_empty(next ? stg_state_name(next) : nullptr)).append(" ");
      line.append(text_or_empty(stg_edge_outputs(transition)));
      put_line(file, line);
    }
  }
  return true;
}
