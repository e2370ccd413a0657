#pragma once
// The cell binding of a design as "<node or latch> <cell>" lines: the
// back-end's library selection and the cell binding of the EDIF output run
// on a design that is already within the library's limits, with no other
// preparation. The netwrite driver's --cells mode prints these lines.
//
// Two preparation steps the binding reads are done here by small
// stand-ins: the instance-pin tables of the models and the pairs of inout
// ports (a PI "*x" with the PO "x").
#include <cstring>
#include <string>
#include <vector>

#include "frame/DynArray.h"
#include "frame/LIST.h"
#include "frame/ST.h"
#include "netlist/DesignAttribute.h"
#include "netlist/Ph_network.h"
#include "netlist/RD_blif_c.h"
#include "netlist/TechLibrary_c.h"
#include "netlist/syEdifVendor.h"
#include "netlist/wr_edif_c.h"
#include "netlist/wr_qz_c.h"
#include "netlist/wr_util_c.h"
#include "network/Latch_c.h"
#include "network/Network_util_c.h"
#include "network/Node_func_c.h"
#include "network/syLogicNetwork.h"

namespace cells {

template <class T, class Fn>
void each(linked_list* list, Fn fn) {
  for (list_item* item = list ? list->first : nullptr; item; item = item->next) fn(static_cast<T*>(item->data));
}

inline int tristate_drivers(network_record* network, node_record* node) {
  int count = 0;
  each<latch_record>(network->latches, [&](latch_record* l) {
    if ((l->kind == LATCH_TRISTATE_HIGH || l->kind == LATCH_TRISTATE_LOW) && l->output == node) ++count;
  });
  return count;
}

// Every actual of an instance placed in a model becomes an instance pin of
// that model, unless tristates drive it.
inline void enter_instance_pins(Ph_network_t* design) {
  std::vector<blif_model*> models = blif_models_in(design->models);
  for (blif_model* m : models) {
    if (!m->network) continue;
    network_record* network = m->network->GetNetwork();
    if (!m->node_table) m->node_table = hash_table_create(compare_pointer_keys, hash_pointer_key);
    for (blif_model* x : models)
      each<blif_instance>(x->instances, [&](blif_instance* instance) {
        if (instance->removed || !instance->parent_name || std::strcmp(instance->parent_name, m->name) != 0) return;
        for (int i = 0; instance->actuals && i < array_count(instance->actuals); ++i) {
          auto* actual = array_get<node_record*>(instance->actuals, i);
          if (!actual || tristate_drivers(network, actual) > 0 || hash_table_contains(m->node_table, actual)) continue;
          hash_table_insert_absent(m->node_table, actual, instance);
        }
      });
  }
}

inline void pair_inout_ports(network_record* network) {
  edif_writer_state& state = edif_state();
  if (!state.pairs) state.pairs = hash_table_create(compare_pointer_keys, hash_pointer_key);
  each<node_record>(network->inputs, [&](node_record* input) {
    if (!input->name || input->name[0] != '*') return;
    node_record* output = network_node_by_name(network, input->name + 1);
    if (!output || output->type != NODE_PRIMARY_OUTPUT) return;
    hash_table_insert(state.pairs, input, output);
    hash_table_insert(state.pairs, output, input);
  });
}

// A node that drives exactly one port (not an instance pin) goes by the
// port's name, as in the netlist; any other by its own.
inline std::string node_name(blif_model* model, node_record* node) {
  node_record* port = nullptr;
  if (node->type != NODE_PRIMARY_OUTPUT && node_num_unkept_true_po_fanout(model->node_table, node, &port) == 1)
    node = port;
  return node->name ? node->name : "";
}

inline std::string latch_name(blif_model* model, latch_record* latch) {
  return latch->signal_name ? latch->signal_name : node_name(model, latch->output);
}

// The bound nodes (and the gates left without a cell, as "???") in network
// order, then the registers.
inline std::vector<std::string> list_bindings(blif_model* model) {
  std::vector<std::string> lines;
  network_record* network = model->network->GetNetwork();
  each<node_record>(network->nodes, [&](node_record* node) {
    int function = node_function(node);
    bool gate = function >= NODE_FUNC_BUFFER && function <= NODE_FUNC_COMPLEX;
    if (!node_cell(node) && !gate) return;
    std::string name = node->type == NODE_INTERNAL ? node_name(model, node) : std::string(node->name ? node->name : "");
    lines.push_back(name + " " + edif_node_cell_name(node));
  });
  each<latch_record>(network->latches, [&](latch_record* latch) {
    int kind = latch->kind;
    if (kind == LATCH_CO || kind == LATCH_ASYNCH || kind == LATCH_UNKNOWN) return;
    lines.push_back(latch_name(model, latch) + " " + edif_latch_cell_name(latch));
  });
  return lines;
}

// Selects the library, binds every model and lists the top model. The
// back-end stays the caller's; the run's writer state is reset afterwards,
// also when the binding ends the run (message 480).
inline std::vector<std::string> listing(ewBaseVendor* vendor, Ph_network_t* design, int pad_flag,
                                        DesignAttribute* attributes) {
  struct Reset {
    ~Reset() {
      wr_edif_reset_globals();
      naming_set_writer_models(nullptr);
      text_set_wrapping(nullptr, 32000);
    }
  } reset;
  wr_edif_reset_globals();
  vendor->Init(design, EDIF_GOAL_NONE, "", 0);
  vendor->design_attributes = attributes;
  vendor->SelectLibrary();
  vendor->BeginRun(pad_flag);
  network_record* top = vendor->top_network();
  if (vendor->library.pad_style != PAD_STYLE_NONE) {
    vendor->io_buffers = hash_table_create(compare_pointer_keys, hash_pointer_key);
    bool clock_cell = false;
    for (const LibraryCell* c = vendor->library.cells; c->function != NODE_FUNC_UNDEFINED; ++c)
      clock_cell = clock_cell || c->variant == CELL_VARIANT_CLOCK_BUFFER;
    if (clock_cell) {
      vendor->clock_buffers = hash_table_create(compare_pointer_keys, hash_pointer_key);
      for (DesignAttribute* a = attributes; a; a = a->next) {
        if (a->kind != 1 || !a->name || std::strcmp(a->name, "$bufg") != 0 || !a->value) continue;
        if (node_record* net = network_node_by_name(top, a->value))
          if (!hash_table_contains(vendor->clock_buffers, net)) hash_table_insert_absent(vendor->clock_buffers, net, nullptr);
      }
    }
  }
  enter_instance_pins(design);
  std::vector<blif_model*> models = blif_models_in(design->models);
  for (blif_model* m : models)
    if (m->network) pair_inout_ports(m->network->GetNetwork());
  blif_model* top_model = nullptr;
  for (blif_model* m : models) {
    add_lib_info(vendor, m);
    if (m->network && m->network->GetNetwork() == top) top_model = m;
  }
  return top_model ? list_bindings(top_model) : std::vector<std::string>{};
}

}  // namespace cells
