/*
 * Holds alias definitions in alias_table and rewrites a command's first word through them.
 * com_alias lists, shows or defines, depending on the word count; com_alias_expand looks up the
 * first word and has replace_first_word build a new word array, repeating until no alias matches
 * or the limit is reached.
 */
#include "optimise/Alias_c.h"

#include <string>

#include "frame/AVL.h"
#include "frame/MemManage.h"
#include "frame/MessageSink.h"
#include "optimise/Addcom_c.h"

namespace {

constexpr int max_alias_replacements = 20;

alias_entry* find_alias(const char* name) {
  void* entry = nullptr;
  if (!alias_table || !avl_tree_find(alias_table, name, &entry)) return nullptr;
  return static_cast<alias_entry*>(entry);
}

void print_alias(const alias_entry* alias) {
  sink_fail((std::string(alias->name) + "\\t").c_str());
  for (int32_t i = 0; i < alias->word_count; ++i) sink_fail((std::string(" ") + alias->words[i]).c_str());
  sink_fail("\\n");
}

// Name and words are copied, so argv stays with the caller. A former definition is taken out and
// freed first, which keeps one entry per name.
void define_alias(const char* name, int32_t count, char** words) {
  void* key = const_cast<char*>(name);
  void* old = nullptr;
  if (avl_tree_delete(alias_table, &key, &old)) {
    mem_release(key);
    alias_entry_free(old);
  }
  auto* alias = static_cast<alias_entry*>(mem_alloc_array(1, sizeof(alias_entry)));
  alias->name = save_string(name);
  alias->word_count = count;
  alias->words = static_cast<char**>(mem_alloc_array(count, sizeof(char*)));
  for (int32_t i = 0; i < count; ++i) alias->words[i] = save_string(words[i]);
  avl_tree_insert(alias_table, save_string(name), alias);
}

// argv[0] replaced by the alias's words, the rest following.
void replace_first_word(const alias_entry* alias, int32_t* argc, char*** argv) {
  // With the words ll f and ll defined as ls -l, count is 2 + 2 - 1 = 3 and the result is ls -l f.
  int32_t count = *argc + alias->word_count - 1;
  auto** words = static_cast<char**>(mem_alloc_array(count + 1, sizeof(char*)));
  for (int32_t i = 0; i < alias->word_count; ++i) words[i] = save_string(alias->words[i]);
  for (int32_t i = 1; i < *argc; ++i) words[alias->word_count + i - 1] = (*argv)[i];
  // The later words moved over as pointers, so just the first word and the old array are released.
  mem_release((*argv)[0]);
  mem_release(*argv);
  *argc = count;
  *argv = words;
}

}  // namespace

void alias_entry_free(void* entry) {
  auto* alias = static_cast<alias_entry*>(entry);
  for (int32_t i = 0; i < alias->word_count; ++i) mem_release(alias->words[i]);
  mem_release(alias->words);
  mem_release(alias->name);
  mem_release(alias);
}

int32_t com_alias(network_record**, int32_t argc, char** argv) {
  if (!alias_table) return 0;
  if (argc == 1) {
    avl_generator* gen = avl_gen_start(alias_table);
    void* value = nullptr;
    while (avl_gen_next(gen, nullptr, &value)) print_alias(static_cast<alias_entry*>(value));
    avl_gen_free(gen);
    return 0;
  }
  if (argc == 2) {
    if (alias_entry* alias = find_alias(argv[1])) print_alias(alias);
    return 0;
  }
  define_alias(argv[1], argc - 2, argv + 2);
  return 0;
}

int com_alias_expand(int32_t* argc, char*** argv) {
  for (int replacements = 0; replacements < max_alias_replacements; ++replacements) {
    if (*argc == 0) return 0;
    alias_entry* alias = find_alias((*argv)[0]);
    if (!alias) return 0;
    replace_first_word(alias, argc, argv);
  }
  // An alias ls defined as ls -l finds itself each time and ends here after 20 rounds; argv is
  // then the last array built, still the caller's to free.
  sink_fail("error -- alias loop\\n");
  return 1;
}
