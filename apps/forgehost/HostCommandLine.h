#pragma once
// forgehost's command line.
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace forgehost {

class EUsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct TClock {
  int Year, Month, Day, Hour, Minute, Second, Millisecond;
};

struct TCommand {
  enum class EKind { Generate, Configure };
  EKind Kind;
  std::string Name;  // a valid generator name
};

struct TOptions {
  std::string Project;
  std::vector<TCommand> Commands;                            // in command-line order
  std::vector<std::pair<std::string, std::string>> Sets;     // --set CONTROL=VALUE
  std::string Tab;                                           // --tab CAPTION
  std::string Press;                                         // "OK", "Cancel" or ""
  std::vector<std::pair<std::string, std::string>> Answers;  // --answer CAPTION=BUTTON
  std::string OutDir, Settings, Transcript, Temp, Host;
  std::optional<std::string> External;
  std::optional<TClock> Clock;
  std::vector<std::string> Without;
  bool CheckRefs = false;
  bool Dump = false;
  bool Help = false;
};

extern const char* const kUsage;

// Refuses unknown options, missing values, malformed --set, --answer,
// --press, --clock and --without values, and generator names that are not
// [A-Za-z][A-Za-z0-9_]*.
TOptions ParseCommandLine(const std::vector<std::string>& args);

bool ValidGeneratorName(const std::string& name);
// <host folder>/System/<Name>.dll (the loader maps it to the .so); the name
// is checked, so nothing of the command line becomes a path.
std::string PluginPath(const std::string& hostFolder, const std::string& name);

// "2026-12-31T13:05:09", optionally with ".mmm".
std::optional<TClock> ParseClock(const std::string& text);

}  // namespace forgehost
