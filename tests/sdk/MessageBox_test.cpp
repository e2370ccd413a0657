// The host message box: its layout in dialog units of the fixed 7 x 13
// font, worked out by hand here; its placement, buttons and answers.
#include <functional>
#include <stdexcept>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DialogDrivers.h"
#include "EDAClientMessageBox.h"
#include "FakeClient.h"
#include "Rt_Util.h"
#include "WinHelp.h"
#include "ui/FormView.h"

namespace {

// With W 7 and H 13: margins 14 and 13, spacing 18 and 16, buttons 88 x 23
// 7 apart.
constexpr int kMarginX = 14, kMarginY = 13, kSpaceX = 18, kSpaceY = 16, kButtonW = 88, kButtonH = 23, kGap = 7;

// One snapshot of where a box stood, taken while it is shown, since the function that shows it
// returns an answer and not the form.
struct Box {
  int left, top, width, height;
};

struct Bounds {
  std::string name;
  int left, top, width, height;
  // Equality takes in the name and all four numbers, so comparing two vectors of these checks the
  // set of controls, their order and their geometry in one step.
  friend bool operator==(const Bounds&, const Bounds&) = default;
};

// GoogleTest prints values with this operator when a comparison fails, for example "Message (14,
// 13, 35 x 13)" in place of raw bytes.
std::ostream& operator<<(std::ostream& out, const Bounds& b) {
  return out << b.name << " (" << b.left << ", " << b.top << ", " << b.width << " x " << b.height << ")";
}

// Reads the direct children of the form in their control order and does not go into nested ones.
// The layout tests rely on that order: the icon if there is one, the message, then the buttons
// from left to right.
std::vector<Bounds> bounds_of(TForm& form) {
  std::vector<Bounds> out;
  for (int i = 0; i < form.ControlCount(); ++i) {
    TControl* c = form.Controls(i);
    out.push_back({c->Name(), c->Left, c->Top, c->Width, c->Height});
  }
  return out;
}

TControl& message_of(TForm& box) {
  auto* m = dynamic_cast<TControl*>(box.FindComponent("Message"));
  // A missing label ends the test through an exception here, before a null pointer can be used by
  // the many callers that read the result at once.
  if (!m) throw std::logic_error("the box has no Message label");
  return *m;
}

// Takes a look at the box being shown, then answers it.
struct Peek : ModalDriver {
  std::function<void(TForm&)> look;
  std::string answer;  // a button; "" answers with Escape
  int Run(IModalForm& f) override {
    // The look comes before the answer, while the box is open and its result still unset. The cast
    // to a reference throws std::bad_cast if the driver gets another kind of form.
    if (look) look(dynamic_cast<TModalFormView&>(f).Form());
    std::string error;
    if (answer.empty()) return CancelWithEscape(f);
    // The error text goes into the failure message, so a box without the wanted button says why
    // the click was refused.
    EXPECT_TRUE(f.Click(answer, &error)) << error;
    return f.ModalResult();
  }
};

struct DriverScope {
  explicit DriverScope(ModalDriver* d) { platform_set_modal_driver(d); }
  ~DriverScope() { platform_set_modal_driver(nullptr); }
};

TEST(MessageBoxLayout, TextOnly) {
  // Custom type, no buttons: the width comes from the text alone.
  auto box = CreateClientMessageDialog("Hello", mtCustom, 0);
  const int width = 35 + 2 * kMarginX;                         // 63
  // The height of a button row and its spacing count even though there are no buttons: 13 + 23 +
  // 16 + 26 = 78.
  const int height = 13 + kButtonH + kSpaceY + 2 * kMarginY;   // 78
  EXPECT_EQ(box->ClientWidth(), width);
  EXPECT_EQ(box->ClientHeight(), height);
  // The box is centred by taking half its size from the middle of a 1024 x 768 screen, each half
  // rounded down: 63 / 2 gives 31 and 78 / 2 gives 39, so the corner is at 481, 345.
  EXPECT_EQ(box->Left, 512 - 31);
  EXPECT_EQ(box->Top, 384 - 39);
  EXPECT_EQ(bounds_of(*box), (std::vector<Bounds>{{"Message", kMarginX, kMarginY, 35, 13}}));
  auto* message = dynamic_cast<TLabel*>(box->FindComponent("Message"));
  ASSERT_NE(message, nullptr);
  EXPECT_TRUE(message->WordWrap);
  EXPECT_EQ(message->Caption, "Hello");
  EXPECT_EQ(box->BorderStyle, bsDialog);
  EXPECT_EQ(box->Font.Name, "Fixed") << "the system's message font";
}

TEST(MessageBoxLayout, IconAndTwoButtons) {
  // 50 characters: 350 pixels.
  auto box = CreateClientMessageDialog("File a.pld has been modified. Do you wish to save?", mtConfirmation,
                                       MsgDlgButtons({mbYes, mbNo}));
  const int block = 350 + 32 + kSpaceX;                        // 400
  const int row = 2 * kButtonW + kGap;                         // 183
  // The wider of the text block and the button row sets the width. Here the block of 400 beats the
  // row of 183, so the row is centred within 428 and starts at 122.
  const int width = block + 2 * kMarginX;                      // 428
  // The taller of icon and text counts for the height. The icon's 32 beats the single text line of
  // 13, and the same 32 places the button row at 61.
  const int height = 32 + kButtonH + kSpaceY + 2 * kMarginY;   // 97
  const int x = (width - row) / 2;                             // 122
  const int y = kMarginY + 32 + kSpaceY;                       // 61
  EXPECT_EQ(box->ClientWidth(), width);
  EXPECT_EQ(box->ClientHeight(), height);
  EXPECT_EQ(box->Left, 512 - 214);
  EXPECT_EQ(box->Top, 384 - 48);
  EXPECT_EQ(bounds_of(*box), (std::vector<Bounds>{{"Image", kMarginX, kMarginY, 32, 32},
                                                  {"Message", kMarginX + 32 + kSpaceX, kMarginY, 350, 13},
                                                  {"Yes", x, y, kButtonW, kButtonH},
                                                  {"No", x + kButtonW + kGap, y, kButtonW, kButtonH}}));
  auto* image = dynamic_cast<TImage*>(box->FindComponent("Image"));
  ASSERT_NE(image, nullptr);
  // The expected handle is the plain number cast to a pointer type, so this compares which icon
  // was picked and no picture is loaded.
  EXPECT_EQ(image->Icon, reinterpret_cast<HICON>(std::uintptr_t(32514)));
  auto* yes = dynamic_cast<TButton*>(box->FindComponent("Yes"));
  auto* no = dynamic_cast<TButton*>(box->FindComponent("No"));
  ASSERT_TRUE(yes && no);
  EXPECT_TRUE(yes->Default) << "no OK: Yes is the default";
  EXPECT_FALSE(yes->Cancel);
  EXPECT_TRUE(no->Cancel) << "no Cancel: No takes Escape";
  EXPECT_FALSE(no->Default);
}

TEST(MessageBoxLayout, ElevenButtons) {
  // The value has its lowest eleven bits set, one for each button, so each button there is
  // appears.
  auto box = CreateClientMessageDialog("x", mtWarning, 0x07FF);
  const int row = 11 * kButtonW + 10 * kGap;  // 1038
  const int width = row + 2 * kMarginX;       // 1066: wider than the screen
  EXPECT_EQ(box->ClientWidth(), width);
  EXPECT_EQ(box->ClientHeight(), 32 + kButtonH + kSpaceY + 2 * kMarginY);
  // The result is -21. The box is not pulled back onto the screen when it is wider than that; it
  // stays centred and runs over both edges.
  EXPECT_EQ(box->Left, 512 - 533);
  struct {
    const char* name;
    const char* caption;
    int result;
  } table[] = {{"Yes", "&Yes", 6},       {"No", "&No", 7},         {"OK", "OK", 1},
               {"Cancel", "Cancel", 2},   {"Abort", "&Abort", 3},   {"Retry", "&Retry", 4},
               {"Ignore", "&Ignore", 5},  {"All", "All", 8},        {"NoToAll", "NoToAll", 9},
               {"YesToAll", "YesToAll", 10}, {"Help", "&Help", 0}};
  // The table follows the order on screen, so x moves 95 to the right for each button. The last
  // starts at 14 + 10 * 95 = 964 and ends at 1052, which leaves the margin of 14 before 1066.
  int x = (width - row) / 2;  // 14
  for (auto& t : table) {
    auto* b = dynamic_cast<TButton*>(box->FindComponent(t.name));
    ASSERT_NE(b, nullptr) << t.name;
    EXPECT_EQ(b->Caption, t.caption);
    EXPECT_EQ(b->ModalResult, t.result) << t.name;
    EXPECT_EQ(b->Left, x) << t.name;
    EXPECT_EQ(b->Top, kMarginY + 32 + kSpaceY) << t.name;
    // With all buttons present, OK alone is the default and Cancel alone takes Escape. Yes and No
    // take over these roles when OK or Cancel is missing, as the test with two buttons shows.
    EXPECT_EQ(b->Default, std::string(t.name) == "OK") << t.name;
    EXPECT_EQ(b->Cancel, std::string(t.name) == "Cancel") << t.name;
    x += kButtonW + kGap;
  }
  auto* image = dynamic_cast<TImage*>(box->FindComponent("Image"));
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->Icon, reinterpret_cast<HICON>(std::uintptr_t(32515)));
}

