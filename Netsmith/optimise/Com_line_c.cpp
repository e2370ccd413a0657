#include "optimise/Com_line_c.h"

#include <string>
#include <vector>

#include "frame/Chars.h"
#include "frame/DynArray.h"
#include "frame/MemManage.h"
#include "frame/MessageSink.h"
#include "frame/Processes.h"
#include "optimise/Addcom_c.h"
#include "optimise/Alias_c.h"

namespace {

bool shell_escape_on = false;

bool is_blank(char c) { return char_is_space(static_cast<unsigned char>(c)); }

const char* skip_blanks(const char* p) {
  while (is_blank(*p)) ++p;
  return p;
}

// One word of a command from p; quote characters are dropped and blanks
// inside quotes become spaces. *p ends on the separator or the line's end.
std::string next_word(const char*& p) {
  std::string word;
  bool single_quote = false, double_quote = false;
  for (; *p; ++p) {
    char c = *p;
    if (!single_quote && !double_quote && (c == ';' || c == '#' || is_blank(c))) break;
    if (c == '\'') {
      single_quote = !single_quote;
    } else if (c == '"') {
      double_quote = !double_quote;
    } else {
      word += is_blank(c) ? ' ' : c;
    }
  }
  if (single_quote || double_quote) sink_fail("ignoring unbalanced quote ...\\n");
  return word;
}

struct word_list {
  int32_t argc = 0;
  char** argv = nullptr;

  ~word_list() {
    for (int32_t i = 0; i < argc; ++i) mem_release(argv[i]);
    mem_release(argv);
  }
};

// The words of the next command; rest is where the line goes on (nil when
// it is used up).
void split_command(const char* line, word_list& words, const char*& rest) {
  dyn_array* collected = array_create(sizeof(char*), 5);
  const char* p = skip_blanks(line);
  // An empty word ends the command; what follows it up to ";" is dropped.
  bool ended = false;
  while (*p && *p != ';' && *p != '#') {
    std::string word = next_word(p);
    ended = ended || word.empty();
    if (!ended) array_push(collected, save_string(word.c_str()));
    p = skip_blanks(p);
  }
  rest = *p == ';' ? p + 1 : nullptr;
  words.argc = array_count(collected);
  words.argv = static_cast<char**>(mem_alloc_array(words.argc + 1, sizeof(char*)));
  for (int32_t i = 0; i < words.argc; ++i) words.argv[i] = array_get<char*>(collected, i);
  array_destroy(collected);
}

int32_t dispatch(network_record** network, const word_list& words) {
  if (words.argc == 0) return 0;
  command_entry* entry = com_find_command(words.argv[0]);
  if (!entry) {
    sink_fail((std::string("unknown command '") + words.argv[0] + "'\\n").c_str());
    return 1;
  }
  return entry->handler(network, words.argc, words.argv);
}

}  // namespace

void com_shell_escape_enable(bool on) { shell_escape_on = on; }
bool com_shell_escape_enabled() { return shell_escape_on; }

bool run_process_and_wait(const char* command_text) {
  int exit_status = 0;
  if (!run_program(command_text, &exit_status)) return false;
  return exit_status == 0;
}

int32_t com_run_line(network_record** network, const char* line) {
  int32_t status = 0;
  const char* rest = line ? line : "";
  while (rest) {
    const char* start = skip_blanks(rest);
    if (shell_escape_on && *start == '!') return run_process_and_wait(start + 1) ? 0 : 1;
    word_list words;
    split_command(start, words, rest);
    status = com_alias_expand(&words.argc, &words.argv) ? 1 : dispatch(network, words);
    if (status != 0 || !rest || *skip_blanks(rest) == '\0') break;
  }
  return status;
}
