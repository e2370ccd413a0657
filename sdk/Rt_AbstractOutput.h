#pragma once
// The output-generator framework: TOutputGenerator implements the host's
// IOutputGenerator once; a plug-in contributes its settings, file maker,
// properties dialog and, optionally, preferences, a preferences dialog, an
// output dialog and a preview, through factory functions.
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "HostInterfaces.h"
#include "Images.h"
#include "Pcbclass.h"
#include "Rt_forms.h"

class TOutputGenerator;
class TOutputSettings;
class TOutputPreferences;
class TOutputPropertiesForm;
class TOutputFileMaker;

// Fixed limits of the host's records: a document path or an output
// directory, and a file name handed to the report callback.
constexpr std::size_t kMaxOutputPath = 255;
constexpr std::size_t kMaxReportedFileName = 1023;
// A settings line with its NUL.
constexpr std::size_t kSettingsLineBufferSize = 65536;

// A path that does not fit its fixed limit; never cut, since a cut path
// names another file.
class EPathTooLong : public std::runtime_error {
 public:
  explicit EPathTooLong(const std::string& path) : std::runtime_error("path too long: " + path) {}
};
// Posts "path too long: <path>" to the message panel (source: the generator
// name) and raises EPathTooLong when path holds more than limit characters.
void CheckPathFits(const std::string& path, std::size_t limit, const std::string& source);

// A page of a preview: its enhanced metafile.
struct TPreviewPage {
  HENHMETAFILE Metafile = 0;
};
using TPreviewPages = std::vector<std::unique_ptr<TPreviewPage>>;

// A preview: its first operation fills the page list, its twelfth prints.
class TOutputPreview {
 public:
  virtual ~TOutputPreview() = default;
  virtual void BuildPages() = 0;
  virtual void Print(std::int32_t value) = 0;
};

// The factories; a nil factory means the piece is absent, and a factory may
// give nil.
using TSettingsFactory = std::unique_ptr<TOutputSettings> (*)(TOutputGenerator& generator);
using TPreferencesFactory = std::unique_ptr<TOutputPreferences> (*)(TOutputGenerator& generator);
using TFileMakerFactory = std::unique_ptr<TOutputFileMaker> (*)(TOutputSettings* settings);
using TPropertiesFormFactory = std::unique_ptr<TOutputPropertiesForm> (*)(TOutputSettings* settings);
using TPreferencesFormFactory = std::unique_ptr<TOutputPropertiesForm> (*)(TOutputPreferences* preferences);
using TOutputDialogFactory = std::unique_ptr<TOutputPropertiesForm> (*)(TOutputSettings* settings, std::int32_t a,
                                                                        std::int32_t b);
using TPreviewFactory = std::unique_ptr<TOutputPreview> (*)(TOutputSettings* settings, std::string& documentPath,
                                                            TPreviewRecordA& a, TPreviewRecordB& b,
                                                            TPreviewRecordC& c, std::int32_t value,
                                                            TPreviewPages& pages);

struct TOutputFactories {
  TSettingsFactory Settings = nullptr;
  TPreferencesFactory Preferences = nullptr;
  TFileMakerFactory FileMaker = nullptr;
  TPropertiesFormFactory PropertiesForm = nullptr;
  TPreferencesFormFactory PreferencesForm = nullptr;
  TOutputDialogFactory OutputDialog = nullptr;
  TPreviewFactory Preview = nullptr;
};

// A plug-in's settings, made with NewSettings, which calls SetDefaults once
// the object is complete (a C++ constructor cannot reach a subclass's
// override).
class TOutputSettings {
 public:
  explicit TOutputSettings(TOutputGenerator& generator) : generator_(generator) {}
  virtual ~TOutputSettings() = default;
  TOutputSettings(const TOutputSettings&) = delete;
  TOutputSettings& operator=(const TOutputSettings&) = delete;

