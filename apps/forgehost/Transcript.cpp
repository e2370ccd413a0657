/*
 * Writes a log of events, one line each, with tab-separated fields. Event shortens paths under the
 * folder, escapes the field and flushes the line. A write failure does not stop the run: it is
 * remembered in failed_ and reported by Close.
 */
#include "Transcript.h"

#include <cerrno>
#include <cstring>

namespace forgehost {

namespace {

bool path_char(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
         c == '-' || c == '/' || c == '~' || c == '+';
}

}  // namespace

// Drops the folder prefix where a path starts, not inside a longer one. With folder "/a/b", "in
// /a/b/c.sch" becomes "in c.sch", but "/x/a/b/c.sch" stays, as "x" before the match is a path
// character.
std::string RelativePaths(std::string_view text, const std::string& folder) {
  if (folder.empty() || folder == "/") return std::string(text);
  std::string prefix = folder + "/";
  std::string out;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t hit = text.find(prefix, at);
    if (hit == std::string_view::npos) break;
    bool starts_path = hit == 0 || !path_char(text[hit - 1]);
    out.append(text.substr(at, hit - at));
    if (!starts_path) out.append(prefix);
    at = hit + prefix.size();
  }
  out.append(text.substr(at));
  return out;
}

std::string EscapeField(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '\t':
        out += "\\t";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      // Doubling the backslash keeps a literal backslash followed by "t" distinct from an escaped
      // tab.
      case '\\':
        out += "\\\\";
        break;
      default:
        out += c;
    }
  }
  return out;
}

TTranscript::~TTranscript() {
  if (file_) std::fclose(file_);
}

bool TTranscript::Open(const std::string& path, std::string* error) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) {
    if (error) *error = path + ": cannot write the transcript: " + std::strerror(errno);
    return false;
  }
  // The old file is closed only once the new one is open, so a failed Open leaves the current
  // transcript in use.
  if (file_) std::fclose(file_);
  file_ = f;
  path_ = path;
  failed_ = false;
  return true;
}

void TTranscript::Event(std::initializer_list<std::string_view> fields) {
  if (!file_) return;
  std::string line;
  bool first = true;
  for (std::string_view field : fields) {
    if (!first) line += '\t';
    first = false;
    line += EscapeField(RelativePaths(field, folder_));
  }
  line += '\n';
  // Flushed line by line, so a run that dies leaves what happened so far.
  if (std::fwrite(line.data(), 1, line.size(), file_) != line.size() || std::fflush(file_) != 0) failed_ = true;
}

bool TTranscript::Close(std::string* error) {
  if (!file_) return true;
  bool ok = !failed_;
  // fclose can still report a late write error, and the handle is unusable afterwards either way.
  if (std::fclose(file_) != 0) ok = false;
  file_ = nullptr;
  if (!ok && error) *error = path_ + ": writing the transcript failed";
  return ok;
}

}  // namespace forgehost
