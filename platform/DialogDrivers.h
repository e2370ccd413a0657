#pragma once
// The drivers the host stand-in answers modal forms with: a script from its
// command line, a prompt on the terminal, or Escape with a note on stderr.
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "ModalForm.h"
#include "PlatformApi.h"

// Presses Escape in the form (its cancel button, where it has one) and says
// so on the stream: "<caption>": no answer given, cancelled -> <result>.
class PLATFORM_API CancelDriver : public ModalDriver {
 public:
  explicit CancelDriver(std::ostream& out);
  int Run(IModalForm& form) override;

 private:
  std::ostream& out_;
};

// Answers from a script. A message box is answered by the answers given for
// its caption, in order; the last answer of a caption answers every later
// box of that caption. Every other form gets the dialog steps: the tab, the
// settings in order, then the button. A form the script says nothing about,
// or one still open after its steps, goes to the fallback (none: Escape).
// A step that fails is written to the error stream and kept in Failures(),
// and the form is then cancelled with Escape.
class PLATFORM_API ScriptedDriver : public ModalDriver {
 public:
  ScriptedDriver(ModalDriver* fallback, std::ostream& errors);

  // "CAPTION=BUTTON", split at the last "=" (a caption may hold one).
  bool AddAnswer(std::string_view spec, std::string* error);
  // "CONTROL=VALUE", split at the first "=".
  bool AddSet(std::string_view spec, std::string* error);
  void SetTab(std::string caption) { tab_ = std::move(caption); }
  void SetPress(std::string button) { press_ = std::move(button); }

  int Run(IModalForm& form) override;
  const std::vector<std::string>& Failures() const { return failures_; }

 private:
  struct Answer {
    std::string caption, button;
    bool used = false;
  };
  struct Setting {
    std::string control, value;
  };
  int RunBox(IModalForm& form);
  int RunDialog(IModalForm& form);
  int Fallback(IModalForm& form);
  int Fail(IModalForm& form, const std::string& step, const std::string& error);

  ModalDriver* fallback_;
  std::ostream& errors_;
  std::vector<Answer> answers_;
  std::vector<Setting> settings_;
  std::string tab_, press_;
  std::vector<std::string> failures_;
};

// The form printed as a list of its controls with their state, then commands
// read a line at a time: "set NAME VALUE", "tab CAPTION", "click NAME",
// "help [NAME]" (F1), "list", "ok", "cancel". A message box is printed with
// its buttons and answered with a button's caption. The end of the input
// cancels.
class PLATFORM_API TerminalDriver : public ModalDriver {
 public:
  TerminalDriver(std::istream& in, std::ostream& out);
  int Run(IModalForm& form) override;

 private:
  void PrintBox(const IModalForm& form);
  void PrintDialog(const IModalForm& form);
  bool Command(IModalForm& form, const std::string& line);

  std::istream& in_;
  std::ostream& out_;
};

// Escape in the form; its result, 0 when it stays open.
PLATFORM_API int CancelWithEscape(IModalForm& form);
