// The EDIF settings over the built host's real Netsmith: the stored line,
// reading it back, and the device table's queries.
#include "Edif_FPGA_Settings.h"

#include "ForgeTestKit.h"
#include "Win32.h"

namespace {

using forgekit::THostTest;

class EdifSettingsTest : public THostTest {
 protected:
  // Only the settings factory is filled in, because these tests write no netlist. The host folder
  // has to contain Netsmith: without it no EDIF settings are created, as NoLibraryGivesNoSettings
  // shows.
  void SetUp() override {
    forgehost::THostOptions options;
    options.HostFolder = BUILT_HOST_DIR;
    TOutputFactories factories;
    factories.Settings = CreateEdifSettings;
    Start("fpga_demo.json", options, factories);
  }
  // The settings are released with the generator before the library they query is unloaded.
  void TearDown() override {
    THostTest::TearDown();
    UnloadNetsmithLibrary();
  }
  TEdifSettings& Edif() { return dynamic_cast<TEdifSettings&>(*Settings()); }
  std::string Line() {
    std::string line;
    Edif().WriteParameters(line);
    return line;
  }
};

TEST_F(EdifSettingsTest, DefaultsWriteTheSortedRecord) {
  EXPECT_EQ(Edif().Vendor, "xilinx");
  EXPECT_EQ(Edif().Family, "4k");
  EXPECT_TRUE(Edif().InsertIoBuffers);
  EXPECT_EQ(Edif().FVIFN, "");
  // An empty FVIFN is left out of the line.
  EXPECT_EQ(Line(), "Family=4k|FileNameExtension=EDN|InsertIoBuffers=True|Record=EdifView|Vendor=xilinx");
  Edif().FVIFN = "in.vhd";
  Edif().InsertIoBuffers = false;
  // The entries are sorted without regard to case: FileNameExtension stands before FVIFN because
  // "i" precedes "v", while a plain byte comparison would put the capital V first.
  EXPECT_EQ(Line(), "Family=4k|FileNameExtension=EDN|FVIFN=in.vhd|InsertIoBuffers=False|Record=EdifView|Vendor=xilinx");
}

TEST_F(EdifSettingsTest, ReadsOnlyItsOwnRecord) {
  struct Case {
    const char* Before;  // a line read first, to leave non-default values
    const char* Text;
    const char* Vendor;
    const char* Family;
    bool Buffers;
    const char* Fvifn;
  };
  // A record of its own without a Vendor falls back to the defaults as a whole: Family=9k alone
  // still gives xilinx and 4k. With a vendor but no family, the family becomes empty. Record names
  // and booleans ignore case, and blanks around the vendor are trimmed. A foreign record, or a
  // line without Record, changes nothing.
  const Case cases[] = {
      {"Record=EdifView|Vendor=actel|Family=act1|InsertIoBuffers=False", "Record=EdifView|Family=9k", "xilinx", "4k",
       true, ""},
      {"", "Record=EdifView|Vendor=altera|InsertIoBuffers=false", "altera", "", false, ""},
      {"", "Record=edifview|Vendor= altera |Family=max|InsertIoBuffers=TRUE|FVIFN=x.vhd", "altera", "max", true,
       "x.vhd"},
      {"Record=EdifView|Vendor=actel|InsertIoBuffers=False|FVIFN=a", "Record=QuillonSettings|Vendor=altera", "actel", "",
       false, "a"},
      {"Record=EdifView|Vendor=actel|InsertIoBuffers=False|FVIFN=a", "Vendor=altera", "actel", "", false, "a"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text);
    // Every row starts from the same state, with FVIFN cleared separately. An empty Before has no
    // Record entry and so leaves that state alone.
    Edif().SetDefaults();
    Edif().FVIFN.clear();
    Edif().ReadParameters(c.Before);
    Edif().ReadParameters(c.Text);
    EXPECT_EQ(Edif().Vendor, c.Vendor);
    EXPECT_EQ(Edif().Family, c.Family);
    EXPECT_EQ(Edif().InsertIoBuffers, c.Buffers);
    EXPECT_EQ(Edif().FVIFN, c.Fvifn);
  }
}

TEST_F(EdifSettingsTest, LineRoundTripsThroughTheFramework) {
  Edif().Vendor = "altera";
  Edif().Family = "";
  Edif().InsertIoBuffers = false;
  Edif().FVIFN = "other.vhd";
  std::vector<std::string> lines;
  Edif().ToStrings(lines);
  // Overwrites all four values, so that what is found after FromStrings can only have come from
  // the lines. The empty family is the delicate one: it must not come back as the default 4k.
  Edif().SetDefaults();
  Edif().FVIFN.clear();
  Edif().FromStrings(lines);
  EXPECT_EQ(Edif().Vendor, "altera");
  EXPECT_EQ(Edif().Family, "");
  EXPECT_FALSE(Edif().InsertIoBuffers);
  EXPECT_EQ(Edif().FVIFN, "other.vhd");
}

TEST_F(EdifSettingsTest, DeviceTableQueries) {
  const std::vector<std::string>& names = Edif().GetDeviceNames();
  ASSERT_EQ(names.size(), 41u);
  // Row 18 is the default device, xilinx 4k; row 11, used below, is altera with an empty family.
  EXPECT_EQ(Edif().GetDevListIndex(), 18);
  EXPECT_TRUE(Edif().IsIOBuffersVisible(18));
  EXPECT_FALSE(Edif().IsIOBuffersVisible(11));

  Edif().SetDeviceFromIndex(11);
  EXPECT_EQ(Edif().Vendor, "altera");
  EXPECT_EQ(Edif().Family, "");
  // The file extension follows the chosen device, here EDF where the default device has EDN.
  EXPECT_EQ(Line(), "FileNameExtension=EDF|InsertIoBuffers=True|Record=EdifView|Vendor=altera");
  // Every row maps back to its own index: the combo index is the table index.
  for (std::int32_t i = 0; i < std::int32_t(names.size()); ++i) {
    Edif().SetDeviceFromIndex(i);
    // The lookup may answer with an earlier row than the one set, but not with a later one.
    EXPECT_LE(Edif().GetDevListIndex(), i) << names[size_t(i)];
  }
}

TEST_F(EdifSettingsTest, QueriesLoadTheLibraryAgainAfterUnloading) {
  UnloadNetsmithLibrary();
  EXPECT_FALSE(NetsmithLoaded());
  EXPECT_EQ(Edif().GetDevListIndex(), 18);
  EXPECT_TRUE(NetsmithLoaded());
}

TEST(EdifSettingsFactory, NoLibraryGivesNoSettings) {
  forgekit::TScratch folder;
  // A local fixture, so that the protected Start and Stop can be called by hand. TestBody is
  // defined because testing::Test leaves it pure virtual. The test framework does not run this
  // object, so Run has to call Stop itself.
  struct Host : THostTest {
    void TestBody() override {}
    void Run() {
      TOutputFactories factories;
      factories.Settings = CreateEdifSettings;
      Start("fpga_demo.json", {}, factories);  // host folder: the scratch folder, no System/
      EXPECT_FALSE(NetsmithLoaded());
      // Start has already required that the generator is created, so a missing library costs the
      // EDIF settings but not the generator. The pointer cast gives null both for no settings and
      // for settings of another type.
      EXPECT_EQ(dynamic_cast<TEdifSettings*>(Settings()), nullptr);
      Stop();
    }
  } host;
  host.Run();
}

}  // namespace

