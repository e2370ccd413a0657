#pragma once
// The EDIF preparation run on a design, and what it leaves: the prepared
// top network in BLIF file form and the tables the writer reads, one line
// each. The netwrite driver's --prepared mode prints these.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "frame/LIST.h"
#include "frame/ST.h"
#include "blif_file_form.h"
#include "netlist/DesignAttribute.h"
#include "netlist/Ph_network.h"
#include "netlist/RD_blif_c.h"
#include "netlist/TechLibrary_c.h"
#include "netlist/WR_blif_c.h"
#include "netlist/edif_prep_c.h"
#include "netlist/syEdifVendor.h"
#include "netlist/wr_edif_c.h"
#include "netlist/wr_qz_c.h"
#include "netlist/wr_util_c.h"
#include "network/Latch_c.h"
#include "network/Node_func_c.h"
#include "network/syLogicNetwork.h"

namespace prepared {

// Ends the run's writer state when the scope ends, also when the
// preparation ends the run.
struct RunScope {
  ewBaseVendor* vendor;
  explicit RunScope(ewBaseVendor* v) : vendor(v) { wr_edif_reset_globals(); }
  ~RunScope() {
    vendor->FreeTables();
    wr_edif_reset_globals();
    naming_set_writer_models(nullptr);
    text_set_wrapping(nullptr, 32000);
  }
  RunScope(const RunScope&) = delete;
  RunScope& operator=(const RunScope&) = delete;
};

template <class T>
std::vector<T*> items(linked_list* list) {
  std::vector<T*> found;
  for (list_item* item = list ? list->first : nullptr; item; item = item->next) found.push_back(static_cast<T*>(item->data));
  return found;
}

inline std::string name_of(const node_record* node) { return node && node->name ? node->name : "?"; }

// The tables after the run, in network order: "net", "bus", "latch",
// "cell", "ibuf", "pad" lines.
inline std::vector<std::string> tables(ewBaseVendor* vendor) {
  std::vector<std::string> lines;
  network_record* top = vendor->top_network();
  if (!top) return lines;
  for (node_record* n : items<node_record>(top->nodes))
    if (edif_state().net_names.count(n)) lines.push_back("net " + name_of(n) + " " + edif_net_name(n));
  std::vector<const edif_bus_entry*> buses;
  for (linked_list* ports : {top->inputs, top->outputs})
    for (node_record* p : items<node_record>(ports))
      if (const edif_bus_port* member = edif_bus_port_of(p)) {
        lines.push_back("bus " + member->full_name + " " + member->bus->base + " " + std::to_string(member->index));
        bool met = false;
        for (const edif_bus_entry* b : buses) met = met || b == member->bus;
        if (!met) buses.push_back(member->bus);
      }
  for (const edif_bus_entry* b : buses)
    lines.push_back("busrange " + b->base + (b->ascending ? " [" + std::to_string(b->lowest) + ":" + std::to_string(b->highest) + "]"
                                                         : " [" + std::to_string(b->highest) + ":" + std::to_string(b->lowest) + "]"));
  for (latch_record* l : items<latch_record>(top->latches))
    if (const char* name = edif_latch_table_name(l)) lines.push_back("latch " + name_of(l->output) + " " + name);
  std::vector<std::string> cells;
  if (vendor->used_cells) {
    hash_generator* gen = hash_loop_start(vendor->used_cells);
    char* cell = nullptr;
    node_record* node = nullptr;
    while (hash_loop_next(gen, &cell, &node)) cells.push_back(std::string("cell ") + cell + " " + name_of(node));
  }
  std::sort(cells.begin(), cells.end());
  lines.insert(lines.end(), cells.begin(), cells.end());
  for (node_record* n : items<node_record>(top->inputs)) {
    char* instance = nullptr;
    if (vendor->io_buffers && hash_table_lookup(vendor->io_buffers, n, &instance))
      lines.push_back("ibuf " + name_of(n) + " " + (instance ? instance : ""));
  }
  for (node_record* o : items<node_record>(top->outputs))
    if (edif_is_tristate_pad_output(o)) lines.push_back("pad " + name_of(o));
  return lines;
}

struct Result {
  std::string blif;
  std::vector<std::string> tables;
};

// Steps 1-8 of an EDIF run on the design (the vendor stays the caller's);
// the pad flag asks for I/O buffers.
inline Result run(ewBaseVendor* vendor, Ph_network_t* design, int pad_flag, int32_t clock_buffer_limit,
                  DesignAttribute* attributes) {
  RunScope scope(vendor);
  edif_prepare_run(vendor, design, EDIF_GOAL_NONE, clock_buffer_limit, "", pad_flag, attributes, nullptr);
  Result result;
  result.tables = tables(vendor);
  result.blif = blif_file_form(vendor->top_network());
  return result;
}

}  // namespace prepared
