#include "HostClient.h"

#include <filesystem>

namespace forgehost {

namespace {
std::string text_of(const char* s) { return s ? s : ""; }
}  // namespace

// An open editor document. The file on disk is the document: saving only
// clears the modified flag and is recorded.
class TEditorDocumentObject final : public THostObject<IEditorDocument> {
 public:
  TEditorDocumentObject(const TOpenDocumentData& d, TTranscript& transcript)
      : path_(d.Path), kind_(d.Kind), modified_(d.Modified), transcript_(transcript) {}

  void Save(const char* editorKind) override {
    modified_ = false;
    transcript_.Event({"SAVE", path_, text_of(editorKind)});
  }
  void FileName(std::string* name) override {
    if (name) *name = path_;
  }
  void Kind(std::string* kind) override {
    if (kind) *kind = kind_;
  }
  bool Modified() override { return modified_; }
  std::string Describe() const override { return "Editor document " + path_; }
  const std::string& Path() const { return path_; }

 private:
  std::string path_, kind_;
  bool modified_;
  TTranscript& transcript_;
};

class TEditorViewObject final : public THostObject<IEditorView> {
 public:
  explicit TEditorViewObject(TEditorDocumentObject* document) : document_(document) {}
  void Document(IEditorDocument** document) override {
    if (document) HandOut<IEditorDocument>(document_, document);
  }
  std::string Describe() const override { return "Editor view of " + document_->Path(); }

 private:
  TEditorDocumentObject* document_;
};

// The status line: the text of the last StatusObject call, shown by Show.
class TStatusObject final : public THostObject<IStatusObject> {
 public:
  TStatusObject(TTranscript& transcript, std::FILE* out) : transcript_(transcript), out_(out) {}
  void Set(std::int32_t mode, std::string text) {
    mode_ = mode;
    text_ = std::move(text);
  }
  void Show() override {
    std::fprintf(out_, "status: %s\n", text_.c_str());
    std::fflush(out_);
    transcript_.Event({"STATUS", std::to_string(mode_), text_});
  }
  std::string Describe() const override { return "Status line"; }

 private:
  TTranscript& transcript_;
  std::FILE* out_;
  std::int32_t mode_ = 0;
  std::string text_;
};

THostClient::THostClient(TRefLedger& ledger, const TEditorData& editor, const std::string& projectFolder,
                         TTranscript& transcript, std::FILE* statusOut)
    : project_folder_(projectFolder), transcript_(transcript) {
  for (const TOpenDocumentData& d : editor.Open) {
    TEditorDocumentObject* doc = ledger.Make<TEditorDocumentObject>(d, transcript);
    documents_.push_back(doc);
    if (d.Path == editor.Focused) focused_ = ledger.Make<TEditorViewObject>(doc);
  }
  status_ = ledger.Make<TStatusObject>(transcript, statusOut);
}

void THostClient::FocusedView(IEditorView** view) {
  if (view) HandOut<IEditorView>(focused_, view);
}

// A relative path is taken from the project's folder.
void THostClient::DocumentByPath(const char* path, IEditorDocument** document) {
  if (!document) return;
  *document = nullptr;
  if (!path || !*path) return;
  std::string wanted = ResolvePath(project_folder_, path);
  for (TEditorDocumentObject* doc : documents_)
    if (doc->Path() == wanted) return HandOut<IEditorDocument>(doc, document);
}

void THostClient::StatusObject(std::int32_t mode, const char* text, IStatusObject** status) {
  status_->Set(mode, text_of(text));
  if (status) HandOut<IStatusObject>(status_, status);
}

void THostClient::StartServer(const char* name) { servers_.push_back(text_of(name)); }

void THostClient::BeforeSaveQuestion(IEditorDocument*) {}

void THostClient::RegisterEditorKind(const std::string& path, const std::string& kind) {
  transcript_.Event({"EDITOR", path, kind});
  for (auto& entry : editor_kinds_)
    if (entry.first == path) {
      entry.second = kind;
      return;
    }
  editor_kinds_.emplace_back(path, kind);
}

bool THostClient::IsModified(const std::string& path) const {
  for (TEditorDocumentObject* doc : documents_)
    if (doc->Path() == path) return doc->Modified();
  return false;
}

}  // namespace forgehost
