#pragma once
// The inference options of a run: the module style that chooses the
// vendor's operator macros, and the options of operator instances.
#include <cstdint>

void infer_setup(int32_t module_style, int32_t ff_enable, int32_t part, int32_t vendor_is_lucent,
                 int32_t vendor_is_altera, int32_t lpm_names);

struct infer_options {
  int32_t module_style, ff_enable, part, lucent, altera, lpm_names;
};
const infer_options& infer_current_options();

// The parameterised macro names of the module style, which no model may
// take; the list ends with an empty text.
const char* const* infer_reserved_macro_names();