TEST(MessageBoxLayout, IconsRolesAndTextShapes) {
  // The place in this list is the dialog type, from 0 to 3. Types from 4 up have no icon, and
  // their text moves left to the margin, as the loop further down checks.
  const int icons[] = {32515, 32513, 32516, 32514};
  for (std::uint8_t type = 0; type < 4; ++type) {
    auto box = CreateClientMessageDialog("t", type, MsgDlgButtons({mbOK}));
    auto* image = dynamic_cast<TImage*>(box->FindComponent("Image"));
    ASSERT_NE(image, nullptr) << int(type);
    EXPECT_EQ(image->Icon, reinterpret_cast<HICON>(std::uintptr_t(icons[type])));
  }
  for (std::uint8_t type : {4, 5, 255}) {
    auto box = CreateClientMessageDialog("t", type, 0);
    EXPECT_EQ(box->FindComponent("Image"), nullptr) << int(type);
    EXPECT_EQ(message_of(*box).Left, kMarginX) << int(type);
  }
  // OK and Cancel in that order, OK the default, Cancel the cancel button;
  // Retry is the default only without OK and Yes; bits above 10 show nothing.
  auto okCancel = CreateClientMessageDialog("t", mtCustom, MsgDlgButtons({mbCancel, mbOK}) | 0xF800);
  // The message label counts as a control and comes first, so the two buttons are numbers 1 and 2.
  ASSERT_EQ(okCancel->ControlCount(), 3);
  EXPECT_EQ(okCancel->Controls(1)->Name(), "OK");
  EXPECT_EQ(okCancel->Controls(2)->Name(), "Cancel");
  EXPECT_TRUE(dynamic_cast<TButton*>(okCancel->Controls(1))->Default);
  EXPECT_TRUE(dynamic_cast<TButton*>(okCancel->Controls(2))->Cancel);
  auto retry = CreateClientMessageDialog("t", mtCustom, MsgDlgButtons({mbRetry, mbIgnore}));
  EXPECT_TRUE(dynamic_cast<TButton*>(retry->FindComponent("Retry"))->Default);
  EXPECT_FALSE(dynamic_cast<TButton*>(retry->FindComponent("Ignore"))->Cancel) << "OK, the cancel role, is absent";

  // A text longer than half the screen wraps; tabs expand.
  std::string words;
  for (int i = 0; i < 20; ++i) words += "word ";  // 100 characters: 70 fit
  auto wrapped = CreateClientMessageDialog(words, mtCustom, 0);
  // Fourteen words fill the first line and the other six the second, so the height is two lines of
  // 13. Fourteen words with their blanks are 70 characters, and the blank at the end of the line
  // is not measured, hence 69 below.
  EXPECT_EQ(message_of(*wrapped).Height, 26);
  EXPECT_EQ(message_of(*wrapped).Width, 69 * 7);  // 14 words
  auto tabbed = CreateClientMessageDialog("a\tb", mtCustom, 0);
  // The tab moves on to column 8, so the "b" is the ninth character and the width is 9 * 7 = 63.
  EXPECT_EQ(message_of(*tabbed).Width, 9 * 7);
}

