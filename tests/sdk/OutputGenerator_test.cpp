// The output-generator framework driven as a host drives it, over a test
// plug-in whose pieces each scenario makes behave: statuses and out
// parameters, the state-line protocol, the dialogs, previews, output folder
// and file names, reports, and the generator's references.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "FakeServers.h"
#include "ModalForm.h"
#include "Rt_AbstractOutput.h"
#include "Rt_Param.h"
#include "SdkUnits.h"

namespace {

// Handed to Initialize and expected back unchanged in each report, which shows that the generator
// passes the host's own value through.
constexpr std::int32_t kData = 42;
const std::string kDocument = "/p/top.sch";

// What the current test makes the plug-in do, and what it saw.
struct TScenario {
  // For each piece the plug-in makes there is one switch to raise an exception and one to return
  // nothing. The factories test them in that order, so raising wins if both are set.
  bool settingsThrow = false, settingsNil = false;
  bool makerThrow = false, makerNil = false;
  // Runs as the body of the maker's Execute. Left empty, the maker does nothing and its success
  // flag stays as it was.
  std::function<void(TOutputFileMaker&)> execute;
  bool formThrow = false, formNil = false, canConfigure = true, canSave = true, saveThrow = false;
  // The settings objects count themselves in settingsAlive, so this record may be reset only while
  // no such object is alive; otherwise the count would drop below zero when it is freed.
  int loads = 0, saves = 0, afterCreates = 0, settingsAlive = 0;
  std::vector<std::string> read;  // ReadParameters' texts
  std::int32_t dialogA = 0, dialogB = 0;
  // What the report callback returns to the generator. Zero lets the work go on, and a negative
  // value makes the host refuse.
  std::int32_t callbackStatus = 0;
  struct TReport {
    std::int32_t data;
    int kind;
    std::string file;
    friend bool operator==(const TReport&, const TReport&) = default;
  };
  std::vector<TReport> reports;
  std::vector<HENHMETAFILE> pages;
  std::string previewPath;
  // Both start at -1, a value the tests do not pass, so a step that did not run can be told from
  // one that delivered zero.
  int previewByte = -1, printed = -1;
};
// The factories and the callback are free functions with no state of their own, so each test
// steers them and reads what they saw through this one object. Set it back to empty before each
// scenario.
TScenario g;

class TTestSettings final : public TOutputSettings {
 public:
  explicit TTestSettings(TOutputGenerator& generator) : TOutputSettings(generator) { ++g.settingsAlive; }
  ~TTestSettings() override { --g.settingsAlive; }
  void SetDefaults() override { A = "default"; }
  // The fixed part before the value is 14 characters long. The tests of the line limit subtract
  // that number to build lines of an exact length.
  void WriteParameters(std::string& buffer) override { buffer = "Record=Test|A=" + A; }
  // The raw text is noted before it is parsed, so a test can check which lines were handed over,
  // in what order, as well as the value that remained.
  void ReadParameters(const std::string& text) override {
    g.read.push_back(text);
    GetParamValueStr(text, "A", A);
  }
  void AfterCreate() override { ++g.afterCreates; }
  std::string A;
};

class TTestMaker final : public TOutputFileMaker {
 public:
  using TOutputFileMaker::TOutputFileMaker;
  void Execute() override {
    // The check is needed because calling an empty std::function throws, which would turn the
    // plain scenarios into failures.
    if (g.execute) g.execute(*this);
  }
};

class TTestForm final : public TOutputPropertiesForm {
 public:
  // The settings may be null, as they are for the preferences form. The button names double as
  // captions, so a driver finds them either way, and Cancel is the one that answers Escape.
  explicit TTestForm(TOutputSettings* settings) : TOutputPropertiesForm(settings) {
    Caption = "Test Properties";
    for (auto [name, result] : {std::pair{"OK", mrOk}, {"No", mrNo}, {"Cancel", mrCancel}}) {
      auto& b = CreateControl<TButton>(*this, this, name);
      b.Caption = name;
      b.ModalResult = result;
      b.Cancel = result == mrCancel;
    }
  }
  void LoadFromSettings() override { ++g.loads; }
  void SaveToSettings() override {
    // Raises before counting, so the number of saves counts those that went through.
    if (g.saveThrow) throw std::runtime_error("cannot save");
    ++g.saves;
  }
  bool CanConfigure() override { return g.canConfigure; }
  bool CanSave() override { return g.canSave; }
};

class TTestPreview final : public TOutputPreview {
 public:
  explicit TTestPreview(TPreviewPages& pages) : pages_(pages) {}
  // The pages go straight into the list given to the constructor, which belongs to the caller.
  // That list has to outlive the preview, and whoever owns it decides when it is emptied.
  void BuildPages() override {
    for (HENHMETAFILE m : g.pages) pages_.push_back(std::make_unique<TPreviewPage>(TPreviewPage{m}));
  }
  void Print(std::int32_t value) override { g.printed = value; }

