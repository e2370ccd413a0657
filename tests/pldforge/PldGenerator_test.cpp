// The PLD generator as a host drives it: its name and settings lines,
// Configure with the dialog, the tab remembered between openings, and the
// plug-in PldForge.so run by forgehost.
#include <gtest/gtest.h>

#include "ModalForm.h"
#include "PLD_Generator.h"
#include "PldTestKit.h"
#include "Rt_Param.h"

using pldkit::ReadFile;
using pldkit::TRun;
using pldkit::TScratch;
using pldkit::WriteFile;

namespace {

// The fixture tests load a demo project in process, make a generator against the fixture's host
// and answer its dialog with a modal driver in place of a user. What the dialog changed is then
// read back as settings lines. The plug-in tests run forgehost as a separate process, script the
// same dialog from the command line and judge exit code, output and the settings file. The tab
// last shown outlives a generator, so the first tab a test sees may depend on the tests before it.
const std::string kData = TEST_DIR "/data";
const std::string kDemo = kData + "/pld_demo.json";

const std::string& kDefaultLine = pldkit::kDefaultSettingsLine;

// Notes the tab a dialog opens on, selects the tab asked for (if any) and
// presses OK.
class TTabDriver : public ModalDriver {
 public:
  int Run(IModalForm& form) override {
    // Noted before any selection, so Opened holds the remembered tab and not the one asked for. An
    // index below zero would turn into a huge size_t, hence the check.
    for (const ModalControl& c : form.Controls())
      if (c.kind == "tabs" && c.index >= 0) Opened.push_back(c.items[size_t(c.index)]);
    std::string error;
    if (!Select.empty()) {
      EXPECT_TRUE(form.SelectTab(Select, &error)) << error;
    }
    EXPECT_TRUE(form.Click("OK", &error)) << error;
    return form.ModalResult();
  }
  std::string Select;
  std::vector<std::string> Opened;
};

class PldGenerator : public pldkit::HostFixture {
 protected:
  void TearDown() override {
    // The drivers are locals of the test bodies and are already destroyed here, so the platform
    // must drop its pointer before anything else runs.
    platform_set_modal_driver(nullptr);
    HostFixture::TearDown();
  }
  // Call Start first: the project and the document path come from the host. EXPECT is used because
  // gtest's ASSERT macros need a function returning void.
  TIntfPtr<IOutputGenerator> NewGenerator() {
    TIntfPtr<IOutputGenerator> gen;
    EXPECT_EQ(CreatePldOutputGenerator(gen.Out()), S_OK);
    std::string document = host->Model().InitialDocumentPath();
    EXPECT_EQ(gen->Initialize(nullptr, 0, host->Project(), "", document.c_str()), S_OK);
    return gen;
  }
  // Reads the state as a host does, with count and lines fetched between StateBegin and StateEnd.
  std::vector<std::string> Lines(IOutputGenerator& gen) {
    std::vector<std::string> lines;
    EXPECT_EQ(gen.StateBegin(), S_OK);
    std::int32_t count = 0;
    EXPECT_EQ(gen.StateCount(&count), S_OK);
    for (std::int32_t i = 0; i < count; ++i) {
      std::string line;
      EXPECT_EQ(gen.StateGetLine(i, &line), S_OK);
      lines.push_back(line);
    }
    EXPECT_EQ(gen.StateEnd(), S_OK);
    return lines;
  }
};

}  // namespace

TEST_F(PldGenerator, NameAndSettingsLines) {
  Start(ReadFile(kDemo));
  TIntfPtr<IOutputGenerator> gen = NewGenerator();
  std::string name;
  EXPECT_EQ(gen->GetName(&name), S_OK);
  EXPECT_EQ(name, "PLDNetlist");
  EXPECT_EQ(Lines(*gen.get()), std::vector<std::string>{kDefaultLine});
  // Restoring a stored line: what it lacks reads as the Part says.
  EXPECT_EQ(gen->StateBegin(), S_OK);
  EXPECT_EQ(gen->StateClear(), S_OK);
  EXPECT_EQ(gen->StateAddLine("Record=QuillonSettings|PldDeviceName=TST22|PldDeviceLibrary=TestLib|PldKeepXOR=True"),
            S_OK);
  EXPECT_EQ(gen->StateEnd(), S_OK);
  std::string line = Lines(*gen.get())[0], value;
  // The stored line has no PldMinimizeMethod and it reads 0, while the default line carries 1: a
  // restored line is not filled up from the default line.
  EXPECT_TRUE(GetParamValueStr(line, "PldMinimizeMethod", value));
  EXPECT_EQ(value, "0");
  GetParamValueStr(line, "PldDeviceName", value);
  EXPECT_EQ(value, "TST22");
  GetParamValueStr(line, "PldKeepXOR", value);
  EXPECT_EQ(value, "True");
  GetParamValueStr(line, "PldOutputOptionJedec", value);
  EXPECT_EQ(value, "True");
  // No symbol library in the host folder: the translation fails, and so does Generate.
  std::int16_t success = -1;
  // The call itself returns S_OK and failure comes only through the out value. Starting at -1
  // shows that Generate really wrote the 0.
  EXPECT_EQ(gen->Generate(&success), S_OK);
  EXPECT_EQ(success, 0);
}

