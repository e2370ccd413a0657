/*
 * Builds the PLD compiler's settings dialog in code and moves values between its controls and a
 * TPldSettings. LoadFromSettings fills the controls and SaveToSettings writes them back; until
 * then changes live only in the form, including DeviceLibrary, which has no control of its own.
 * The table kBindings serves both directions for the check boxes. The click handlers keep the
 * device controls and the node style in step with the chosen device, and g_last_tab carries the
 * open tab from one dialog to the next.
 */
#include "PLD_PropertiesForm.h"

#include <exception>

#include "Rt_Quillon.h"
#include "Rt_Util.h"

namespace {

// The caption of the tab shown when the dialog was last saved.
std::string g_last_tab;

// The panel's source of what the dialog posts.
constexpr const char* kSource = "PLD";

// Creates a named control with its caption and bounds. The owner and the parent are separate: the
// constructor passes the form as owner each time, while the parent is the sheet or group the
// control sits in.
template <class T>
T* place(TComponent& owner, TWinControl* parent, const std::string& name, const std::string& caption, int left,
         int top, int width, int height) {
  T& control = CreateControl<T>(owner, parent, name);
  control.Caption = caption;
  control.SetBounds(left, top, width, height);
  return &control;
}

// A text of exactly n characters is returned unchanged.
std::string cut(const std::string& s, std::size_t n) { return s.size() > n ? s.substr(0, n) : s; }

}  // namespace

// Pairs each check box with the setting it shows. Loading and saving both walk this table, so a
// box without a row would be drawn but neither filled nor stored.
const TPLDPropertiesForm::TBinding TPLDPropertiesForm::kBindings[] = {
    {&TPLDPropertiesForm::UseVirtualDevice, &TPldSettings::UseVirtualDevice},
    {&TPLDPropertiesForm::SecureDevice, &TPldSettings::SecureDevice},
    {&TPLDPropertiesForm::DeactivateUnusedORTerms, &TPldSettings::DeactivateUnusedORTerms},
    {&TPLDPropertiesForm::OneHotBitStateMachine, &TPldSettings::OneHotBitStateMachine},
    {&TPLDPropertiesForm::SuppressProductTermsMerging, &TPldSettings::SuppressProductTermsMerging},
    {&TPLDPropertiesForm::UseDemorganandPolarity, &TPldSettings::BestForPolarity},
    {&TPLDPropertiesForm::DemorganAllEquations, &TPldSettings::DeMorgan},
    {&TPLDPropertiesForm::KeepXOR, &TPldSettings::KeepXOR},
    {&TPLDPropertiesForm::ShareProductTerms, &TPldSettings::ProductTermSharing},
    {&TPLDPropertiesForm::Jedec, &TPldSettings::OutputOptionJedec},
    {&TPLDPropertiesForm::AsciiHL, &TPldSettings::OutputOptionAscii},
    {&TPLDPropertiesForm::Hex, &TPldSettings::OutputOptionHex},
    {&TPLDPropertiesForm::PalasmPDS, &TPldSettings::OutputOptionPalasm},
    {&TPLDPropertiesForm::ExpandedMacroMX, &TPldSettings::OutputOptionExpandedMacro},
    {&TPLDPropertiesForm::BerkelyPLA, &TPldSettings::OutputOptionBerkelyPla},
    {&TPLDPropertiesForm::ErrorListLST, &TPldSettings::OutputOptionErrorList},
    {&TPLDPropertiesForm::XNF, &TPldSettings::OutputOptionXnf},
    {&TPLDPropertiesForm::PDIFPDF, &TPldSettings::OutputOptionPdif},
    {&TPLDPropertiesForm::EDIF, &TPldSettings::OutputOptionEdif},
    {&TPLDPropertiesForm::AbsoluteABS, &TPldSettings::OutputOptionAbsolute},
    {&TPLDPropertiesForm::FusePlotInDocFile, &TPldSettings::OutputOptionFusePlotInDoc},
    {&TPLDPropertiesForm::EquationsInDocFile, &TPldSettings::OutputOptionEquationsInDoc},
};