 private:
  TPreviewPages& pages_;
};

std::unique_ptr<TOutputSettings> make_settings(TOutputGenerator& generator) {
  // An exception and a null result are different outcomes to the generator: the first fails
  // Initialize, the second leaves a working generator without settings.
  if (g.settingsThrow) throw std::runtime_error("no settings");
  if (g.settingsNil) return nullptr;
  return NewSettings<TTestSettings>(generator);
}

std::unique_ptr<TOutputFileMaker> make_maker(TOutputSettings* settings) {
  if (g.makerThrow) throw std::runtime_error("no maker");
  if (g.makerNil) return nullptr;
  return std::make_unique<TTestMaker>(settings);
}

std::unique_ptr<TOutputPropertiesForm> make_form(TOutputSettings* settings) {
  if (g.formThrow) throw std::runtime_error("no form");
  if (g.formNil) return nullptr;
  // Forms are made through the server's dialog helper and not with a plain make_unique as the
  // makers are, so the tests take the same route as the dialogs of a plug-in.
  return CreateServerDialog<TTestForm>(settings);
}

std::unique_ptr<TOutputPropertiesForm> make_preferences_form(TOutputPreferences*) {
  // The preferences are not looked at and the form is given no settings, so what is tested is the
  // generator's handling of the dialog alone.
  return CreateServerDialog<TTestForm>(nullptr);
}

std::unique_ptr<TOutputPropertiesForm> make_output_dialog(TOutputSettings* settings, std::int32_t a,
                                                          std::int32_t b) {
  g.dialogA = a;
  g.dialogB = b;
  return CreateServerDialog<TTestForm>(settings);
}

std::unique_ptr<TOutputPreview> make_preview(TOutputSettings*, std::string& path, TPreviewRecordA& a,
                                             TPreviewRecordB&, TPreviewRecordC&, std::int32_t,
                                             TPreviewPages& pages) {
  g.previewPath = path;
  // One byte is enough to show whose record arrived: 77 when the host's own is passed on, 0 when
  // the generator supplies an empty one for printing.
  g.previewByte = a.Bytes[3];
  return std::make_unique<TTestPreview>(pages);
}

// Fills in the three pieces most tests need. The preferences form, output dialog and preview stay
// unset, and tests that want them add them to the returned copy.
TOutputFactories all_factories() {
  TOutputFactories f;
  f.Settings = make_settings;
  f.FileMaker = make_maker;
  f.PropertiesForm = make_form;
  return f;
}

std::int32_t report(std::int32_t data, std::uint8_t kind, const char* file) {
  // The file name arrives as a pointer and is copied into a string here, so the record does not
  // depend on how long the generator keeps its buffer.
  g.reports.push_back({data, kind, file});
  return g.callbackStatus;
}

// Clicks a button of every form it is given.
struct TPressDriver : ModalDriver {
  int Run(IModalForm& form) override {
    captions.push_back(form.Caption());
    std::string error;
    // A refused click is not reported: the form then returns its result as it stands, and the
    // checks on the outcome show the difference. The caption was noted first, so the list also
    // counts the forms shown.
    form.Click(button, &error);
    return form.ModalResult();
  }
  std::string button = "OK";
  std::vector<std::string> captions;
};

struct FakeProject : Counted<IProject> {
  std::int32_t ParameterAt(std::int32_t, IDesignParameter**) override { return E_UNEXPECTED; }
  // The comma operator stores the value first and then yields S_OK as the result of the call. The
  // other simple answers of this fake are written the same way.
  std::int32_t ParameterCount(std::int32_t* n) override { return *n = 0, S_OK; }
  std::int32_t Excluded(bool* b) override { return *b = false, S_OK; }
  std::int32_t KindText(std::string* s) override { return *s = "Project", S_OK; }
  std::int32_t ObjectKind(std::string* s) override { return *s = "1", S_OK; }
  std::int32_t PrimaryId(std::string* s) override { return *s = "1", S_OK; }
  std::int32_t SecondaryId(std::string* s) override { return *s = "", S_OK; }
  std::int32_t DocumentFileName(std::string* s) override { return *s = "", S_OK; }
  std::int32_t FullDocumentPath(std::string* s) override { return *s = "", S_OK; }
  std::int32_t SecondDocumentAt(std::int32_t, IDocument**) override { return E_UNEXPECTED; }
  std::int32_t DocumentAt(std::int32_t, IDocument**) override { return E_UNEXPECTED; }
  std::int32_t SecondDocumentCount(std::int32_t* n) override { return *n = 0, S_OK; }
  std::int32_t DocumentCount(std::int32_t* n) override { return *n = 0, S_OK; }
  std::int32_t Path(std::string* s) override { return *s = "/p/p.prj", S_OK; }
  std::int32_t Title(std::string* s) override { return *s = "p", S_OK; }
  std::int32_t TopDocument(IDocument** d) override { return *d = nullptr, S_OK; }
  std::int32_t DocumentByPath(const char*, IDocument** d) override { return *d = nullptr, S_OK; }
};

// The host's path entry points, as the host computes them.
std::string folder_part(const std::string& p) { return p.substr(0, p.rfind('/') + 1); }
// Without a slash rfind gives npos, and adding one wraps to zero, so the whole text is the name
// and the folder is empty. "/p/top.sch" splits into "/p/" and "top.sch".
std::string name_part(const std::string& p) { return p.substr(p.rfind('/') + 1); }
void put(char* buffer, std::int32_t size, const std::string& text) {
  // Writes at most size - 1 characters and a terminator, so a text that is too long is cut to the
  // buffer without going past its end.
  std::snprintf(buffer, std::size_t(size), "%s", text.c_str());
}

std::vector<InProcessExport> path_entries() {
  // The plus sign turns each lambda without captures into a plain function pointer, the form in
  // which an entry point can be registered under its name.
  return {
      {"ClientAPI_ExtractFileNameFromPath", Entry(+[](const char* p, char* out, std::int32_t size) {
         // Drops the folder first and the extension second, so "/boards/main.PcbDoc" becomes
         // "main". A name without a dot is kept whole, because substr with npos takes everything.
         std::string name = name_part(p);
         put(out, size, name.substr(0, name.rfind('.')));
       })},
      {"VFSAPI_VFS_ExtractFileName",
       Entry(+[](const char* p, char* out, std::int32_t size) { put(out, size, name_part(p)); })},
      {"VFSAPI_VFS_ProcessPath", Entry(+[](const char* p, char* a, char* b, char* c, std::int32_t size) {
         // The first of the three parts is left empty, and the folder keeps its final slash. The
         // entry below can therefore join the parts again by simply putting them one after
         // another.
         put(a, size, "");
         put(b, size, folder_part(p));
         put(c, size, name_part(p));
       })},
      {"VFSAPI_VFS_MakePath", Entry(+[](const char* a, const char* b, const char* n, char* out, std::int32_t size) {
         put(out, size, std::string(a) + b + n);
       })},
  };
}

TIntfPtr<IOutputGenerator> make_generator(const TOutputFactories& factories = all_factories()) {
  // Starts as a pointer that is neither null nor valid, so the result cannot be mistaken for one
  // the call failed to write.
  IOutputGenerator* out = reinterpret_cast<IOutputGenerator*>(1);
  EXPECT_EQ(CreateOutputGenerator(factories, "Test", &out), S_OK);
  // The new object already carries one reference for the caller. Adopt takes that one over without
  // adding another; with an extra one the object would outlive its pointer.
  return TIntfPtr<IOutputGenerator>::Adopt(out);
}

TOutputGenerator& impl(const TIntfPtr<IOutputGenerator>& generator) {
  // The cast holds because the generators here all come from CreateOutputGenerator. It lets the
  // tests look at state that the interface does not show.
  return *static_cast<TOutputGenerator*>(generator.get());
}

class OutputGenerator : public ::testing::Test {
 protected:
  void SetUp() override {
    // Done before the generator of the test exists, so no settings object is counted when the
    // record is emptied.
    g = {};
    platform_set_modal_driver(&driver);
    std::filesystem::create_directories(host.Folder() + "out");
  }
  void TearDown() override { platform_set_modal_driver(nullptr); }

