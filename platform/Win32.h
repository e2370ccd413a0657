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
// length, 0 on failure. A null module names the running program.
PLATFORM_API DWORD GetModuleFileNameA(HMODULE module, char* buffer, DWORD size);
// Win32 contract: returns the value length when it fits (without NUL), the
// size needed (with NUL) when it does not, 0 when the variable is not set.
PLATFORM_API DWORD GetEnvironmentVariableA(const char* name, char* buffer, DWORD size);
PLATFORM_API DWORD GetTickCount();
}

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
