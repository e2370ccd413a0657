// "Configure PLD Compiler": its controls, loading and saving, the device
// chooser through the PLD server stand-in, the virtual-device box and the
// tab remembered between openings.
#include <gtest/gtest.h>

#include <random>

#include "PLD_PropertiesForm.h"
#include "PldTestKit.h"
#include "Rt_Param.h"
#include "MessageBox.h"
#include "Win32.h"
#include "ui/FormView.h"

namespace {

// The factory returns the base type, so the dynamic cast first checks the real class, and release
// then hands ownership to the derived pointer, leaving one owner. The form reads and writes the
// settings through the pointer given here, so the settings must outlive it; the tests declare them
// first for that reason.
std::unique_ptr<TPLDPropertiesForm> Form(TPldSettings& settings) {
  std::unique_ptr<TOutputPropertiesForm> form = CreatePldPropertiesForm(&settings);
  EXPECT_NE(dynamic_cast<TPLDPropertiesForm*>(form.get()), nullptr);
  return std::unique_ptr<TPLDPropertiesForm>(static_cast<TPLDPropertiesForm*>(form.release()));
}

// Gives the whole state as one string, so a test can take a snapshot and compare it after a save.
std::string Line(TPldSettings& s) {
  std::string out;
  s.WriteParameters(out);
  return out;
}

// Reads the setting from a freshly written line, not from the field, so a wrong key in the writer
// shows up as well as a wrong value.
std::string Value(TPldSettings& s, const std::string& key) {
  std::string value;
  GetParamValueStr(Line(s), key, value);
  return value;
}

// The captions of a control's groups and tab, inner first.
std::string Place(const TControl& c) {
  std::string out;
  // Climbs from the control to the form, which is left out, and skips parents without a caption.
  // The blanks inside captions stay: a group " Options " on the tab "Options" gives " Options  <
  // Options", with two blanks before the sign.
  for (TWinControl* p = c.Parent(); p && !dynamic_cast<TForm*>(p); p = p->Parent())
    if (!p->Caption.empty()) out += (out.empty() ? "" : " < ") + p->Caption;
  return out;
}

// Every check box of the dialog and the key its setting is stored under.
struct TBox {
  // Place must match the result of the function above to the last blank. Key is needed because it
  // often differs from the control's name: UseDemorganandPolarity is stored as PldBestForPolarity.
  const char *Control, *Caption, *Place, *Key;
};
// Three tests run over this table: the one for the controls, the one that flips each box and the
// one for greyed boxes. A check box added to the dialog is covered by them only once it has a row
// here.
const TBox kBoxes[] = {
    {"UseVirtualDevice", "Use &Virtual Device (Device Independent)", " Target Device  < Options", "UseVirtualDevice"},
    {"SecureDevice", "Secure Device", " Options  < Options", "PldSecureDevice"},
    {"DeactivateUnusedORTerms", "Deactivate unused OR terms", " Options  < Options", "PldDeactivateUnusedORTerms"},
    {"OneHotBitStateMachine", "One hot bit state machine", " Options  < Options", "PldOneHotBitStateMachine"},
    {"SuppressProductTermsMerging", "Suppress product terms merging", " Options  < Options",
     "PldSuppressProductTermsMerging"},
    {"UseDemorganandPolarity", "Use Demorgan and polarity bit to find best fit", "Optimizations  < Options",
     "PldBestForPolarity"},
    {"DemorganAllEquations", "Demorgan all equations and change polarity bit", "Optimizations  < Options",
     "PldDeMorgan"},
    {"KeepXOR", "Keep XOR (do not expand to And-OR)", "Optimizations  < Options", "PldKeepXOR"},
    {"ShareProductTerms", "Share product terms", "Optimizations  < Options", "PldProductTermSharing"},
    {"Jedec", "JEDEC, POF, PRG", " Download  < Output Formats", "PldOutputOptionJedec"},
    {"AsciiHL", "HL (Signetics IFL Devices)", " Download  < Output Formats", "PldOutputOptionAscii"},
    {"Hex", "ASCII Hex (PROMs)", " Download  < Output Formats", "PldOutputOptionHex"},
    {"PalasmPDS", "Palasm PDS", " Output  < Output Formats", "PldOutputOptionPalasm"},
    {"ExpandedMacroMX", "Expanded Macro MX", " Output  < Output Formats", "PldOutputOptionExpandedMacro"},
    {"BerkelyPLA", "PLA", " Output  < Output Formats", "PldOutputOptionBerkelyPla"},
    {"ErrorListLST", "Error List LST", " Output  < Output Formats", "PldOutputOptionErrorList"},
    {"XNF", "Xilinx XNF", " Output  < Output Formats", "PldOutputOptionXnf"},
    {"PDIFPDF", "PDIF  PDF", " Output  < Output Formats", "PldOutputOptionPdif"},
    {"EDIF", "EDIF", " Output  < Output Formats", "PldOutputOptionEdif"},
    {"AbsoluteABS", "Absolute ABS", " Simulation  < Output Formats", "PldOutputOptionAbsolute"},
    {"FusePlotInDocFile", "Fuse plot in REP file", " Documentation File Options  < Output Formats",
     "PldOutputOptionFusePlotInDoc"},
    {"EquationsInDocFile", "Equations in REP file", " Documentation File Options  < Output Formats",
     "PldOutputOptionEquationsInDoc"},
};

// Throws when nothing matches, so callers can use the reference without a check; the test
// framework reports the exception as a failure that carries the missing name.
TControl& Named(TForm& form, const std::string& name) {
  TControl* c = FindControl(form, [&](TControl& x) { return x.Name() == name; });
  if (!c) throw std::runtime_error("no control " + name);
  return *c;
}

}  // namespace

