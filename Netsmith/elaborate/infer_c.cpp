#include "elaborate/infer_c.h"

namespace {

infer_options g_options{};

const char* const kNone[] = {""};
const char* const kLogiBlox[] = {"ADD_SUB", "COUNTER", "ACCUM", "COMPARE", "MUX", ""};
const char* const kLpm[] = {"LPM_ADD_SUB", "LPM_MULT", "LPM_COUNTER", "LPM_COMPARE", "LPM_MUX", ""};
const char* const kActel98[] = {"LPM_COUNTER", "LPM_COMPARE", "LPM_ADD_SUB", "LPM_MULT", "LPM_MUX", ""};
const char* const kScuba[] = {"SCUBA_ADD", "SCUBA_SUB", "SCUBA_ADD_SUB", "SCUBA_COMPARE", "SCUBA_MULT", ""};

}  // namespace

void infer_setup(int32_t module_style, int32_t ff_enable, int32_t part, int32_t vendor_is_lucent,
                 int32_t vendor_is_altera, int32_t lpm_names) {
  g_options = {module_style, ff_enable, part, vendor_is_lucent, vendor_is_altera, lpm_names};
}

const infer_options& infer_current_options() { return g_options; }

const char* const* infer_reserved_macro_names() {
  switch (g_options.module_style) {
    case 767: return kLogiBlox;
    case 777:
    case 782: return kLpm;
    case 783:
    case 784: return kActel98;
    case 781: return kScuba;
    default: return kNone;
  }
}
