#pragma once
// The stored settings lines of each generator. With a settings file the lines
// are read from it when it exists and written back after each command; the
// file is replaced atomically (a new file in its folder, renamed over it).
// Without one the project's "settings" block is read and nothing is written:
// the project file is never rewritten.
#include <string>
#include <vector>

#include "ProjectFile.h"

namespace forgehost {

class TSettingsStore {
 public:
  // The project's block, read-only.
  static TSettingsStore FromProject(const TProjectData& project);
  // The file's lines, or none when it does not exist yet; a malformed file
  // raises EProjectFileError.
  static TSettingsStore FromFile(const std::string& path);

  // The lines stored for a generator name; none when there are none.
  std::vector<std::string> Lines(const std::string& generator) const;
  void SetLines(const std::string& generator, std::vector<std::string> lines);
  const TSettingsLines& All() const { return lines_; }

  bool WritesBack() const { return !path_.empty(); }
  // Writes the file (nothing without one); false with *error set when that
  // fails, the old file then left as it was.
  bool Save(std::string* error) const;
  // The text Save writes.
  std::string Text() const;

 private:
  std::string path_;
  TSettingsLines lines_;
};

}  // namespace forgehost
