// forgehost: the host stand-in. Reads a project file, offers the host's
// entry points and interfaces, and drives generators (--configure,
// --generate) or prints the model (--dump).
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "CommandLoop.h"
#include "ForgeHost.h"
#include "HostCommandLine.h"
#include "ModelDump.h"
#include "ProjectFile.h"
#include "SettingsStore.h"
#include "Win32.h"

using namespace forgehost;

namespace {

// The folder of this executable: the host folder unless --host names one.
std::string own_folder() {
  char path[4096];
  DWORD n = GetModuleFileNameA(nullptr, path, sizeof path);
  if (n == 0 || n >= sizeof path - 1) return std::filesystem::current_path().string();
  return std::filesystem::path(path).parent_path().string();
}

// Each command in order; false when any failed.
bool run_commands(THost& host, TSettingsStore& settings, const TOptions& o) {
  TDialogScript script;
  script.Sets = o.Sets;
  script.Tab = o.Tab;
  script.Press = o.Press;
  script.Answers = o.Answers;
  script.PromptOnTerminal = isatty(STDIN_FILENO) == 1;
  TCommandLoop loop(host, settings, script, o.External, std::cout, std::cerr);
  bool ok = true;
  for (const TCommand& command : o.Commands) ok = loop.Run(command) && ok;
  if (host.Panel().ErrorPosted()) ok = false;
  return ok;
}

int run(const TOptions& o) {
  if (o.Clock) {
    const TClock& c = *o.Clock;
    platform_set_fixed_time(c.Year, c.Month, c.Day, c.Hour, c.Minute, c.Second, c.Millisecond);
  }
  if (!o.Temp.empty()) platform_set_temp_path(NormalFolder(o.Temp).c_str());

  TProjectData project;
  TSettingsStore settings;
  try {
    project = LoadProjectFile(o.Project);
    settings = o.Settings.empty() ? TSettingsStore::FromProject(project) : TSettingsStore::FromFile(o.Settings);
  } catch (const EProjectFileError& e) {
    std::cerr << e.what() << "\n";
    return 2;
  }

  THostOptions options;
  options.HostFolder = o.Host.empty() ? own_folder() : o.Host;
  options.Without = o.Without;
  options.TranscriptFile = o.Transcript;
  options.OutputFolder = o.OutDir;
  options.PromptOnTerminal = isatty(STDIN_FILENO) == 1;
  std::unique_ptr<THost> host;
  try {
    host = std::make_unique<THost>(project, options);
  } catch (const std::exception& e) {
    std::cerr << "forgehost: " << e.what() << "\n";
    return 2;
  }

  int code = 0;
  if (!o.Commands.empty()) {
    try {
      if (!run_commands(*host, settings, o)) code = 1;
    } catch (const EUsageError& e) {
      std::cerr << "forgehost: " << e.what() << "\n";
      return 2;
    }
  }
  if (o.Dump) {
    DumpModel(*host, settings, std::cout);
    std::cout.flush();
    if (!std::cout) {
      std::cerr << "forgehost: writing the dump failed\n";
      code = 1;
    }
  }
  if (o.CheckRefs)
    for (const std::string& s : host->OutstandingRefs()) {
      std::cerr << "forgehost: reference count not back at its start: " << s << "\n";
      code = code ? code : 1;
    }
  std::string error;
  if (!host->Transcript().Close(&error)) {
    std::cerr << "forgehost: " << error << "\n";
    code = code ? code : 1;
  }
  return code;
}

}  // namespace

int main(int argc, char** argv) {
  TOptions options;
  try {
    options = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const EUsageError& e) {
    std::cerr << "forgehost: " << e.what() << "\n" << kUsage;
    return 2;
  }
  if (options.Help) {
    std::cout << kUsage;
    return 0;
  }
  try {
    return run(options);
  } catch (const std::exception& e) {
    std::cerr << "forgehost: " << e.what() << "\n";
    return 1;
  }
}
