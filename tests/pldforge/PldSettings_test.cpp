// The PLD settings: the default line, what reading gives back (including
// what it does not), the effective device and the virtual family.
#include <gtest/gtest.h>

#include <random>

#include "PLD_Settings.h"
#include "PldTestKit.h"
#include "Rt_Param.h"

namespace {

const std::string& kDefaultLine = pldkit::kDefaultSettingsLine;

// The written line is the common form in which these tests compare settings.
std::string Line(TPldSettings& s) {
  std::string out;
  s.WriteParameters(out);
  return out;
}

// Every field by its key, from the written line: an oracle that reads the
// line with the parameter list, not with the settings.
std::vector<std::pair<std::string, std::string>> Fields(TPldSettings& s) {
  TParameterList list;
  ParamStringToList(list, Line(s).c_str());
  std::vector<std::pair<std::string, std::string>> out;
  // The marker keeps a key that has no value apart from one whose value is empty.
  for (int i = 0; i < list.Count(); ++i) out.emplace_back(list.Items(i).Name, list.Items(i).Value.value_or("<none>"));
  return out;
}

}  // namespace

TEST(PldSettings, DefaultsWriteTheLineOfTheHost) {
  auto s_ = pldkit::NewPldSettings();
  TPldSettings& s = *s_;
  EXPECT_EQ(Line(s), kDefaultLine);
  // Moves a field off its default, so that SetDefaults has something to put back.
  s.KeepXOR = true;
  s.SetDefaults();
  EXPECT_EQ(Line(s), kDefaultLine);
  TOutputGenerator generator(PldOutputFactories(), kPldGeneratorName);
  std::unique_ptr<TOutputSettings> made = CreatePldSettings(generator);
  auto* pld = dynamic_cast<TPldSettings*>(made.get());
  ASSERT_NE(pld, nullptr);
  // Compares addresses: the settings must refer to the caller's generator and not to a copy, so
  // the generator has to outlive them.
  EXPECT_EQ(&pld->Generator(), &generator);
  EXPECT_EQ(Line(*pld), kDefaultLine);
}

TEST(PldSettings, ReadingWhatIsAbsentOrOdd) {
  // Key must be spelled exactly as the written line has it, because the check below compares only
  // the field whose name matches.
  struct TCase {
    const char* Text;
    const char* Key;
    const char* Value;  // as written back
  };
  // Each case reads Text over settings with method 3, device "D1" of
  // library "L1", KeepXOR on and UsePinNode off (both off their defaults).
  const TCase cases[] = {
      {"Record=QuillonSettings", "PldMinimizeMethod", "0"},
      {"Record=QuillonSettings", "PldDeviceName", ""},
      {"Record=QuillonSettings", "PldDeviceLibrary", ""},
      {"Record=QuillonSettings", "PldKeepXOR", "True"},  // an absent Boolean leaves its field
      {"Record=QuillonSettings", "UsePinNode", "False"},
      {"Record=Other", "PldKeepXOR", "True"},  // the record is not checked
      {"Record=Other|PldMinimizeMethod=2", "PldMinimizeMethod", "2"},
      {"PldMinimizeMethod= 4 ", "PldMinimizeMethod", "4"},
      {"PldMinimizeMethod=9", "PldMinimizeMethod", "9"},
      {"PldMinimizeMethod=two", "PldMinimizeMethod", "0"},
      {"PldMinimizeMethod=300", "PldMinimizeMethod", "0"},
      {"PldMinimizeMethod=-1", "PldMinimizeMethod", "0"},
      {"pldkeepxor=true ", "PldKeepXOR", "True"},
      {"PldKeepXOR=Yes", "PldKeepXOR", "False"},
      {"PldKeepXOR=", "PldKeepXOR", "False"},
      {" PLDDEVICENAME = GAL 16V8 ", "PldDeviceName", "GAL 16V8"},
      {"PldDeviceName=a=b", "PldDeviceName", "a=b"},
      {"PldDeviceLibrary=Lib|PldDeviceLibrary=Other", "PldDeviceLibrary", "Lib"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Text);
    auto s_ = pldkit::NewPldSettings();
    TPldSettings& s = *s_;
    // Starting at 3 tells the possible outcomes apart: an absent method reads as 0, which is
    // neither the old value nor the default of 1.
    s.MinimizeMethod = 3;
    s.DeviceName = "D1";
    s.DeviceLibrary = "L1";
    s.KeepXOR = true;
    s.UsePinNode = false;
    // A number that doesn't fit in a byte becomes 0 and is not wrapped: 300 would wrap to 44 and
    // -1 to 255. The value 9 fits and is kept, although the dialog lists only methods 0 to 4.
    s.ReadParameters(c.Text);
    for (const auto& [key, value] : Fields(s)) {
      if (key == c.Key) {
        EXPECT_EQ(value, c.Value);
      }
    }
  }
}

TEST(PldSettings, ValuesAreCutTo255Characters) {
  auto s_ = pldkit::NewPldSettings();
  TPldSettings& s = *s_;
  // One value is far over the limit and the other is over by a single character; both end at 255.
  s.ReadParameters("PldDeviceName=" + std::string(300, 'd') + "|PldDeviceLibrary=" + std::string(256, 'l'));
  EXPECT_EQ(s.DeviceName, std::string(255, 'd'));
  EXPECT_EQ(s.DeviceLibrary, std::string(255, 'l'));
}

