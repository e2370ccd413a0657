/*
 * Runs one generator command by passing control from Run, which holds the loaded module and its
 * generator, to Drive, which makes the generator calls in a fixed order. A failed status ends the
 * command, but an opened state session is still closed first, and settings are written back even
 * after a failed Configure or Generate. Dialogs raised meanwhile go through the recorder to the
 * scripted driver and its fallback. The generator's reports come back through a static callback,
 * which finds the loop by g_loop and a serial number.
 */
#include "CommandLoop.h"

#include <cinttypes>
#include <cstdio>
#include <filesystem>
#include <iostream>

#include "Metrics.h"
#include "WinHelp.h"

namespace forgehost {

namespace {

// FpgaForge's export for other host components.
using TSetExternalParameters = std::int32_t (*)(const char* text);

// The loop whose generator runs now (one host at a time); the report
// callback's data names it.
TCommandLoop* g_loop = nullptr;
// Grows by one for each loop built, so a report carrying an earlier loop's serial does not match
// the current one.
std::int32_t g_serial = 0;

// The cast to unsigned matches PRIX32: -1 prints as 0xFFFFFFFF, ten characters and a terminator.
std::string hex_status(std::int32_t status) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08" PRIX32, std::uint32_t(status));
  return text;
}

std::string message_text(const IModalForm& form) {
  for (const ModalControl& c : form.Controls())
    if (c.name == "Message") return DisplayText(c.caption);
  return "";
}

// Unloads the plug-in when the command ends, however it ends.
struct TLoadedPlugin {
  HMODULE Module;
  ~TLoadedPlugin() {
    if (Module) FreeLibrary(Module);
  }
};

}  // namespace

// Caption and text are read before the inner driver runs, so the record shows the form as it was
// opened.
int TRecordingDriver::Run(IModalForm& form) {
  std::string caption = form.Caption();
  std::string text = form.IsMessageBox() ? message_text(form) : "";
  int result = inner_.Run(form);
  // A result of 0 is recorded as mrCancel, but the caller still gets the 0.
  std::string shown = std::to_string(result ? result : mrCancel);
  if (form.IsMessageBox()) {
    transcript_.Event({"ASK", caption, text, "->", shown});
    out_ << "ASK \"" << caption << "\": " << text << " -> " << shown << "\n";
  } else {
    transcript_.Event({"DIALOG", caption, "->", shown});
    out_ << "DIALOG \"" << caption << "\" -> " << shown << "\n";
  }
  out_.flush();
  return result;
}

// The members are built in the order they are declared: scripted_ takes a pointer to fallback_ and
// recorder_ a reference to scripted_, so those declarations must keep their order.
TCommandLoop::TCommandLoop(THost& host, TSettingsStore& settings, const TDialogScript& script,
                           std::optional<std::string> external, std::ostream& out, std::ostream& err)
    : host_(host),
      settings_(settings),
      external_(std::move(external)),
      err_(err),
      fallback_(script.PromptOnTerminal ? std::unique_ptr<ModalDriver>(std::make_unique<TerminalDriver>(std::cin, err))
                                        : std::make_unique<CancelDriver>(err)),
      scripted_(fallback_.get(), err),
      recorder_(scripted_, host.Transcript(), out),
      previousDriver_(platform_modal_driver()),
      serial_(++g_serial) {
  // A refused script throws before anything is installed platform-wide. That matters because the
  // destructor does not run for a constructor that threw.
  std::string error;
  for (const auto& [control, value] : script.Sets)
    if (!scripted_.AddSet(control + "=" + value, &error)) throw EUsageError(error);
  for (const auto& [caption, button] : script.Answers)
    if (!scripted_.AddAnswer(caption + "=" + button, &error)) throw EUsageError(error);
  scripted_.SetTab(script.Tab);
  scripted_.SetPress(script.Press);
  platform_set_modal_driver(&recorder_);
  platform_set_help_observer([&transcript = host.Transcript()](const WinHelpRecord& r) {
    transcript.Event({"HELP", r.file, platform_help_command_name(r.command), std::to_string(r.data)});
  });
  g_loop = this;
}

// Clears g_loop only if it still names this loop, so a later loop that took it over keeps
// receiving reports.
TCommandLoop::~TCommandLoop() {
  platform_set_help_observer({});
  platform_set_modal_driver(previousDriver_);
  if (g_loop == this) g_loop = nullptr;
}

// data is the serial that Drive gave to Initialize. A foreign serial or a null file name gives -1
// and leaves no event.
std::int32_t TCommandLoop::Report(std::int32_t data, std::uint8_t kind, const char* fileName) {
  if (!g_loop || data != g_loop->serial_ || !fileName) return -1;
  g_loop->host_.Transcript().Event({"REPORT", std::to_string(kind), fileName});
  return 0;
}

