/*
 * Keeps named lists of settings lines in memory and moves them between a JSON file and the
 * program. A store starts from a project's data or from a file, and only the latter sets the path
 * that makes Save write. Lookups and updates scan the entries in order, so Text writes names back
 * in the order they were read, new ones last.
 */
#include "SettingsStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace forgehost {

namespace fs = std::filesystem;

TSettingsStore TSettingsStore::FromProject(const TProjectData& project) {
  TSettingsStore store;
  store.lines_ = project.Settings;
  return store;
}

TSettingsStore TSettingsStore::FromFile(const std::string& path) {
  TSettingsStore store;
  store.path_ = path;
  std::error_code ec;
  if (!fs::exists(fs::symlink_status(path, ec))) return store;
  std::string text = ReadTextFile(path);
  try {
    store.lines_ = ReadSettingsObject(ParseJson(text));
  } catch (const EJsonError& e) {
    throw EProjectFileError(path, e.Pos, e.what());
  }
  return store;
}

std::vector<std::string> TSettingsStore::Lines(const std::string& generator) const {
  for (const auto& [name, lines] : lines_)
    if (name == generator) return lines;
  return {};
}

void TSettingsStore::SetLines(const std::string& generator, std::vector<std::string> lines) {
  for (auto& [name, stored] : lines_)
    if (name == generator) {
      stored = std::move(lines);
      return;
    }
  lines_.emplace_back(generator, std::move(lines));
}

std::string TSettingsStore::Text() const {
  std::string out = "{";
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    out += i ? ",\n  " : "\n  ";
    out += JsonQuote(lines_[i].first) + ": [";
    const auto& lines = lines_[i].second;
    for (std::size_t j = 0; j < lines.size(); ++j) out += (j ? ",\n    " : "\n    ") + JsonQuote(lines[j]);
    out += lines.empty() ? "]" : "\n  ]";
  }
  return out + (lines_.empty() ? "}\n" : "\n}\n");
}

bool TSettingsStore::Save(std::string* error) const {
  if (path_.empty()) return true;
  auto fail = [&](const std::string& what, int err) {
    if (error) *error = path_ + ": " + what + ": " + std::strerror(err);
    return false;
  };
  fs::path target(path_);
  fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
  // The temporary file sits beside the target, since rename cannot cross file systems: "/a/s.json"
  // gives "/a/.s.json.XXXXXX".
  std::string pattern = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
  int fd = mkstemp(pattern.data());
  if (fd < 0) return fail("cannot create a new settings file", errno);
  // The new file takes the old one's permissions, or the usual ones.
  struct stat st;
  mode_t mode;
  if (stat(path_.c_str(), &st) == 0) {
    mode = st.st_mode & 07777;
  } else {
    // The mask can only be read by setting it, so it is put back at once; a mask of 022 gives mode
    // 0644.
    mode_t mask = umask(0);
    umask(mask);
    mode = 0666 & ~mask;
  }
  std::string text = Text();
  bool ok = fchmod(fd, mode) == 0;
  // A write may take only part of the text, so the loop advances by what was accepted and retries
  // after a signal.
  for (std::size_t at = 0; ok && at < text.size();) {
    ssize_t n = write(fd, text.data() + at, text.size() - at);
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    if (ok) at += std::size_t(n);
  }
  // The data must reach the disk before the rename, or a crash could leave the name on an
  // incomplete file.
  ok = ok && fsync(fd) == 0;
  // Saved here because close may overwrite errno.
  int err = errno;
  ok = close(fd) == 0 && ok;
  if (ok && rename(pattern.c_str(), path_.c_str()) != 0) {
    err = errno;
    ok = false;
  }
  if (!ok) {
    unlink(pattern.c_str());
    return fail("cannot write the settings", err ? err : EIO);
  }
  return true;
}

}  // namespace forgehost
