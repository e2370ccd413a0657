// NullForge: the smallest output generator, for the host stand-in's tests.
// Its settings are one number X (the line "Record=Null|X=1"); its dialog
// edits X; its file maker writes one file "<prefix><board name>.null" into
// the output folder and reports it before and after writing.
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>

#include "RT_Workspace.h"
#include "Rt_AbstractOutput.h"
#include "Rt_Param.h"
#include "Rt_Util.h"
#include "SdkUnits.h"

namespace {

// Supplies an output generator to a host through one exported C function. GetOutputGenerator fills
// a TOutputFactories with three creation functions and passes it to CreateOutputGenerator, so
// settings, file maker and dialog are made through those callbacks. File maker and dialog share
// the settings object: both get it as a TOutputSettings pointer and cast it down to TNullSettings
// without a check, so they must be given settings made by create_settings. The unit set-up and
// tear-down run as the library is loaded and unloaded.
class TNullSettings final : public TOutputSettings {
 public:
  using TOutputSettings::TOutputSettings;
  void SetDefaults() override { X = 1; }
  void WriteParameters(std::string& buffer) override { buffer = "Record=Null|X=" + std::to_string(X); }
  void ReadParameters(const std::string& text) override {
    TParameterList list;
    ParamStringToList(list, text.c_str());
    list.GetState_ParameterAsInteger("X", X);
  }

  std::int32_t X = 0;
  int Generations = 0;  // made with these settings (a fresh generator starts at 0)
};

class TNullFileMaker final : public TOutputFileMaker {
 public:
  using TOutputFileMaker::TOutputFileMaker;

  void Execute() override {
    auto* settings = static_cast<TNullSettings*>(Settings());
    std::string file;
    ComposeOutputFileName("null", "null", "", file);
    NotifyBeginFile(file);
    std::ofstream out(file, std::ios::binary);
    // The counter is raised before it is printed, so the first file says generation=1. It lives in
    // the settings, so a second file maker on the same settings goes on with 2.
    out << "NullForge X=" << settings->X << " generation=" << ++settings->Generations << "\r\n";
    // Closing flushes the buffer, so the test below sees a failed write as well as a failed open.
    out.close();
    if (!out) {
      AddWorkspaceMessage("[Error]", "cannot write " + file, "Null", "", "", "", 71);
      Success = false;
      // On failure the begin notice has gone out, but no end notice follows and OutputFileName is
      // not set.
      return;
    }
    OutputFileName = file;
    NotifyEndFile(file);
  }
};

class TNullPropertiesForm final : public TOutputPropertiesForm {
 public:
  explicit TNullPropertiesForm(TOutputSettings* settings) : TOutputPropertiesForm(settings) {
    SetName("NullPropertiesForm");
    Caption = "Null Properties";
    SetClientWidth(200);
    SetClientHeight(80);
    edit_ = &CreateControl<TTeEdit>(*this, this, "XEdit");
    auto& ok = CreateControl<TTeButton>(*this, this, "OKButton");
    ok.Caption = "OK";
    ok.ModalResult = mrOk;
    ok.Default = true;
    auto& cancel = CreateControl<TTeButton>(*this, this, "CancelButton");
    cancel.Caption = "Cancel";
    cancel.ModalResult = mrCancel;
    cancel.Cancel = true;
  }

  void LoadFromSettings() override { edit_->SetText(std::to_string(settings().X)); }
  void SaveToSettings() override {
    std::int32_t x = 0;
    // Throwing before the assignment leaves the old X in the settings when the text is no number.
    if (!TryStrToInt(Trim(edit_->Text()), x)) throw std::invalid_argument("X is no number: " + edit_->Text());
    settings().X = x;
  }

 private:
  TNullSettings& settings() const { return *static_cast<TNullSettings*>(Settings()); }
  TTeEdit* edit_ = nullptr;
};

std::unique_ptr<TOutputSettings> create_settings(TOutputGenerator& generator) {
  return NewSettings<TNullSettings>(generator);
}

std::unique_ptr<TOutputFileMaker> create_file_maker(TOutputSettings* settings) {
  return std::make_unique<TNullFileMaker>(settings);
}

std::unique_ptr<TOutputPropertiesForm> create_properties_form(TOutputSettings* settings) {
  return CreateServerDialog<TNullPropertiesForm>(settings);
}

// Runs while the library is being loaded, so the units are ready before the host can call the
// exported function.
__attribute__((constructor)) void load() { SdkInitializeUnits(); }
__attribute__((destructor)) void unload() { SdkFinalizeUnits(); }

}  // namespace

extern "C" __attribute__((visibility("default"))) std::int32_t GetOutputGenerator(IOutputGenerator** generator) {
  TOutputFactories factories;
  factories.Settings = create_settings;
  factories.FileMaker = create_file_maker;
  factories.PropertiesForm = create_properties_form;
  return CreateOutputGenerator(factories, "Null", generator);
}