TEST(PldPropertiesForm, TheDialogAndItsControls) {
  // The owner is declared before the form and so is destroyed after it; the reference below only
  // saves writing the star each time.
  auto settings_ = pldkit::NewPldSettings();
  TPldSettings& settings = *settings_;
  auto form = Form(settings);
  EXPECT_EQ(form->Caption, "Configure PLD Compiler");
  EXPECT_EQ(form->ClientWidth(), 505);
  EXPECT_EQ(form->ClientHeight(), 306);
  EXPECT_EQ(form->BorderStyle, bsDialog);
  EXPECT_EQ(form->ThemeBorderIcons(), 17);
  ASSERT_NE(form->ThemeEngine(), nullptr);
  EXPECT_FALSE(form->Loading());
  // Integer division cuts the odd remainder: 1024 - 505 = 519 gives 259, while 768 - 306 = 462
  // gives exactly 231.
  EXPECT_EQ(form->Left, (1024 - 505) / 2);  // centred on the screen
  EXPECT_EQ(form->Top, (768 - 306) / 2);
  // Gathered in page order, so the comparison also fixes which tab comes first.
  std::vector<std::string> tabs;
  for (TTabSheet* page : form->PageControl->Pages()) tabs.push_back(page->Caption);
  EXPECT_EQ(tabs, (std::vector<std::string>{"Options", "Output Formats"}));
  // Checked before anything is loaded, because loading may switch to a remembered tab.
  EXPECT_EQ(form->PageControl->ActivePage(), form->OptionsSheet);

  for (const TBox& b : kBoxes) {
    SCOPED_TRACE(b.Control);
    // The cast proves the themed class and not just some check box. The assert after it must stop
    // the test, since the next checks go through the pointer.
    auto* box = dynamic_cast<TTeCheckBox*>(&Named(*form, b.Control));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->Caption, b.Caption);
    EXPECT_EQ(Place(*box), b.Place);
    EXPECT_EQ(box->ThemeEngine, form->ThemeEngine());
  }
  // These controls are of different classes, so the class is compared by name here. An empty Place
  // means the control sits directly on the form, as the two buttons do.
  struct TOther {
    const char *Control, *Class, *Caption, *Place;
  };
  const TOther others[] = {
      {"TargetDevice", "TTeEdit", "", " Target Device  < Options"},
      {"ChangeDevice", "TTeButton", "&Change...", " Target Device  < Options"},
      {"Label2", "TLabel", "Logic Minimization", "Optimizations  < Options"},
      {"MinimizeMethod", "TTeComboBox", "", "Optimizations  < Options"},
      {"NodeRadioGroup", "TTeRadioGroup", "Schematic", "Options"},
      {"OkButton", "TTeButton", "OK", ""},
      {"CancelButton", "TTeButton", "Cancel", ""},
  };
  for (const TOther& o : others) {
    SCOPED_TRACE(o.Control);
    TControl& c = Named(*form, o.Control);
    EXPECT_EQ(c.ClassName(), o.Class);
    EXPECT_EQ(c.Caption, o.Caption);
    EXPECT_EQ(Place(c), o.Place);
  }
  // The user can't type a device; the text changes through the chooser or through code.
  EXPECT_TRUE(form->TargetDevice->ReadOnly);
  EXPECT_EQ(form->MinimizeMethod->Style, csDropDownList);
  // The order is part of the stored format, because the item index is saved as the method number:
  // "Quick" is 1 and "Heuristic" is 4. Moving an item would change the meaning of settings already
  // stored.
  EXPECT_EQ(form->MinimizeMethod->Items,
            (std::vector<std::string>{"None", "Quick", "Quine-McClusky", "Presto", "Heuristic"}));
  EXPECT_EQ(form->NodeRadioGroup->Items, (std::vector<std::string>{"Use Pinnode", "Use Node"}));
  EXPECT_TRUE(form->OkButton->Default);
  EXPECT_EQ(form->OkButton->ModalResult, mrOk);
  EXPECT_TRUE(form->CancelButton->Cancel);
  EXPECT_EQ(form->CancelButton->ModalResult, mrCancel);
}

