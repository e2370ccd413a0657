/*
 * Answers Win32 calls for modules, environment, temporary folder and clock through dlopen, the C
 * library and a process-wide module table. A module handle is either the address of a registered
 * in-process module or a dlopen handle, so the calls that take a handle look in the table before
 * they pass it to the loader. Lookups by name also try registered modules first. The process
 * module, temporary folder and fixed time are overrides kept in globals, which the platform_
 * functions set and the Win32 calls consult.
 */
#include "Win32.h"

#include <dlfcn.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace {

// Changes ASCII letters only, so the result does not depend on the locale.
std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return out;
}

std::string base_name(std::string_view path) {
  auto slash = path.find_last_of('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

struct InProcessModule {
  std::string name;
  std::map<std::string, FARPROC> exports;
};

struct LoadedModule {
  std::string key;  // lower-case base name
  void* handle;
};

// One table for the whole process: the host stand-in, the plug-ins and
// Netsmith all see the same modules.
struct ModuleTable {
  // Held by pointer because a module's address is its handle: growth of the vector must not move
  // the modules.
  std::vector<std::unique_ptr<InProcessModule>> in_process;
  std::vector<LoadedModule> loaded;  // one entry per successful LoadLibraryA

  // Compares addresses without reading through m, so a loader handle can be passed too and just
  // gives nullptr.
  InProcessModule* find_in_process(HMODULE m) {
    for (auto& p : in_process)
      if (p.get() == m) return p.get();
    return nullptr;
  }
  InProcessModule* find_in_process(std::string_view name) {
    // Both names are reduced to the same form, so folder, case and suffix style do not matter:
    // "C:\Bin\Foo.DLL" becomes "foo.so".
    std::string key = lower(base_name(platform_map_library_name(name)));
    for (auto& p : in_process)
      if (lower(base_name(platform_map_library_name(p->name))) == key) return p.get();
    return nullptr;
  }
};

ModuleTable& table() {
  static ModuleTable t;
  return t;
}

HMODULE g_process_module = nullptr;
std::string g_temp_override;
std::optional<SYSTEMTIME> g_fixed_time;

// A folder we may keep private files in: created 0700 when missing; refused
// when it is a link, not a folder, or someone else's.
bool private_folder(std::string folder) {
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();  // "link/" would follow the link
  // An existing entry is accepted here only because the checks below decide on it. Parent folders
  // are not created, so a missing parent makes this fail.
  if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return false;
  struct stat st;
  // lstat looks at the link itself, where stat would report the folder it points to.
  if (lstat(folder.c_str(), &st) != 0) return false;
  return S_ISDIR(st.st_mode) && st.st_uid == geteuid();
}

std::string with_slash(std::string folder) {
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

std::string temp_folder() {
  if (!g_temp_override.empty()) return with_slash(g_temp_override);
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  // A relative path is ignored here and for TMPDIR. With TMPDIR=/var/tmp and user id 1000 the
  // fallback gives "/var/tmp/forge-1000/".
  if (runtime && runtime[0] == '/') return with_slash(runtime) + "forge/";
  const char* tmp = std::getenv("TMPDIR");
  std::string base = tmp && tmp[0] == '/' ? tmp : "/tmp";
  return with_slash(base) + "forge-" + std::to_string(geteuid()) + "/";
}

// Sakamoto's method; 0 = Sunday as in SYSTEMTIME.
WORD day_of_week(int y, int m, int d) {
  static const int t[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
  // A fixed time may carry any month, and one outside 1 to 12 would index past the table.
  if (m < 1 || m > 12) return 0;
  // January and February count with the year before, which puts the leap day at the end. For 1
  // March 2024: 2024 + 506 - 20 + 5 + 2 + 1 = 2518, and 2518 % 7 = 5, a Friday.
  if (m < 3) y -= 1;
  int w = (y + y / 4 - y / 100 + y / 400 + t[m - 1] + d) % 7;
  return WORD(w < 0 ? w + 7 : w);
}

}  // namespace

std::string platform_map_library_name(std::string_view name) {
  std::string out(name);
  std::replace(out.begin(), out.end(), '\\', '/');
  if (out.size() >= 4 && lower(out.substr(out.size() - 4)) == ".dll") out.replace(out.size() - 4, 4, ".so");
  return out;
}

HMODULE platform_register_module(const char* name, const InProcessExport* exports, int count) {
  auto module = std::make_unique<InProcessModule>();
  module->name = name ? name : "";
  // When a name occurs twice, the later entry wins.
  for (int i = 0; i < count; ++i) module->exports[exports[i].name] = exports[i].proc;
  HMODULE handle = module.get();
  table().in_process.push_back(std::move(module));
  return handle;
}

void platform_unregister_module(HMODULE module) {
  // Cleared first, so that no later call gets the handle of a destroyed module.
  if (module == g_process_module) g_process_module = nullptr;
  auto& v = table().in_process;
  v.erase(std::remove_if(v.begin(), v.end(), [&](auto& p) { return p.get() == module; }), v.end());
}

void platform_set_process_module(HMODULE module) { g_process_module = module; }

void platform_set_temp_path(const char* folder) { g_temp_override = folder ? folder : ""; }

void platform_set_fixed_time(int year, int month, int day, int hour, int minute, int second, int millisecond) {
  g_fixed_time = SYSTEMTIME{WORD(year),          WORD(month),  day_of_week(year, month, day), WORD(day),
                            WORD(hour),          WORD(minute), WORD(second),                  WORD(millisecond)};
}

void platform_clear_fixed_time() { g_fixed_time.reset(); }

extern "C" {

HMODULE LoadLibraryA(const char* name) {
  if (!name || !*name) return nullptr;
  // An in-process module is not counted as loaded; FreeLibrary matches this by succeeding without
  // releasing anything.
  if (auto* m = table().find_in_process(name)) return m;
  std::string file = platform_map_library_name(name);
  void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) return nullptr;
  // Loading a library twice gives the same handle and two entries. Each FreeLibrary removes one,
  // so GetModuleHandleA finds the name until the last load is released.
  table().loaded.push_back({lower(base_name(file)), handle});
  return handle;
}

HMODULE GetModuleHandleA(const char* name) {
  if (!name) return g_process_module ? g_process_module : dlopen(nullptr, RTLD_NOW);
  if (auto* m = table().find_in_process(name)) return m;
  std::string key = lower(base_name(platform_map_library_name(name)));
  for (auto& l : table().loaded)
    if (l.key == key) return l.handle;
  return nullptr;
}

FARPROC GetProcAddress(HMODULE module, const char* name) {
  if (!module || !name) return nullptr;
  if (auto* m = table().find_in_process(module)) {
    auto it = m->exports.find(name);
    return it == m->exports.end() ? nullptr : it->second;
  }
  return reinterpret_cast<FARPROC>(dlsym(module, name));
}

BOOL FreeLibrary(HMODULE module) {
  if (!module) return 0;
  if (table().find_in_process(module)) return 1;
  auto& v = table().loaded;
  auto it = std::find_if(v.begin(), v.end(), [&](auto& l) { return l.handle == module; });
  // Only handles recorded by LoadLibraryA reach dlclose.
  if (it == v.end()) return 0;
  v.erase(it);
  return dlclose(module) == 0;
}

DWORD GetModuleFileNameA(HMODULE module, char* buffer, DWORD size) {
  if (!buffer || size == 0) return 0;
  std::string path;
  if (!module && g_process_module) module = g_process_module;
  if (!module) {
    char tmp[4096];
    ssize_t n = readlink("/proc/self/exe", tmp, sizeof tmp - 1);
    if (n <= 0) return 0;
    // readlink writes no NUL, so the length has to come from its result.
    path.assign(tmp, size_t(n));
  } else if (auto* m = table().find_in_process(module)) {
    path = m->name;
  } else {
    link_map* map = nullptr;
    if (dlinfo(module, RTLD_DI_LINKMAP, &map) != 0 || !map || !map->l_name) return 0;
    path = map->l_name;
  }
  // One byte is kept for the NUL: a path of 10 characters with size 8 gives 7 characters and
  // returns 7.
  size_t n = std::min<size_t>(path.size(), size - 1);
  std::memcpy(buffer, path.data(), n);
  buffer[n] = 0;
  return DWORD(n);
}

DWORD GetEnvironmentVariableA(const char* name, char* buffer, DWORD size) {
  const char* value = name ? std::getenv(name) : nullptr;
  if (!value) return 0;
  size_t n = std::strlen(value);
  // The value "abc" needs 4 bytes: size 3 returns 4 and leaves the buffer alone, size 4 copies and
  // returns 3.
  if (!buffer || n + 1 > size) return DWORD(n + 1);
  std::memcpy(buffer, value, n + 1);
  return DWORD(n);
}

DWORD GetTickCount() {
  using namespace std::chrono;
  // The cast keeps the low 32 bits, so the count wraps to 0 after about 49.7 days; measure spans
  // by unsigned subtraction.
  return DWORD(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

DWORD GetTempPathA(DWORD size, char* buffer) {
  std::string folder = temp_folder();
  // Comes before the size check, so even a call that only asks for the size creates the folder.
  if (!private_folder(folder)) return 0;
  if (!buffer || folder.size() + 1 > size) return DWORD(folder.size() + 1);
  std::memcpy(buffer, folder.c_str(), folder.size() + 1);
  return DWORD(folder.size());
}

void GetLocalTime(SYSTEMTIME* time) {
  if (!time) return;
  if (g_fixed_time) {
    *time = *g_fixed_time;
    return;
  }
  using namespace std::chrono;
  auto now = system_clock::now();
  std::time_t secs = system_clock::to_time_t(now);
  std::tm tm{};
  localtime_r(&secs, &tm);
  // Taken from the same clock reading as the seconds, so both parts describe one instant.
  auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
  *time = SYSTEMTIME{WORD(tm.tm_year + 1900), WORD(tm.tm_mon + 1), WORD(tm.tm_wday), WORD(tm.tm_mday),
                     WORD(tm.tm_hour),        WORD(tm.tm_min),     WORD(tm.tm_sec),  WORD(ms)};
}

}  // extern "C"
