#pragma once
// Aliases of the optimiser command shell: the "alias" command and the
// expansion of a command's first word.
#include <cstdint>

struct network_record;

struct alias_entry {
  char* name;          // own copy
  int32_t word_count;  // at least 1
  char** words;        // own copies
};

void alias_entry_free(void* entry);

// "alias": lists all aliases, shows one, or defines one. Always 0.
int32_t com_alias(network_record** network, int32_t argc, char** argv);

// Replaces the first word while it names an alias, at most 19 times; the
// twentieth replacement is a loop: "error -- alias loop\n" and 1. The words
// are owned by the caller before and after.
int com_alias_expand(int32_t* argc, char*** argv);