// Covers both refusals: no settings at all, and settings that exist but are not the PLD kind. The
// caller gets a null form in each case and has to check for it.
TEST(PldPropertiesForm, NoDialogWithoutPldSettings) {
  EXPECT_EQ(CreatePldPropertiesForm(nullptr), nullptr);
  // Declared before the settings, which are built on a reference to it.
  TOutputGenerator generator(TOutputFactories{}, "Other");
  TOutputSettings other(generator);
  EXPECT_EQ(CreatePldPropertiesForm(&other), nullptr);
}

TEST(PldPropertiesForm, EachBoxIsItsSetting) {
  for (const TBox& b : kBoxes) {
    SCOPED_TRACE(b.Control);
    auto settings_ = pldkit::NewPldSettings();
    TPldSettings& settings = *settings_;
    // Taken before the form exists, so a change made by opening or loading would also show as a
    // difference.
    std::string before = Line(settings);
    auto form = Form(settings);
    form->LoadFromSettings();
    TModalFormView view(*form);
    std::string error;
    // The new value is always the opposite of the stored one, so the save has something to change
    // for boxes that start as True as well as for those that start as False.
    bool was = Value(settings, b.Key) == "True";
    ASSERT_TRUE(view.Set(b.Control, was ? "False" : "True", &error)) << error;
    form->SaveToSettings();
    // Exactly that key changed.
    TParameterList old_list, new_list;
    ParamStringToList(old_list, before.c_str());
    std::string after = Line(settings);
    ParamStringToList(new_list, after.c_str());
    // The loop below uses one index for both lists, so it must not start when their lengths
    // differ.
    ASSERT_EQ(old_list.Count(), new_list.Count());
    // Fields are matched by position, which relies on both lines being written in the same key
    // order. Each entry must carry a value, because it is read without a check.
    for (int i = 0; i < old_list.Count(); ++i) {
      const std::string& key = old_list.Items(i).Name;
      std::string expected = *old_list.Items(i).Value;
      if (key == b.Key) expected = was ? "False" : "True";
      EXPECT_EQ(*new_list.Items(i).Value, expected) << key;
    }
  }
}