  // Takes a generator to the state most tests start from. Anything in the shared scenario that
  // affects the settings has to be set before this call, since Initialize runs the settings
  // factory.
  TIntfPtr<IOutputGenerator> Initialized(const TOutputFactories& factories = all_factories(),
                                         TReportCallback callback = report) {
    TIntfPtr<IOutputGenerator> gen = make_generator(factories);
    EXPECT_EQ(gen->Initialize(callback, kData, &project, "text", kDocument.c_str()), S_OK);
    return gen;
  }
  TTestSettings& Settings(const TIntfPtr<IOutputGenerator>& gen) {
    // Valid only when the settings came from make_settings. A generator made without that factory
    // holds a plain settings object, and one whose factory returned nothing holds none.
    return *static_cast<TTestSettings*>(impl(gen).Settings());
  }

  // The client and the workspace are declared before the host scope and so outlive it. Generators
  // are locals of a test body and are gone before the project, which counts their references, is
  // destroyed.
  FakeClient client;
  FakeLoomhall workspace;
  FakeHostScope host{&client, path_entries()};
  TPressDriver driver;
  FakeProject project;
};

// ---- Generate ----

struct TGenerateCase {
  const char* what;
  std::function<void()> arrange;
  // Success is a 16-bit truth value in which -1 stands for true and 0 for false.
  std::int16_t success;
  std::int32_t status;
};

TEST_F(OutputGenerator, GenerateReportsTheMakersSuccessOrFailsWithTheInitialValue) {
  const TGenerateCase cases[] = {
      {"success flag kept", [] {}, -1, S_OK},
      {"success flag cleared", [] { g.execute = [](TOutputFileMaker& m) { m.Success = false; }; }, 0, S_OK},
      {"maker factory gives nil", [] { g.makerNil = true; }, 0, S_OK},
      {"maker factory raises", [] { g.makerThrow = true; }, 0, E_UNEXPECTED},
      {"Execute raises", [] { g.execute = [](TOutputFileMaker&) { throw std::runtime_error("x"); }; }, 0,
       E_UNEXPECTED},
      {"the host refuses a report",
       [] {
         g.callbackStatus = -1;
         g.execute = [](TOutputFileMaker& m) { m.NotifyBeginFile("/p/out/a.txt"); };
       },
       0, E_UNEXPECTED},
  };
  for (const TGenerateCase& c : cases) {
    SCOPED_TRACE(c.what);
    g = {};
    // The scenario is arranged after the reset and before the generator is initialized; another
    // order would wipe the switches or set them too late.
    c.arrange();
    TIntfPtr<IOutputGenerator> gen = Initialized();
    // A value that is neither true nor false. It shows that Generate writes its result in each
    // case, including those in which it returns an error.
    std::int16_t success = 123;
    EXPECT_EQ(gen->Generate(&success), c.status);
    EXPECT_EQ(success, c.success);
  }
  TOutputFactories none = all_factories();
  // Having no maker factory counts the same as a factory that returns nothing: the call succeeds
  // as a call, but reports that no output was made.
  none.FileMaker = nullptr;
  TIntfPtr<IOutputGenerator> gen = Initialized(none);
  std::int16_t success = 123;
  EXPECT_EQ(gen->Generate(&success), S_OK);
  EXPECT_EQ(success, 0);
}

TEST_F(OutputGenerator, NotificationsReachTheCallbackWithKindsTwoAndThree) {
  g.execute = [](TOutputFileMaker& m) {
    m.NotifyBeginFile("/p/out/a.txt");
    m.NotifyEndFile("/p/out/a.txt");
  };
  TIntfPtr<IOutputGenerator> gen = Initialized();
  std::int16_t success = 0;
  EXPECT_EQ(gen->Generate(&success), S_OK);
  // The two kinds arrive in the order of the calls, each with the host's value and the path
  // unchanged.
  EXPECT_EQ(g.reports, (std::vector<TScenario::TReport>{{kData, 2, "/p/out/a.txt"}, {kData, 3, "/p/out/a.txt"}}));

  g.reports.clear();
  TIntfPtr<IOutputGenerator> silent = Initialized(all_factories(), nullptr);
  EXPECT_EQ(silent->Generate(&success), S_OK);
  EXPECT_EQ(success, -1) << "without a callback nothing is reported";
  EXPECT_TRUE(g.reports.empty());
}

TEST_F(OutputGenerator, AReportedNameLongerThanItsBufferIsRefusedNotCut) {
  // The name shares a buffer of 1024 characters with its terminator, so 1023 fit and 1024 do not.
  std::string fits(1023, 'f'), too_long(1024, 'l');
  g.execute = [&](TOutputFileMaker& m) {
    m.NotifyBeginFile(fits);
    m.NotifyEndFile(too_long);
  };
  TIntfPtr<IOutputGenerator> gen = Initialized();
  std::int16_t success = 0;
  // The first report has already been delivered when the second is refused. The exception then
  // ends Execute, success stays at 0, and one entry with the full path goes to the message log.
  EXPECT_EQ(gen->Generate(&success), E_UNEXPECTED);
  EXPECT_EQ(success, 0);
  ASSERT_EQ(g.reports.size(), 1u);
  EXPECT_EQ(g.reports[0].file, fits);
  ASSERT_EQ(workspace.entries.size(), 1u);
  EXPECT_EQ(workspace.entries[0].Class, "[Error]");
  EXPECT_EQ(workspace.entries[0].Text, "path too long: " + too_long);
  EXPECT_EQ(workspace.entries[0].Source, "Test");
}

// ---- Initialize ----

TEST_F(OutputGenerator, InitializeKeepsItsArgumentsAndMakesSettingsAndBoard) {
  FakeArdeth pcb;
  pcb.fileName = "/boards/main.PcbDoc";
  TIntfPtr<IOutputGenerator> gen = Initialized();
  TOutputGenerator& g_ = impl(gen);
  EXPECT_EQ(Application().Handle, client.MainWindow());
  // One reference is the fake's own and one is the generator's. GetProject further down hands out
  // a reference of its own, which brings the count to three while p lives.
  EXPECT_EQ(project.refs, 2u) << "the generator holds one reference";
  EXPECT_EQ(g_.DocumentPath(), kDocument);
  EXPECT_EQ(pcb.askedPath, kDocument);
  EXPECT_EQ(g_.BoardHandle(), 7);
  ASSERT_NE(g_.Board(), nullptr);
  EXPECT_EQ(g_.Board()->FileName(), "/boards/main.PcbDoc");
  EXPECT_EQ(Settings(gen).A, "default");
  EXPECT_EQ(g.afterCreates, 1);
  ASSERT_NE(g_.Preferences(), nullptr);
  TIntfPtr<IProject> p = g_.Settings()->GetProject();
  EXPECT_EQ(p.get(), &project);
  EXPECT_EQ(project.refs, 3u);
}

TEST_F(OutputGenerator, InitializeWithoutTheServerStillSucceeds) {
  TIntfPtr<IOutputGenerator> gen = Initialized();
  EXPECT_EQ(impl(gen).BoardHandle(), 0);
  // The board object is there even without a server, with handle 0 and an empty file name, so code
  // that asks for the board's name need not test for null.
  EXPECT_EQ(impl(gen).Board()->FileName(), "");
}

TEST_F(OutputGenerator, ASettingsFactoryThatRaisesFailsInitialize) {
  g.settingsThrow = true;
  TIntfPtr<IOutputGenerator> gen = make_generator();
  EXPECT_EQ(gen->Initialize(report, kData, &project, "", kDocument.c_str()), E_UNEXPECTED);
}

TEST_F(OutputGenerator, WithoutSettingsFactoryAPlainSettingsObjectWritesOneEmptyLine) {
  TOutputFactories f;
  // All the factories are empty here, so the generator makes the base settings object itself. That
  // object writes an empty text, which still counts as one line.
  TIntfPtr<IOutputGenerator> gen = Initialized(f);
  ASSERT_NE(impl(gen).Settings(), nullptr);
  std::int32_t count = -1;
  ASSERT_EQ(gen->StateBegin(), S_OK);
  EXPECT_EQ(gen->StateCount(&count), S_OK);
  EXPECT_EQ(count, 1);
  std::string line = "x";
  EXPECT_EQ(gen->StateGetLine(0, &line), S_OK);
  EXPECT_EQ(line, "");
  EXPECT_EQ(gen->StateEnd(), S_OK);
}

TEST_F(OutputGenerator, ADocumentPathLongerThan255IsRefusedBeforeAnythingIsKept) {
  // With the leading slash this is 256 characters, one over the limit. The same generator accepts
  // 255 further down, so a refused call leaves it fit to be initialized again.
  std::string path = "/" + std::string(255, 'd');
  TIntfPtr<IOutputGenerator> gen = make_generator();
  EXPECT_EQ(gen->Initialize(report, kData, &project, "", path.c_str()), E_UNEXPECTED);
  // The length is checked before the project is kept, so no reference is left behind by the failed
  // call.
  EXPECT_EQ(project.refs, 1u);
  EXPECT_EQ(impl(gen).DocumentPath(), "");
  ASSERT_EQ(workspace.entries.size(), 1u);
  EXPECT_EQ(workspace.entries[0].Text, "path too long: " + path);
  std::string exact = "/" + std::string(254, 'd');
  EXPECT_EQ(gen->Initialize(report, kData, &project, "", exact.c_str()), S_OK);
  EXPECT_EQ(impl(gen).DocumentPath(), exact);
}

TEST(OutputGeneratorWithoutClient, InitializeFailsBeforeKeepingAnyArgument) {
  g = {};
  FakeHostScope host(nullptr);
  FakeProject project;
  // This maker would report a file if the generator had a callback. The empty list at the end
  // therefore proves that the failed Initialize did not keep the one it was given.
  g.execute = [](TOutputFileMaker& m) { m.NotifyBeginFile("/p/out/a.txt"); };
  TIntfPtr<IOutputGenerator> gen = make_generator();
  EXPECT_EQ(gen->Initialize(report, kData, &project, "text", kDocument.c_str()), E_UNEXPECTED);
  EXPECT_EQ(project.refs, 1u);
  EXPECT_EQ(impl(gen).Project(), nullptr);
  EXPECT_EQ(impl(gen).DocumentPath(), "");
  EXPECT_EQ(impl(gen).Settings(), nullptr);
  std::int16_t success = 0;
  EXPECT_EQ(gen->Generate(&success), S_OK);
  EXPECT_TRUE(g.reports.empty()) << "the callback was not kept";
}

// ---- State lines ----

TEST_F(OutputGenerator, StateCallsOutsideBeginAndEndFail) {
  TIntfPtr<IOutputGenerator> gen = Initialized();
  std::int32_t count = 99;
  std::string line = "old";
  EXPECT_EQ(gen->StateCount(&count), E_UNEXPECTED);
  EXPECT_EQ(count, 99) << "StateCount sets no initial value";
  EXPECT_EQ(gen->StateGetLine(0, &line), E_UNEXPECTED);
  // Unlike StateCount, this call clears its result first, so the old text is gone even though the
  // call failed.
  EXPECT_EQ(line, "");
  EXPECT_EQ(gen->StateAddLine("Record=Test|A=x"), E_UNEXPECTED);
  EXPECT_EQ(gen->StateClear(), E_UNEXPECTED);
  EXPECT_EQ(gen->StateEnd(), E_UNEXPECTED);

  ASSERT_EQ(gen->StateBegin(), S_OK);
  EXPECT_EQ(gen->StateGetLine(1, &line), E_UNEXPECTED);
  // Valid indexes run from zero to the count less one. With the single line written by StateBegin,
  // both 1 and -1 lie outside.
  EXPECT_EQ(gen->StateGetLine(-1, &line), E_UNEXPECTED);
  EXPECT_EQ(gen->StateEnd(), S_OK);
  EXPECT_EQ(gen->StateEnd(), E_UNEXPECTED) << "the list is gone";

  g.settingsNil = true;
  TIntfPtr<IOutputGenerator> bare = Initialized();
  // Without settings StateEnd succeeds even when no StateBegin came before it, whereas with
  // settings the same call fails. StateBegin then opens an empty list, as there is nothing to
  // write a line.
  EXPECT_EQ(bare->StateEnd(), S_OK) << "without settings StateEnd has nothing to read";
  ASSERT_EQ(bare->StateBegin(), S_OK);
  EXPECT_EQ(bare->StateCount(&count), S_OK);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(bare->StateEnd(), S_OK);
}

TEST_F(OutputGenerator, BeginThenEndLeavesTheSettingsUnchanged) {
  TIntfPtr<IOutputGenerator> gen = Initialized();
  Settings(gen).A = "kept value";
  ASSERT_EQ(gen->StateBegin(), S_OK);
  ASSERT_EQ(gen->StateEnd(), S_OK);
  // StateEnd always hands the lines back to the settings, even if nobody touched them. What
  // StateBegin writes must therefore be readable again, or merely looking at the state would
  // change it.
  EXPECT_EQ(g.read, std::vector<std::string>{"Record=Test|A=kept value"});
  EXPECT_EQ(Settings(gen).A, "kept value");
}

TEST_F(OutputGenerator, RestoringReadsOnlyLinesWithARecordInOrder) {
  TIntfPtr<IOutputGenerator> gen = Initialized();
  std::int32_t count = -1;
  ASSERT_EQ(gen->StateBegin(), S_OK);
  // StateBegin has put the current settings in the list as a line. A host that restores saved
  // lines clears that one first.
  ASSERT_EQ(gen->StateClear(), S_OK);
  ASSERT_EQ(gen->StateCount(&count), S_OK);
  EXPECT_EQ(count, 0);
  for (const char* line : {"A=skipped", "Record=Test|A=first", "", "Record=Test|A=second"})
    ASSERT_EQ(gen->StateAddLine(line), S_OK);
  ASSERT_EQ(gen->StateEnd(), S_OK);
  // The line without a record and the empty line are passed over without an error. Both remaining
  // lines are read, one after the other, so the value of the last one stays.
  EXPECT_EQ(g.read, (std::vector<std::string>{"Record=Test|A=first", "Record=Test|A=second"}));
  EXPECT_EQ(Settings(gen).A, "second");

  ASSERT_EQ(gen->StateBegin(), S_OK);
  std::string line;
  ASSERT_EQ(gen->StateGetLine(0, &line), S_OK);
  EXPECT_EQ(line, "Record=Test|A=second");
  ASSERT_EQ(gen->StateEnd(), S_OK);
}

TEST_F(OutputGenerator, SettingsLinesOfTheBufferSizeAreRefused) {
  TIntfPtr<IOutputGenerator> gen = Initialized();
  // The buffer of 65536 characters includes the terminator, so the longest line that fits has
  // 65535: 14 of fixed text and 65521 of value.
  std::string longest = "Record=Test|A=" + std::string(65535 - 14, 'a');
  ASSERT_EQ(longest.size(), 65535u);
  ASSERT_EQ(gen->StateBegin(), S_OK);
  ASSERT_EQ(gen->StateClear(), S_OK);
  ASSERT_EQ(gen->StateAddLine(longest.c_str()), S_OK);
  EXPECT_EQ(gen->StateEnd(), S_OK);
  ASSERT_EQ(gen->StateBegin(), S_OK);
  ASSERT_EQ(gen->StateAddLine((longest + "a").c_str()), S_OK);
  // The line is accepted when it is added and refused when it is read, so a host sees the failure
  // at StateEnd. The log gives the length and not the text.
  EXPECT_EQ(gen->StateEnd(), E_UNEXPECTED);
  ASSERT_EQ(workspace.entries.size(), 1u);
  EXPECT_EQ(workspace.entries[0].Text, "settings line too long: 65536 characters");
  // The same limit in the other direction: the settings now produce 65536 characters and
  // StateBegin refuses. Taking one character off the value makes the line fit again.
  Settings(gen).A = std::string(65536 - 14, 'a');
  EXPECT_EQ(gen->StateBegin(), E_UNEXPECTED) << "a line that would not fit is not written";
  Settings(gen).A.pop_back();
  EXPECT_EQ(gen->StateBegin(), S_OK);
  std::string line;
  EXPECT_EQ(gen->StateGetLine(0, &line), S_OK);
  EXPECT_EQ(line, longest);
  EXPECT_EQ(gen->StateEnd(), S_OK);
}

// ---- Dialogs ----

struct TConfigureCase {
  const char* what;
  std::function<void(TPressDriver&)> arrange;
  std::int32_t status;
  std::int16_t accepted;
  // The number shown also serves as the expected number of loads, because a form is loaded exactly
  // when it goes on to be shown.
  int shown, saves;
};

TEST_F(OutputGenerator, ConfigureShowsLoadsAndSavesAsTheDialogAllows) {
  const TConfigureCase cases[] = {
      {"accepted", [](TPressDriver&) {}, S_OK, -1, 1, 1},
      {"cancelled", [](TPressDriver& d) { d.button = "Cancel"; }, S_OK, 0, 1, 0},
      {"cannot configure", [](TPressDriver&) { g.canConfigure = false; }, S_OK, 0, 0, 0},
      {"cannot save", [](TPressDriver&) { g.canSave = false; }, S_OK, -1, 1, 0},
      {"form factory gives nil", [](TPressDriver&) { g.formNil = true; }, S_OK, 0, 0, 0},
      {"form factory raises", [](TPressDriver&) { g.formThrow = true; }, E_UNEXPECTED, 0, 0, 0},
      {"saving raises", [](TPressDriver&) { g.saveThrow = true; }, E_UNEXPECTED, 0, 1, 0},
  };
  for (const TConfigureCase& c : cases) {
    SCOPED_TRACE(c.what);
    g = {};
    // Puts the button back to "OK" and empties the captions. The registered driver stays the same
    // object, since assignment does not move it.
    driver = {};
    c.arrange(driver);
    TIntfPtr<IOutputGenerator> gen = Initialized();
    std::int16_t accepted = 123;
    EXPECT_EQ(gen->Configure(&accepted), c.status);
    // Accepted turns true only after saving has gone through: if saving raises, it is 0 although
    // OK was pressed. A form that says it cannot save still counts as accepted, with no save made.
    EXPECT_EQ(accepted, c.accepted);
    EXPECT_EQ(int(driver.captions.size()), c.shown);
    EXPECT_EQ(g.loads, c.shown);
    EXPECT_EQ(g.saves, c.saves);
  }
  TIntfPtr<IOutputGenerator> gen = Initialized(TOutputFactories{});
  std::int16_t accepted = 123;
  EXPECT_EQ(gen->Configure(&accepted), S_OK);
  EXPECT_EQ(accepted, 0);
}

TEST_F(OutputGenerator, ConfigurePreferencesNeedsNoConfigureOrSaveTest) {
  TOutputFactories f = all_factories();
  f.PreferencesForm = make_preferences_form;
  // Both tests of the form are made to say no. The preferences are shown and saved all the same,
  // which shows that this route does not ask them.
  g.canConfigure = g.canSave = false;
  TIntfPtr<IOutputGenerator> gen = Initialized(f);
  std::int16_t accepted = 0;
  EXPECT_EQ(gen->ConfigurePreferences(&accepted), S_OK);
  EXPECT_EQ(accepted, -1);
  EXPECT_EQ(g.saves, 1);
  TIntfPtr<IOutputGenerator> none = Initialized();
  EXPECT_EQ(none->ConfigurePreferences(&accepted), S_OK);
  EXPECT_EQ(accepted, 0);
}

TEST_F(OutputGenerator, RunOutputDialogOutcomes) {
  struct TCase {
    const char* button;
    int outcome, saves;
  };
  TOutputFactories f = all_factories();
  f.OutputDialog = make_output_dialog;
  // OK saves and gives 0, No saves as well and gives 2, and Cancel gives 1 without saving. The two
  // accepting buttons thus differ in the outcome alone.
  for (const TCase& c : {TCase{"OK", 0, 1}, TCase{"No", 2, 1}, TCase{"Cancel", 1, 0}}) {
    SCOPED_TRACE(c.button);
    g = {};
    driver = {};
    driver.button = c.button;
    TIntfPtr<IOutputGenerator> gen = Initialized(f);
    std::uint8_t outcome = 99;
    EXPECT_EQ(gen->RunOutputDialog(3, 4, &outcome), S_OK);
    EXPECT_EQ(outcome, c.outcome);
    EXPECT_EQ(g.saves, c.saves);
    EXPECT_EQ(g.loads, 1);
    // The form calls itself "Test Properties", but the generator replaces that with its own name
    // and the file name of the document, taken from the path without its folder.
    EXPECT_EQ(driver.captions, std::vector<std::string>{"Test Output [top.sch]"});
    EXPECT_EQ(g.dialogA, 3);
    EXPECT_EQ(g.dialogB, 4);
  }
  // No output dialog: nothing is shown and the outcome stays 1.
  TIntfPtr<IOutputGenerator> gen = Initialized();
  // Starts at a value that is no outcome, so the 1 read below must have been written by the call.
  std::uint8_t outcome = 99;
  driver = {};
  EXPECT_EQ(gen->RunOutputDialog(0, 0, &outcome), S_OK);
  EXPECT_EQ(outcome, 1);
  EXPECT_TRUE(driver.captions.empty());
}

// ---- Previews ----

TEST_F(OutputGenerator, PreviewPagesByIndex) {
  TIntfPtr<IOutputGenerator> none = Initialized();
  std::int32_t count = 5;
  HENHMETAFILE handle = 9;
  EXPECT_EQ(none->BuildPreview({}, {}, {}, 0, &count), S_OK);
  EXPECT_EQ(count, 0);
  // Asking for a page that is not there is no error: the call succeeds and the handle becomes
  // zero, which the 9 set before makes visible. The loop further down shows the same for -1 and
  // for 2 of two pages.
  EXPECT_EQ(none->GetPreviewPage(0, &handle), S_OK);
  EXPECT_EQ(handle, 0u);
  EXPECT_EQ(none->Print(1), S_OK);

  TOutputFactories f = all_factories();
  f.Preview = make_preview;
  g.pages = {11, 12};
  TIntfPtr<IOutputGenerator> gen = Initialized(f);
  TPreviewRecordA a{};
  // A mark in one byte of the first record, to be found again by the preview factory.
  a.Bytes[3] = 77;
  ASSERT_EQ(gen->BuildPreview(a, {}, {}, 0, &count), S_OK);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(g.previewPath, kDocument);
  EXPECT_EQ(g.previewByte, 77);
  const std::pair<std::int32_t, HENHMETAFILE> pages[] = {{-1, 0}, {0, 11}, {1, 12}, {2, 0}};
  for (auto [index, expected] : pages) {
    handle = 9;
    EXPECT_EQ(gen->GetPreviewPage(index, &handle), S_OK) << index;
    EXPECT_EQ(handle, expected) << index;
  }
  // Building appends to the list, so without emptying it first this second call would count four
  // pages.
  ASSERT_EQ(gen->BuildPreview({}, {}, {}, 0, &count), S_OK);
  EXPECT_EQ(count, 2) << "the old pages are emptied first";
  // Printing builds a preview of its own and does not reuse the one on display. A host that wants
  // to show pages afterwards has to call BuildPreview again.
  EXPECT_EQ(gen->Print(8), S_OK);
  EXPECT_EQ(g.printed, 8);
  EXPECT_EQ(g.previewByte, 0) << "Print hands records of its own";
  EXPECT_EQ(gen->GetPreviewPage(0, &handle), S_OK);
  EXPECT_EQ(handle, 0u) << "Print empties the page list";
}

// ---- Output folder and file names ----

TEST_F(OutputGenerator, SetOutputDirectoryKeepsAnExistingFolderElseTheDocumentsFolder) {
  TIntfPtr<IOutputGenerator> gen = Initialized();
  const std::string out = host.Folder() + "out";
  const std::pair<std::string, std::string> cases[] = {
      {out, out}, {out + "/", out + "/"}, {"/no/such/folder", "/p/"}, {"", "/p/"}};
  for (const auto& [given, kept] : cases) {
    EXPECT_EQ(gen->SetOutputDirectory(given.c_str()), S_OK) << given;
    // A folder that exists is kept exactly as given, with or without its final slash. A missing or
    // empty one gives way to the folder of the document "/p/top.sch", which is "/p/".
    EXPECT_EQ(impl(gen).OutputDirectory(), kept) << given;
  }
  std::string too_long = "/" + std::string(255, 'o');
  EXPECT_EQ(gen->SetOutputDirectory(too_long.c_str()), E_UNEXPECTED);
  // The refused path leaves the folder from the last case in place instead of falling back or
  // being cut.
  EXPECT_EQ(impl(gen).OutputDirectory(), "/p/");
  ASSERT_EQ(workspace.entries.size(), 1u);
  EXPECT_EQ(workspace.entries[0].Text, "path too long: " + too_long);
}

struct TNameCase {
  std::string prefix, ext, expected;  // expected beneath the output folder
};

TEST_F(OutputGenerator, ComposeOutputFileNameKeeps49CharactersLessTheExtension) {
  FakeArdeth pcb;
  pcb.fileName = "/boards/main.PcbDoc";
  TIntfPtr<IOutputGenerator> gen = Initialized();
  const std::string out = host.Folder() + "out";
  ASSERT_EQ(gen->SetOutputDirectory(out.c_str()), S_OK);
  TTestMaker maker(impl(gen).Settings());
  const std::string a60(60, 'a');
  const TNameCase cases[] = {
      {"p_", "pld", "p_main.pld"},
      {"", "VHD", "main.VHD"},
      {a60, "pld", std::string(46, 'a') + ".pld"},
      {a60, "", std::string(49, 'a') + "."},
      {"x", std::string(49, 'e'), "." + std::string(49, 'e')},
      {"x", std::string(60, 'e'), "." + std::string(60, 'e')},
      {std::string(44, 'a'), "pld", std::string(44, 'a') + "ma.pld"},
  };
  // Prefix and board name together may hold 49 characters less the extension; the dot is not
  // counted. With "pld" that leaves 46, so 44 letters and "main" end in "ma". An extension of 49
  // or more leaves no room for a name, but is itself kept whole.
  for (const TNameCase& c : cases) {
    std::string result = "untouched";
    maker.ComposeOutputFileName(c.prefix, c.ext, "ignored", result);
    EXPECT_EQ(result, out + "/" + c.expected) << c.prefix << " " << c.ext;
  }
}

TEST_F(OutputGenerator, ComposeOutputFileNameWithoutABoardUsesThePrefixAlone) {
  TIntfPtr<IOutputGenerator> gen = Initialized();
  // This folder ends in a slash and the one in the test before does not. The composed path has
  // exactly one slash in both cases.
  const std::string out = host.Folder() + "out/";
  ASSERT_EQ(gen->SetOutputDirectory(out.c_str()), S_OK);
  TTestMaker maker(impl(gen).Settings());
  std::string result;
  // The word "null" is ordinary text here, for the prefix and the extension alike, and gets no
  // special treatment.
  maker.ComposeOutputFileName("null", "null", "", result);
  EXPECT_EQ(result, out + "null.null");
}

TEST_F(OutputGenerator, AnOutputFolderThatWouldBeCutFailsComposing) {
  // Folders whose path with its "/" holds 255 and 256 characters.
  std::string base = host.Folder() + "long";
  // The base, a slash and the filler make 254 characters, so the slash added when composing gives
  // 255, the most that fits. The other folder is one longer.
  std::string fits = base + "/" + std::string(254 - base.size() - 1, 'f');
  std::string over = base + "/" + std::string(255 - base.size() - 1, 'o');
  ASSERT_EQ(fits.size(), 254u);
  std::filesystem::create_directories(fits);
  std::filesystem::create_directories(over);
  TIntfPtr<IOutputGenerator> gen = Initialized();
  TTestMaker maker(impl(gen).Settings());
  std::string result;
  ASSERT_EQ(gen->SetOutputDirectory(fits.c_str()), S_OK);
  maker.ComposeOutputFileName("n", "x", "", result);
  EXPECT_EQ(result, fits + "/n.x");
  // Setting this folder succeeds, because its 255 characters fit by themselves. The added slash
  // makes it 256, so the failure comes when a name is composed.
  ASSERT_EQ(gen->SetOutputDirectory(over.c_str()), S_OK);
  result = "before";
  EXPECT_THROW(maker.ComposeOutputFileName("n", "x", "", result), EPathTooLong);
  // The result is written last, so a caller whose call fails still has its old value and no
  // half-made path.
  EXPECT_EQ(result, "before");
  ASSERT_EQ(workspace.entries.size(), 1u);
  EXPECT_EQ(workspace.entries[0].Text, "path too long: " + over + "/");
}

TEST_F(OutputGenerator, TheMakersOwnCopyOfTheOutputFolder) {
  TIntfPtr<IOutputGenerator> gen = Initialized();
  const std::string out = host.Folder() + "out";
  ASSERT_EQ(gen->SetOutputDirectory(out.c_str()), S_OK);
  TTestMaker maker(impl(gen).Settings());
  std::string value;
  // The maker took its copy of the folder when it was made. Changing that copy later does not
  // reach the generator, whose folder GetOutputDirectory still returns.
  maker.GetOutputDirectoryShort(value);
  EXPECT_EQ(value, out);
  maker.SetOutputDirectory("/elsewhere");
  maker.GetOutputDirectoryShort(value);
  EXPECT_EQ(value, "/elsewhere");
  EXPECT_EQ(maker.GetOutputDirectory(), out) << "the generator's, through the settings";
  EXPECT_EQ(maker.GetDocumentPath(), kDocument);
  EXPECT_EQ(impl(gen).Settings()->GetDocumentPath(), kDocument);
  EXPECT_THROW(maker.SetOutputDirectory("/" + std::string(255, 's')), EPathTooLong);
  // The refused folder does not disturb the copy set before.
  maker.GetOutputDirectoryShort(value);
  EXPECT_EQ(value, "/elsewhere");
  EXPECT_EQ(maker.Reserved, "");
  EXPECT_EQ(maker.ReservedKind, "None");
  EXPECT_TRUE(maker.GetSuccess());
  EXPECT_EQ(maker.OutputFileName, "");
}

TEST(OutputGeneratorUnboundPaths, ComposeKeepsTheCallersValue) {
  g = {};
  FakeClient client;
  // No path entry points are given to this host. Initialize works without them, but a name cannot
  // be composed, and the caller's text is then left as it was without an exception.
  FakeHostScope host(&client);
  FakeProject project;
  TIntfPtr<IOutputGenerator> gen = make_generator();
  ASSERT_EQ(gen->Initialize(report, kData, &project, "", kDocument.c_str()), S_OK);
  TTestMaker maker(impl(gen).Settings());
  std::string result = "as passed";
  maker.ComposeOutputFileName("p", "x", "", result);
  EXPECT_EQ(result, "as passed");
}

// ---- The generator object ----

TEST_F(OutputGenerator, ReferencesAndLifetime) {
  IOutputGenerator* raw = nullptr;
  ASSERT_EQ(CreateOutputGenerator(all_factories(), "Test", &raw), S_OK);
  ASSERT_NE(raw, nullptr);
  EXPECT_EQ(raw->AddRef(), 2u);
  EXPECT_EQ(raw->Release(), 1u);
  // Starts as a non-null value to show that a refused interface also clears the pointer, so a
  // caller cannot go on with a stale one.
  void* other = reinterpret_cast<void*>(1);
  EXPECT_EQ(raw->QueryInterface(IClient::IID, &other), E_NOINTERFACE);
  EXPECT_EQ(other, nullptr);
  void* same = nullptr;
  ASSERT_EQ(raw->QueryInterface(IOutputGenerator::IID, &same), S_OK);
  EXPECT_EQ(same, raw);
  // The successful query added a reference, which is given back here; the count returns to the one
  // held since creation.
  EXPECT_EQ(raw->Release(), 1u);
  ASSERT_EQ(raw->Initialize(report, kData, &project, "", kDocument.c_str()), S_OK);
  EXPECT_EQ(g.settingsAlive, 1);
  EXPECT_EQ(project.refs, 2u);
  std::string name;
  EXPECT_EQ(raw->GetName(&name), S_OK);
  EXPECT_EQ(name, "Test");
  EXPECT_EQ(raw->SetFlags(1, 2), S_OK);
  // The last release destroys the generator, and with it must go the settings object and the
  // reference to the project, as the two counts below confirm.
  EXPECT_EQ(raw->Release(), 0u);
  EXPECT_EQ(g.settingsAlive, 0);
  EXPECT_EQ(project.refs, 1u);
}

TEST_F(OutputGenerator, InitializingAgainReplacesTheSettingsAndTheProject) {
  TIntfPtr<IOutputGenerator> gen = Initialized();
  FakeProject second;
  ASSERT_EQ(gen->Initialize(report, kData, &second, "", kDocument.c_str()), S_OK);
  // The new settings replace the old ones rather than joining them, and the first project gets its
  // reference back. A generator that is initialized twice therefore holds nothing from the first
  // time.
  EXPECT_EQ(g.settingsAlive, 1);
  EXPECT_EQ(project.refs, 1u);
  EXPECT_EQ(second.refs, 2u);
  // Needed here because gen was declared before the second project and would outlive it; its
  // release must happen while that project still exists.
  gen.reset();
  EXPECT_EQ(second.refs, 1u);
}

TEST(ImageList, LivesFromUnitStartUpToShutDown) {
  {
    // The inner block ends the host scope, whose destructor shuts the units down. The form exists
    // between these two points and the pointer reads null afterwards, so it must not be kept
    // beyond them.
    FakeClient client;
    FakeHostScope host(&client);
    EXPECT_NE(ImageListForm(), nullptr);
  }
  EXPECT_EQ(ImageListForm(), nullptr);
}

}  // namespace