#include "EDIF_FPGA_PropertiesForm.h"

namespace {

TEST_F(EdifSettingsTest, DialogLayout) {
  auto form = CreateEdifSetupForm(Settings());
  ASSERT_NE(form, nullptr);
  auto& f = dynamic_cast<TEdifSetup_Form&>(*form);
  EXPECT_EQ(f.Caption, "EDIF Netlist Properties");
  EXPECT_EQ(f.ClientWidth(), 265);
  EXPECT_EQ(f.ClientHeight(), 155);
  struct Place {
    TControl* Control;
    const char* Caption;
    int Left, Top, Width, Height;
  };
  // A width or height of -1 is not compared; the loop below skips negative sizes.
  const Place places[] = {
      {f.Label1, "Vendor Familiy", 16, 16, -1, -1},
      {f.ComboBox_VendorFamily, "", 16, 32, 241, -1},
      // Laid out 98 x 20; the server dialog's style gives every check box 19.
      {f.CheckBox_InsertIOBuffers, "Insert IO Buffers", 16, 64, 98, 19},
      {f.OkButton, "OK", 16, 104, 89, 25},
      {f.CancelButton, "Cancel", 112, 104, 89, 25},
  };
  for (const Place& p : places) {
    SCOPED_TRACE(p.Caption);
    EXPECT_EQ(p.Control->Caption, p.Caption);
    EXPECT_EQ(p.Control->Left, p.Left);
    EXPECT_EQ(p.Control->Top, p.Top);
    if (p.Width >= 0) EXPECT_EQ(p.Control->Width, p.Width);
    if (p.Height >= 0) EXPECT_EQ(p.Control->Height, p.Height);
  }
  EXPECT_EQ(f.ComboBox_VendorFamily->Style, csDropDownList);
  EXPECT_EQ(f.ComboBox_VendorFamily->Items, Edif().GetDeviceNames());
  EXPECT_EQ(f.OkButton->ModalResult, mrOk);
  EXPECT_EQ(f.CancelButton->ModalResult, mrCancel);
}

TEST_F(EdifSettingsTest, DialogShowsAndSavesTheDevice) {
  auto form = CreateEdifSetupForm(Settings());
  auto& f = dynamic_cast<TEdifSetup_Form&>(*form);
  // Changed after the form was made, so the unchecked box below shows that LoadFromSettings reads
  // the current values.
  Edif().InsertIoBuffers = false;
  f.LoadFromSettings();
  EXPECT_EQ(f.ComboBox_VendorFamily->ItemIndex, 18);
  EXPECT_FALSE(f.CheckBox_InsertIOBuffers->Checked());
  EXPECT_TRUE(f.CheckBox_InsertIOBuffers->Visible);

  // Selecting a row updates the check box's visibility at once, before anything is saved.
  f.ComboBox_VendorFamily->Select(11);  // altera: no IO-buffer option
  EXPECT_FALSE(f.CheckBox_InsertIOBuffers->Visible);
  f.CheckBox_InsertIOBuffers->SetChecked(true);
  f.SaveToSettings();
  EXPECT_EQ(Edif().Vendor, "altera");
  EXPECT_EQ(Edif().Family, "");
  EXPECT_TRUE(Edif().InsertIoBuffers);  // saved although hidden
  f.ComboBox_VendorFamily->Select(18);
  EXPECT_TRUE(f.CheckBox_InsertIOBuffers->Visible);
}

TEST_F(EdifSettingsTest, DialogWantsEdifSettings) {
  // Plain settings on the same generator: the form factory must answer with null for the wrong
  // type, as it does for a null pointer, rather than throw.
  TOutputSettings plain(static_cast<TOutputGenerator&>(Settings()->Generator()));
  EXPECT_EQ(CreateEdifSetupForm(&plain), nullptr);
  EXPECT_EQ(CreateEdifSetupForm(nullptr), nullptr);
}

}  // namespace