TEST(PldPropertiesForm, LoadThenSaveKeepsEverySetting) {
  // The fixed seed makes every run draw the same rounds, so a failure can be repeated.
  std::mt19937 rng(306);
  for (int round = 0; round < 100; ++round) {
    auto settings_ = pldkit::NewPldSettings();
    TPldSettings& settings = *settings_;
    settings.DeviceName = "dev" + std::to_string(rng() % 100);
    settings.DeviceLibrary = rng() & 1 ? "Atmel" : "lib" + std::to_string(rng() % 10);
    // Kept to 0 to 4, the methods the list can show. A stored 5 would be shown and saved as 0, and
    // the round trip would not hold.
    settings.MinimizeMethod = std::uint8_t(rng() % 5);
    settings.UsePinNode = rng() & 1;
    std::string line;
    settings.WriteParameters(line);
    TParameterList list;
    ParamStringToList(list, line.c_str());
    std::string flipped;
    for (int i = 0; i < list.Count(); ++i) {
      std::string value = *list.Items(i).Value;
      // A random number is drawn only for Boolean values, as the test on the text comes first.
      // This also flips UsePinNode again, since its value is True or False like the others.
      if ((value == "True" || value == "False") && (rng() & 1)) value = value == "True" ? "False" : "True";
      flipped += (i ? "|" : "") + list.Items(i).Name + "=" + value;
    }
    settings.ReadParameters(flipped);
    // Taken after reading, so the comparison covers only what the form does and not how the
    // settings parse the line.
    std::string expected = Line(settings);
    auto form = Form(settings);
    // The telling rounds have UseVirtualDevice on, a real device and UsePinNode off. Ticking the
    // box by hand would then move the selection to Pinnode, but loading has to leave it at Node or
    // the saved line differs.
    form->LoadFromSettings();
    EXPECT_EQ(form->ChangeDevice->Enabled, !settings.UseVirtualDevice);
    EXPECT_EQ(form->TargetDevice->Enabled, !settings.UseVirtualDevice);
    form->SaveToSettings();
    EXPECT_EQ(Line(settings), expected);
  }
}

TEST(PldPropertiesForm, MinimizationMethodCodes) {
  // Chosen is the index set by the test between loading and saving. It uses -2 for "leave it
  // alone", because -1 is itself a case: a list with no selection.
  struct TCase {
    int Stored, Shown, Chosen, Saved;
  };
  // Stored values past the list, 5 and 255, show the first item and are saved back as 0. Clearing
  // the selection doesn't keep the old method: with 1 stored, an index of -1 is saved as 4.
  const TCase cases[] = {
      {0, 0, -2, 0}, {1, 1, -2, 1}, {2, 2, -2, 2}, {3, 3, -2, 3}, {4, 4, -2, 4},
      {5, 0, -2, 0}, {255, 0, -2, 0}, {1, 1, 4, 4}, {1, 1, 0, 0}, {1, 1, -1, 4},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.Stored) + " " + std::to_string(c.Chosen));
    auto settings_ = pldkit::NewPldSettings();
    TPldSettings& settings = *settings_;
    settings.MinimizeMethod = std::uint8_t(c.Stored);
    auto form = Form(settings);
    form->LoadFromSettings();
    EXPECT_EQ(form->MinimizeMethod->ItemIndex, c.Shown);
    if (c.Chosen != -2) form->MinimizeMethod->ItemIndex = c.Chosen;
    form->SaveToSettings();
    EXPECT_EQ(settings.MinimizeMethod, c.Saved);
  }
}

TEST(PldPropertiesForm, NodeStyleDeviceAndLibrary) {
  auto settings_ = pldkit::NewPldSettings();
  TPldSettings& settings = *settings_;
  settings.DeviceName = "TST22";
  settings.DeviceLibrary = "TestLib";
  // The default is True, so the Node selection checked below can only come from loading this
  // value.
  settings.UsePinNode = false;
  auto form = Form(settings);
  form->LoadFromSettings();
  EXPECT_EQ(form->TargetDevice->Text(), "TST22");
  EXPECT_EQ(form->DeviceLibrary, "TestLib");
  EXPECT_EQ(form->NodeRadioGroup->ItemIndex(), kUseNode);
  form->NodeRadioGroup->SetItemIndex(kUsePinnode);
  // Longer than a setting may be: the save cuts the 300 characters to 255.
  form->DeviceLibrary = std::string(300, 'L');
  form->SaveToSettings();
  EXPECT_TRUE(settings.UsePinNode);
  EXPECT_EQ(settings.DeviceLibrary, std::string(255, 'L'));
}

TEST(PldPropertiesForm, GreyedBoxesReadUnchecked) {
  auto settings_ = pldkit::NewPldSettings();
  TPldSettings& settings = *settings_;
  auto form = Form(settings);
  form->LoadFromSettings();
  // Sets the state on the control itself, without going through the form view. The cast to a
  // reference throws if a row names something other than a check box.
  for (const TBox& b : kBoxes) dynamic_cast<TCheckBox&>(Named(*form, b.Control)).SetState(cbGrayed);
  form->SaveToSettings();
  // Boxes whose default is True, such as Jedec, show that the greyed state is really saved as
  // False and not skipped.
  for (const TBox& b : kBoxes) EXPECT_EQ(Value(settings, b.Key), "False") << b.Control;
}

