#include "HostCommandLine.h"

#include "HostModules.h"

namespace forgehost {

const char* const kUsage =
    "usage: forgehost PROJECT.json [--generate NAME]... [--configure NAME]... [--set CONTROL=VALUE]...\n"
    "                 [--tab CAPTION] [--press OK|Cancel] [--answer CAPTION=BUTTON]... [--outdir DIR]\n"
    "                 [--settings FILE] [--external TEXT] [--transcript FILE] [--clock ISO-TIME]\n"
    "                 [--temp DIR] [--host DIR] [--without client|vfs|Tolvane|Loomhall|Quillon]...\n"
    "                 [--check-refs] [--dump]\n";

namespace {

std::pair<std::string, std::string> split_at(const std::string& option, const std::string& text, bool last) {
  std::size_t eq = last ? text.rfind('=') : text.find('=');
  if (eq == std::string::npos || eq == 0) throw EUsageError(option + " wants NAME=VALUE, not \"" + text + "\"");
  return {text.substr(0, eq), text.substr(eq + 1)};
}

bool digits(const std::string& s, std::size_t at, std::size_t n, int& value) {
  if (at + n > s.size()) return false;
  value = 0;
  for (std::size_t i = at; i < at + n; ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    value = value * 10 + (s[i] - '0');
  }
  return true;
}

}  // namespace

bool ValidGeneratorName(const std::string& name) {
  if (name.empty()) return false;
  auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
  if (!letter(name[0])) return false;
  for (char c : name)
    if (!letter(c) && !(c >= '0' && c <= '9') && c != '_') return false;
  return true;
}

std::string PluginPath(const std::string& hostFolder, const std::string& name) {
  if (!ValidGeneratorName(name)) throw EUsageError("\"" + name + "\" is not a generator name ([A-Za-z][A-Za-z0-9_]*)");
  std::string folder = hostFolder;
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder + "System/" + name + ".dll";
}

std::optional<TClock> ParseClock(const std::string& s) {
  TClock c{};
  c.Millisecond = 0;
  if (!(digits(s, 0, 4, c.Year) && s.size() >= 19 && s[4] == '-' && digits(s, 5, 2, c.Month) && s[7] == '-' &&
        digits(s, 8, 2, c.Day) && s[10] == 'T' && digits(s, 11, 2, c.Hour) && s[13] == ':' &&
        digits(s, 14, 2, c.Minute) && s[16] == ':' && digits(s, 17, 2, c.Second)))
    return std::nullopt;
  if (s.size() != 19 && !(s.size() == 23 && s[19] == '.' && digits(s, 20, 3, c.Millisecond))) return std::nullopt;
  static const int days[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (c.Month < 1 || c.Month > 12 || c.Day < 1 || c.Day > days[c.Month - 1] || c.Hour > 23 || c.Minute > 59 ||
      c.Second > 59)
    return std::nullopt;
  bool leap = (c.Year % 4 == 0 && c.Year % 100 != 0) || c.Year % 400 == 0;
  if (c.Month == 2 && c.Day == 29 && !leap) return std::nullopt;
  return c;
}

TOptions ParseCommandLine(const std::vector<std::string>& args) {
  TOptions o;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&]() -> const std::string& {
      if (i + 1 >= args.size()) throw EUsageError(a + " wants a value");
      return args[++i];
    };
    auto once = [&](std::string& field) {
      if (!field.empty()) throw EUsageError(a + " is given twice");
      field = value();
      if (field.empty()) throw EUsageError(a + " wants a value");
    };
    if (a == "--generate" || a == "--configure") {
      const std::string& name = value();
      if (!ValidGeneratorName(name))
        throw EUsageError("\"" + name + "\" is not a generator name ([A-Za-z][A-Za-z0-9_]*)");
      o.Commands.push_back({a == "--generate" ? TCommand::EKind::Generate : TCommand::EKind::Configure, name});
    } else if (a == "--set") {
      o.Sets.push_back(split_at(a, value(), false));
    } else if (a == "--answer") {
      o.Answers.push_back(split_at(a, value(), true));
    } else if (a == "--tab") {
      once(o.Tab);
    } else if (a == "--press") {
      once(o.Press);
      if (o.Press != "OK" && o.Press != "Cancel") throw EUsageError("--press wants OK or Cancel");
    } else if (a == "--outdir") {
      once(o.OutDir);
    } else if (a == "--settings") {
      once(o.Settings);
    } else if (a == "--external") {
      if (o.External) throw EUsageError("--external is given twice");
      o.External = value();
    } else if (a == "--transcript") {
      once(o.Transcript);
    } else if (a == "--clock") {
      if (o.Clock) throw EUsageError("--clock is given twice");
      o.Clock = ParseClock(value());
      if (!o.Clock) throw EUsageError("--clock wants a time such as 2026-12-31T13:05:09");
    } else if (a == "--temp") {
      once(o.Temp);
    } else if (a == "--host") {
      once(o.Host);
    } else if (a == "--without") {
      const std::string& group = value();
      bool known = false;
      for (const std::string& g : THostModules::Groups()) known = known || g == group;
      if (!known) throw EUsageError("--without wants client, vfs, Tolvane, Loomhall or Quillon, not \"" + group + "\"");
      o.Without.push_back(group);
    } else if (a == "--check-refs") {
      o.CheckRefs = true;
    } else if (a == "--dump") {
      o.Dump = true;
    } else if (a == "--help" || a == "-h") {
      o.Help = true;
    } else if (!a.empty() && a[0] == '-') {
      throw EUsageError("unknown option " + a);
    } else if (o.Project.empty()) {
      o.Project = a;
    } else {
      throw EUsageError("one project file only: \"" + a + "\"");
    }
  }
  if (o.Project.empty() && !o.Help) throw EUsageError("no project file given");
  if (o.Dump && !o.Commands.empty()) throw EUsageError("--dump runs no generators");
  return o;
}

}  // namespace forgehost
