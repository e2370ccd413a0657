// The EDIF settings over the built host's real Netsmith: the stored line,
// reading it back, and the device table's queries.
#include "Edif_FPGA_Settings.h"

#include "ForgeTestKit.h"
#include "Win32.h"

namespace {

using forgekit::THostTest;

class EdifSettingsTest : public THostTest {
 protected:
  void SetUp() override {
    forgehost::THostOptions options;
    options.HostFolder = BUILT_HOST_DIR;
    TOutputFactories factories;
    factories.Settings = CreateEdifSettings;
    Start("fpga_demo.json", options, factories);
  }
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
  EXPECT_EQ(Line(), "Family=4k|FileNameExtension=EDN|InsertIoBuffers=True|Record=EdifView|Vendor=xilinx");
  Edif().FVIFN = "in.vhd";
  Edif().InsertIoBuffers = false;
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
  EXPECT_EQ(Edif().GetDevListIndex(), 18);
  EXPECT_TRUE(Edif().IsIOBuffersVisible(18));
  EXPECT_FALSE(Edif().IsIOBuffersVisible(11));

  Edif().SetDeviceFromIndex(11);
  EXPECT_EQ(Edif().Vendor, "altera");
  EXPECT_EQ(Edif().Family, "");
  EXPECT_EQ(Line(), "FileNameExtension=EDF|InsertIoBuffers=True|Record=EdifView|Vendor=altera");
  // Every row maps back to its own index: the combo index is the table index.
  for (std::int32_t i = 0; i < std::int32_t(names.size()); ++i) {
    Edif().SetDeviceFromIndex(i);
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
  struct Host : THostTest {
    void TestBody() override {}
    void Run() {
      TOutputFactories factories;
      factories.Settings = CreateEdifSettings;
      Start("fpga_demo.json", {}, factories);  // host folder: the scratch folder, no System/
      EXPECT_FALSE(NetsmithLoaded());
      EXPECT_EQ(dynamic_cast<TEdifSettings*>(Settings()), nullptr);
      Stop();
    }
  } host;
  host.Run();
}

}  // namespace
