/*
 * Builds and runs message boxes from a text, a dialog type and a set of buttons. ClientMessageDlg
 * and its two short forms end in ClientMessageDlgPosHelp, which has CreateClientMessageDialog lay
 * out the box, then sets help, position and caption and shows it modally. The layout measures the
 * text first, since the size of the box, the place of the message and the button row all follow
 * from it. The result is the modal result of the box, and the box is destroyed on return.
 */
#include "EDAClientMessageBox.h"

#include <algorithm>
#include <iterator>

#include "Metrics.h"
#include "RT_ClientServerInterface.h"
#include "Rt_Util.h"
#include "Rt_forms.h"
#include "ui/StdCtrls.h"

namespace {

constexpr int kButtonCount = 11;
constexpr int kIconSize = 32;

struct ButtonKind {
  const char* name;
  const char* caption;
  int modalResult;
};
// Indexed by TMsgDlgBtn value, so the rows must keep the order of that enumeration. Help has
// mrNone, which leaves the box open when it is pressed.
constexpr ButtonKind kButtons[kButtonCount] = {
    {"Yes", "&Yes", mrYes},       {"No", "&No", mrNo},         {"OK", "OK", mrOk},
    {"Cancel", "Cancel", mrCancel}, {"Abort", "&Abort", mrAbort}, {"Retry", "&Retry", mrRetry},
    {"Ignore", "&Ignore", mrIgnore}, {"All", "All", mrAll},     {"NoToAll", "NoToAll", mrNoToAll},
    {"YesToAll", "YesToAll", mrYesToAll}, {"Help", "&Help", mrNone},
};

// System icons by dialog type; the custom type has none.
constexpr int kIcons[] = {IDI_EXCLAMATION, IDI_HAND, IDI_ASTERISK, IDI_QUESTION};

// The shift binds tighter than the &, so this tests bit b of the set.
bool has(TMsgDlgButtons set, TMsgDlgBtn b) { return set >> b & 1u; }

// The last choice is returned without a test. If it is not in the set either, no button becomes
// the default; cancel_button works the same way. With OK alone, both functions give OK, so Enter
// and Escape press the same button.
TMsgDlgBtn default_button(TMsgDlgButtons set) { return has(set, mbOK) ? mbOK : has(set, mbYes) ? mbYes : mbRetry; }
TMsgDlgBtn cancel_button(TMsgDlgButtons set) {
  return has(set, mbCancel) ? mbCancel : has(set, mbNo) ? mbNo : mbOK;
}

// Dialog units of the box's font in pixels.
struct Units {
  int horzMargin, vertMargin, horzSpacing, vertSpacing, buttonWidth, buttonHeight, buttonSpacing;
};

// A horizontal unit is a quarter of the average letter width, a vertical one an eighth of the
// letter height. With letters 6 wide and 13 high, a button is 50 * 6 / 4 = 75 wide and 14 * 13 / 8
// = 23 high after rounding.
Units dialog_units() {
  static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  SIZE extent{};
  GetTextExtentPointA(nullptr, letters, 52, &extent);
  int w = extent.cx / 52, h = extent.cy;
  return Units{MulDiv(8, w, 4),  MulDiv(8, h, 8),  MulDiv(10, w, 4), MulDiv(10, h, 8),
               MulDiv(50, w, 4), MulDiv(14, h, 8), MulDiv(4, w, 4)};
}

}  // namespace

TEDAClientMessageForm::TEDAClientMessageForm() {
  NONCLIENTMETRICSA metrics{};
  // The call needs the structure's size filled in beforehand. If it fails, the form keeps the font
  // it has.
  metrics.cbSize = sizeof metrics;
  if (SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0))
    Font.SetHandle(CreateFontIndirectA(&metrics.lfMessageFont));
}

void TEDAClientMessageForm::CreateParams(TCreateParams& params) {
  // The base class goes first, so the parent set below is the one that stands.
  TForm::CreateParams(params);
  params.WndParent = ClientMainWindowHandle();
}

void TEDAClientMessageForm::HelpButtonClick(TComponent*) { Application().HelpContext(HelpContext); }

