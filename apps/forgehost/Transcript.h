#pragma once
// The transcript: one line per host event, its fields separated by tabs
// (CLEAR, MSG, STATUS, REPORT, EDITOR, SAVE, ASK, DIALOG, HELP, PLD, RESULT),
// written as the events happen, for golden tests. Paths under the project
// folder are written relative to it; tabs, line ends and backslashes in a
// field are written as \t, \n, \r and \\.
#include <cstdio>
#include <initializer_list>
#include <string>
#include <string_view>

namespace forgehost {

// text with every path that begins with folder + "/" written relative to
// folder. A match counts only at the start of the text or after a character
// that cannot be part of a path, so "/x/a/b" is left alone for folder "/a".
std::string RelativePaths(std::string_view text, const std::string& folder);
// \t, \n, \r and \\ for tab, line feed, carriage return and backslash.
std::string EscapeField(std::string_view text);

class TTranscript {
 public:
  TTranscript() = default;
  TTranscript(const TTranscript&) = delete;
  TTranscript& operator=(const TTranscript&) = delete;
  ~TTranscript();

  // Creates or empties the file; false with *error set when it cannot.
  bool Open(const std::string& path, std::string* error);
  void SetProjectFolder(const std::string& folder) { folder_ = folder; }
  bool Active() const { return file_ != nullptr; }

  // One line; nothing when no file is open.
  void Event(std::initializer_list<std::string_view> fields);
  // Closes the file; false with *error set when a write failed.
  bool Close(std::string* error);

 private:
  std::FILE* file_ = nullptr;
  std::string path_;
  std::string folder_;
  bool failed_ = false;
};

}  // namespace forgehost
