// The netsmith command: one synthesis run of the library in ../System, with
// the program's arguments as its command line.
#include <cstdio>
#include <string>
#include <vector>

#include "CommandLine.h"
#include "Console.h"
#include "Win32.h"

namespace {

// A console that loses text fails the command, as a lost log fails the run.
bool g_console_failed = false;

void write_console(const char* text) {
  if (!g_console_failed && std::fputs(text, stdout) == EOF) g_console_failed = true;
}

std::string library_path() {
  char self[4096];
  std::string path = GetModuleFileNameA(nullptr, self, sizeof self) ? self : "";
  auto slash = path.find_last_of('/');
  std::string bin = slash == std::string::npos ? "." : path.substr(0, slash);
  return bin + "/../System/Netsmith.dll";
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string bad;
  auto line = join_command_line(args, bad);
  if (!line) {
    std::fprintf(stderr, "netsmith: the argument '%s' cannot be passed on a command line\n", bad.c_str());
    return 1;
  }
  std::string lib = library_path();
  HMODULE module = LoadLibraryA(lib.c_str());
  if (!module) {
    std::fprintf(stderr, "netsmith: cannot load %s\n", platform_map_library_name(lib).c_str());
    return 1;
  }
  using WinMainProc = int (*)(const char*);
  auto win_main = reinterpret_cast<WinMainProc>(GetProcAddress(module, "WinMain"));
  if (!win_main) {
    std::fprintf(stderr, "netsmith: %s has no WinMain\n", platform_map_library_name(lib).c_str());
    FreeLibrary(module);
    return 1;
  }
  platform_set_console_sink(write_console);
  int result = win_main(line->c_str());
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) g_console_failed = true;
  platform_set_console_sink(nullptr);
  FreeLibrary(module);
  if (g_console_failed) {
    std::fputs("netsmith: the standard output could not be written\n", stderr);
    return 1;
  }
  return result == 1 ? 0 : 1;
}
