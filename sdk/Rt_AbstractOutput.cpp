#include "Rt_AbstractOutput.h"

#include <algorithm>
#include <filesystem>

#include "RT_ClientServerInterface.h"
#include "RT_Workspace.h"
#include "Rt_Param.h"
#include "Rt_Util.h"
#include "VFSAPI.h"

namespace {

constexpr std::int16_t kTrue = -1;  // a 16-bit Boolean with all bits set
constexpr std::uint8_t kReportBegin = 2, kReportEnd = 3;
// Image of the framework's own messages.
constexpr std::int32_t kMessageImage = 71;

std::unique_ptr<TImageListForm> g_image_list;

// The folder part of path with its "/" ("" when it has none).
std::string folder_of(const std::string& path) {
  std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

bool is_directory(const std::string& path) {
  std::error_code ec;
  return !path.empty() && std::filesystem::is_directory(path, ec);
}

// A line that would not fit the settings buffer is refused, not cut.
void check_settings_line(const std::string& line, const std::string& source) {
  if (line.size() < kSettingsLineBufferSize) return;
  std::string text = "settings line too long: " + std::to_string(line.size()) + " characters";
  AddWorkspaceMessage("[Error]", text, source, "", "", "", kMessageImage);
  throw std::length_error(text);
}

// The state calls the host may make only between StateBegin and StateEnd.
std::vector<std::string>& open_lines(const std::unique_ptr<std::vector<std::string>>& lines) {
  if (!lines) throw std::logic_error("state lines used outside StateBegin .. StateEnd");
  return *lines;
}

}  // namespace

void CheckPathFits(const std::string& path, std::size_t limit, const std::string& source) {
  if (path.size() <= limit) return;
  EPathTooLong error(path);
  AddWorkspaceMessage("[Error]", error.what(), source, "", "", "", kMessageImage);
  throw error;
}

// ---- Settings ----

void TOutputSettings::ToStrings(std::vector<std::string>& strings) {
  strings.clear();
  std::string buffer;
  WriteParameters(buffer);
  std::string line = buffer.substr(0, buffer.find('\0'));
  check_settings_line(line, generator_.Name());
  strings.push_back(std::move(line));
}

void TOutputSettings::FromStrings(const std::vector<std::string>& strings) {
  for (const std::string& line : strings) {
    check_settings_line(line, generator_.Name());
    std::string record;
    if (GetParamValueStr(line, "Record", record)) ReadParameters(line);
  }
}

TPcbBoard* TOutputSettings::GetBoard() const { return generator_.Board(); }
std::string TOutputSettings::GetOutputDirectory() const { return generator_.OutputDirectory(); }
std::string TOutputSettings::GetDocumentPath() const { return generator_.DocumentPath(); }

TIntfPtr<IProject> TOutputSettings::GetProject() const {
  IProject* project = generator_.Project();
  if (project) project->AddRef();
  return TIntfPtr<IProject>::Adopt(project);
}

// ---- File maker ----

TOutputFileMaker::TOutputFileMaker(TOutputSettings* settings)
    : outputDirectory_(settings ? settings->GetOutputDirectory() : std::string()), settings_(settings) {}

std::string TOutputFileMaker::GetOutputDirectory() const {
  return settings_ ? settings_->GetOutputDirectory() : std::string();
}

TIntfPtr<IProject> TOutputFileMaker::GetProject() const {
  return settings_ ? settings_->GetProject() : TIntfPtr<IProject>();
}

TPcbBoard* TOutputFileMaker::GetBoard() const { return settings_ ? settings_->GetBoard() : nullptr; }

std::string TOutputFileMaker::GetDocumentPath() const {
  return settings_ ? settings_->GetDocumentPath() : std::string();
}

std::string TOutputFileMaker::SourceName() const { return settings_ ? settings_->Generator().Name() : std::string(); }

void TOutputFileMaker::SetOutputDirectory(const std::string& directory) {
  CheckPathFits(directory, kMaxOutputPath, SourceName());
  outputDirectory_ = directory;
}

void TOutputFileMaker::GetOutputDirectoryShort(std::string& value) const {
  CheckPathFits(outputDirectory_, kMaxOutputPath, SourceName());
  value = outputDirectory_;
}

void TOutputFileMaker::ComposeOutputFileName(const std::string& prefix, const std::string& ext,
                                             const std::string& /*editorKind*/, std::string& result) const {
  std::string folder = AddTrailingBackslash(GetOutputDirectory());
  CheckPathFits(folder, kMaxOutputPath, SourceName());
  std::string part1, part2, part3;
  VfsProcessPath(folder, part1, part2, part3);
  TPcbBoard* board = GetBoard();
  std::string base = prefix + ClientExtractFileNameFromPath(board ? board->FileName() : std::string());
  std::size_t keep = ext.size() < 49 ? 49 - ext.size() : 0;
  base = base.substr(0, keep) + "." + ext;
  VfsMakePath(part1, part2, base, result);
}

void TOutputFileMaker::NotifyBeginFile(const std::string& fileName) const {
  if (settings_) settings_->Generator().CallReportCallback(kReportBegin, fileName);
}

void TOutputFileMaker::NotifyEndFile(const std::string& fileName) const {
  if (settings_) settings_->Generator().CallReportCallback(kReportEnd, fileName);
}

// ---- Generator ----

TOutputGenerator::TOutputGenerator(const TOutputFactories& factories, std::string name)
    : name_(std::move(name)), factories_(factories) {}

// Settings and preferences go before the project they may refer to.
TOutputGenerator::~TOutputGenerator() {
  settings_.reset();
  preferences_.reset();
  board_.reset();
  pages_.clear();
  project_.reset();
}

std::int32_t TOutputGenerator::QueryInterface(const TGUID& iid, void** object) {
  if (!object) return E_NOINTERFACE;
  *object = nullptr;
  if (!(iid == IID_IUnknown) && !(iid == IOutputGenerator::IID)) return E_NOINTERFACE;
  *object = static_cast<IOutputGenerator*>(this);
  AddRef();
  return S_OK;
}

std::uint32_t TOutputGenerator::AddRef() { return ++refs_; }

std::uint32_t TOutputGenerator::Release() {
  std::uint32_t left = --refs_;
  if (left == 0) delete this;
  return left;
}

void TOutputGenerator::CallReportCallback(std::uint8_t kind, const std::string& fileName) const {
  if (!callback_) return;
  CheckPathFits(fileName, kMaxReportedFileName, name_);
  if (callback_(callbackData_, kind, fileName.c_str()) < 0)
    throw std::runtime_error("the host refused the report of " + fileName);
}

bool TOutputGenerator::ShowAccepted(TOutputPropertiesForm& dialog) {
  dialog.LoadFromSettings();
  return dialog.ShowModal() == mrOk;
}

std::int32_t TOutputGenerator::Generate(std::int16_t* success) {
  *success = 0;
  return SafecallBody([&] {
    if (!factories_.FileMaker) return;
    std::unique_ptr<TOutputFileMaker> maker = factories_.FileMaker(settings_.get());
    if (!maker) return;
    maker->Execute();
    *success = maker->GetSuccess() ? kTrue : 0;
  });
}

std::int32_t TOutputGenerator::Configure(std::int16_t* accepted) {
  *accepted = 0;
  return SafecallBody([&] {
    if (!factories_.PropertiesForm) return;
    std::unique_ptr<TOutputPropertiesForm> dialog = factories_.PropertiesForm(settings_.get());
    if (!dialog || !dialog->CanConfigure()) return;
    bool ok = ShowAccepted(*dialog);
    if (ok && dialog->CanSave()) dialog->SaveToSettings();
    *accepted = ok ? kTrue : 0;
  });
}

std::int32_t TOutputGenerator::ConfigurePreferences(std::int16_t* accepted) {
  *accepted = 0;
  return SafecallBody([&] {
    if (!factories_.PreferencesForm) return;
    std::unique_ptr<TOutputPropertiesForm> dialog = factories_.PreferencesForm(preferences_.get());
    if (!dialog) return;
    bool ok = ShowAccepted(*dialog);
    if (ok) dialog->SaveToSettings();
    *accepted = ok ? kTrue : 0;
  });
}

std::int32_t TOutputGenerator::RunOutputDialog(std::int32_t a, std::int32_t b, std::uint8_t* outcome) {
  *outcome = 1;
  return SafecallBody([&] {
    if (!factories_.OutputDialog) return;  // the host asks only generators that have one; we check
    std::unique_ptr<TOutputPropertiesForm> dialog = factories_.OutputDialog(settings_.get(), a, b);
    if (!dialog) return;
    dialog->LoadFromSettings();
    std::string file;
    VfsExtractFileName(documentPath_, file);
    dialog->Caption = name_ + " Output [" + file + "]";
    int result = dialog->ShowModal();
    if (result != mrOk && result != mrNo) return;
    dialog->SaveToSettings();
    *outcome = result == mrOk ? 0 : 2;
  });
}

std::int32_t TOutputGenerator::StateBegin() {
  return SafecallBody([&] {
    auto lines = std::make_unique<std::vector<std::string>>();
    if (settings_) settings_->ToStrings(*lines);
    stateLines_ = std::move(lines);
  });
}

std::int32_t TOutputGenerator::StateCount(std::int32_t* count) {
  return SafecallBody([&] { *count = std::int32_t(open_lines(stateLines_).size()); });
}

std::int32_t TOutputGenerator::StateGetLine(std::int32_t index, std::string* line) {
  line->clear();
  return SafecallBody([&] { *line = open_lines(stateLines_).at(std::size_t(index)); });
}

std::int32_t TOutputGenerator::StateAddLine(const char* line) {
  return SafecallBody([&] { open_lines(stateLines_).push_back(line ? line : ""); });
}

std::int32_t TOutputGenerator::StateClear() {
  return SafecallBody([&] { open_lines(stateLines_).clear(); });
}

std::int32_t TOutputGenerator::StateEnd() {
  return SafecallBody([&] {
    std::unique_ptr<std::vector<std::string>> lines = std::move(stateLines_);
    if (settings_) settings_->FromStrings(open_lines(lines));
  });
}

std::int32_t TOutputGenerator::GetName(std::string* name) {
  name->clear();
  return SafecallBody([&] { *name = name_; });
}

std::int32_t TOutputGenerator::Initialize(TReportCallback callback, std::int32_t callbackData, IProject* project,
                                          const char* text, const char* documentPath) {
  return SafecallBody([&] {
    TIntfPtr<IClient> client = GetClient();
    if (!client) throw std::runtime_error("no host client");
    Application().Handle = client->MainWindow();
    LoadPcbApiTable();
    std::string path = documentPath ? documentPath : "";
    CheckPathFits(path, kMaxOutputPath, name_);

    callback_ = callback;
    if (project) project->AddRef();
    project_ = TIntfPtr<IProject>::Adopt(project);
    documentPath_ = path;
    text_ = std::string(text ? text : "").substr(0, kMaxOutputPath);
    callbackData_ = callbackData;

    boardHandle_ = PcbGetBoardHandleFromFullFileName(documentPath_);
    LoadPcbApiTable();
    board_ = std::make_unique<TPcbBoard>(boardHandle_);
    board_->SyncWithServer(1);

    settings_ = factories_.Settings ? factories_.Settings(*this) : NewSettings<TOutputSettings>(*this);
    preferences_ =
        factories_.Preferences ? factories_.Preferences(*this) : NewSettings<TOutputPreferences>(*this);
    if (settings_) settings_->AfterCreate();
  });
}

std::int32_t TOutputGenerator::SetFlags(std::int32_t a, std::int32_t b) {
  return SafecallBody([&] {
    flags_[0] = a;
    flags_[1] = b;
  });
}

std::int32_t TOutputGenerator::SetOutputDirectory(const char* directory) {
  return SafecallBody([&] {
    std::string folder = directory ? directory : "";
    CheckPathFits(folder, kMaxOutputPath, name_);
    outputDirectory_ = is_directory(folder) ? folder : AddTrailingBackslash(folder_of(documentPath_));
  });
}

std::unique_ptr<TOutputPreview> TOutputGenerator::MakePreview(TPreviewRecordA& a, TPreviewRecordB& b,
                                                              TPreviewRecordC& c, std::int32_t value) {
  pages_.clear();
  std::string path = documentPath_;
  return factories_.Preview(settings_.get(), path, a, b, c, value, pages_);
}

std::int32_t TOutputGenerator::BuildPreview(TPreviewRecordA a, TPreviewRecordB b, TPreviewRecordC c,
                                            std::int32_t value, std::int32_t* count) {
  *count = 0;
  return SafecallBody([&] {
    if (!factories_.Preview) return;
    if (std::unique_ptr<TOutputPreview> preview = MakePreview(a, b, c, value)) preview->BuildPages();
    *count = std::int32_t(pages_.size());
  });
}

std::int32_t TOutputGenerator::GetPreviewPage(std::int32_t index, HENHMETAFILE* handle) {
  *handle = 0;
  return SafecallBody([&] {
    if (index >= 0 && std::size_t(index) < pages_.size()) *handle = pages_[std::size_t(index)]->Metafile;
  });
}

std::int32_t TOutputGenerator::Print(std::int32_t value) {
  return SafecallBody([&] {
    if (!factories_.Preview) return;
    TPreviewRecordA a{};
    TPreviewRecordB b{};
    TPreviewRecordC c{};
    if (std::unique_ptr<TOutputPreview> preview = MakePreview(a, b, c, value)) preview->Print(value);
  });
}

std::int32_t CreateOutputGenerator(const TOutputFactories& factories, const std::string& name,
                                   IOutputGenerator** generator) {
  *generator = nullptr;
  return SafecallBody([&] {
    auto* g = new TOutputGenerator(factories, name);
    g->AddRef();
    *generator = g;
  });
}

// ---- Unit ----

TImageListForm* ImageListForm() { return g_image_list.get(); }

void InitializeUnit_Rt_AbstractOutput() { g_image_list = std::make_unique<TImageListForm>(); }

void FinalizeUnit_Rt_AbstractOutput() { g_image_list.reset(); }
