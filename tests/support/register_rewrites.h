#pragma once
// The register rewrites by the names that netwrite's "-r" takes, each run
// on a design (all but one on its top network).
#include <cstring>
#include <iterator>

#include "netlist/Ph_network.h"
#include "netlist/Pld_prep_c.h"
#include "netlist/Reg_rewrite_c.h"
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

}  // namespace rewrites
