#pragma once
// The plug-ins' own message box: a form built at run time from the text, an
// optional system icon and up to eleven buttons, laid out in dialog units
// of the message font, owned by the host's main window and shown modally.
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>

#include "ui/Forms.h"

enum TMsgDlgType : std::uint8_t { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };
enum TMsgDlgBtn { mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore, mbAll, mbNoToAll, mbYesToAll, mbHelp };
// Bit n shows button n.
using TMsgDlgButtons = std::uint16_t;
constexpr TMsgDlgButtons MsgDlgButtons(std::initializer_list<TMsgDlgBtn> buttons) {
  TMsgDlgButtons set = 0;
  for (TMsgDlgBtn b : buttons) set = TMsgDlgButtons(set | 1u << b);
  return set;
}

class TEDAClientMessageForm : public TForm {
 public:
  // Takes the system's message font.
  TEDAClientMessageForm();
  std::string ClassName() const override { return "TEDAClientMessageForm"; }
  bool IsMessageBox() const override { return true; }
  // The Help button: the help topic of the box's help context.
  void HelpButtonClick(TComponent* sender);

 protected:
  // Owned by the host's main window (none without a host client).
  void CreateParams(TCreateParams& params) override;
};

// The box, laid out and centred on the screen. A type above 4 shows no
// icon, as type 4 does; bits above 10 show nothing.
std::unique_ptr<TEDAClientMessageForm> CreateClientMessageDialog(const std::string& text, std::uint8_t dlgType,
                                                                 TMsgDlgButtons buttons);
// Shows the box at x, y (-1: not given; both not given: centred on the
// active monitor) and returns its modal result. "&" in text marks the next
// character.
std::int32_t ClientMessageDlgPosHelp(const std::string& text, const std::string& caption, std::uint8_t dlgType,
                                     TMsgDlgButtons buttons, std::int32_t helpCtx, std::int32_t x, std::int32_t y,
                                     const std::string& helpFile);
// The same, centred, showing every "&" of text as it is.
std::int32_t ClientMessageDlg(const std::string& text, const std::string& caption, std::uint8_t dlgType,
                              TMsgDlgButtons buttons);
// A question with Yes and No; true for Yes.
bool ConfirmYesNo(const std::string& caption, const std::string& text);
