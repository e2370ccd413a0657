#include "vhdl/library_c.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "frame/MemManage.h"
#include "frame/syEnvironment.h"
#include "vhdl/Clause_c.h"
#include "vhdl/Lex_c.h"
#include "vhdl/Namecmp_c.h"
#include "vhdl/Symtab_c.h"
#include "vhdl/Tree_c.h"
#include "vhdl/y_tab_c.h"

#if __has_include("vhdl/Qz0_c.h")
#include "vhdl/Qz0_c.h"
#else
namespace {
// Without the compiled cache every standard library source is analysed
// from its text and nothing is written.
int32_t library_cache_read(vhdl_symbol*, const char*, int32_t, int32_t) { return 1; }
void library_cache_write(vhdl_symbol*, const char*, const source_position*, int32_t) {}
}  // namespace
#endif

namespace {

constexpr const char* kStandardSources[] = {"std.vhd",     "ieee.vhd",    "vennick.vhd", "vlbit.vhd",
                                            "synopsys.vhd", "num_bit.vhd", "num_std.vhd", "dataio.vhd"};

std::string slashes(const char* path) {
  std::string p = path ? path : "";
  for (char& c : p)
    if (c == '\\') c = '/';
  return p;
}

const char* last_component(const char* path) {
  const char* leaf = path;
  for (const char* p = path; *p; ++p)
    if (*p == '/' || *p == '\\') leaf = p + 1;
  return leaf;
}

// A regular file that opens for reading. A pipe or a device is no library
// file: reading one could wait for ever.
bool opens_for_reading(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat info {};
  bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
  ::close(fd);
  return ok;
}

void replace_source_name(vhdl_symbol* library, const char* file_name) {
  mem_release(library->library.source);
  library->library.source = save_string(file_name);
}

// A library about to be filled from its first file: a fresh table, and it
// becomes the current library.
void set_up_library(vhdl_symbol* library, const char* file_name) {
  library->library.units = symtab_new_registered();
  library->kind = SK_LIBRARY;
  replace_source_name(library, file_name);
  vhdl_state().current_library = library;
}

void error_unreadable(const char* file_name, const source_position* position) {
  msg_error_ss(0, 162, "read", file_name, position);
}

// Units that are already in the library before a file is analysed.
void mark_existing_units(vhdl_symbol* library) {
  if (!library || !library->library.units) return;
  symtab_foreach(
      library->library.units,
      [](const char*, vhdl_symbol* s, void*) {
        switch (s->kind) {
          case SK_ENTITY:
            s->entity.existing = 1;
            for (syntax_node* a = s->entity.architectures; a; a = a->next)
              if (a->aspect.architecture && a->aspect.architecture->kind == SK_ARCHITECTURE)
                a->aspect.architecture->architecture.existing = 1;
            break;
          case SK_ARCHITECTURE: s->architecture.existing = 1; break;
          case SK_PACKAGE: s->package.existing = 1; break;
          case SK_CONFIGURATION: s->configuration.existing = 1; break;
          default: break;
        }
        return 0;
      },
      nullptr);
}

// The packages of a library, to tell those a cache read adds.
std::vector<vhdl_symbol*> library_packages(vhdl_symbol* library) {
  std::vector<vhdl_symbol*> packages;
  if (!library || !library->library.units) return packages;
  symtab_foreach(
      library->library.units,
      [](const char*, vhdl_symbol* s, void* out) {
        if (s->kind == SK_PACKAGE) static_cast<std::vector<vhdl_symbol*>*>(out)->push_back(s);
        return 0;
      },
      &packages);
  return packages;
}

// The packages a cache read added join the design-unit list in the order
// they were analysed in, as they would from the text: elaboration takes
// its packages from there.
void list_cached_packages(vhdl_symbol* library, const std::vector<vhdl_symbol*>& before) {
  std::vector<vhdl_symbol*> added;
  for (vhdl_symbol* p : library_packages(library))
    if (std::find(before.begin(), before.end(), p) == before.end()) added.push_back(p);
  std::stable_sort(added.begin(), added.end(),
                   [](const vhdl_symbol* a, const vhdl_symbol* b) { return a->serial < b->serial; });
  vhdl_front_state& s = vhdl_state();
  syntax_node** tail = &s.design_units;
  while (*tail) tail = &(*tail)->next;
  for (vhdl_symbol* p : added) {
    *tail = node_new_at(NK_STATE, nullptr);
    (*tail)->name.symbol = p;
    tail = &(*tail)->next;
  }
}

void parse_pushed_file() {
  yyparse();
  yylex_pop_file();
}

bool current_library_is(const char* name) {
  const vhdl_symbol* library = vhdl_state().current_library;
  return library && library->name && vhdl_name_compare(library->name, name) == 0;
}

vhdl_symbol* library_unit(const char* name) {
  const vhdl_symbol* library = vhdl_state().current_library;
  if (!library || !library->library.units) return nullptr;
  return symtab_lookup(library->library.units, name, false);
}

// std_logic_1164 must not give std_ulogic an encoding attribute of its own.
void check_ieee_install(const char* file_name, const source_position* position) {
  vhdl_symbol* package = library_unit("std_logic_1164");
  if (package && package->kind == SK_PACKAGE && package->package.scope &&
      symtab_lookup(package->package.scope, "enum_encoding", false))
    msg_error_s(0, 89, file_name, position);
}

// Elaboration knows array_arith's operators by their operator codes.
void check_vennick_install(const source_position* position) {
  struct op_code {
    const char* name;
    int16_t code;
  };
  static constexpr op_code kOperators[] = {{"+", 264}, {"-", 266}, {"*", 263}, {"/", 281}, {"mod", 1050}, {"rem", 1051}};
  vhdl_symbol* package = library_unit("array_arith");
  if (!package || package->kind != SK_PACKAGE || !package->package.scope) {
    msg_error(0, 87, position);
    return;
  }
  for (const op_code& op : kOperators) {
    vhdl_symbol* function = symtab_lookup(package->package.scope, op.name, false);
    if (!function || function->kind != SK_SUBPROGRAM) {
      msg_error(0, 87, position);
      return;
    }
    function->subprogram.codes.high = op.code;
  }
}

void check_installs(const char* file_name, const source_position* position) {
  if (current_library_is("ieee")) check_ieee_install(file_name, position);
  if (current_library_is("vennick")) check_vennick_install(position);
}

// Restores the current library when a load ends, also when the run ends in it.
class current_library_kept {
 public:
  current_library_kept() : saved_(vhdl_state().current_library) {}
  ~current_library_kept() { vhdl_state().current_library = saved_; }
  current_library_kept(const current_library_kept&) = delete;
  current_library_kept& operator=(const current_library_kept&) = delete;