// Parents are created before their children, because place takes the parent's pointer. No setting
// is read here; the controls keep their initial state until LoadFromSettings runs.
TPLDPropertiesForm::TPLDPropertiesForm(TPldSettings& settings) : TOutputPropertiesForm(&settings), settings_(settings) {
  SetName("PLDPropertiesForm");
  Caption = "Configure PLD Compiler";
  SetClientWidth(505);
  SetClientHeight(306);
  BorderStyle = bsDialog;
  Position = poScreenCenter;

  PageControl = place<TTeTabControl>(*this, this, "PageControl", "", 8, 8, 489, 257);
  OptionsSheet = place<TTeTabSheet>(*this, PageControl, "OptionsSheet", "Options", 4, 24, 481, 229);
  OutputFormatsSheet = place<TTeTabSheet>(*this, PageControl, "OutputFormatsSheet", "Output Formats", 4, 24, 481, 229);

  // Options
  TargetDeviceGroup = place<TTeGroupBox>(*this, OptionsSheet, "TargetDeviceGroup", " Target Device ", 8, 6, 465, 72);
  TargetDevice = place<TTeEdit>(*this, TargetDeviceGroup, "TargetDevice", "", 12, 18, 280, 21);
  // The device cannot be typed in; it changes only through the chooser behind ChangeDevice, which
  // keeps the name and DeviceLibrary matched.
  TargetDevice->ReadOnly = true;
  ChangeDevice = place<TTeButton>(*this, TargetDeviceGroup, "ChangeDevice", "&Change...", 300, 16, 75, 25);
  // The handler captures this, so it must not be called once the form is gone.
  ChangeDevice->OnClick = [this](TComponent* sender) { ChangeDeviceClick(sender); };
  UseVirtualDevice = place<TTeCheckBox>(*this, TargetDeviceGroup, "UseVirtualDevice",
                                        "Use &Virtual Device (Device Independent)", 12, 46, 300, 19);
  UseVirtualDevice->OnClick = [this](TComponent* sender) { UseVirtualDeviceClick(sender); };

  OptionsGroup = place<TTeGroupBox>(*this, OptionsSheet, "OptionsGroup", " Options ", 8, 84, 228, 96);
  SecureDevice = place<TTeCheckBox>(*this, OptionsGroup, "SecureDevice", "Secure Device", 12, 16, 208, 19);
  DeactivateUnusedORTerms =
      place<TTeCheckBox>(*this, OptionsGroup, "DeactivateUnusedORTerms", "Deactivate unused OR terms", 12, 35, 208, 19);
  OneHotBitStateMachine =
      place<TTeCheckBox>(*this, OptionsGroup, "OneHotBitStateMachine", "One hot bit state machine", 12, 54, 208, 19);
  SuppressProductTermsMerging = place<TTeCheckBox>(*this, OptionsGroup, "SuppressProductTermsMerging",
                                                   "Suppress product terms merging", 12, 73, 208, 19);

  OptimizationsGroup = place<TTeGroupBox>(*this, OptionsSheet, "OptimizationsGroup", "Optimizations ", 244, 84, 229, 138);
  UseDemorganandPolarity = place<TTeCheckBox>(*this, OptimizationsGroup, "UseDemorganandPolarity",
                                              "Use Demorgan and polarity bit to find best fit", 12, 16, 209, 19);
  DemorganAllEquations = place<TTeCheckBox>(*this, OptimizationsGroup, "DemorganAllEquations",
                                            "Demorgan all equations and change polarity bit", 12, 35, 209, 19);
  KeepXOR = place<TTeCheckBox>(*this, OptimizationsGroup, "KeepXOR", "Keep XOR (do not expand to And-OR)", 12, 54, 209, 19);
  ShareProductTerms =
      place<TTeCheckBox>(*this, OptimizationsGroup, "ShareProductTerms", "Share product terms", 12, 73, 209, 19);
  Label2 = place<TLabel>(*this, OptimizationsGroup, "Label2", "Logic Minimization", 12, 104, 92, 13);
  MinimizeMethod = place<TTeComboBox>(*this, OptimizationsGroup, "MinimizeMethod", "", 110, 100, 109, 21);
  MinimizeMethod->Style = csDropDownList;
  // The order is part of the stored format: an entry's index is saved as the MinimizeMethod
  // setting, so entries must stay in step with the kMinimize constants.
  MinimizeMethod->Items = {"None", "Quick", "Quine-McClusky", "Presto", "Heuristic"};

  NodeRadioGroup = place<TTeRadioGroup>(*this, OptionsSheet, "NodeRadioGroup", "Schematic", 8, 184, 228, 40);
  // The positions must match kUsePinnode and kUseNode, which are used as item indexes.
  NodeRadioGroup->Items = {"Use Pinnode", "Use Node"};

  // Output Formats
  DownloadGroup = place<TTeGroupBox>(*this, OutputFormatsSheet, "DownloadGroup", " Download ", 8, 6, 228, 76);
  Jedec = place<TTeCheckBox>(*this, DownloadGroup, "Jedec", "JEDEC, POF, PRG", 12, 16, 208, 19);
  AsciiHL = place<TTeCheckBox>(*this, DownloadGroup, "AsciiHL", "HL (Signetics IFL Devices)", 12, 35, 208, 19);
  Hex = place<TTeCheckBox>(*this, DownloadGroup, "Hex", "ASCII Hex (PROMs)", 12, 54, 208, 19);

  OutputGroup = place<TTeGroupBox>(*this, OutputFormatsSheet, "OutputGroup", " Output ", 244, 6, 229, 160);
  PalasmPDS = place<TTeCheckBox>(*this, OutputGroup, "PalasmPDS", "Palasm PDS", 12, 16, 209, 19);
  ExpandedMacroMX = place<TTeCheckBox>(*this, OutputGroup, "ExpandedMacroMX", "Expanded Macro MX", 12, 35, 209, 19);
  BerkelyPLA = place<TTeCheckBox>(*this, OutputGroup, "BerkelyPLA", "PLA", 12, 54, 209, 19);
  ErrorListLST = place<TTeCheckBox>(*this, OutputGroup, "ErrorListLST", "Error List LST", 12, 73, 209, 19);
  XNF = place<TTeCheckBox>(*this, OutputGroup, "XNF", "Xilinx XNF", 12, 92, 209, 19);
  PDIFPDF = place<TTeCheckBox>(*this, OutputGroup, "PDIFPDF", "PDIF  PDF", 12, 111, 209, 19);
  EDIF = place<TTeCheckBox>(*this, OutputGroup, "EDIF", "EDIF", 12, 130, 209, 19);

  SimulationGroup = place<TTeGroupBox>(*this, OutputFormatsSheet, "SimulationGroup", " Simulation ", 8, 88, 228, 40);
  AbsoluteABS = place<TTeCheckBox>(*this, SimulationGroup, "AbsoluteABS", "Absolute ABS", 12, 16, 208, 19);

  DocumentationGroup = place<TTeGroupBox>(*this, OutputFormatsSheet, "DocumentationGroup",
                                          " Documentation File Options ", 8, 134, 228, 58);
  FusePlotInDocFile =
      place<TTeCheckBox>(*this, DocumentationGroup, "FusePlotInDocFile", "Fuse plot in REP file", 12, 16, 208, 19);
  EquationsInDocFile =
      place<TTeCheckBox>(*this, DocumentationGroup, "EquationsInDocFile", "Equations in REP file", 12, 35, 208, 19);

  OkButton = place<TTeButton>(*this, this, "OkButton", "OK", 336, 273, 75, 25);
  OkButton->Default = true;
  OkButton->ModalResult = mrOk;
  CancelButton = place<TTeButton>(*this, this, "CancelButton", "Cancel", 422, 273, 75, 25);
  CancelButton->Cancel = true;
  CancelButton->ModalResult = mrCancel;

  // The starting page; LoadFromSettings replaces it when a remembered caption matches.
  PageControl->SetActivePage(OptionsSheet);
}