TEST(MessageBox, AnAmpersandIsShownByClientMessageDlgOnly) {
  Peek peek;
  DriverScope scope(&peek);
  std::string caption;
  int width = 0;
  peek.look = [&](TForm& f) {
    caption = message_of(f).Caption;
    width = message_of(f).Width;
  };
  // This call doubles the ampersand before it makes the label, so the text on screen is the one
  // passed in. The measured width counts the 11 visible characters, not the 12 of the caption.
  ClientMessageDlg("Save & exit", "Quit", mtCustom, MsgDlgButtons({mbOK}));
  EXPECT_EQ(caption, "Save && exit");
  EXPECT_EQ(DisplayText(caption), "Save & exit");
  EXPECT_EQ(width, 11 * 7);
  // This call passes the text on as it is, so the single ampersand marks an access key and
  // vanishes from view. That leaves 10 characters, or 70 pixels.
  ClientMessageDlgPosHelp("Save & exit", "Quit", mtCustom, MsgDlgButtons({mbOK}), -1, -1, -1, "");
  EXPECT_EQ(caption, "Save & exit");
  EXPECT_EQ(DisplayText(caption), "Save  exit") << "the blank after it is underlined instead";
  EXPECT_EQ(width, 10 * 7);
}

TEST(MessageBox, PlacedWhereAskedElseOnTheActiveMonitor) {
  // Two lines, no icon, no buttons: 63 x 91, so centring on the screen
  // (512 - 31, 384 - 45) and on the monitor ((1024 - 63) / 2, (768 - 91) / 2)
  // differ by a pixel.
  Peek peek;
  DriverScope scope(&peek);
  Box seen{};
  peek.look = [&](TForm& f) { seen = {f.Left, f.Top, f.Width, f.Height}; };
  auto place = [&](int x, int y) {
    // A coordinate of -1 means that no place was asked for. The returned pair is what the driver
    // saw, so the position must be settled before the driver runs.
    ClientMessageDlgPosHelp("Hello\nworld", "Where", mtCustom, 0, 0, x, y, "");
    return std::pair(seen.left, seen.top);
  };
  // With neither coordinate given the box is centred on the monitor: 961 / 2 is 480 and 677 / 2 is
  // 338. Giving either one skips this step, and the other keeps its screen-centred value of 481 or
  // 339.
  EXPECT_EQ(place(-1, -1), std::pair(480, 338));
  EXPECT_EQ(place(100, -1), std::pair(100, 339)) << "Y keeps the screen-centred value";
  EXPECT_EQ(place(-1, 50), std::pair(481, 50));
  // Zero is a real position, so the test for a missing coordinate has to be for -1 and not for
  // zero or below.
  EXPECT_EQ(place(0, 0), std::pair(0, 0));
  EXPECT_EQ(seen.width, 63);
  EXPECT_EQ(seen.height, 91);
  // Kept so that the active window can be put back after the last check, since the setting is
  // shared by the whole program.
  HWND active = GetActiveWindow();
  platform_set_active_window(nullptr);
  EXPECT_EQ(place(-1, -1), std::pair(481, 339)) << "no monitor: stays centred on the screen";
  platform_set_active_window(active);
}

