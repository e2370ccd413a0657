// The dialog bases: help topics from ID files, F1 and the caption-bar help
// recorded through WinHelpA, the theme set-up, styling, placement and
// showing.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "FakeClient.h"
#include "MessageBox.h"
#include "Rt_Util.h"
#include "Rt_forms.h"
#include "WinHelp.h"
#include "XPEdits2.h"
#include "ui/StdCtrls.h"

namespace {

// This program is the module the client layer is linked into: its help
// files are Help/test_sdk.hlp and Help/test_sdkwth.hlp.
const std::string kModule = "test_sdk";

std::string help_text(const WinHelpRecord& r) {
  return r.file + " " + platform_help_command_name(r.command) + " " + std::to_string(r.data);
}

std::vector<std::string> help_requests() {
  std::vector<std::string> out;
  for (const WinHelpRecord& r : platform_help_requests()) out.push_back(help_text(r));
  return out;
}

class Help : public ::testing::Test {
 protected:
  void SetUp() override {
    platform_reset_help_requests();
    platform_set_cursor_pos(300, 200);
  }
  void TearDown() override {
    platform_set_cursor_pos(0, 0);
    EXPECT_EQ(client_.refs, 1u) << "client references left";
    EXPECT_EQ(client_.status.refs, 1u) << "status references left";
  }
  std::string InHelp(const std::string& file) const { return host_.Folder() + "Help/" + file; }
  void Ids(const std::string& file, const std::string& text) const { host_.Write("Help/" + file, text); }

