#pragma once
// The host client object (IClient): the editor state of the project file
// (open documents, the focused one), the status line, the servers asked for,
// and the registry of editor kinds the plug-ins give their output files.
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "HostObject.h"
#include "ProjectFile.h"
#include "Transcript.h"

namespace forgehost {

class TEditorDocumentObject;
class TEditorViewObject;
class TStatusObject;

class THostClient final : public THostObject<IClient> {
 public:
  // The main window: a fixed handle, never 0.
  static inline const HWND kMainWindow = reinterpret_cast<HWND>(std::uintptr_t(0x10010));

  THostClient(TRefLedger& ledger, const TEditorData& editor, const std::string& projectFolder, TTranscript& transcript,
              std::FILE* statusOut = stderr);

  HWND HelpOwnerWindow() override { return kMainWindow; }
  void FocusedView(IEditorView** view) override;
  void DocumentByPath(const char* path, IEditorDocument** document) override;
  HWND MainWindow() override { return kMainWindow; }
  void StatusObject(std::int32_t mode, const char* text, IStatusObject** status) override;
  void StartServer(const char* name) override;
  void BeforeSaveQuestion(IEditorDocument* document) override;
  // No module of the stand-in has help of its own.
  void HelpModuleForRedirect(const char*, std::string* modulePath) override {
    if (modulePath) modulePath->clear();
  }
  std::string Describe() const override { return "Client"; }

  // The file system's record of which editor opens a file (last one wins);
  // recorded in the transcript.
  void RegisterEditorKind(const std::string& path, const std::string& kind);
  const std::vector<std::pair<std::string, std::string>>& EditorKinds() const { return editor_kinds_; }
  const std::vector<std::string>& ServersStarted() const { return servers_; }
  // Whether the open document at path is modified now; false when not open.
  bool IsModified(const std::string& path) const;

 protected:
  void* Cast(const TGUID& iid) override {
    return iid == IClient::IID ? static_cast<IClient*>(this) : THostObject::Cast(iid);
  }

 private:
  std::string project_folder_;
  TTranscript& transcript_;
  std::vector<TEditorDocumentObject*> documents_;
  TEditorViewObject* focused_ = nullptr;
  TStatusObject* status_ = nullptr;
  std::vector<std::pair<std::string, std::string>> editor_kinds_;
  std::vector<std::string> servers_;
};

}  // namespace forgehost