  virtual void SetDefaults() {}
  // The settings as one line (WriteParameters' text up to its first NUL);
  // a text of 65,536 characters or more is refused.
  virtual void ToStrings(std::vector<std::string>& strings);
  // ReadParameters for every line that holds a "Record" entry, in order;
  // other lines are skipped, too long ones refused.
  virtual void FromStrings(const std::vector<std::string>& strings);
  // All fields as one parameter string with its "Record" entry.
  virtual void WriteParameters(std::string& /*buffer*/) {}
  virtual void ReadParameters(const std::string& /*text*/) {}
  virtual void AfterCreate() {}

  TOutputGenerator& Generator() const { return generator_; }
  TPcbBoard* GetBoard() const;
  std::string GetOutputDirectory() const;
  TIntfPtr<IProject> GetProject() const;  // a new reference
  std::string GetDocumentPath() const;

 private:
  TOutputGenerator& generator_;
};

// A plug-in's preferences, made with NewSettings like the settings; nothing
// calls the second and third operations.
class TOutputPreferences {
 public:
  explicit TOutputPreferences(TOutputGenerator& generator) : generator_(generator) {}
  virtual ~TOutputPreferences() = default;
  TOutputPreferences(const TOutputPreferences&) = delete;
  TOutputPreferences& operator=(const TOutputPreferences&) = delete;

  virtual void SetDefaults() {}
  virtual void Reserved1() {}
  virtual void Reserved2() {}
  TOutputGenerator& Generator() const { return generator_; }

 private:
  TOutputGenerator& generator_;
};

// Settings or preferences of class T for generator, their defaults set.
template <class T, class... Args>
std::unique_ptr<T> NewSettings(TOutputGenerator& generator, Args&&... args) {
  auto settings = std::make_unique<T>(generator, std::forward<Args>(args)...);
  settings->SetDefaults();
  return settings;
}

// A plug-in's properties dialog. A subclass builds its controls in its
// constructor; its factory makes it with CreateServerDialog.
class TOutputPropertiesForm : public TServerDialog {
 public:
  explicit TOutputPropertiesForm(TOutputSettings* settings) : settings_(settings) {}
  std::string ClassName() const override { return "TOutputPropertiesForm"; }

  virtual void LoadFromSettings() {}
  virtual void SaveToSettings() {}
  virtual bool CanConfigure() { return true; }
  virtual bool CanSave() { return true; }
  // Nothing overrides or calls it.
  virtual void ReservedFormValue(std::int32_t) {}

  TOutputSettings* Settings() const { return settings_; }

 private:
  TOutputSettings* settings_;
};

// Makes the files of one Generate.
class TOutputFileMaker {
 public:
  // Copies the generator's output directory; settings may be nil.
  explicit TOutputFileMaker(TOutputSettings* settings);
  virtual ~TOutputFileMaker() = default;
  TOutputFileMaker(const TOutputFileMaker&) = delete;
  TOutputFileMaker& operator=(const TOutputFileMaker&) = delete;

  virtual void Execute() = 0;

  // The generator's, through the settings ("", nil without settings).
  std::string GetOutputDirectory() const;
  TIntfPtr<IProject> GetProject() const;
  TPcbBoard* GetBoard() const;
  std::string GetDocumentPath() const;
  // The maker's own copy of the output directory, at most 255 characters.
  void SetOutputDirectory(const std::string& directory);
  void GetOutputDirectoryShort(std::string& value) const;
  bool GetSuccess() const { return Success; }
  TOutputSettings* Settings() const { return settings_; }

  // Result := the output folder + Prefix + the board's file name (cut to 49
  // characters less the extension's length) + "." + Ext, made by the host's
  // path entry points; without them Result keeps what it was. EditorKind
  // is not used.
  void ComposeOutputFileName(const std::string& prefix, const std::string& ext, const std::string& editorKind,
                             std::string& result) const;
  // Tell the host that a file is about to be written (report kind 2) or has
  // been written (kind 3); a failure status of the host raises.
  void NotifyBeginFile(const std::string& fileName) const;
  void NotifyEndFile(const std::string& fileName) const;

  std::string Reserved;                 // not read by the framework
  std::string ReservedKind = "None";    // not read by the framework
  bool Success = true;
  std::string OutputFileName;           // the file a subclass made

 protected:
  // The generator name, for messages ("" without settings).
  std::string SourceName() const;