TEST(MessageBox, CaptionOwnerAndHelp) {
  FakeClient client;
  FakeHostScope host(&client);
  Peek peek;
  DriverScope scope(&peek);
  std::string caption;
  HWND owner = nullptr;
  int closedByHelp = -1;
  peek.look = [&](TForm& f) {
    caption = f.Caption;
    owner = f.Params().WndParent;
    EXPECT_FALSE(f.Params().ExStyle & WS_EX_CONTEXTHELP);
    // Help shows the box's topic and leaves it open.
    platform_reset_help_requests();
    // The click is made inside the look, before the driver presses OK. A result still at 0 shows
    // that Help leaves the box open; the driver could not otherwise go on to answer it.
    dynamic_cast<TButton*>(f.FindComponent("Help"))->Click();
    closedByHelp = f.ModalResult;
  };
  peek.answer = "OK";
  // Set to a value unlike the host's main window, so the checks can tell the two apart: the box is
  // owned by the main window, while the help request carries the application's handle.
  Application().Handle = reinterpret_cast<HWND>(0x99);
  EXPECT_EQ(ClientMessageDlgPosHelp("t", "Topic", mtInformation, MsgDlgButtons({mbOK, mbHelp}), 77, -1, -1,
                                    "/h/Box.hlp"),
            mrOk);
  EXPECT_EQ(caption, "Topic");
  EXPECT_EQ(owner, reinterpret_cast<HWND>(0x1234)) << "the host's main window";
  EXPECT_EQ(closedByHelp, 0);
  auto help = platform_help_requests();
  ASSERT_EQ(help.size(), 1u);
  EXPECT_EQ(help[0].window, reinterpret_cast<HWND>(0x99));
  EXPECT_EQ(help[0].file, "/h/Box.hlp");
  EXPECT_EQ(help[0].command, HELP_CONTEXT);
  EXPECT_EQ(help[0].data, 77u);

  // ClientMessageDlg gives no help file: Help shows nothing.
  ClientMessageDlg("t", "Topic", mtInformation, MsgDlgButtons({mbOK, mbHelp}));
  EXPECT_TRUE(platform_help_requests().empty());
  Application().Handle = nullptr;
}

TEST(MessageBox, NoOwnerWithoutAClientAndTheApplicationTitleBeforeTheCaption) {
  // No host is set up in this test, so there is no main window to own the box and the owner stays
  // null.
  auto box = CreateClientMessageDialog("t", mtCustom, 0);
  EXPECT_EQ(box->Params().WndParent, nullptr);
  Application().Title = "Forge";
  // The box is made but not shown, so the caption read here is the one it gets on creation, before
  // a caller puts its own in place.
  EXPECT_EQ(CreateClientMessageDialog("t", mtCustom, 0)->Caption, "Forge");
  Application().Title.clear();
}

