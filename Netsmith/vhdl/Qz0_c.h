#pragma once
// The compiled library cache: the design units that one standard library
// source added to its library, stored beside the source as "<source less its
// extension>.qz0" and read back in place of analysing the text.
//
// The file is a sequence of records (16-byte header: tag, size, identity,
// check word 1234; then the payload), every word 32-bit little-endian. The
// writer gives each object a sequential identity; the reader treats the file
// as untrusted input: every size, tag, kind and identity is checked and a
// cache that does not fit is stale, never a crash.
#include <cstdint>
#include <string>

#include "vhdl/Schema_c.h"

constexpr int32_t QZ0_FORMAT_VERSION = 16;

// The cache file of a source: the path cut at its last "." (anywhere in the
// path) when it has one, followed by ".qz0".
std::string compiled_library_file(const char* source);

// "num_bit.vhd" and "num_std.vhd" (last path component, after "\" or "/",
// without regard to case): their cache is read whatever its age and must
// exist. The caller decides whether the path lies in the library folder.
bool is_compiled_only_source(const char* source);

// Fills the library from the cache of the source: 0 when it was filled, 1
// when the source must be analysed (no library, no cache, a stale or a bad
// cache; the library is then as it was before the call). For a compiled-only
// source a missing or unusable cache ends the run (messages 162 and 89).
// first_file is 1 for the first file of the library (the cache's units become
// the library's table), 0 for a later file of an alias entry (its units are
// merged into the table). The caller binds std_ulogic afterwards.
int32_t library_cache_read(vhdl_symbol* library, const char* source, int32_t format_version, int32_t first_file);

// Writes the cache of the file just analysed into the library: every unit
// that is not an existing unit (entity, architecture and package word 10,
// configuration word 9 set to 1 before the file was analysed). The file is
// written beside the source under a temporary name and renamed into place.
// A cache that cannot be written (a folder that cannot be written, a
// directory in its place, a full disk) fails nothing: the temporary is
// removed and the first such cache of a run gets a note in the log.
void library_cache_write(vhdl_symbol* library, const char* source, const source_position* position,
                         int32_t format_version);