std::unique_ptr<TEDAClientMessageForm> CreateClientMessageDialog(const std::string& text, std::uint8_t dlgType,
                                                                 TMsgDlgButtons buttons) {
  auto box = std::make_unique<TEDAClientMessageForm>();
  box->BorderStyle = bsDialog;
  Units u = dialog_units();

  RECT text_rect{0, 0, GetSystemMetrics(SM_CXSCREEN) / 2, 0};
  // Only measures: the rectangle goes in with half the screen as its wrapping width and comes back
  // with the size the text needs.
  DrawTextA(nullptr, text.c_str(), int(text.size()), &text_rect, DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS);
  // Also guards the index into kIcons below: a type past its end gets no icon, and the text starts
  // at the margin.
  bool icon = dlgType < std::size(kIcons);
  int block_width = text_rect.right, block_height = text_rect.bottom;
  if (icon) {
    block_width += kIconSize + u.horzSpacing;
    block_height = std::max(block_height, kIconSize);
  }
  int count = 0;
  for (int b = 0; b < kButtonCount; ++b) count += has(buttons, TMsgDlgBtn(b));
  // Three buttons 75 wide with gaps of 6 take 3 * 75 + 2 * 6 = 237. An empty set is handled apart,
  // as it would otherwise give a negative width.
  int row_width = count ? count * u.buttonWidth + (count - 1) * u.buttonSpacing : 0;

  box->SetClientWidth(std::max(block_width, row_width) + 2 * u.horzMargin);
  box->SetClientHeight(block_height + u.buttonHeight + u.vertSpacing + 2 * u.vertMargin);
  // Centring reads Width and Height, so the client size has to be set before this.
  box->Left = GetSystemMetrics(SM_CXSCREEN) / 2 - box->Width / 2;
  box->Top = GetSystemMetrics(SM_CYSCREEN) / 2 - box->Height / 2;
  box->Caption = Application().Title;

  int text_left = u.horzMargin;
  if (icon) {
    auto& image = CreateControl<TImage>(*box, box.get(), "Image");
    image.SetBounds(u.horzMargin, u.vertMargin, kIconSize, kIconSize);
    image.Icon = LoadIconA(nullptr, MAKEINTRESOURCEA(kIcons[dlgType]));
    text_left += kIconSize + u.horzSpacing;
  }
  auto& message = CreateControl<TLabel>(*box, box.get(), "Message");
  message.WordWrap = true;
  message.Caption = text;
  message.SetBounds(text_left, u.vertMargin, text_rect.right, text_rect.bottom);

  TMsgDlgBtn default_role = default_button(buttons), cancel_role = cancel_button(buttons);
  int x = (box->ClientWidth() - row_width) / 2;
  for (int b = 0; b < kButtonCount; ++b) {
    if (!has(buttons, TMsgDlgBtn(b))) continue;
    auto& button = CreateControl<TButton>(*box, box.get(), kButtons[b].name);
    button.Caption = kButtons[b].caption;
    button.ModalResult = kButtons[b].modalResult;
    button.Default = b == default_role;
    button.Cancel = b == cancel_role;
    button.SetBounds(x, u.vertMargin + block_height + u.vertSpacing, u.buttonWidth, u.buttonHeight);
    // The handler holds a plain pointer to the box and does not keep it alive. HelpContext is read
    // at the click, so a value set after the box is built still counts.
    if (b == mbHelp) button.OnClick = [form = box.get()](TComponent* sender) { form->HelpButtonClick(sender); };
    x += u.buttonWidth + u.buttonSpacing;
  }
  return box;
}

std::int32_t ClientMessageDlgPosHelp(const std::string& text, const std::string& caption, std::uint8_t dlgType,
                                     TMsgDlgButtons buttons, std::int32_t helpCtx, std::int32_t x, std::int32_t y,
                                     const std::string& helpFile) {
  std::unique_ptr<TEDAClientMessageForm> box = CreateClientMessageDialog(text, dlgType, buttons);
  box->HelpContext = helpCtx;
  box->HelpFile = helpFile;
  // A negative coordinate means not given. With x = 100 and y = -1 the box moves to 100 and keeps
  // its centred top; with both negative it is centred on the active monitor instead.
  if (x >= 0) box->Left = x;
  if (y >= 0) box->Top = y;
  if (x < 0 && y < 0) CenterOnActiveMonitor(*box);
  // Replaces the application title that CreateClientMessageDialog put there.
  box->Caption = caption;
  return box->ShowModal();
}

std::int32_t ClientMessageDlg(const std::string& text, const std::string& caption, std::uint8_t dlgType,
                              TMsgDlgButtons buttons) {
  std::string shown;
  // Doubles each "&" so that it is shown rather than marking the next character: "R&D" is passed
  // on as "R&&D". ClientMessageDlgPosHelp does not do this, so its direct callers must double it
  // themselves.
  for (char c : text) {
    shown += c;
    if (c == '&') shown += '&';
  }
  return ClientMessageDlgPosHelp(shown, caption, dlgType, buttons, -1, -1, -1, "");
}

bool ConfirmYesNo(const std::string& caption, const std::string& text) {
  // Any result other than mrYes counts as a refusal, so closing the box without an answer does
  // too.
  return ClientMessageDlg(text, caption, mtConfirmation, MsgDlgButtons({mbYes, mbNo})) == mrYes;
}

void ShowError(const std::string& text) {
  ClientMessageDlg(text, "Tarnwell Error", mtError, MsgDlgButtons({mbOK}));
}