TEST(PldSettings, TheVirtualDeviceKeepsTheStoredOne) {
  auto s_ = pldkit::NewPldSettings();
  TPldSettings& s = *s_;
  s.ReadParameters("PldDeviceName=TST22|PldDeviceLibrary=TestLib|UseVirtualDevice=True");
  // The virtual device replaces the names only in what the getters return.
  EXPECT_EQ(s.GetDeviceName(), "Virtual");
  EXPECT_EQ(s.GetDeviceLibrary(), "Virtual");
  EXPECT_TRUE(s.IsVirtualFamilyDevice());
  std::string line = Line(s);
  // The bars on both sides make this match whole fields, so the stored device is still written
  // while the flag is on.
  EXPECT_NE(line.find("|PldDeviceName=TST22|PldDeviceLibrary=TestLib|"), std::string::npos);
  EXPECT_NE(line.find("|UseVirtualDevice=True|"), std::string::npos);
  // Clearing the flag is enough to bring the real device back; nothing has to be read again.
  s.UseVirtualDevice = false;
  EXPECT_EQ(s.GetDeviceName(), "TST22");
  EXPECT_EQ(s.GetDeviceLibrary(), "TestLib");
  EXPECT_FALSE(s.IsVirtualFamilyDevice());
}

TEST(PldSettings, VirtualFamily) {
  struct TCase {
    const char *Device, *Library;
    bool Virtual;
  };
  // A device called "Virtual" in any case counts whatever its library is. Otherwise the library
  // must be Atmel, in any case, and the device must start with a lower-case v750 or v2500, so
  // "v75" is too short. Nothing is trimmed: a blank at the end of either name makes it fail.
  const TCase cases[] = {
      {"Virtual", "TestLib", true}, {"VIRTUAL", "", true},        {"virtual", "Virtual", true},
      {"Virtual ", "", false},      {"v750c", "Atmel", true},     {"v750", "ATMEL", true},
      {"v2500b", "atmel", true},    {"V750c", "Atmel", false},    {"v75", "Atmel", false},
      {"v750c", "Atmel ", false},   {"v750c", "Lattice", false},  {"TST22", "Atmel", false},
      {"", "", false},
  };
  for (const TCase& c : cases) {
    auto s_ = pldkit::NewPldSettings();
    TPldSettings& s = *s_;
    // Set directly and not through ReadParameters, which would trim the blank at the end of
    // "Virtual " and spoil that case.
    s.DeviceName = c.Device;
    s.DeviceLibrary = c.Library;
    EXPECT_EQ(s.IsVirtualFamilyDevice(), c.Virtual) << c.Device << " / " << c.Library;
  }
}

TEST(PldSettings, RandomSettingsReadBackAsWritten) {
  std::mt19937 rng(9102);
  const std::string chars = "abcXYZ019 -_.=/\\\"'";  // no "|": the format cannot carry it
  for (int round = 0; round < 300; ++round) {
    auto a_ = pldkit::NewPldSettings();
    TPldSettings& a = *a_;
    auto text = [&] {
      std::string s;
      for (int n = int(rng() % 12); n > 0; --n) s += chars[rng() % chars.size()];
      // Reading trims blanks at both ends, so an "x" guards an end that has one: " a " becomes "x
      // a x". An empty text stays empty, and the longest has 13 characters, far below the cut at
      // 255.
      return std::string(s.empty() || s.front() != ' ' ? "" : "x") + s + (s.empty() || s.back() != ' ' ? "" : "x");
    };
    a.DeviceName = text();
    a.DeviceLibrary = text();
    // Covers the whole byte, since the settings keep methods that the dialog doesn't know.
    a.MinimizeMethod = std::uint8_t(rng() % 256);
    a.UsePinNode = rng() & 1;
    // Lists the Boolean fields by address so that one loop can set them all. A new field has to be
    // added here to vary between rounds.
    for (bool* b : {&a.SecureDevice, &a.DeactivateUnusedORTerms, &a.SuppressProductTermsMerging,
                    &a.OneHotBitStateMachine, &a.OutputOptionAscii, &a.OutputOptionAbsolute, &a.OutputOptionErrorList,
                    &a.OutputOptionBerkelyPla, &a.OutputOptionExpandedMacro, &a.OutputOptionEdif, &a.OutputOptionHex,
                    &a.OutputOptionJedec, &a.OutputOptionPalasm, &a.OutputOptionPdif, &a.OutputOptionXnf,
                    &a.OutputOptionFusePlotInDoc, &a.OutputOptionEquationsInDoc, &a.BestForPolarity, &a.DeMorgan,
                    &a.KeepXOR, &a.ProductTermSharing, &a.UseVirtualDevice})
      *b = rng() & 1;
    // Starts from the defaults, so each value that differs from them can only have arrived through
    // the line.
    auto b_ = pldkit::NewPldSettings();
    TPldSettings& b = *b_;
    b.ReadParameters(Line(a));
    EXPECT_EQ(Fields(b), Fields(a)) << Line(a);
    // Compares the field itself, as equal lines alone would not show a name changed in the same
    // way by both writes.
    EXPECT_EQ(b.DeviceName, a.DeviceName);
  }
}
