/*
 * Analyses a run's library and input files and chooses the top design from the result. TParser's
 * constructor first checks that the inputs open and the output can be written; Analyze then loads
 * std, declares work and parses the inputs one after another. The parsed units collect in the
 * state behind vhdl_state(), which SymbolTable hands on, select_top_design takes apart and
 * free_design_library releases. The order matters: the scope stack is reset before std is
 * declared, and std is complete before work and the user's files need it.
 */
#include "vhdl/syParser.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "frame/ErrorMsg_c.h"
#include "frame/MemManage.h"
#include "frame/syEnvironment.h"
#include "frame/syTermination.h"
#include "vhdl/Lex_c.h"
#include "vhdl/Namecmp_c.h"
#include "vhdl/Scope_c.h"
#include "vhdl/Symtab_c.h"
#include "vhdl/Tree_c.h"
#include "vhdl/Typecheck_c.h"
#include "vhdl/library_c.h"
#include "vhdl/y_tab_c.h"

namespace {

// Two names of one file: through a link, a relative path or another
// spelling of the same folder.
bool same_file(const char* a, const char* b) {
  // Device and inode together identify a file. If either stat fails the answer is false, so an
  // output that does not exist yet matches no input.
  struct stat sa {}, sb {};
  return ::stat(a, &sa) == 0 && ::stat(b, &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// The output must be writable, and finding that out must not harm an
// existing file: one that exists is opened without truncating it, and only
// a file that did not exist is created and deleted again.
void check_output_writable(const char* name) {
  struct stat info {};
  int fd = -1;
  if (::stat(name, &info) == 0) {
    // A directory is never opened: fd stays -1 and control falls through to the error report.
    if (!S_ISDIR(info.st_mode)) {
      // Without O_NONBLOCK, opening a pipe that has no reader would block here; with it the open
      // fails with ENXIO, which the next test accepts.
      fd = ::open(name, O_WRONLY | O_NONBLOCK | O_CLOEXEC);
      // A pipe nobody reads yet is the writer's to wait for.
      if (fd < 0 && errno == ENXIO && S_ISFIFO(info.st_mode)) return;
    }
  } else {
    // O_EXCL makes the open fail if the name has appeared since the stat, so the unlink removes
    // only a file created here.
    fd = ::open(name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) ::unlink(name);
  }
  if (fd >= 0) {
    ::close(fd);
    return;
  }
  msg_print_s("ERROR unable to open output file '%s'.\n", name);
  terminate_run(1);
}

void check_input_files(const std::vector<const char*>& inputs) {
  for (const char* file : inputs) {
    // Nothing is parsed: pushing the file and popping it again only tests that it opens.
    yylex_push_file(file);
    yylex_pop_file();
  }
}

void check_output_file(const std::vector<const char*>& inputs, const SynthOptions& o) {
  const char* output = o.output_name ? o.output_name : "";
  if (output[0] == '-' || o.edition == 10) return;
  // Comparing names alone would miss "a.vhd" against "./a.vhd"; same_file catches that pair when
  // the file exists.
  for (const char* file : inputs)
    if (vhdl_name_compare(file, output) == 0 || same_file(file, output)) msg_error(0, 85, nullptr);
  check_output_writable(output);
}

void declare_library_symbol(vhdl_symbol* library) { library->kind = SK_LIBRARY; }

void load_std(const char* library_dir) {
  vhdl_front_state& s = vhdl_state();
  vhdl_symbol* std_library = scope_declare("std");
  declare_library_symbol(std_library);
  s.current_library = std_library;
  std::string path = std::string(library_dir ? library_dir : "") + "/std.vhd";
  library_load(path.c_str(), std_library, nullptr, LIBRARY_LOAD_FILE);
  // The units table may still be null after the load. A missing, wrongly typed or scopeless
  // "standard" ends in report 82, and the line after the test relies on that report not returning.
  vhdl_symbol* standard =
      std_library->library.units ? symtab_lookup(std_library->library.units, "standard", false) : nullptr;
  if (!standard || standard->kind != SK_PACKAGE || !standard->package.scope) msg_error(0, 82, nullptr);
  s.scope_slots[0] = standard->package.scope;
}

void declare_work() {
  vhdl_front_state& s = vhdl_state();
  vhdl_symbol* work = scope_declare("work");
  declare_library_symbol(work);
  work->library.units = symtab_new_registered();
  // std is entered as used by work from the start, with its own copy of the name.
  auto* std_cell = static_cast<library_name_cell*>(mem_alloc_array(1, sizeof(library_name_cell)));
  std_cell->name = save_string("std");
  work->library.used = std_cell;
  s.current_library = work;
  s.elaboration_names = symtab_new_registered();
  // Mode LIBRARY_LOAD_ALIASES loads the alias files only; LIBRARY_LOAD_NAMED could fall back to a
  // file called "work.vhd".
  library_load("work", work, nullptr, LIBRARY_LOAD_ALIASES);
}

void analyse_input_file(const char* file) {
  yylex_push_file(file);
  yyparse();
  yylex_pop_file();
  // Checked after each file, so errors in one file stop the run before the next is parsed.
  msg_stop_on_errors();
}

// The units of the design-unit list split by kind; whatever is still held
// goes back to the front end's state when selection ends the run.
class unit_lists {
 public:
  unit_lists() {
    vhdl_front_state& s = vhdl_state();
    syntax_node* n = s.design_units;
    // The state gives the list up here, so no node is held by both the state and this object.
    s.design_units = nullptr;
    while (n) {
      // Read before the link is cut, or the rest of the list would be lost.
      syntax_node* next = n->next;
      n->next = nullptr;
      vhdl_symbol* unit = n->name.symbol;
      // A node without a symbol counts as a candidate; chosen_candidate skips it later.
      bool package = unit && unit->kind == SK_PACKAGE;
      append(package ? package_tail_ : candidate_tail_, n);
      n = next;
    }
  }
  ~unit_lists() {
    vhdl_front_state& s = vhdl_state();
    // Packages go back ahead of the candidates: entity, package returns as package, entity. After
    // a successful selection both lists are null and nothing is added.
    s.design_units = node_list_append(node_list_append(s.design_units, packages), candidates);
  }
  // A copy would put the same nodes back twice, and its tails would point into the other object.
  unit_lists(const unit_lists&) = delete;
  unit_lists& operator=(const unit_lists&) = delete;

  syntax_node* packages = nullptr;
  syntax_node* candidates = nullptr;

 private:
  static void append(syntax_node**& tail, syntax_node* n) {
    *tail = n;
    // The tail is the address of the link to fill next, so the first node needs no special case.
    tail = &n->next;
  }
  syntax_node** package_tail_ = &packages;
  syntax_node** candidate_tail_ = &candidates;
};

// Without a name the last candidate wins, with one the first match does: from a, b, c no name
// gives c, while "b" stops the walk at b.
vhdl_symbol* chosen_candidate(const syntax_node* candidates, const char* entity_name) {
  const syntax_node* chosen = nullptr;
  for (const syntax_node* n = candidates; n; n = n->next) {
    if (!n->name.symbol) continue;
    if (!entity_name || vhdl_name_compare(n->name.symbol->name, entity_name) == 0) chosen = n;
    if (chosen && entity_name) break;
  }
  return chosen ? chosen->name.symbol : nullptr;
}

syntax_node* chosen_architecture(syntax_node* chain, const char* architecture_name) {
  syntax_node* found = nullptr;
  for (syntax_node* a = chain; a; a = a->next) {
    const vhdl_symbol* arch = a->aspect.architecture;
    if (!architecture_name) {
      found = a;  // the last analysed
    } else if (arch && vhdl_name_compare(arch->name, architecture_name) == 0) {
      found = a;
      break;
    }
  }
  // An empty chain, or a name that is not in it, ends in report 84. The node returned otherwise
  // still belongs to the entity's chain.
  if (!found) msg_error_s(0, 84, architecture_name ? architecture_name : "<default architecture>", nullptr);
  return found;
}

bool has_text(const char* text) { return text && *text; }

}  // namespace

std::vector<const char*> run_input_files() {
  std::vector<const char*> files;
  TEnvironment* env = run_environment;
  if (!env) return files;
  const SynthOptions& o = env->options;
  // Without a valid first index the single name in last_file_name is used, if there is one.
  if (o.first_file <= 0) {
    if (o.last_file_name) files.push_back(o.last_file_name);
    return files;
  }
  // Both indexes are inclusive, but argc bounds the walk: first 2, last 4 and argc 4 give argv[2]
  // and argv[3]. The pointers are borrowed, not copied.
  for (int i = o.first_file; i <= o.last_file && i < env->argc; ++i) files.push_back(env->argv[i]);
  return files;
}

TParser::TParser() {
  std::vector<const char*> inputs = run_input_files();
  check_input_files(inputs);
  if (run_environment) check_output_file(inputs, run_environment->options);
}

void TParser::AnalyzeFiles(char**, const char* library_dir, const SynthOptions& o) {
  msg_print(("analyze...." + std::string(27, ' ')).c_str());
  // Must precede any parsing, because library clauses reach library_load through this hook.
  library_manager_install();
  scope_stack_clear();
  scope_push();
  load_std(library_dir);
  init_standard_types();
  declare_work();
  std::vector<const char*> inputs = run_input_files();
  for (const char* file : inputs) analyse_input_file(file);
  msg_print_phase_time();
  // An ordinary run returns to Analyze; an analyze-only run releases the library and ends below
  // with status 0.
  if (!o.analyze_only) return;
  if (msg_report_count() == 0) {
    if (o.test_mode) msg_print_s("%s analyze : no errors.\n", inputs.empty() ? "" : inputs.front());
    else msg_print("no errors.\n");
  }
  free_design_library();
  terminate_run(0);
}

TEnvironment* TParser::Analyze() {
  TEnvironment* env = run_environment;
  AnalyzeFiles(env->argv, env->library_dir, env->options);
  msg_stop_on_errors();
  // No design units is a normal end, with status 0, so a caller of Analyze can count on a
  // non-empty list.
  if (!vhdl_state().design_units) {
    msg_print("no errors.\n");
    terminate_run(0);
  }
  return env;
}

TSymbolTable* TParser::SymbolTable() { return new TSymbolTable(vhdl_state().design_units); }

char* select_top_design(const SynthOptions& options, top_design& chosen) {
  chosen = top_design{};
  // From here the unit list belongs to this object; if a report below throws, its destructor
  // returns what is left to the state.
  unit_lists units;
  if (!units.candidates) msg_error(0, 408, nullptr);
  const char* entity_name = has_text(options.entity) ? options.entity : nullptr;
  vhdl_symbol* unit = chosen_candidate(units.candidates, entity_name);
  if (!unit) msg_error_s(0, 83, entity_name ? entity_name : "", nullptr);

  const char* architecture_name = has_text(options.architecture) ? options.architecture : nullptr;
  syntax_node* chain = nullptr;
  if (unit->kind == SK_CONFIGURATION) {
    chain = unit->configuration.entity ? unit->configuration.entity->entity.architectures : nullptr;
    // A configuration that names an architecture overrides the one given in the options.
    if (unit->configuration.architecture) architecture_name = unit->configuration.architecture->name;
    chosen.configuration = node_dup(unit->configuration.tree);
  } else {
    chain = unit->entity.architectures;
  }
  // Copied before the candidate nodes are disposed of; the caller owns the copy.
  char* name = save_string(unit->name);
  node_dispose(units.candidates);
  // Cleared so that the destructor does not put freed nodes back into the state.
  units.candidates = nullptr;
  try {
    chosen.architecture = chosen_architecture(chain, architecture_name);
  } catch (...) {
    // The name and the configuration copy have no other owner yet, so they are released before the
    // exception goes on.
    mem_release(name);
    node_dispose(chosen.configuration);
    chosen.configuration = nullptr;
    throw;
  }
  chosen.packages = units.packages;
  // The packages now belong to the caller; clearing the pointer keeps the destructor from
  // returning them as well.
  units.packages = nullptr;
  return name;
}

void free_design_library() {
  if (!vhdl_state().registry) return;
  vhdl_state_release();
}