 private:
  std::string outputDirectory_;
  TOutputSettings* settings_;
};

class TOutputGenerator final : public IOutputGenerator {
 public:
  TOutputGenerator(const TOutputFactories& factories, std::string name);
  ~TOutputGenerator();
  TOutputGenerator(const TOutputGenerator&) = delete;
  TOutputGenerator& operator=(const TOutputGenerator&) = delete;

  // IUnknown: the last Release destroys the generator.
  std::int32_t QueryInterface(const TGUID& iid, void** object) override;
  std::uint32_t AddRef() override;
  std::uint32_t Release() override;

  // IOutputGenerator.
  std::int32_t Generate(std::int16_t* success) override;
  std::int32_t Configure(std::int16_t* accepted) override;
  std::int32_t ConfigurePreferences(std::int16_t* accepted) override;
  std::int32_t RunOutputDialog(std::int32_t a, std::int32_t b, std::uint8_t* outcome) override;
  std::int32_t StateBegin() override;
  std::int32_t StateCount(std::int32_t* count) override;
  std::int32_t StateGetLine(std::int32_t index, std::string* line) override;
  std::int32_t StateAddLine(const char* line) override;
  std::int32_t StateClear() override;
  std::int32_t StateEnd() override;
  std::int32_t GetName(std::string* name) override;
  std::int32_t Initialize(TReportCallback callback, std::int32_t callbackData, IProject* project, const char* text,
                          const char* documentPath) override;
  std::int32_t SetFlags(std::int32_t a, std::int32_t b) override;
  std::int32_t SetOutputDirectory(const char* directory) override;
  std::int32_t BuildPreview(TPreviewRecordA a, TPreviewRecordB b, TPreviewRecordC c, std::int32_t value,
                            std::int32_t* count) override;
  std::int32_t GetPreviewPage(std::int32_t index, HENHMETAFILE* handle) override;
  std::int32_t Print(std::int32_t value) override;

  const std::string& Name() const { return name_; }
  const std::string& DocumentPath() const { return documentPath_; }
  const std::string& OutputDirectory() const { return outputDirectory_; }
  IProject* Project() const { return project_.get(); }
  TPcbBoard* Board() const { return board_.get(); }
  std::int32_t BoardHandle() const { return boardHandle_; }
  TOutputSettings* Settings() const { return settings_.get(); }
  TOutputPreferences* Preferences() const { return preferences_.get(); }

  // The host's report callback with kind and file name; nothing without a
  // callback. A negative status raises.
  void CallReportCallback(std::uint8_t kind, const std::string& fileName) const;

 private:
  // Shows dialog modally after LoadFromSettings; true when it was accepted
  // (modal result 1).
  static bool ShowAccepted(TOutputPropertiesForm& dialog);
  std::unique_ptr<TOutputPreview> MakePreview(TPreviewRecordA& a, TPreviewRecordB& b, TPreviewRecordC& c,
                                              std::int32_t value);

  std::uint32_t refs_ = 0;
  TPreviewPages pages_;
  std::unique_ptr<std::vector<std::string>> stateLines_;
  TReportCallback callback_ = nullptr;
  std::int32_t callbackData_ = 0;
  std::int32_t flags_[2] = {};
  TIntfPtr<IProject> project_;
  std::string documentPath_;
  std::string outputDirectory_;
  std::string text_;  // Initialize's second text, read by nothing
  std::unique_ptr<TPcbBoard> board_;
  std::int32_t boardHandle_ = 0;
  std::string name_;
  std::unique_ptr<TOutputSettings> settings_;
  std::unique_ptr<TOutputPreferences> preferences_;
  TOutputFactories factories_;
};

// What a plug-in's GetOutputGenerator does: *generator := nil, then a new
// generator with one reference; E_UNEXPECTED when that raised.
std::int32_t CreateOutputGenerator(const TOutputFactories& factories, const std::string& name,
                                   IOutputGenerator** generator);

// The image-list data module, from unit start-up to shut-down.
TImageListForm* ImageListForm();
void InitializeUnit_Rt_AbstractOutput();
void FinalizeUnit_Rt_AbstractOutput();
