#pragma once
// The Win32 calls the system makes, over the Linux loader and C library.
#include <cstdint>
#include <string>
#include <string_view>
#include "PlatformApi.h"

using HMODULE = void*;
using FARPROC = void (*)();
using DWORD = std::uint32_t;
using BOOL = int;

extern "C" {
// A ".dll" suffix maps to ".so" and backslashes to '/'. Registered
// in-process modules are found by their base name first.
PLATFORM_API HMODULE LoadLibraryA(const char* name);
PLATFORM_API HMODULE GetModuleHandleA(const char* name);
PLATFORM_API FARPROC GetProcAddress(HMODULE module, const char* name);
PLATFORM_API BOOL FreeLibrary(HMODULE module);
// Copies the module's full path (NUL-terminated, cut to size-1); returns its
// length, 0 on failure. A null module names the process module (see
// platform_set_process_module) or else the running program.
PLATFORM_API DWORD GetModuleFileNameA(HMODULE module, char* buffer, DWORD size);
// Win32 contract: returns the value length when it fits (without NUL), the
// size needed (with NUL) when it does not, 0 when the variable is not set.
PLATFORM_API DWORD GetEnvironmentVariableA(const char* name, char* buffer, DWORD size);
PLATFORM_API DWORD GetTickCount();

// The private temporary folder of this user, ending in '/': the folder set by
// platform_set_temp_path, else $XDG_RUNTIME_DIR/forge/, else
// ${TMPDIR:-/tmp}/forge-<uid>/, created with mode 0700. A folder that is a
// symbolic link, not a folder, or owned by someone else is refused (result
// 0, nothing written). Win32 contract for the size otherwise.
PLATFORM_API DWORD GetTempPathA(DWORD size, char* buffer);

using WORD = std::uint16_t;
struct SYSTEMTIME {
  WORD wYear, wMonth, wDayOfWeek, wDay, wHour, wMinute, wSecond, wMilliseconds;
};
// Local time, or the fixed time a test or the host set.
PLATFORM_API void GetLocalTime(SYSTEMTIME* time);
}

// Registers the module that GetModuleHandleA(nullptr) returns and whose name
// GetModuleFileNameA(nullptr, ...) gives (the host registers itself under its
// full path); nullptr goes back to the running program.
PLATFORM_API void platform_set_process_module(HMODULE module);
// A folder that GetTempPathA uses instead of the per-user default (tests and
// the host's --temp); nullptr or "" goes back to the default.
PLATFORM_API void platform_set_temp_path(const char* folder);
// From now on GetLocalTime answers this time (stored as given, so callers
// that normalise can be tested with out-of-range parts); the day of the week
// is computed from the date.
PLATFORM_API void platform_set_fixed_time(int year, int month, int day, int hour, int minute, int second,
                                          int millisecond);
PLATFORM_API void platform_clear_fixed_time();

// A module that lives inside the process (the host stand-in, a test double)
// and offers entry points by name.
struct InProcessExport {
  const char* name;
  FARPROC proc;
};
PLATFORM_API HMODULE platform_register_module(const char* name, const InProcessExport* exports, int count);
PLATFORM_API void platform_unregister_module(HMODULE module);
// Maps a Windows-style library name to the file the loader opens.
PLATFORM_API std::string platform_map_library_name(std::string_view name);