TEST(PldPropertiesForm, TheDeviceChoiceIsEnabledExactlyWithoutTheVirtualDevice) {
  auto settings_ = pldkit::NewPldSettings();
  TPldSettings& settings = *settings_;
  // Must be set before loading, which is the step that disables the two controls.
  settings.UseVirtualDevice = true;
  auto form = Form(settings);
  form->LoadFromSettings();
  EXPECT_FALSE(form->ChangeDevice->Enabled);
  EXPECT_FALSE(form->TargetDevice->Enabled);
  TModalFormView view(*form);
  std::string error;
  // The view refuses a disabled control and gives the reason, so the chooser is never reached
  // here.
  EXPECT_FALSE(view.Click("ChangeDevice", &error));
  EXPECT_EQ(error, "\"ChangeDevice\" is disabled");
  ASSERT_TRUE(view.Click("UseVirtualDevice", &error)) << error;  // a user's click runs the handler
  EXPECT_TRUE(form->ChangeDevice->Enabled);
  EXPECT_TRUE(form->TargetDevice->Enabled);
  // The second click ticks the box again and must undo what the first one did.
  ASSERT_TRUE(view.Click("UseVirtualDevice", &error)) << error;
  EXPECT_FALSE(form->ChangeDevice->Enabled);
}

TEST(PldPropertiesForm, UseVirtualDeviceClickBranches) {
  // Before and After are the node selection on either side of the change, and Checked is the state
  // the box changes to.
  struct TCase {
    const char *Device, *Library;
    bool Checked;
    int Before, After;
  };
  // The rows also fix how names compare. The library ignores case, as "ATMEL" works like "Atmel",
  // but the device prefix does not, so "V750c" keeps its selection where "v750c" goes to Node. A
  // checked box comes before the Atmel rule: "v750c" then gets Pinnode.
  const TCase cases[] = {
      {"TST22", "TestLib", true, kUseNode, kUsePinnode},   // a real device, box checked: Pinnode
      {"v750c", "Atmel", true, kUseNode, kUsePinnode},
      {"v750c", "Atmel", false, kUsePinnode, kUseNode},    // Atmel's v750 and v2500: Node
      {"v2500", "ATMEL", false, kUsePinnode, kUseNode},
      {"Virtual", "Atmel", true, kUsePinnode, kUsePinnode},
      {"VIRTUAL", "Virtual", true, kUseNode, kUseNode},    // otherwise the selection stays
      {"TST22", "TestLib", false, kUseNode, kUseNode},
      {"TST22", "TestLib", false, kUsePinnode, kUsePinnode},
      {"V750c", "Atmel", false, kUsePinnode, kUsePinnode},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.Device) + " " + c.Library + (c.Checked ? " checked" : ""));
    auto settings_ = pldkit::NewPldSettings();
    TPldSettings& settings = *settings_;
    auto form = Form(settings);
    form->LoadFromSettings();
    // Puts the box in the opposite state first, so that the later call is a real change. The
    // device, library and selection are set after this line because the handler may already run
    // here and move the selection.
    form->UseVirtualDevice->SetChecked(!c.Checked);
    form->TargetDevice->SetText(c.Device);
    form->DeviceLibrary = c.Library;
    form->NodeRadioGroup->SetItemIndex(c.Before);
    form->UseVirtualDevice->SetChecked(c.Checked);  // a change fires the handler, as a click does
    EXPECT_EQ(form->NodeRadioGroup->ItemIndex(), c.After);
    EXPECT_EQ(form->ChangeDevice->Enabled, !c.Checked);
    EXPECT_EQ(form->TargetDevice->Enabled, !c.Checked);
  }
}