  FakeClient client_;
  FakeHostScope host_{&client_};
};

TEST_F(Help, FilesLieInTheHostsHelpFolderNamedAfterTheModule) {
  EXPECT_EQ(TFormWithHelp::FormHelpFile(), InHelp(kModule + ".hlp"));
  EXPECT_EQ(TFormWithHelp::ControlHelpFile(), InHelp(kModule + "wth.hlp"));
  EXPECT_EQ(TFormWithHelp::MasterHelpFile(), InHelp("krvmaster.hlp"));
}

TEST_F(Help, TopicsFromTheIdFileWithRedirects) {
  client_.redirect_modules = {{"PCB:Rules", "/elsewhere/System/Ardeth.dll"},
                              {"PCB:Up", "../../etc/Sneaky.dll"},
                              {"PCB:Gone", "Missing.dll"},
                              {"PCB:Twice", "Ardeth.dll"}};
  host_.Write("Help/Ardeth.hlp", "");
  Ids("Ardeth.id", "PCB_Rules=555\r\nPCB_Twice=x,More\r\n");
  host_.Write("Help/Sneaky.hlp", "");
  Ids("Sneaky.id", "PCB_Up=9\n");
  struct Case {
    const char* line;
    int topic;
    const char* file;  // beneath Help/; "" = the form file
  } cases[] = {
      {"Dlg_Main=120", 120, ""},
      {"Dlg_Main=x,PCB:Rules", 555, "Ardeth.hlp"},  // the module the host names, key PCB_Rules
      {"Dlg_Main=abc", 0, ""},
      {"Dlg_Main=", 0, ""},
      {"dlg_main=7", 7, ""},                       // keys compare without case
      {"Dlg_Main=x,PCB:Up", 9, "Sneaky.hlp"},      // only the module's file name counts
      {"Dlg_Main=x,PCB:Gone", 0, "Missing.hlp"},   // no such help file
      {"Dlg_Main=x,PCB:Unknown", 0, ""},           // the host names no module
      {"Dlg_Main=x,PCB:Twice", 0, "Ardeth.hlp"},   // a redirect is not followed twice
      {"Dlg_Other=5", 0, ""},
      {"Dlg_Main 120", 0, ""},                     // no "=": skipped
  };
  for (const Case& c : cases) {
    Ids(kModule + ".id", std::string("Dlg_A=1\n") + c.line + "\nDlg_Z=2\n");
    TServerDialog dialog;  // a form reads its ID file once
    dialog.SetName("Main");
    std::string file;
    EXPECT_EQ(dialog.GetHelpTopic(dialog, "", file), c.topic) << c.line;
    std::string expected = *c.file ? InHelp(c.file) : TFormWithHelp::FormHelpFile();
    if (c.topic || *c.file) {
      EXPECT_EQ(file, expected) << c.line;
    }
  }
}

TEST_F(Help, KeysFilesAndMapsByKindOfControl) {
  Ids(kModule + ".id", "Dlg_Frame1=11\nDlg_Same=1\nDlg_Same=2\n");
  Ids(kModule + "wth.id", "Dlg_Panel1=21\nDlg_Box_Panel1=22\n");
  TServerDialog dialog;
  auto& frame = CreateControl<TFrame>(dialog, &dialog, "Frame1");
  auto& panel = CreateControl<TPanel>(dialog, &dialog, "Panel1");
  auto& same = CreateControl<TFrame>(dialog, &dialog, "Same");
  std::string file;
  EXPECT_EQ(dialog.GetHelpTopic(frame, "", file), 11);
  EXPECT_EQ(file, TFormWithHelp::FormHelpFile());
  EXPECT_EQ(dialog.GetHelpTopic(panel, "", file), 21);
  EXPECT_EQ(file, TFormWithHelp::ControlHelpFile());
  EXPECT_EQ(dialog.GetHelpTopic(panel, "Box", file), 22) << "Dlg_ + prefix + _ + name";
  EXPECT_EQ(dialog.GetHelpTopic(same, "", file), 1) << "the first of two equal keys";
}

TEST_F(Help, OddIdFilesGiveNoTopic) {
  std::filesystem::create_directories(host_.Folder() + "Help/" + kModule + ".id");  // not a file
  {
    TServerDialog dialog;
    dialog.SetName("Main");
    std::string file;
    EXPECT_EQ(dialog.GetHelpTopic(dialog, "", file), 0);
  }
  std::filesystem::remove(host_.Folder() + "Help/" + kModule + ".id");
  // A line of a megabyte, a line without an end, a value with only a comma.
  Ids(kModule + ".id", "Dlg_" + std::string(1 << 20, 'k') + "=1\nDlg_Comma=,\nDlg_Main=42");
  TServerDialog dialog;
  dialog.SetName("Main");
  auto& comma = CreateControl<TFrame>(dialog, &dialog, "Comma");
  std::string file;
  EXPECT_EQ(dialog.GetHelpTopic(dialog, "", file), 42);
  EXPECT_EQ(dialog.GetHelpTopic(comma, "", file), 0) << "an empty redirect the host does not know";
  EXPECT_EQ(client_.asked_redirects, std::vector<std::string>{""});
}

TEST_F(Help, FindHelpChildSearchesOnlyTheFirstContainerOfEachLevel) {
  Ids(kModule + ".id", "Dlg_Later=30\nDlg_Inner=31\n");
  TServerDialog dialog;
  CreateControl<TPanel>(dialog, &dialog, "NotAContainer");
  auto& first = CreateControl<TFrame>(dialog, &dialog, "First");
  CreateControl<TFrame>(dialog, &dialog, "Later");
  EXPECT_EQ(dialog.FindHelpChild(&dialog), nullptr) << "a later container is not searched";
  auto& inner = CreateControl<TFrame>(dialog, &first, "Inner");
  EXPECT_EQ(dialog.FindHelpChild(&dialog), &inner);
  EXPECT_EQ(dialog.FindHelpChild(nullptr), nullptr);
}

TEST_F(Help, F1ShowsTheTopicOfTheNearestContainer) {
  Ids(kModule + ".id", "Dlg_Main=100\nDlg_Options=101\n");
  Ids(kModule + "wth.id", "Dlg_PageOne=200\n");
  TServerDialog dialog;
  dialog.SetName("Main");
  auto& frame = CreateControl<TFrame>(dialog, &dialog, "Options");
  auto& inFrame = CreateControl<TTeCheckBox>(dialog, &frame, "Secure");
  auto& tabs = CreateControl<TTeTabControl>(dialog, &dialog, "Tabs");
  CreateControl<TTeTabSheet>(dialog, &tabs, "PageOne");
  auto& onDialog = CreateControl<TButton>(dialog, &dialog, "OK");

  dialog.PressKey(&inFrame, VK_F1);
  dialog.PressKey(&tabs, VK_F1);  // a themed tab control gives its active page
  tabs.SetActivePage(nullptr);
  dialog.PressKey(&tabs, VK_F1);  // no page: the dialog
  dialog.PressKey(&onDialog, VK_F1);
  const std::string form = TFormWithHelp::FormHelpFile() + " HELP_CONTEXT ";
  // The dialog's own F1 goes to its first container child, the frame.
  EXPECT_EQ(help_requests(), (std::vector<std::string>{form + "101", TFormWithHelp::ControlHelpFile() +
                                                                          " HELP_CONTEXT 200",
                                                        form + "100", form + "101"}));
  for (const WinHelpRecord& r : platform_help_requests()) EXPECT_EQ(r.window, client_.help_owner);
  EXPECT_EQ(client_.status.shown, 0) << "F1 does not also start the pop-up help";
}

TEST_F(Help, F1FallsBackToTheDialogsTopicThenToTheMasterFile) {
  Ids(kModule + ".id", "Dlg_Main=100\nDlg_Later=30\n");
  TServerDialog dialog;
  dialog.SetName("Main");
  auto& first = CreateControl<TFrame>(dialog, &dialog, "First");
  CreateControl<TFrame>(dialog, &dialog, "Later");
  auto& box = CreateControl<TCheckBox>(dialog, &first, "Box");
  dialog.PressKey(&box, VK_F1);
  EXPECT_EQ(help_requests(), (std::vector<std::string>{TFormWithHelp::FormHelpFile() + " HELP_CONTEXT 100"}))
      << "the first container has no topic: the dialog's, not the later one's";

  platform_reset_help_requests();
  Ids(kModule + ".id", "");
  TServerDialog bare;
  auto& lone = CreateControl<TButton>(bare, &bare, "Lone");
  bare.PressKey(&lone, VK_F1);
  const std::string master = TFormWithHelp::MasterHelpFile();
  EXPECT_EQ(help_requests(), (std::vector<std::string>{master + " HELP_SETPOPUP_POS " +
                                                           std::to_string(200 << 16 | 300),
                                                       master + " HELP_CONTEXTPOPUP 1"}));
  for (const WinHelpRecord& r : platform_help_requests()) EXPECT_EQ(r.window, bare.Handle());
  EXPECT_EQ(client_.status.shown, 0) << "F1 does not also start the pop-up help";

  // Afterwards a caption-bar request is served again.
  bare.ContextHelp(&lone, POINT{1, 2});
  EXPECT_EQ(client_.status.shown, 1);
}

TEST_F(Help, CaptionBarHelpLooksUpTheControlUnderItsContainer) {
  Ids(kModule + "wth.id",
      "Dlg_Main_Direct=33\nDlg_ServerDialog_ByClass=44\nDlg_Main_Group=55\nDlg_Options_InFrame=66\n");
  TServerDialog dialog;
  dialog.SetName("Main");
  auto& direct = CreateControl<TButton>(dialog, &dialog, "Direct");
  auto& byClass = CreateControl<TButton>(dialog, &dialog, "ByClass");
  auto& group = CreateControl<TTeGroupBox>(dialog, &dialog, "Group");
  auto& inGroup = CreateControl<TEdit>(dialog, &group, "InGroup");
  auto& frame = CreateControl<TFrame>(dialog, &dialog, "Options");
  auto& inFrame = CreateControl<TEdit>(dialog, &frame, "InFrame");
  auto& nothing = CreateControl<TButton>(dialog, &dialog, "Nothing");

  const POINT at{640, 480};
  for (TControl* c : std::vector<TControl*>{&direct, &byClass, &inGroup, &inFrame, &nothing, nullptr})
    dialog.ContextHelp(c, at);
  const std::string file = TFormWithHelp::ControlHelpFile();
  const std::string pos = file + " HELP_SETPOPUP_POS " + std::to_string(480 << 16 | 640);
  const std::string popup = file + " HELP_CONTEXTPOPUP ";
  EXPECT_EQ(help_requests(), (std::vector<std::string>{pos, popup + "33", pos, popup + "44", pos, popup + "55", pos,
                                                       popup + "66", pos, popup + "0"}));
  EXPECT_EQ(client_.status.shown, 6) << "the status line is cleared for every request, also without a control";
  EXPECT_EQ(client_.status_mode, -1);
  EXPECT_EQ(client_.status_text, "");
}

TEST_F(Help, HelpCanBeSwitchedOff) {
  Ids(kModule + ".id", "Dlg_Main=100\n");
  TServerDialog dialog;
  dialog.SetName("Main");
  dialog.HelpEnabled = false;
  dialog.PressKey(nullptr, VK_F1);
  dialog.ContextHelp(&dialog, POINT{});
  EXPECT_TRUE(platform_help_requests().empty());
}

TEST(HelpWithoutClient, ShowsNothing) {
  FakeHostScope host(nullptr);
  host.Write("Help/" + kModule + ".id", "Dlg_Main=100\n");
  platform_reset_help_requests();
  TServerDialog dialog;
  dialog.SetName("Main");
  dialog.PressKey(nullptr, VK_F1);
  dialog.ContextHelp(&dialog, POINT{});
  EXPECT_TRUE(platform_help_requests().empty());
}

// A dialog of the kind the plug-ins derive: its controls are its form
// resource, built while it loads.
struct Dialog : TServerDialog {
  explicit Dialog(TFormBorderStyle border = bsSizeable, bool ownThemeForm = false) {
    BorderStyle = border;
    SetClientWidth(265);
    SetClientHeight(155);
    Caption = "EDIF Netlist Properties";
    if (ownThemeForm) {
      own = &CreateComponent<TTeThemeForm>(*this, "Theme");
      own->CanResize = true;
    }
    auto& loose = CreateComponent<TTeCheckBox>(*this, "Loose");
    heightWhileLoading = loose.Height;
  }
  int ThemeBorderIcons() override { return icons; }
  int icons = 17;
  int heightWhileLoading = -1;
  TTeThemeForm* own = nullptr;
};

TEST(ServerDialog, ThemeSetUp) {
  auto dialog = CreateServerDialog<Dialog>();
  TTeThemeEngine* engine = dialog->ThemeEngine();
  TTeThemeForm* f = dialog->ThemeForm();
  ASSERT_NE(engine, nullptr);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(engine->Owner(), dialog.get());
  EXPECT_EQ(engine->DeltaBrightness, 0);
  EXPECT_EQ(engine->DeltaHue, 0);
  EXPECT_EQ(engine->Theme, TTeThemeEngine::TTheme::XP);
  EXPECT_TRUE(engine->NativeXP);
  EXPECT_TRUE(f->Active);
  EXPECT_FALSE(f->Blend);
  EXPECT_EQ(f->BlendValue, 150);
  EXPECT_EQ(f->BorderIcons, 17);
  EXPECT_EQ(f->BorderStyle, TTeThemeForm::TBorder::Standard);
  EXPECT_FALSE(f->DropShadow);
  EXPECT_EQ(f->ShadowWidth, 4);
  EXPECT_TRUE(f->Magnetic);
  EXPECT_EQ(f->MagneticValue, 20);
  EXPECT_FALSE(f->SimpleDrag);
  EXPECT_FALSE(f->ShowAnimation);
  EXPECT_EQ(f->ShowAnimationTime, 400);
  EXPECT_FALSE(f->StayOnTop);
  EXPECT_FALSE(f->SysMenuBlend);
  EXPECT_EQ(f->SysMenuBlendValue, 150);
  EXPECT_FALSE(f->SysMenuShadow);
  EXPECT_EQ(f->SysMenuShadowWidth, 4);
  EXPECT_FALSE(f->SysMenuAnimation);
  EXPECT_EQ(f->SysMenuAnimationTime, 300);
  EXPECT_EQ(f->WindowState, wsNormal);
  EXPECT_EQ(f->Engine, engine);
  EXPECT_TRUE(f->CanMove);
  EXPECT_TRUE(f->CanResize) << "sizeable";
  EXPECT_FALSE(dialog->Loading());
  EXPECT_EQ(dialog->ClientWidth(), 265) << "the client area keeps its size";
  EXPECT_EQ(dialog->ClientHeight(), 155);

  EXPECT_FALSE(CreateServerDialog<Dialog>(bsDialog)->ThemeForm()->CanResize);
  EXPECT_TRUE(CreateServerDialog<Dialog>(bsSizeToolWin)->ThemeForm()->CanResize);
  // A themed form of the dialog's own is used, and its resizing left alone.
  auto own = CreateServerDialog<Dialog>(bsDialog, true);
  EXPECT_EQ(own->ThemeForm(), own->own);
  EXPECT_TRUE(own->ThemeForm()->CanResize);
  EXPECT_EQ(own->ThemeForm()->BorderIcons, 17);
}

TEST(ServerDialog, OwnedByTheHostsMainWindowWithCaptionBarHelp) {
  FakeClient client;
  {
    FakeHostScope host(&client);
    auto dialog = CreateServerDialog<Dialog>();
    EXPECT_EQ(dialog->Params().WndParent, reinterpret_cast<HWND>(0x1234));
    EXPECT_TRUE(dialog->Params().ExStyle & WS_EX_CONTEXTHELP);
  }
  EXPECT_EQ(CreateServerDialog<Dialog>()->Params().WndParent, nullptr) << "no client";
  EXPECT_EQ(client.refs, 1u);
}

TEST(ServerDialog, CentredOnTheActiveMonitor) {
  auto dialog = CreateServerDialog<Dialog>();
  EXPECT_EQ(dialog->Left, (1024 - 265) / 2);
  EXPECT_EQ(dialog->Top, (768 - 155) / 2);

  TForm wide;
  wide.SetBounds(0, 0, 1100, 800);
  CenterOnActiveMonitor(wide);
  EXPECT_EQ(wide.Left, -38);  // division truncates toward zero
  EXPECT_EQ(wide.Top, -16);

  HWND active = GetActiveWindow();
  platform_set_active_window(nullptr);
  TForm stays;
  stays.SetBounds(7, 8, 100, 100);
  CenterOnActiveMonitor(stays);
  EXPECT_EQ(stays.Left, 7);
  EXPECT_EQ(stays.Top, 8);
  platform_set_active_window(active);
}

TEST(ServerDialog, StylesEveryControlItHolds) {
  auto dialog = CreateServerDialog<Dialog>();
  TServerDialog& d = *dialog;
  auto& group = CreateControl<TTeGroupBox>(d, &d, "Group");
  auto& plainGroup = CreateControl<TGroupBox>(d, &d, "PlainGroup");
  auto& frame = CreateControl<TFrame>(d, &d, "Frame");
  auto& panel = CreateControl<TPanel>(d, &d, "Panel");
  auto& grey = CreateComponent<TLabel>(d, "Grey");
  auto& black = CreateComponent<TLabel>(d, "Black");
  auto& box = CreateComponent<TTeCheckBox>(d, "Box");
  auto& plainBox = CreateComponent<TCheckBox>(d, "PlainBox");
  auto& onGroup = CreateComponent<TCustomXPEdit>(d, "OnGroup");
  auto& onFrame = CreateComponent<TCustomXPEdit>(d, "OnFrame");
  auto& onPanel = CreateComponent<TCustomXPEdit>(d, "OnPanel");
  auto& onPlain = CreateComponent<TCustomXPEdit>(d, "OnPlain");
  grey.Font.Color = clGrayText;
  box.Font.Color = clGrayText;
  black.Font.Color = clBlack;
  plainBox.SetBounds(0, 0, 98, 20);
  EXPECT_EQ(onGroup.Font.Color, clBlue) << "styled as it was created, without a parent";
  grey.SetParent(&panel);
  box.SetParent(&group);
  black.SetParent(&d);
  plainBox.SetParent(&d);
  onGroup.SetParent(&group);
  onFrame.SetParent(&frame);
  onPanel.SetParent(&panel);
  onPlain.SetParent(&plainGroup);

  EXPECT_EQ(grey.Font.Color, cl3DDkShadow);
  EXPECT_EQ(grey.Font.Name, "Arial");
  EXPECT_EQ(black.Font.Color, clBlack);
  EXPECT_EQ(black.Font.Name, "MS Sans Serif");
  EXPECT_EQ(box.Height, 19);
  EXPECT_EQ(box.Font.Color, cl3DDkShadow);
  EXPECT_EQ(box.Font.Name, "Arial");
  EXPECT_EQ(box.ThemeEngine, d.ThemeEngine());
  EXPECT_EQ(group.ThemeEngine, d.ThemeEngine());
  EXPECT_EQ(plainBox.Height, 20);
  for (TCustomXPEdit* e : {&onGroup, &onFrame}) {
    EXPECT_EQ(e->Colors.FrameColor(), clBtnShadow) << e->Name();
    EXPECT_EQ(e->Colors.Color(), clWindow) << e->Name();
    EXPECT_EQ(e->Color, clWindow) << e->Name();
    EXPECT_EQ(e->Font.Color, clWindowText) << e->Name();
    EXPECT_FALSE(e->Transparent()) << e->Name();
  }
  for (TCustomXPEdit* e : {&onPanel, &onPlain}) {
    EXPECT_EQ(e->Font.Color, clBlue) << e->Name();
    EXPECT_EQ(e->Colors.FrameColor(), 12164479) << e->Name();
    EXPECT_TRUE(e->Transparent()) << e->Name();
  }
}

TEST(ServerDialog, StylesWhatItLoadedAndWhatComesLater) {
  auto dialog = CreateServerDialog<Dialog>();
  EXPECT_EQ(dialog->heightWhileLoading, 0) << "not styled while it loads";
  auto* loose = dynamic_cast<TTeCheckBox*>(dialog->FindComponent("Loose"));
  ASSERT_NE(loose, nullptr);
  EXPECT_EQ(loose->Height, 19) << "styled when loaded";

  // A control inserted deep inside, owned by something else, is styled too;
  // a frame takes the theme's frame colour.
  TComponent elsewhere;
  auto& panel = CreateControl<TPanel>(*dialog, dialog.get(), "Panel");
  auto& box = CreateComponent<TTeCheckBox>(elsewhere, "Far");
  box.SetParent(&panel);
  EXPECT_EQ(box.Height, 19);
  auto& frame = CreateComponent<TFrame>(elsewhere, "Frame");
  frame.Color = clBlue;
  frame.SetParent(&panel);
  EXPECT_EQ(frame.Color, clBtnFace);
  box.SetParent(nullptr);
  frame.SetParent(nullptr);
}

TEST(ServerDialog, ShownWithoutTheFormsPlacementUnlessDesigned) {
  auto centred = CreateServerDialog<Dialog>();
  centred->Position = poScreenCenter;
  centred->Left = 5;
  centred->Show();
  EXPECT_EQ(centred->Left, 5) << "stays where it was put";
  EXPECT_EQ(centred->ShowCommand(), SW_SHOWNORMAL);

  TForm plain;  // the form's own placement, for comparison
  plain.SetBounds(5, 0, 265, 155);
  plain.Position = poScreenCenter;
  plain.Show();
  EXPECT_EQ(plain.Left, (1024 - 265) / 2);

  // The designed position goes the form's own way: no placement either.
  auto designed = CreateServerDialog<Dialog>();
  designed->Left = 5;
  designed->WindowState = wsMaximized;
  int shows = 0;
  designed->OnShow = [&](TComponent*) { ++shows; };
  designed->Show();
  EXPECT_EQ(designed->Left, 5);
  EXPECT_EQ(designed->ShowCommand(), SW_SHOWMAXIMIZED);
  EXPECT_EQ(shows, 1);

  // An exception in OnShow goes to the application; the dialog is shown.
  centred->Hide();
  centred->OnShow = [](TComponent*) { throw std::runtime_error("broken"); };
  platform_reset_message_boxes();
  centred->Show();
  EXPECT_EQ(platform_message_box_count(), 1);
  EXPECT_EQ(centred->ShowCommand(), SW_SHOWNORMAL);
}

}  // namespace