TEST(ConfirmYesNo, TrueOnlyForYes) {
  const char* caption = "File Modified";
  const char* text = "File a.pld has been modified. Do you wish to save?";
  EXPECT_FALSE(ConfirmYesNo(caption, text)) << "no driver: Escape presses No";

  std::ostringstream err;
  ScriptedDriver script(nullptr, err);
  std::string error;
  // An answer is written as caption, equals sign, button. The driver uses it for a box with that
  // caption; a box with another caption is answered with Escape, which here means No.
  ASSERT_TRUE(script.AddAnswer("File Modified=No", &error));
  {
    DriverScope scope(&script);
    EXPECT_FALSE(ConfirmYesNo(caption, text));
  }
  ScriptedDriver yes(nullptr, err);
  ASSERT_TRUE(yes.AddAnswer("File Modified=Yes", &error));
  {
    DriverScope scope(&yes);
    EXPECT_TRUE(ConfirmYesNo(caption, text));
    EXPECT_FALSE(ConfirmYesNo("Other", text)) << "another caption: Escape";
  }
  // Neither the matched boxes nor the unmatched one made the drivers write to the error stream.
  EXPECT_EQ(err.str(), "");

  Peek peek;
  DriverScope scope(&peek);
  std::vector<std::string> seen;
  peek.look = [&](TForm& f) {
    seen = {f.Caption, message_of(f).Caption};
    EXPECT_TRUE(f.IsMessageBox());
    EXPECT_NE(f.FindComponent("Image"), nullptr);
  };
  EXPECT_FALSE(ConfirmYesNo(caption, "A & B?"));
  // The text goes through the same doubling of ampersands as in ClientMessageDlg, so a file name
  // that holds one is shown whole.
  EXPECT_EQ(seen, (std::vector<std::string>{caption, "A && B?"}));
}

TEST(ShowError, AnErrorBoxWithOneOkButton) {
  Peek peek;
  DriverScope scope(&peek);
  std::vector<std::string> buttons;
  std::string caption, text;
  HICON icon = nullptr;
  peek.look = [&](TForm& f) {
    caption = f.Caption;
    text = message_of(f).Caption;
    icon = dynamic_cast<TImage*>(f.FindComponent("Image"))->Icon;
    // All children are looked through and the buttons kept, so the final comparison proves that OK
    // is there and that no other button is.
    for (int i = 0; i < f.ControlCount(); ++i)
      if (auto* b = dynamic_cast<TButton*>(f.Controls(i))) buttons.push_back(b->Name());
    // The cancel role goes to Cancel, failing that to No, and failing that to OK. With OK alone,
    // one button therefore takes both Enter and Escape.
    EXPECT_TRUE(dynamic_cast<TButton*>(f.FindComponent("OK"))->Cancel) << "Escape presses OK";
  };
  ShowError("Netsmith.dll not found.");
  EXPECT_EQ(caption, "Tarnwell Error");
  EXPECT_EQ(text, "Netsmith.dll not found.");
  EXPECT_EQ(icon, reinterpret_cast<HICON>(std::uintptr_t(32513)));
  EXPECT_EQ(buttons, std::vector<std::string>{"OK"});
}

TEST(MessageBox, FreedWhenShowingRaises) {
  struct Throws : ModalDriver {
    int Run(IModalForm&) override { throw std::runtime_error("driver gone"); }
  } driver;
  DriverScope scope(&driver);
  // The exception must reach the caller unchanged, and the active form must be gone by then, or
  // later code would find a box that no longer exists.
  EXPECT_THROW(ClientMessageDlg("t", "c", mtError, MsgDlgButtons({mbOK})), std::runtime_error);
  EXPECT_EQ(Application().ActiveForm(), nullptr);
}

TEST(MessageBox, TheTerminalShowsItsTextAndButtons) {
  std::istringstream in("no\n");
  std::ostringstream out;
  TerminalDriver terminal(in, out);
  DriverScope scope(&terminal);
  // The typed "no" matches the button "No" without case. The label holds a doubled ampersand, yet
  // the terminal prints the single one that a user would see on screen.
  EXPECT_FALSE(ConfirmYesNo("File Modified", "Save & exit?"));
  // The whole output is compared, prompt included. The typed answer is missing from it because it
  // comes from the input stream and is not echoed.
  EXPECT_EQ(out.str(), "== File Modified ==\nSave & exit?\n[Yes] [No]\nanswer> ");
}

}  // namespace
