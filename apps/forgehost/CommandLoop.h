#pragma once
// Driving generators: for each --configure or --generate, load the plug-in
// from <host>/System/, take its generator, initialise it, restore its
// stored settings lines, set the output folder, configure or generate, save
// the lines back, release the generator and unload the plug-in. Reports,
// results and the dialogs shown are recorded in the transcript; dialogs are
// answered by the command line's script, then by a terminal prompt or by
// cancelling.
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "DialogDrivers.h"
#include "ForgeHost.h"
#include "HostCommandLine.h"
#include "SettingsStore.h"

namespace forgehost {

// How the modal dialogs of a run are answered.
struct TDialogScript {
  std::vector<std::pair<std::string, std::string>> Sets;     // CONTROL=VALUE
  std::string Tab;
  std::string Press;                                         // "OK", "Cancel" or ""
  std::vector<std::pair<std::string, std::string>> Answers;  // CAPTION=BUTTON
  bool PromptOnTerminal = false;                             // else unanswered forms are cancelled
};

// Writes DIALOG (or, for a message box, ASK) to the transcript and to out
// for every form another driver answered.
class TRecordingDriver : public ModalDriver {
 public:
  TRecordingDriver(ModalDriver& inner, TTranscript& transcript, std::ostream& out)
      : inner_(inner), transcript_(transcript), out_(out) {}
  int Run(IModalForm& form) override;

 private:
  ModalDriver& inner_;
  TTranscript& transcript_;
  std::ostream& out_;
};

class TCommandLoop {
 public:
  // Sets the platform's modal driver and help observer (HELP lines) for as
  // long as the loop lives. A script the drivers refuse raises EUsageError.
  TCommandLoop(THost& host, TSettingsStore& settings, const TDialogScript& script,
               std::optional<std::string> external, std::ostream& out, std::ostream& err);
  TCommandLoop(const TCommandLoop&) = delete;
  TCommandLoop& operator=(const TCommandLoop&) = delete;
  ~TCommandLoop();

  // True when every call returned status 0, a Generate reported success and
  // the settings were stored; notes go to err.
  bool Run(const TCommand& command);

 private:
  static std::int32_t Report(std::int32_t data, std::uint8_t kind, const char* fileName);
  bool Fail(const std::string& note);
  // RESULT method status [out]; true for status 0.
  bool Result(const std::string& method, std::int32_t status, const std::string& out = "");
  // The same, recorded only when the call failed.
  bool Check(const std::string& method, std::int32_t status);
  bool Drive(IOutputGenerator& generator, HMODULE module, const TCommand& command);

  THost& host_;
  TSettingsStore& settings_;
  std::optional<std::string> external_;  // kept alive: the plug-in keeps the pointer
  std::ostream& err_;
  std::unique_ptr<ModalDriver> fallback_;
  ScriptedDriver scripted_;
  TRecordingDriver recorder_;
  ModalDriver* previousDriver_;
  std::int32_t serial_;
};

}  // namespace forgehost