TEST_F(PldGenerator, TheTabIsRememberedAcrossConfigureCallsAndGenerators) {
  Start(ReadFile(kDemo));
  TTabDriver driver;
  platform_set_modal_driver(&driver);
  std::int16_t accepted = 0;
  TIntfPtr<IOutputGenerator> first = NewGenerator();
  driver.Select = "Options";
  EXPECT_EQ(first->Configure(&accepted), S_OK);  // whatever an earlier test left, now Options
  EXPECT_EQ(accepted, -1);
  driver.Select = "Output Formats";
  EXPECT_EQ(first->Configure(&accepted), S_OK);
  // With nothing to select the driver only presses OK, so the third opening must show the tab left
  // by the second.
  driver.Select.clear();
  EXPECT_EQ(first->Configure(&accepted), S_OK);
  // Released before the second generator is made, so the tab cannot be carried by the first
  // object.
  first.reset();
  TIntfPtr<IOutputGenerator> second = NewGenerator();
  EXPECT_EQ(second->Configure(&accepted), S_OK);
  // Four openings: the first tab is unknown, then Options, Output Formats and Output Formats. It
  // must stop here on failure, as begin() + 1 below needs an element.
  ASSERT_EQ(driver.Opened.size(), 4u);
  EXPECT_EQ(std::vector<std::string>(driver.Opened.begin() + 1, driver.Opened.end()),
            (std::vector<std::string>{"Options", "Output Formats", "Output Formats"}));
  // The tab is not part of the settings: the line is still the default one.
  EXPECT_EQ(Lines(*second.get()), std::vector<std::string>{kDefaultLine});
}

TEST_F(PldGenerator, TheChosenDeviceIsStored) {
  Start(ReadFile(kDemo));  // its chooser answers v750c of Atmel first
  struct TChooseDriver : ModalDriver {
    int Run(IModalForm& form) override {
      std::string error;
      // The device has to be chosen before OK, which ends the dialog.
      EXPECT_TRUE(form.Click("ChangeDevice", &error)) << error;
      EXPECT_TRUE(form.Click("OK", &error)) << error;
      return form.ModalResult();
    }
  } driver;
  platform_set_modal_driver(&driver);
  TIntfPtr<IOutputGenerator> gen = NewGenerator();
  std::int16_t accepted = 0;
  EXPECT_EQ(gen->Configure(&accepted), S_OK);
  EXPECT_EQ(accepted, -1);
  std::string line = Lines(*gen.get())[0];
  // The bars on both sides pin whole values, so a longer device or library name would not match.
  EXPECT_NE(line.find("|PldDeviceName=v750c|PldDeviceLibrary=Atmel|"), std::string::npos) << line;
  EXPECT_TRUE(line.ends_with("|UsePinNode=False")) << line;
  EXPECT_EQ(host->Client().ServersStarted(), std::vector<std::string>{"PLD"});
}

TEST(PldForgePlugin, ConfigureThroughForgehostStoresTheLine) {
  TScratch dir;
  std::string settings = dir / "s.json";
  TRun r = pldkit::Run({FORGEHOST_EXE, kDemo, "--configure", "PldForge", "--set", "MinimizeMethod=2", "--set",
                        "Jedec=unchecked", "--tab", "Output Formats", "--press", "OK", "--settings", settings,
                        "--outdir", dir / "out", "--check-refs"});
  EXPECT_EQ(r.Exit, 0) << r.Err;
  EXPECT_EQ(r.Out, "DIALOG \"Configure PLD Compiler\" -> 1\n");
  std::string expected = kDefaultLine;
  // The count is the length of the old text, 19 characters here and 25 for
  // "PldOutputOptionJedec=True". If the default line lost either key, find would give npos and
  // replace would throw.
  expected.replace(expected.find("PldMinimizeMethod=1"), 19, "PldMinimizeMethod=2");
  expected.replace(expected.find("PldOutputOptionJedec=True"), 25, "PldOutputOptionJedec=False");
  // The whole file is compared, so the line must sit alone under the generator's name.
  EXPECT_EQ(ReadFile(settings), "{\n  \"PLDNetlist\": [\n    \"" + expected + "\"\n  ]\n}\n");
}

TEST(PldForgePlugin, CancelKeepsTheStoredLineAndAScriptForAControlThatIsNotThereFails) {
  TScratch dir;
  std::string settings = dir / "s.json";
  const std::string stored = "Record=QuillonSettings|PldDeviceName=TST22|PldDeviceLibrary=TestLib|PldMinimizeMethod=3";
  WriteFile(settings, "{\"PLDNetlist\": [\"" + stored + "\"]}");
  TRun cancel = pldkit::Run({FORGEHOST_EXE, kDemo, "--configure", "PldForge", "--set", "KeepXOR=True", "--press",
                             "Cancel", "--settings", settings, "--outdir", dir / "out"});
  EXPECT_EQ(cancel.Exit, 0) << cancel.Err;
  std::string line = ReadFile(settings);
  // Even after Cancel the file holds a full line in the generator's own order: PldMinimizeMethod
  // was last in the stored text and now precedes the device, with its 3 kept.
  EXPECT_NE(line.find("|PldMinimizeMethod=3|PldDeviceName=TST22|PldDeviceLibrary=TestLib|"), std::string::npos) << line;
  // The KeepXOR=True set in the dialog is dropped, and the key, absent from the stored line, is
  // written as False.
  EXPECT_NE(line.find("|PldKeepXOR=False|"), std::string::npos) << line;
  TRun wrong = pldkit::Run(
      {FORGEHOST_EXE, kDemo, "--configure", "PldForge", "--set", "Nothing=1", "--press", "OK", "--settings", settings,
       "--outdir", dir / "out"});
  EXPECT_NE(wrong.Exit, 0);
  EXPECT_NE(wrong.Err.find("\"Nothing\""), std::string::npos) << wrong.Err;
  // The failed script leaves the file exactly as the cancelled run wrote it, although OK was also
  // asked for.
  EXPECT_EQ(ReadFile(settings), line);
}
