#include "optimise/Com_getopt_c.h"

#include <cstring>
#include <string>

#include "frame/MessageSink.h"

char* com_optarg = nullptr;
int32_t com_optind = 0;

namespace {
char* scan_position = nullptr;  // inside the option word being scanned

// Moves to the next option word; false when the options end.
bool start_next_word(int32_t argc, char** argv) {
  if (com_optind == 0) com_optind = 1;
  if (com_optind >= argc) return false;
  char* word = argv[com_optind];
  if (word[0] != '-' || word[1] == '\0') return false;
  ++com_optind;
  if (std::strcmp(word, "--") == 0) return false;
  scan_position = word + 1;
  return true;
}

void report(const char* command, const char* what, char letter) {
  sink_fail((std::string(command) + ": " + what + letter).c_str());
}
}  // namespace

void com_getopt_reset() {
  com_optarg = nullptr;
  com_optind = 0;
  scan_position = nullptr;
}

int com_getopt(int32_t argc, char** argv, const char* letters) {
  com_optarg = nullptr;
  if ((!scan_position || *scan_position == '\0') && !start_next_word(argc, argv)) {
    scan_position = nullptr;
    return -1;
  }
  char letter = *scan_position++;
  const char* entry = letter == ':' ? nullptr : std::strchr(letters, letter);
  if (!entry) {
    report(argv[0], "unknown option ", letter);
    return '?';
  }
  if (entry[1] != ':') return letter;
  if (*scan_position != '\0') {
    com_optarg = scan_position;
    scan_position = nullptr;
    return letter;
  }
  scan_position = nullptr;
  if (com_optind >= argc) {
    sink_fail((std::string(argv[0]) + ": " + letter + " requires an argument").c_str());
    return '?';
  }
  com_optarg = argv[com_optind++];
  return letter;
}
