#pragma once
// The register rewrites by the names that netwrite's "-r" takes, each run
// on a design (all but one on its top network), and the latch and register
// mapping operations of the EDIF back-ends, some of which take a back-end.
#include <cstring>
#include <iterator>

#include "frame/syEnvironment.h"
#include "netlist/DesignAttribute.h"
#include "netlist/Ph_network.h"
#include "netlist/Pld_prep_c.h"
#include "netlist/RD_blif_c.h"
#include "netlist/Reg_rewrite_c.h"
#include "netlist/edif_lib_c.h"
#include "netlist/syEdifVendor.h"
#include "network/syLogicNetwork.h"

namespace rewrites {

struct NamedRewrite {
  const char* name;
  void (*run)(Ph_network_t* design);
};

inline network_record* top_of(Ph_network_t* design) { return design->top->GetNetwork(); }

inline const NamedRewrite kRewrites[] = {
    {"fold_register_inits", [](Ph_network_t* d) { fold_register_inits(top_of(d)); }},
    {"invert_async_set_latches", [](Ph_network_t* d) { invert_async_set_latches(top_of(d)); }},
    {"invert_async_set_flipflops", [](Ph_network_t* d) { invert_async_set_flipflops(top_of(d)); }},
    {"invert_reset_flipflops", [](Ph_network_t* d) { invert_reset_flipflops(top_of(d)); }},
    {"pld_invert_set_registers", [](Ph_network_t* d) { pld_invert_set_registers(top_of(d)); }},
    {"expand_clock_enables", [](Ph_network_t* d) { expand_clock_enables(top_of(d), 0); }},
    {"expand_clock_enables:ah", [](Ph_network_t* d) { expand_clock_enables(top_of(d), 1); }},
    {"remove_as_latches", [](Ph_network_t* d) { remove_as_latches(top_of(d)); }},
    {"remove_unused_macro_instances", [](Ph_network_t* d) { remove_unused_macro_instances(d); }},
};

// Nil for a name that is none of them.
inline const NamedRewrite* find(const char* name) {
  for (const NamedRewrite& r : kRewrites)
    if (std::strcmp(r.name, name) == 0) return &r;
  return nullptr;
}

// ---- The EDIF back-ends' latch and register mapping ----

// What an operation works on: the design, the back-end (nil when the run
// names none) and the design attributes.
struct Target {
  Ph_network_t* design;
  ewBaseVendor* vendor;
  DesignAttribute* attributes;
};

struct NamedOperation {
  const char* name;
  bool needs_vendor;
  void (*run)(const Target& target);
};

inline blif_model* top_model(Ph_network_t* design) {
  for (blif_model* model : blif_models_in(design->models))
    if (model->network == design->top) return model;
  return nullptr;
}

// The global set/reset net as the Xilinx back-ends fall back to it: the
// first "$gsr" signal attribute with a value names a node of the top.
inline node_record* gsr_net(const Target& t) {
  for (DesignAttribute* a = t.attributes; a; a = a->next)
    if (a->kind == DESIGN_ATTRIBUTE_SIGNAL && a->name && std::strcmp(a->name, "$gsr") == 0 && a->value[0])
      return network_node_by_name(top_of(t.design), a->value);
  return nullptr;
}

// Xilinx back-ends build latches from gates with their notes, Motorola and
// Philips with the family codes that write none.
inline void latch_to_gates(const Target& t) {
  network_record* network = top_of(t.design);
  if (auto* xilinx = dynamic_cast<ewXilinx*>(t.vendor)) return xilinx->Edif_Latch_To_Gates(network);
  int32_t family = dynamic_cast<ewMotorola*>(t.vendor)  ? 290
                   : dynamic_cast<ewPhilips*>(t.vendor) ? 400
                   : run_environment                    ? run_environment->options.part
                                                        : 0;
  Edif_Latch_To_Gates(network, t.vendor, family);
}

inline void normalise(const Target& t, int init_value, int expand, int input_latch, int keep_input_latch) {
  edif_normalise_latches(top_model(t.design), init_value, expand, input_latch, keep_input_latch);
}

inline const NamedOperation kEdifOperations[] = {
    {"edif_fold_latch_inits", false, [](const Target& t) { edif_fold_latch_inits(top_of(t.design), 0); }},
    {"edif_fold_latch_inits:level", false, [](const Target& t) { edif_fold_latch_inits(top_of(t.design), 1); }},
    {"edif_tie_ff_inits_high", false, [](const Target& t) { edif_tie_ff_inits_high(top_of(t.design)); }},
    {"edif_tie_latch_inits_low", false, [](const Target& t) { edif_tie_latch_inits_low(top_of(t.design), 0); }},
    {"edif_tie_latch_inits_low:sync", false,
     [](const Target& t) { edif_tie_latch_inits_low(top_of(t.design), 1); }},
    {"edif_tie_async_latches", false, [](const Target& t) { edif_tie_async_latches(top_of(t.design)); }},
    {"edif_convert_async_latches", false, [](const Target& t) { edif_convert_async_latches(top_of(t.design)); }},
    {"edif_convert_init_latches", false, [](const Target& t) { edif_convert_init_latches(top_of(t.design)); }},
    {"edif_invert_falling_inits", false, [](const Target& t) { edif_invert_falling_inits(top_of(t.design)); }},
    {"edif_normalise_latches", false, [](const Target& t) { normalise(t, 0, 0, 0, 0); }},
    {"edif_normalise_latches:expand", false, [](const Target& t) { normalise(t, 0, 1, 0, 0); }},
    {"edif_normalise_latches:expand,input", false, [](const Target& t) { normalise(t, 0, 1, 1, 0); }},
    {"edif_normalise_latches:input", false, [](const Target& t) { normalise(t, 0, 0, 1, 0); }},
    {"edif_normalise_latches:keep", false, [](const Target& t) { normalise(t, 0, 0, 0, 1); }},
    {"edif_normalise_latches:init1", false, [](const Target& t) { normalise(t, 1, 0, 0, 0); }},
    {"Edif_Latch_To_Gates", true, latch_to_gates},
    {"edif_detach_gsr:0", false, [](const Target& t) { edif_detach_gsr(top_of(t.design), t.design, gsr_net(t), 0); }},
    {"edif_detach_gsr:1", false, [](const Target& t) { edif_detach_gsr(top_of(t.design), t.design, gsr_net(t), 1); }},
    {"edif_detach_gsr:2", false, [](const Target& t) { edif_detach_gsr(top_of(t.design), t.design, gsr_net(t), 2); }},
};

inline const NamedOperation* find_operation(const char* name) {
  for (const NamedOperation& o : kEdifOperations)
    if (std::strcmp(o.name, name) == 0) return &o;
  return nullptr;
}

}  // namespace rewrites
