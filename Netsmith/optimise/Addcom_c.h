#pragma once
// The optimiser command shell's tables: commands, aliases and flags, and the
// start and end of every command package.
#include <cstddef>
#include <cstdint>

struct avl_tree;
struct network_record;

// A command: the current network (the handler may replace it), the word
// count with the command name, the words. 0 is success, 1 a usage error.
using command_handler = int32_t (*)(network_record** network, int32_t argc, char** argv);

struct command_entry {
  char* name;  // own copy
  command_handler handler;
  unsigned char flag;  // kept with the entry; the shell never reads it
};

// Name -> entry, ordered by byte-wise name comparison; each table owns its
// keys and values. Nil outside command_packages_init .. command_packages_end.
extern avl_tree* command_table;
extern avl_tree* alias_table;
extern avl_tree* flag_table;

// Registers a command, replacing (with a warning) one of the same name.
void com_register(const char* name, command_handler handler, int flag);
// One row of a command package's table.
struct command_row {
  const char* name;
  command_handler handler;
  int flag;
};

template <std::size_t N>
void com_register_table(const command_row (&rows)[N]) {
  for (const command_row& row : rows) com_register(row.name, row.handler, row.flag);
}

// The registered entry, nil when none.
command_entry* com_find_command(const char* name);
// The value of a flag, nil when unset.
const char* com_flag_lookup(const char* name);

void com_tables_init();
void com_tables_end();

// Starts and ends every command package in their fixed orders. The start
// also puts the optimiser's process-wide state back as at load, so two runs
// in one process start alike.
void command_packages_init();
void command_packages_end();
