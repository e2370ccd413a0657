#include "ForgeHost.h"

#include <filesystem>
#include <iostream>
#include <stdexcept>

namespace forgehost {

namespace fs = std::filesystem;

std::string NormalFolder(const std::string& folder) {
  std::string out = fs::absolute(fs::path(folder)).lexically_normal().string();
  while (out.size() > 1 && out.back() == '/') out.pop_back();
  return out;
}

THost::THost(const TProjectData& project, const THostOptions& options)
    : model_(std::make_unique<TDesignModel>(project)),
      host_folder_(NormalFolder(options.HostFolder)),
      output_folder_(options.OutputFolder.empty() ? project.Folder + "/out" : NormalFolder(options.OutputFolder)) {
  const TProjectData& data = model_->Data();
  transcript_.SetProjectFolder(data.Folder);
  std::string error;
  if (!options.TranscriptFile.empty() && !transcript_.Open(options.TranscriptFile, &error))
    throw std::runtime_error(error);
  client_ = ledger_.Make<THostClient>(ledger_, data.Editor, data.Folder, transcript_);
  panel_ = ledger_.Make<TMessagePanel>(transcript_);
  pld_ = ledger_.Make<TPldServer>(data.Pld, transcript_, options.PromptOnTerminal ? &std::cin : nullptr,
                                  options.PromptOnTerminal ? &std::cerr : nullptr, std::cerr);
  THostServices services;
  services.Client = client_;
  services.Workspace = panel_;
  services.Pld = pld_;
  services.CurrentDocument = data.Editor.Current;
  services.Diagnostics = &std::cerr;
  modules_ = std::make_unique<THostModules>(host_folder_ + "/forgehost", options.Without, std::move(services));
}

THost::~THost() = default;

std::vector<std::string> THost::OutstandingRefs() const {
  std::vector<std::string> out = model_->OutstandingRefs();
  for (std::string& s : ledger_.Outstanding()) out.push_back(std::move(s));
  return out;
}

}  // namespace forgehost
