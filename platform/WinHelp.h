#pragma once
// Help requests are recorded, not shown: tests and the host stand-in's
// transcript read what was asked for.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "PlatformApi.h"
#include "Win32.h"

using HWND = void*;
using UINT = unsigned int;
using ULONG_PTR = std::uintptr_t;

enum : UINT {
  HELP_CONTEXT = 0x0001,
  HELP_QUIT = 0x0002,
  HELP_CONTENTS = 0x0003,
  HELP_HELPONHELP = 0x0004,
  HELP_CONTEXTPOPUP = 0x0008,
  HELP_FINDER = 0x000B,
  HELP_SETPOPUP_POS = 0x000D,
  HELP_KEY = 0x0101,
};

struct WinHelpRecord {
  HWND window;
  std::string file;
  UINT command;
  ULONG_PTR data;
};

// Records the request, tells the observer, and succeeds.
extern "C" PLATFORM_API BOOL WinHelpA(HWND window, const char* file, UINT command, ULONG_PTR data);

// "HELP_CONTEXT" and the like; a number without a name as "0x" + 4 hex digits.
PLATFORM_API std::string platform_help_command_name(UINT command);
PLATFORM_API std::vector<WinHelpRecord> platform_help_requests();
PLATFORM_API void platform_reset_help_requests();
// Called with every request as it is made (the host's transcript); an empty
// function removes the observer.
PLATFORM_API void platform_set_help_observer(std::function<void(const WinHelpRecord&)> observer);
