/*
 * Takes the messages that plug-ins post to the host's panel, printing and recording each one
 * before storing it, so a later clear empties only the stored list.
 */
#include "MessagePanel.h"

namespace forgehost {

namespace {
std::string text_of(const char* s) { return s ? s : ""; }
}  // namespace

std::int32_t TMessagePanel::AddMessage(const char* messageClass, const char* text, const char* source,
                                       const char* document, const char* process, const char* parameters,
                                       std::int32_t imageIndex, std::int32_t) {
  TPanelEntry e{text_of(messageClass), text_of(text),       text_of(source), text_of(document),
                text_of(process),      text_of(parameters), imageIndex};
  std::string line = e.Class + " " + e.Source + ": " + e.Text;
  if (!e.Document.empty()) line += " (" + e.Document + ")";
  std::fprintf(out_, "%s\n", line.c_str());
  // Flushed for every message, so the line is out even if the process ends abruptly afterwards.
  std::fflush(out_);
  transcript_.Event({"MSG", e.Class, e.Text, e.Source, e.Document, e.Process, e.Parameters, std::to_string(e.Image)});
  // The translator files its note on an automatically chosen pin number
  // under "[Error]"; it reports a choice, not a failure.
  if (e.Class == "[Error]" && !e.Text.starts_with("(0011cs)")) error_posted_ = true;
  // Moved last, because the lines above still read e.
  entries_.push_back(std::move(e));
  return S_OK;
}

// Leaves error_posted_ alone, so clearing does not hide an earlier error.
std::int32_t TMessagePanel::ClearMessages() {
  transcript_.Event({"CLEAR"});
  entries_.clear();
  return S_OK;
}

}  // namespace forgehost
