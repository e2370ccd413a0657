#pragma once
// A modal form as the one who answers it sees it: its controls with their
// state, and what a user can do to them. The form model of the client layer
// offers its forms through IModalForm; a ModalDriver, set by the host or a
// test, answers them. Without a driver a form is answered with Escape.
#include <string>
#include <vector>

#include "PlatformApi.h"

enum : int { VK_RETURN = 0x0D, VK_ESCAPE = 0x1B, VK_SPACE = 0x20, VK_F1 = 0x70 };
enum : int { mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5, mrYes = 6, mrNo = 7,
             mrAll = 8, mrNoToAll = 9, mrYesToAll = 10 };

struct ModalControl {
  std::string name;
  std::string cls;   // class name
  // What it is to a user: "form", "label", "button", "check box", "radio
  // group", "list", "edit", "group", "tabs", "page", "picture", "panel",
  // "frame" or "control".
  std::string kind;
  std::string parent;  // name of the control it sits on ("" for the form)
  std::string caption;  // as stored: "&" marks the next character (DisplayText)
  std::string text;     // an edit's text, a list's selected item
  int checked = -1;     // check boxes: 0 unchecked, 1 checked, 2 greyed; -1 others
  std::vector<std::string> items;  // list entries, radio buttons, tab captions
  int index = -1;                  // the selected one, -1 none
  bool visible = true;
  bool enabled = true;
  bool readOnly = false;
  bool isDefault = false;  // buttons: Enter presses it
  bool isCancel = false;   // buttons: Escape presses it
  int modalResult = 0;     // buttons: closes the form with this result (0 does not close)
};

class PLATFORM_API IModalForm {
 public:
  virtual std::string Caption() const = 0;
  virtual std::string ClassName() const = 0;
  // A message box: a text and a row of buttons, nothing to set.
  virtual bool IsMessageBox() const = 0;
  // Every control of the form, depth first in child order.
  virtual std::vector<ModalControl> Controls() const = 0;
  // Each acts as a user would and fires what a user's action fires; false
  // with the reason in *error when a user could not do it (no such control,
  // hidden, disabled, read-only, no such item).
  // Check boxes take True/False (or 1/0, Grayed/2 where greying is allowed),
  // lists and radio groups an item's text (case ignored) or its index, edits
  // any text.
  virtual bool Set(const std::string& name, const std::string& value, std::string* error) = 0;
  // A button or check box by name, or a button by its caption (case and "&"
  // ignored).
  virtual bool Click(const std::string& name, std::string* error) = 0;
  virtual bool SelectTab(const std::string& caption, std::string* error) = 0;
  // A key pressed in the named control ("" for the form itself).
  virtual bool PressKey(const std::string& name, int key, std::string* error) = 0;
  // Non-zero once the form is closed.
  virtual int ModalResult() const = 0;

 protected:
  ~IModalForm() = default;
};

class PLATFORM_API ModalDriver {
 public:
  virtual ~ModalDriver() = default;
  // Acts on the form until it is closed or the driver gives up; returns the
  // form's ModalResult() then (0: given up; the form closes as by its close
  // box, with mrCancel).
  virtual int Run(IModalForm& form) = 0;
};

// nullptr: no driver (forms are answered with Escape). The caller keeps the
// driver alive while it is set.
PLATFORM_API void platform_set_modal_driver(ModalDriver* driver);
PLATFORM_API ModalDriver* platform_modal_driver();
