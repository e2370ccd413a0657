#pragma once
// The vendors' operator macros: an operator instance written as a vendor's
// parameterised generator module (".attrib" lines and a ".pmacro" line) or
// fixed library macro (".macro"), with ".names" buffers between its ports
// and the operator's nets.
#include <cstdint>
#include <string>

struct syntax_node;
struct virtual_file_type;

// Writes the operator under the module style as the instance named
// instance; false when the style has no macro for it (the caller writes
// the generic instance).
bool write_vendor_macro(syntax_node* op, const std::string& instance, virtual_file_type* file, int32_t module_style);