TEST(PldPropertiesForm, TheTabShownIsRememberedForTheNextOpening) {
  auto settings_ = pldkit::NewPldSettings();
  TPldSettings& settings = *settings_;
  {
    // Each block destroys its form at the end, so whatever the next one shows was remembered
    // outside the form.
    auto form = Form(settings);
    form->LoadFromSettings();
    TModalFormView view(*form);
    std::string error;
    ASSERT_TRUE(view.SelectTab("Output Formats", &error)) << error;
    form->SaveToSettings();
  }
  {
    auto form = Form(settings);
    EXPECT_EQ(form->PageControl->ActivePage(), form->OptionsSheet);  // a new form opens on the first tab
    // The remembered tab is applied by loading, not by creating the form.
    form->LoadFromSettings();
    EXPECT_EQ(form->PageControl->ActivePage(), form->OutputFormatsSheet);
    form->PageControl->SetActivePage(form->OptionsSheet);  // not saved: not remembered
  }
  {
    // This form was preceded by one that switched tabs without saving, so the tab saved in the
    // first block must still be the one shown.
    auto form = Form(settings);
    form->LoadFromSettings();
    EXPECT_EQ(form->PageControl->ActivePage(), form->OutputFormatsSheet);
    form->PageControl->SetActivePage(form->OptionsSheet);
    form->SaveToSettings();
  }
  auto form = Form(settings);
  form->LoadFromSettings();
  EXPECT_EQ(form->PageControl->ActivePage(), form->OptionsSheet);
}

namespace {

// The entries under "choose" are the chooser's answers, used up one per click: a choice, a cancel,
// then another choice. The last one names no library, and the test expects TestLib, which TST22
// has in the device list.
const char* kChooserProject = R"({"project": {"path": "p.prj"}, "documents": [],
  "pld": {"devices": [{"name": "TST22", "library": "TestLib", "family": 5, "inputs": "1", "outputs": "2", "io": ""},
                      {"name": "v750c", "library": "Atmel", "family": 9, "inputs": "1", "outputs": "2", "io": ""}],
          "choose": [{"device": "v750c", "library": "Atmel"}, {"ok": false}, {"device": "TST22"}]}})";

// Gives these tests a suite name of their own on the shared fixture, whose teardown also checks
// that no host reference is left.
class PldChooser : public pldkit::HostFixture {};

}  // namespace

TEST_F(PldChooser, TheServersAnswerSetsDeviceLibraryAndNodeStyle) {
  Start(kChooserProject);
  auto settings_ = pldkit::NewPldSettings();
  TPldSettings& settings = *settings_;
  settings.DeviceName = "Virtual";
  settings.DeviceLibrary = "Virtual";
  auto form = Form(settings);
  form->LoadFromSettings();
  TModalFormView view(*form);
  std::string error;
  ASSERT_TRUE(view.Click("ChangeDevice", &error)) << error;
  EXPECT_EQ(form->TargetDevice->Text(), "v750c");
  EXPECT_EQ(form->DeviceLibrary, "Atmel");
  // A v750 device of Atmel selects Node, the same rule as for unticking the virtual-device box.
  EXPECT_EQ(form->NodeRadioGroup->ItemIndex(), kUseNode);
  // Cancelled: nothing changes, not even a node style set by hand.
  form->NodeRadioGroup->SetItemIndex(kUsePinnode);
  ASSERT_TRUE(view.Click("ChangeDevice", &error)) << error;
  EXPECT_EQ(form->TargetDevice->Text(), "v750c");
  EXPECT_EQ(form->DeviceLibrary, "Atmel");
  // Had the rule been applied again after the cancel, v750c would have put the selection back to
  // Node.
  EXPECT_EQ(form->NodeRadioGroup->ItemIndex(), kUsePinnode);
  // Another device: Pinnode.
  form->NodeRadioGroup->SetItemIndex(kUseNode);
  ASSERT_TRUE(view.Click("ChangeDevice", &error)) << error;
  EXPECT_EQ(form->TargetDevice->Text(), "TST22");
  EXPECT_EQ(form->DeviceLibrary, "TestLib");
  EXPECT_EQ(form->NodeRadioGroup->ItemIndex(), kUsePinnode);
  form->SaveToSettings();
  EXPECT_EQ(settings.DeviceName, "TST22");
  EXPECT_EQ(settings.DeviceLibrary, "TestLib");
  EXPECT_TRUE(settings.UsePinNode);
  // The server is asked for on every click, the cancelled one included, so three clicks give three
  // entries.
  EXPECT_EQ(host->Client().ServersStarted(), (std::vector<std::string>{"PLD", "PLD", "PLD"}));
  EXPECT_EQ(Messages(), std::vector<std::string>{});
}

