/*
 * Keeps a process-wide list of help requests in the order they were made and passes each one on to
 * an optional observer.
 */
#include "WinHelp.h"

#include <cstdio>

namespace {

std::vector<WinHelpRecord>& requests() {
  static std::vector<WinHelpRecord> list;
  return list;
}

std::function<void(const WinHelpRecord&)>& observer() {
  static std::function<void(const WinHelpRecord&)> f;
  return f;
}

}  // namespace

BOOL WinHelpA(HWND window, const char* file, UINT command, ULONG_PTR data) {
  requests().push_back(WinHelpRecord{window, file ? file : "", command, data});
  // The record is stored first, so the observer already finds it in the list. The reference points
  // into that list and lasts only until the list grows or is cleared; an observer that needs it
  // longer must copy it.
  if (observer()) observer()(requests().back());
  return 1;
}

std::string platform_help_command_name(UINT command) {
  switch (command) {
    case HELP_CONTEXT: return "HELP_CONTEXT";
    case HELP_QUIT: return "HELP_QUIT";
    case HELP_CONTENTS: return "HELP_CONTENTS";
    case HELP_HELPONHELP: return "HELP_HELPONHELP";
    case HELP_CONTEXTPOPUP: return "HELP_CONTEXTPOPUP";
    case HELP_FINDER: return "HELP_FINDER";
    case HELP_SETPOPUP_POS: return "HELP_SETPOPUP_POS";
    case HELP_KEY: return "HELP_KEY";
  }
  char text[16];
  std::snprintf(text, sizeof text, "0x%04X", command);
  return text;
}

std::vector<WinHelpRecord> platform_help_requests() { return requests(); }
void platform_reset_help_requests() { requests().clear(); }
void platform_set_help_observer(std::function<void(const WinHelpRecord&)> f) { observer() = std::move(f); }
