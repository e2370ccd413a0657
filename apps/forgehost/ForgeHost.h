#pragma once
// One host stand-in: the project's design model, the client, the message
// panel, the PLD server and the transcript, with the host's modules
// registered for as long as it lives. Driving a generator (load, initialise,
// configure or generate, release) builds on this.
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "DesignModel.h"
#include "HostClient.h"
#include "HostModules.h"
#include "MessagePanel.h"
#include "PldServer.h"
#include "ProjectFile.h"
#include "Transcript.h"

namespace forgehost {

struct THostOptions {
  std::string HostFolder;            // where System/, Library/ and Help/ are; the process module is <folder>/forgehost
  std::vector<std::string> Without;  // module groups left out
  std::string TranscriptFile;        // "" = no transcript
  std::string OutputFolder;          // "" = <project folder>/out
  bool PromptOnTerminal = false;     // the device chooser asks on the terminal when its queue is empty
};

class THost {
 public:
  // Refuses (std::runtime_error) a transcript that cannot be written.
  THost(const TProjectData& project, const THostOptions& options);
  THost(const THost&) = delete;
  THost& operator=(const THost&) = delete;
  ~THost();

  const TDesignModel& Model() const { return *model_; }
  IProject* Project() const { return model_->Project(); }
  THostClient& Client() { return *client_; }
  TMessagePanel& Panel() { return *panel_; }
  TPldServer& Pld() { return *pld_; }
  TTranscript& Transcript() { return transcript_; }
  const THostModules& Modules() const { return *modules_; }
  const std::string& HostFolder() const { return host_folder_; }
  const std::string& OutputFolder() const { return output_folder_; }

  // Every host object some plug-in still holds a reference to (or released
  // once too often), with its count; empty when all are back at 0.
  std::vector<std::string> OutstandingRefs() const;

 private:
  TTranscript transcript_;
  std::unique_ptr<TDesignModel> model_;
  std::string host_folder_, output_folder_;
  TRefLedger ledger_;
  THostClient* client_ = nullptr;
  TMessagePanel* panel_ = nullptr;
  TPldServer* pld_ = nullptr;
  std::unique_ptr<THostModules> modules_;  // last: unregistered first
};

// The folder a path names, absolute and normalised, without a trailing "/".
std::string NormalFolder(const std::string& folder);

}  // namespace forgehost