bool TCommandLoop::Fail(const std::string& note) {
  err_ << "forgehost: " << note << "\n";
  return false;
}

// Only S_OK passes; a positive status such as 1 counts as a failure too.
bool TCommandLoop::Result(const std::string& method, std::int32_t status, const std::string& out) {
  if (out.empty())
    host_.Transcript().Event({"RESULT", method, hex_status(status)});
  else
    host_.Transcript().Event({"RESULT", method, hex_status(status), out});
  if (status != S_OK) err_ << "forgehost: " << method << " failed with status " << hex_status(status) << "\n";
  return status == S_OK;
}

bool TCommandLoop::Check(const std::string& method, std::int32_t status) {
  return status == S_OK || Result(method, status);
}

bool TCommandLoop::Run(const TCommand& command) {
  std::string path = PluginPath(host_.HostFolder(), command.Name);
  // Declared before generator, so it is destroyed after it on every return; otherwise the
  // generator would be released into unloaded code.
  TLoadedPlugin plugin{LoadLibraryA(path.c_str())};
  if (!plugin.Module) return Fail("cannot load " + platform_map_library_name(path));
  auto get = reinterpret_cast<TGetOutputGenerator>(GetProcAddress(plugin.Module, "GetOutputGenerator"));
  if (!get) return Fail(command.Name + " has no GetOutputGenerator");
  TIntfPtr<IOutputGenerator> generator;
  if (!Check("GetOutputGenerator", get(generator.Out()))) return false;
  if (!generator) return Fail(command.Name + ": GetOutputGenerator gave no generator");
  // scripted_ keeps its failures from one command to the next, so only growth during this command
  // counts against it.
  std::size_t failures = scripted_.Failures().size();
  bool ok = Drive(*generator.get(), plugin.Module, command);
  // A script step that could not be done has been reported by the driver.
  return ok && scripted_.Failures().size() == failures;
}

bool TCommandLoop::Drive(IOutputGenerator& g, HMODULE module, const TCommand& command) {
  std::string name;
  if (!Check("GetName", g.GetName(&name))) return false;

  std::error_code ec;
  std::filesystem::create_directories(host_.OutputFolder(), ec);
  if (ec) return Fail("cannot make the output folder " + host_.OutputFolder() + ": " + ec.message());

  std::string document = host_.Model().InitialDocumentPath();
  if (!Result("Initialize", g.Initialize(&Report, serial_, host_.Project(), "", document.c_str()))) return false;

  bool restored = Check("StateBegin", g.StateBegin()) && Check("StateClear", g.StateClear());
  for (const std::string& line : settings_.Lines(name))
    restored = restored && Check("StateAddLine", g.StateAddLine(line.c_str()));
  // StateEnd stands left of the || so that it is called even when a line was refused.
  if (!Check("StateEnd", g.StateEnd()) || !restored) return false;

  if (!Result("SetOutputDirectory", g.SetOutputDirectory(host_.OutputFolder().c_str()))) return false;

  bool ok = true;
  if (command.Kind == TCommand::EKind::Configure) {
    std::int16_t accepted = 0;
    std::int32_t status = g.Configure(&accepted);
    // accepted is only recorded: 0 with S_OK still counts as success.
    ok = Result("Configure", status, std::to_string(accepted));
  } else {
    if (external_) {
      auto set = reinterpret_cast<TSetExternalParameters>(GetProcAddress(module, "FpgaForgeSetExternalParameters"));
      if (!set) return Fail(command.Name + " takes no external parameters (--external)");
      if (!Check("FpgaForgeSetExternalParameters", set(external_->c_str()))) return false;
    }
    std::int16_t success = 0;
    std::int32_t status = g.Generate(&success);
    ok = Result("Generate", status, std::to_string(success));
    // Does not return, so the settings are still saved below.
    if (ok && success == 0) ok = Fail(command.Name + ": Generate reported no success");
  }

  std::vector<std::string> lines;
  std::int32_t count = 0;
  bool saved = Check("StateBegin", g.StateBegin()) && Check("StateCount", g.StateCount(&count));
  for (std::int32_t i = 0; saved && i < count; ++i) {
    std::string line;
    saved = Check("StateGetLine", g.StateGetLine(i, &line));
    lines.push_back(std::move(line));
  }
  // Returns before SetLines, so a list read only in part never replaces the stored lines.
  if (!Check("StateEnd", g.StateEnd()) || !saved) return false;
  settings_.SetLines(name, std::move(lines));
  std::string error;
  if (!settings_.Save(&error)) return Fail(error);
  return ok;
}

}  // namespace forgehost
