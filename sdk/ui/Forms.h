#pragma once
// Forms and the application object of the form model. A form has no frame
// of its own: its outer size is its client size. Showing a form modally
// hands it to the platform's modal driver (ModalForm.h); without a driver
// the form is answered with Escape.
#include <exception>
#include <string>

#include "ModalForm.h"  // modal results and key codes
#include "ui/Controls.h"
#include "ui/StdCtrls.h"

enum TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
enum TPosition { poDesigned, poDefault, poDefaultPosOnly, poDefaultSizeOnly, poScreenCenter, poDesktopCenter,
                 poMainFormCenter, poOwnerFormCenter };
enum TWindowState { wsNormal, wsMinimized, wsMaximized };

constexpr DWORD WS_EX_CONTEXTHELP = 0x00000400;
enum : int { SW_HIDE = 0, SW_SHOWNORMAL = 1, SW_SHOWMAXIMIZED = 3, SW_SHOWMINNOACTIVE = 7 };

// What the window of a form is created with.
struct TCreateParams {
  DWORD ExStyle = 0;
  HWND WndParent = nullptr;  // the owner window
};

class TForm : public TWinControl {
 public:
  TForm() { Visible = false; }
  std::string ClassName() const override { return "TForm"; }

  TFormBorderStyle BorderStyle = bsSizeable;
  TPosition Position = poDesigned;
  TWindowState WindowState = wsNormal;
  int ModalResult = 0;
  int HelpContext = 0;
  std::string HelpFile;
  TNotifyEvent OnShow;

  int ClientWidth() const { return Width; }
  int ClientHeight() const { return Height; }
  void SetClientWidth(int width) { Width = width; }
  void SetClientHeight(int height) { Height = height; }

  // The form's window, created with CreateParams on first use.
  HWND Handle();
  const TCreateParams& Params() {
    Handle();
    return params_;
  }
  // How the window was last shown: SW_HIDE until it is.
  int ShowCommand() const { return show_command_; }

  void Show();
  void Hide();
  // Shows the form until it is closed, by its driver, and returns its modal
  // result (2 when it was closed without one).
  int ShowModal();
  bool Modal() const { return modal_; }

  // A key pressed in target (nullptr: the form). Escape presses the cancel
  // button, Enter the target button or the default one, Space a target
  // button or check box; F1 is followed by a help request for target, as
  // Windows follows it with WM_HELP.
  void PressKey(TControl* target, int key);
  // WM_HELP for a control under point (nullptr: no control there).
  virtual void ContextHelp(TControl* /*control*/, POINT /*point*/) {}
  virtual bool IsMessageBox() const { return false; }

 protected:
  virtual void CreateParams(TCreateParams& params);
  // CM_CHILDKEY: a key pressed in control; true when handled here.
  virtual bool ChildKey(TControl& /*control*/, int /*key*/) { return false; }
  // CM_SHOWINGCHANGED: places a form being shown by its Position, runs
  // DoShow and shows the window with the command of its window state.
  virtual void ShowingChanged();
  virtual void DoShow();
  void ShowWindow();  // the command of the window state

 private:
  TButton* FindButton(bool cancel);
  HWND handle_ = nullptr;
  TCreateParams params_;
  int show_command_ = SW_HIDE;
  bool modal_ = false;
};

class TApplication {
 public:
  std::string Title;
  std::string HelpFile;
  HWND Handle = nullptr;

  // The innermost form being shown modally, nullptr when none.
  TForm* ActiveForm() const;
  // Shows topic context of the active form's help file, else of the
  // application's; nothing (false) without one.
  bool HelpContext(int context);
  // An exception from an event handler, shown as an error box.
  void HandleException(const std::exception& error);
};

// The application object of this module.
TApplication& Application();
