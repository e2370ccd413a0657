/*
 * Builds cache paths and recognises the two compiled-only source names; the read answers 1 without
 * looking at its arguments, which sends the caller to the source text, and the write does nothing.
 */
#include "vhdl/Qz0_c.h"

#include <cstring>

#include "vhdl/Namecmp_c.h"

std::string compiled_library_file(const char* source) {
  std::string path = source ? source : "";
  std::size_t dot = path.rfind('.');
  if (dot != std::string::npos) path.erase(dot);
  return path + ".qz0";
}

bool is_compiled_only_source(const char* source) {
  if (!source) return false;
  const char* leaf = source;
  for (const char* p = source; *p; ++p)
    if (*p == '/' || *p == '\\') leaf = p + 1;
  return vhdl_name_compare(leaf, "num_bit.vhd") == 0 || vhdl_name_compare(leaf, "num_std.vhd") == 0;
}

int32_t library_cache_read(vhdl_symbol*, const char*, int32_t, int32_t) { return 1; }

void library_cache_write(vhdl_symbol*, const char*, const source_position*, int32_t) {}
