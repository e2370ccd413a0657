#pragma once
// The host's message panel (the workspace object of "Loomhall.dll"): each
// entry is printed as it arrives, "[Class] source: text (document)" on
// standard output, and recorded in the transcript.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "HostObject.h"
#include "Transcript.h"

namespace forgehost {

struct TPanelEntry {
  std::string Class, Text, Source, Document, Process, Parameters;
  std::int32_t Image = 0;
};

class TMessagePanel final : public THostObject<IHostWorkspace> {
 public:
  explicit TMessagePanel(TTranscript& transcript, std::FILE* out = stdout) : transcript_(transcript), out_(out) {}

  std::int32_t AddMessage(const char* messageClass, const char* text, const char* source, const char* document,
                          const char* process, const char* parameters, std::int32_t imageIndex,
                          std::int32_t reserved) override;
  std::int32_t ClearMessages() override;

  // What the panel shows now (since the last clear).
  const std::vector<TPanelEntry>& Entries() const { return entries_; }
  // Whether any "[Error]" entry was posted in this run, cleared or not.
  bool ErrorPosted() const { return error_posted_; }
  std::string Describe() const override { return "Message panel"; }

 private:
  TTranscript& transcript_;
  std::FILE* out_;
  std::vector<TPanelEntry> entries_;
  bool error_posted_ = false;
};

}  // namespace forgehost