void TPLDPropertiesForm::EnableDeviceChoice() {
  // The device controls are disabled but not cleared, so clearing the check box brings the earlier
  // device back into use.
  ChangeDevice->Enabled = !UseVirtualDevice->Checked();
  TargetDevice->Enabled = !UseVirtualDevice->Checked();
}

void TPLDPropertiesForm::SelectNodeStyleForDevice() {
  // Overwrites whatever node style the user had picked, so it is called only after a new device
  // has been chosen.
  NodeRadioGroup->SetItemIndex(IsAtmelVirtualFamily(DeviceLibrary, TargetDevice->Text()) ? kUseNode : kUsePinnode);
}

void TPLDPropertiesForm::LoadFromSettings() {
  // Pages are matched by caption. When none matches, the page that is already active stays.
  for (TTabSheet* page : PageControl->Pages())
    if (SameText(page->Caption, g_last_tab)) PageControl->SetActivePage(page);

  TargetDevice->SetText(settings_.DeviceName);
  for (const TBinding& b : kBindings) (this->*b.Box)->SetChecked(settings_.*b.Field);
  std::uint8_t method = settings_.MinimizeMethod;
  // A stored value outside Quick to Heuristic is shown as None, so a stray 9 cannot select an
  // entry that does not exist.
  MinimizeMethod->ItemIndex = method >= kMinimizeQuick && method <= kMinimizeHeuristic ? method : kMinimizeNone;
  DeviceLibrary = settings_.DeviceLibrary;
  // Set after the check boxes, so the stored style stands even if filling them has run
  // UseVirtualDeviceClick.
  NodeRadioGroup->SetItemIndex(settings_.UsePinNode ? kUsePinnode : kUseNode);
  // Comes after the table loop, because it reads the state of UseVirtualDevice.
  EnableDeviceChoice();
}

