/*
 * Builds the dialog that picks the target device and the IO buffer option, and moves those choices
 * between its controls and a TEdifSettings object. The constructor lays out the controls and fills
 * the combo box; LoadFromSettings then copies the settings in, and SaveToSettings copies the
 * choices back. The form works on the caller's settings through a reference, so they must outlive
 * it.
 */
#include "EDIF_FPGA_PropertiesForm.h"

namespace {

// Controls are made in their tab order.
template <class T>
T* place(TComponent& owner, TWinControl* parent, const std::string& name, const std::string& caption, int left,
         int top, int width, int height) {
  T& control = CreateControl<T>(owner, parent, name);
  control.Caption = caption;
  control.SetBounds(left, top, width, height);
  return &control;
}

}  // namespace

TEdifSetup_Form::TEdifSetup_Form(TEdifSettings& settings) : TOutputPropertiesForm(&settings), settings_(settings) {
  SetName("EdifSetup_Form");
  Caption = "EDIF Netlist Properties";
  SetClientWidth(265);
  SetClientHeight(155);
  BorderStyle = bsDialog;
  Position = poScreenCenter;

  Label1 = place<TLabel>(*this, this, "Label1", "Vendor Familiy", 16, 16, 70, 13);
  ComboBox_VendorFamily = place<TTeComboBox>(*this, this, "ComboBox_VendorFamily", "", 16, 32, 241, 21);
  ComboBox_VendorFamily->Style = csDropDownList;
  ComboBox_VendorFamily->OnChange = [this](TComponent* sender) { ComboBox_VendorFamilyChange(sender); };
  CheckBox_InsertIOBuffers =
      place<TTeCheckBox>(*this, this, "CheckBox_InsertIOBuffers", "Insert IO Buffers", 16, 64, 98, 20);
  OkButton = place<TTeButton>(*this, this, "OkButton", "OK", 16, 104, 89, 25);
  OkButton->Default = true;
  OkButton->ModalResult = mrOk;
  CancelButton = place<TTeButton>(*this, this, "CancelButton", "Cancel", 112, 104, 89, 25);
  CancelButton->Cancel = true;
  CancelButton->ModalResult = mrCancel;

  // Has to be filled before LoadFromSettings selects a row by its index.
  ComboBox_VendorFamily->Items = settings_.GetDeviceNames();
}

void TEdifSetup_Form::LoadFromSettings() {
  ComboBox_VendorFamily->ItemIndex = settings_.GetDevListIndex();
  CheckBox_InsertIOBuffers->SetChecked(settings_.InsertIoBuffers);
  // Set here as well as in the change handler, so the first display fits the loaded device without
  // waiting for a change event.
  CheckBox_InsertIOBuffers->Visible = settings_.IsIOBuffersVisible(ComboBox_VendorFamily->ItemIndex);
}

void TEdifSetup_Form::SaveToSettings() {
  settings_.SetDeviceFromIndex(ComboBox_VendorFamily->ItemIndex);
  // Stored even while the check box is hidden, so a device without the option does not reset the
  // choice.
  settings_.InsertIoBuffers = CheckBox_InsertIOBuffers->Checked();
}

void TEdifSetup_Form::ComboBox_VendorFamilyChange(TComponent*) {
  CheckBox_InsertIOBuffers->Visible = settings_.IsIOBuffersVisible(ComboBox_VendorFamily->ItemIndex);
}

std::unique_ptr<TOutputPropertiesForm> CreateEdifSetupForm(TOutputSettings* settings) {
  auto* edif = dynamic_cast<TEdifSettings*>(settings);
  if (!edif) return nullptr;
  return CreateServerDialog<TEdifSetup_Form>(*edif);
}