TEST_F(PldChooser, WithoutTheServerTheChooserDoesNothingAndSaysSo) {
  // The second argument names what the host is to run without, here the server module.
  Start(kChooserProject, {"Quillon"});
  auto settings_ = pldkit::NewPldSettings();
  TPldSettings& settings = *settings_;
  settings.DeviceName = "TST22";
  settings.DeviceLibrary = "TestLib";
  auto form = Form(settings);
  form->LoadFromSettings();
  // Calls the handler directly, without the form view in between.
  form->ChangeDeviceClick(form->ChangeDevice);
  EXPECT_EQ(form->TargetDevice->Text(), "TST22");
  EXPECT_EQ(form->DeviceLibrary, "TestLib");
  EXPECT_EQ(Messages(), std::vector<std::string>{"[Error] PLD: PLD server not available"});
}

namespace {

// A PLD server whose chooser fails, as "Quillon.dll" in the process.
struct TFailingPld : IPld {
  std::int32_t QueryInterface(const TGUID&, void** object) override {
    *object = nullptr;
    // Follows the COM rule that a refused query sets the result to null as well as returning an
    // error.
    return E_NOINTERFACE;
  }
  // Only counts. The object is a global, so a count of zero must not delete it.
  std::uint32_t AddRef() override { return ++refs; }
  std::uint32_t Release() override { return --refs; }
  // Fills in a device and reports success in ok before returning the error. A caller that looks at
  // ok before the status would put "changed" into the dialog.
  std::int32_t ChooseDevice(std::string* device, std::string*, bool* ok) override {
    *device = "changed";
    *ok = true;
    return E_UNEXPECTED;
  }
  // The remaining calls fail too, so no result from this server could pass for a real one.
  std::int32_t GetDeviceFamily(const char*, const char*, std::uint8_t*) override { return E_UNEXPECTED; }
  std::int32_t GetOutputPins(const char*, const char*, std::string*) override { return E_UNEXPECTED; }
  std::int32_t GetInputPins(const char*, const char*, std::string*) override { return E_UNEXPECTED; }
  std::int32_t GetIOPins(const char*, const char*, std::string*) override { return E_UNEXPECTED; }
  std::int32_t Compile(const char*, bool*) override { return E_UNEXPECTED; }
  std::int32_t LookupPinAttribute(const char*, const char*, std::string*, bool*) override { return E_UNEXPECTED; }
  std::uint32_t refs = 0;
};
// Global because the exported function below has no parameter through which a test could pass its
// own object.
TFailingPld g_failing;

void GetFailingPld(IPld** pld) {
  // The reference is counted for the caller, who has to release it; the test checks at the end
  // that the count is back at zero.
  g_failing.AddRef();
  *pld = &g_failing;
}

}  // namespace

TEST(PldPropertiesForm, AFailingChooserIsShownAndChangesNothing) {
  // The export is found by its name, so the string has to match what the client code looks up. The
  // cast is needed because the table holds generic function pointers.
  const InProcessExport exports[] = {{"PldApi_GetPldInterface", reinterpret_cast<FARPROC>(&GetFailingPld)}};
  HMODULE quillon = platform_register_module("Quillon.dll", exports, 1);
  // Clears boxes left by earlier tests, so the count of 1 below belongs to this click.
  platform_reset_message_boxes();
  auto settings_ = pldkit::NewPldSettings();
  TPldSettings& settings = *settings_;
  settings.DeviceName = "TST22";
  auto form = Form(settings);
  form->LoadFromSettings();
  form->ChangeDeviceClick(form->ChangeDevice);
  // Taken out straight after the click, so that other tests in the process don't find the failing
  // server.
  platform_unregister_module(quillon);
  EXPECT_EQ(form->TargetDevice->Text(), "TST22");
  EXPECT_EQ(platform_message_box_count(), 1);
  // The number is E_UNEXPECTED, 0x8000FFFF, printed as a signed 32-bit value: 2147549183 -
  // 4294967296 = -2147418113.
  EXPECT_EQ(platform_last_message_box().text, "host call failed with status -2147418113");
  // Shows that the reference is given back on the failing path too.
  EXPECT_EQ(g_failing.refs, 0u);
}
