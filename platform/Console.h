#pragma once
// The console a command-line program attaches so that it sees what a run
// prints; a library loaded into a host has none, and writes go nowhere.
#include "PlatformApi.h"

using ConsoleSink = void (*)(const char* text);

PLATFORM_API void platform_set_console_sink(ConsoleSink sink);
PLATFORM_API void platform_console_write(const char* text);
