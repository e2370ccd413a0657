/*
 * Keeps the shell's three name-ordered trees and runs the start and end of the command packages.
 * command_packages_init resets shared state, creates the trees, then calls the packages, which add
 * their commands through com_register; lookups find entries until command_packages_end frees the
 * trees. The tree pointers are the shared state, and null means that no shell is running.
 */
#include "optimise/Addcom_c.h"

#include <string>

#include "frame/AVL.h"
#include "frame/Chars.h"
#include "frame/MemManage.h"
#include "frame/MessageSink.h"
#include "network/Com_bdd_c.h"
#include "network/Com_network_c.h"
#include "network/Trace_c.h"
#include "optimise/Alias_c.h"
#include "optimise/Com_factor_c.h"
#include "optimise/Com_line_c.h"
#include "optimise/Com_simplify_c.h"
#include "optimise/Com_xln_c.h"
#include "optimise/Cube_set_c.h"

avl_tree* command_table = nullptr;
avl_tree* alias_table = nullptr;
avl_tree* flag_table = nullptr;

namespace {

// The library folder the shell's file search falls back on; this system
// keeps no default library there.
constexpr const char* library_dir_name = "no_default_lib";

int compare_names(const void* a, const void* b) {
  return compare_strings(static_cast<const char*>(a), static_cast<const char*>(b));
}

// The entry's name is a separate copy from the tree's key, which text_free releases, so neither is
// freed twice.
void command_entry_free(void* value) {
  auto* entry = static_cast<command_entry*>(value);
  mem_release(entry->name);
  mem_release(entry);
}

void text_free(void* word) { mem_release(word); }

}  // namespace

void com_register(const char* name, command_handler handler, int flag) {
  if (!command_table) {
    sink_fail("com_register: the command tables do not exist");
    return;
  }
  // The delete takes the key by address and hands back the stored one, so after a hit key is the
  // tree's own copy and no longer the caller's name.
  void* key = const_cast<char*>(name);
  void* old = nullptr;
  if (avl_tree_delete(command_table, &key, &old)) {
    sink_fail((std::string("warning: redefining '") + name + "'").c_str());
    mem_release(key);
    command_entry_free(old);
  }
  auto* entry = static_cast<command_entry*>(mem_alloc_array(1, sizeof(command_entry)));
  entry->name = save_string(name);
  entry->handler = handler;
  entry->flag = static_cast<unsigned char>(flag);
  avl_tree_insert(command_table, save_string(name), entry);
}

command_entry* com_find_command(const char* name) {
  void* entry = nullptr;
  if (!command_table || !avl_tree_find(command_table, name, &entry)) return nullptr;
  return static_cast<command_entry*>(entry);
}

// The text stays owned by the table, so it is good only until com_tables_end.
const char* com_flag_lookup(const char* name) {
  void* value = nullptr;
  if (!flag_table || !avl_tree_find(flag_table, name, &value)) return nullptr;
  return static_cast<const char*>(value);
}

// Has to run before any package registers, since com_register refuses to work without a command
// table.
void com_tables_init() {
  command_table = avl_tree_create(compare_names);
  alias_table = avl_tree_create(compare_names);
  flag_table = avl_tree_create(compare_names);
  com_register("alias", com_alias, 0);
  std::string open_path = std::string(".:") + library_dir_name;
  avl_tree_insert(flag_table, save_string("open_path"), save_string(open_path.c_str()));
}

void com_tables_end() {
  if (flag_table) avl_tree_free(flag_table, text_free, text_free);
  if (command_table) avl_tree_free(command_table, text_free, command_entry_free);
  if (alias_table) avl_tree_free(alias_table, text_free, alias_entry_free);
  // Null pointers make later lookups answer nil and tell the next command_packages_init that there
  // is nothing left to end.
  flag_table = command_table = alias_table = nullptr;
  error_buffer_free();
}

void command_packages_init() {
  // A run that ended early leaves its tables; they belong to no one now.
  if (command_table) command_packages_end();
  cover_work_state_reset();
  trace_flag_clear();
  com_shell_escape_enable(false);
  trace_file_open();
  divide_trace_file_open();
  com_tables_init();
  node_commands_init();
  network_commands_init();
  fx_commands_init();
  factor_commands_init();
  decomp_commands_init();
  resub_commands_init();
  simplify_commands_init();
  bdd_commands_init();
  xln_commands_init();
}

// The packages ended here go in the reverse of their start order. The tables are freed before
// node_commands_end, so commands and flags can no longer be looked up from there on.
void command_packages_end() {
  divide_trace_file_close();
  bdd_commands_end();
  simplify_commands_end();
  resub_commands_end();
  decomp_commands_end();
  factor_commands_end();
  fx_commands_end();
  network_commands_end();
  com_tables_end();
  node_commands_end();
  sf_free_list_clear();
}
