#pragma once
// The design-library manager: loads a library from its source files into
// its library symbol, through the compiled cache for the standard library
// sources of the library folder, and checks the two library installs the
// synthesiser relies on (ieee.std_logic_1164 and vennick.array_arith).
//
// Where a library file is looked for: a name given with -l is used as it
// stands; otherwise "<library>.vhd" in the current folder comes first and
// the library folder second.
#include <cstddef>
#include <cstdint>
#include <string>

#include "frame/ErrorMsg_c.h"

struct vhdl_symbol;

// Modes of library_load.
enum : int32_t {
  LIBRARY_LOAD_FILE = 0,     // the one named file
  LIBRARY_LOAD_NAMED = 1,    // the alias files of the library, else "<library>.vhd"
  LIBRARY_LOAD_ALIASES = 2,  // the alias files only
};

// The cache format version both cache calls are given.
constexpr int32_t LIBRARY_CACHE_VERSION = 16;

// Loads a library (or, in mode 0, one file) into the library symbol (nil:
// into the current library). The current library is the same afterwards.
void library_load(const char* name, vhdl_symbol* library, const source_position* position, int32_t mode);
// Analyses one file into the current library; first_file 1 for the first
// file of a library.
void library_analyze_file(const char* file_name, vhdl_symbol* library, const source_position* position,
                          int32_t first_file);
// Analyses a library text held in memory, under the given name, into the
// library symbol as library_load's mode 0 does with a file. The text is
// read from memory: nothing is written to disk.
void library_load_text(const char* name, const char* text, std::size_t length, vhdl_symbol* library,
                       const source_position* position);

// A file of the library folder whose last path component names one of
// the standard library sources.
bool is_standard_library_source(const char* path);
// A standard library source that is read from its cache only
// ("num_bit.vhd", "num_std.vhd").
bool is_library_compiled_only(const char* path);
// The library folder's file: the folder, a separator, the file name.
std::string library_folder_file(const char* file_name);

// Installs library_load as the loader of library clauses.
void library_manager_install();
