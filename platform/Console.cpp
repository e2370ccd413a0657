#include "Console.h"

namespace {
ConsoleSink g_sink = nullptr;
}

void platform_set_console_sink(ConsoleSink sink) { g_sink = sink; }

void platform_console_write(const char* text) {
  if (g_sink && text) g_sink(text);
}