 private:
  vhdl_symbol* saved_;
};

void clause_loader(vhdl_symbol* library, const char* lower_name, int32_t mode) {
  library_load(lower_name, library, nullptr, mode);
}

}  // namespace

bool is_standard_library_source(const char* path) {
  if (!path || !run_environment || !run_environment->library_dir) return false;
  std::string file = slashes(path), folder = slashes(run_environment->library_dir);
  if (folder.empty() || file.size() <= folder.size()) return false;
  if (nocase_compare(file.substr(0, folder.size()).c_str(), folder.c_str()) != 0) return false;
  // Inside the folder, not in a sibling whose name begins with the folder's.
  if (folder.back() != '/' && file[folder.size()] != '/') return false;
  const char* leaf = last_component(file.c_str());
  for (const char* source : kStandardSources)
    if (vhdl_name_compare(leaf, source) == 0) return true;
  return false;
}

bool is_library_compiled_only(const char* path) {
  if (!is_standard_library_source(path)) return false;
  const char* leaf = last_component(path);
  return vhdl_name_compare(leaf, "num_bit.vhd") == 0 || vhdl_name_compare(leaf, "num_std.vhd") == 0;
}

std::string library_folder_file(const char* file_name) {
  std::string folder = run_environment && run_environment->library_dir ? run_environment->library_dir : "";
  return folder + "/" + (file_name ? file_name : "");
}

void library_load(const char* name, vhdl_symbol* library, const source_position* position, int32_t mode) {
  current_library_kept kept;
  std::string file = name ? name : "";
  bool matched = false;
  if (mode != LIBRARY_LOAD_FILE) {
    for (library_alias* a = run_environment ? run_environment->current_aliases : nullptr; a; a = a->next) {
      if (vhdl_name_compare(a->library_name, file.c_str()) != 0) continue;
      matched = true;
      if (library) set_up_library(library, a->files ? a->files->file_name : "");
      for (library_alias_file* f = a->files; f; f = f->next) {
        if (!is_library_compiled_only(f->file_name) && !opens_for_reading(f->file_name))
          error_unreadable(f->file_name, position);
        if (library) replace_source_name(library, f->file_name);
        library_analyze_file(f->file_name, library, position, f == a->files);
      }
    }
    file += ".vhd";
  }
  if (mode == LIBRARY_LOAD_ALIASES || matched) return;
  std::string path = file;
  if (!opens_for_reading(path)) {
    path = library_folder_file(file.c_str());
    if (!opens_for_reading(path) && !is_library_compiled_only(path.c_str())) error_unreadable(file.c_str(), position);
  }
  if (library) set_up_library(library, path.c_str());
  library_analyze_file(path.c_str(), library, position, 1);
}

void library_analyze_file(const char* file_name, vhdl_symbol* library, const source_position* position,
                          int32_t first_file) {
  bool standard = is_standard_library_source(file_name);
  std::vector<vhdl_symbol*> packages_before = standard ? library_packages(library) : std::vector<vhdl_symbol*>{};
  if (standard && library_cache_read(library, file_name, LIBRARY_CACHE_VERSION, first_file) == 0) {
    list_cached_packages(library, packages_before);
  } else {
    mark_existing_units(library ? library : vhdl_state().current_library);
    yylex_push_file(file_name);
    parse_pushed_file();
    if (standard && msg_report_count() == 0)
      library_cache_write(library, file_name, position, LIBRARY_CACHE_VERSION);
  }
  if (!library) return;
  check_installs(file_name, position);
}

void library_load_text(const char* name, const char* text, std::size_t length, vhdl_symbol* library,
                       const source_position* position) {
  current_library_kept kept;
  if (library) set_up_library(library, name);
  mark_existing_units(library ? library : vhdl_state().current_library);
  yylex_push_text(name, text, length);
  parse_pushed_file();
  if (library) check_installs(name, position);
}

void library_manager_install() { set_library_loader(clause_loader); }
