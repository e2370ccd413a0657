#pragma once
// The two base forms of every plug-in dialog. TFormWithHelp maps F1 and the
// caption-bar help to topics of the plug-in's help files; TServerDialog is
// owned by the host's main window, opens centred on the monitor the user
// works on, and is themed with every control inside it.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ui/Forms.h"
#include "ui/ThemeEngine.h"

class TFormWithHelp : public TForm {
 public:
  TFormWithHelp() = default;
  std::string ClassName() const override { return "TFormWithHelp"; }

  bool HelpEnabled = true;

  // F1 help for the control that received the key.
  virtual void ShowHelpForControl(TControl* control);
  // The caption-bar help: the pop-up help for control, unless the request
  // follows an F1 already served.
  void ContextHelp(TControl* control, POINT point) override;

  // The topic of control ("Dlg_" + name, or "Dlg_" + prefix + "_" + name)
  // and the help file it is in; 0 when none.
  int GetHelpTopic(const TControl& control, const std::string& prefix, std::string& helpFile);
  // The first help container among parent's children when it has a topic,
  // else the same search inside it; nullptr when parent has no container
  // child.
  TControl* FindHelpChild(const TControl* parent);

  // Help/<module>.hlp, Help/<module>wth.hlp and Help/krvmaster.hlp beneath
  // the host's folder.
  static std::string FormHelpFile();
  static std::string ControlHelpFile();
  static std::string MasterHelpFile();

 protected:
  bool ChildKey(TControl& control, int key) override;

 private:
  // An ID file read: keys (sorted, case ignored) to topics, a negative topic
  // being the complement of an index into the redirects.
  struct TTopicMap {
    std::vector<std::pair<std::string, std::int32_t>> topics;
    std::vector<std::string> redirects;
    void Load(const std::string& idFile);
    bool Find(const std::string& key, std::int32_t& topic) const;
  };
  int Lookup(TTopicMap& map, std::string& helpFile, const std::string& key);
  void PopupHelp(TControl* control, POINT point);

  TTopicMap formTopics_, controlTopics_;
  bool f1Handled_ = false;
};

class TServerDialog : public TFormWithHelp {
 public:
  // Loading until Loaded: a dialog builds its controls in its constructor
  // and is made with CreateServerDialog.
  TServerDialog();
  std::string ClassName() const override { return "TServerDialog"; }

  // Nothing calls it.
  virtual std::int32_t ReservedServerDialogValue() { return 0; }
  // The border icons of the themed form.
  virtual int ThemeBorderIcons() { return 17; }

  TTeThemeEngine* ThemeEngine() const { return engine_; }
  TTeThemeForm* ThemeForm() const { return themeForm_; }

  // The theme set-up, then every control styled.
  void Loaded() override;

 protected:
  void CreateParams(TCreateParams& params) override;
  // Styles a control inserted after loading.
  void Notification(TComponent* component, TOperation operation) override;
  // Styles a control inserted anywhere inside the dialog.
  bool ControlInserted(TControl& control) override;
  // Shown without the form's own placement unless its position is the
  // designed one.
  void ShowingChanged() override;

 private:
  TTeThemeEngine* engine_ = nullptr;
  TTeThemeForm* themeForm_ = nullptr;
};

// Centres form on the monitor of the active window; nothing when there is
// none.
void CenterOnActiveMonitor(TForm& form);
// Themes component and everything it holds and owns for dialog.
void ApplyServerStyle(TServerDialog& dialog, TComponent* component);

// A server dialog of class T: built, loaded (themed), then centred on the
// active monitor.
template <class T, class... Args>
std::unique_ptr<T> CreateServerDialog(Args&&... args) {
  auto dialog = std::make_unique<T>(std::forward<Args>(args)...);
  dialog->Loaded();
  CenterOnActiveMonitor(*dialog);
  return dialog;
}