void TPLDPropertiesForm::SaveToSettings() {
  // Device name and library are each stored with at most 255 characters.
  settings_.DeviceName = cut(TargetDevice->Text(), 255);
  for (const TBinding& b : kBindings) settings_.*b.Field = (this->*b.Box)->Checked();
  int index = MinimizeMethod->ItemIndex;
  // Heuristic, the last entry, is reached through the else branch, and so is any index outside
  // None to Presto.
  settings_.MinimizeMethod = index >= kMinimizeNone && index <= kMinimizePresto ? std::uint8_t(index) : kMinimizeHeuristic;
  settings_.DeviceLibrary = cut(DeviceLibrary, 255);
  settings_.UsePinNode = NodeRadioGroup->ItemIndex() == kUsePinnode;
  // Remembered only on saving, so a dialog closed without it leaves the earlier tab in place.
  if (TTabSheet* page = PageControl->ActivePage()) g_last_tab = page->Caption;
}

void TPLDPropertiesForm::ChangeDeviceClick(TComponent*) {
  // The chooser works on copies, so a cancelled or failed call leaves the form as it was. The
  // limit of 1,023 stays one below the size of the server's buffers.
  std::string device = cut(TargetDevice->Text(), 1023), library = cut(DeviceLibrary, 1023);
  bool ok = false;
  try {
    TIntfPtr<IPld> pld = RequirePldInterface(kSource);
    // Without a server interface the click has no effect on the form.
    if (!pld) return;
    // The server's buffers hold 1,024 characters.
    HostCall(pld->ChooseDevice(&device, &library, &ok));
  } catch (const std::exception& error) {
    // As from any event handler: shown, and the dialog stays open.
    Application().HandleException(error);
    return;
  }
  if (!ok) return;  // a cancelled chooser changes nothing
  // Cut to the same 255 characters that SaveToSettings stores, so the dialog shows what will be
  // saved. The library keeps up to 1,023 here and is shortened on saving.
  TargetDevice->SetText(cut(device, 255));
  DeviceLibrary = cut(library, 1023);
  // Needs both the new name and the new library, so it runs after the two assignments.
  SelectNodeStyleForDevice();
}

void TPLDPropertiesForm::UseVirtualDeviceClick(TComponent*) {
  EnableDeviceChoice();
  // Ticking the box while a specific device is shown selects Use Pinnode. In the other cases,
  // including clearing the box, an Atmel virtual family selects Use Node, and any other device
  // leaves the style alone.
  if (!SameText(TargetDevice->Text(), kVirtualDevice) && UseVirtualDevice->Checked())
    NodeRadioGroup->SetItemIndex(kUsePinnode);
  else if (IsAtmelVirtualFamily(DeviceLibrary, TargetDevice->Text()))
    NodeRadioGroup->SetItemIndex(kUseNode);
}

std::unique_ptr<TOutputPropertiesForm> CreatePldPropertiesForm(TOutputSettings* settings) {
  // A null pointer or settings of another type give a null result here, so the caller gets no form
  // instead of one bound to the wrong object.
  auto* pld = dynamic_cast<TPldSettings*>(settings);
  if (!pld) return nullptr;
  return CreateServerDialog<TPLDPropertiesForm>(*pld);
}
