#include "Rt_forms.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "HostInterfaces.h"
#include "RT_ClientServerInterface.h"
#include "Rt_Util.h"
#include "WinHelp.h"
#include "XPEdits2.h"

namespace {

constexpr int kFrameThemeColor = 11;

bool is_form_or_frame(const TControl* c) { return dynamic_cast<const TForm*>(c) || dynamic_cast<const TFrame*>(c); }

bool is_help_container(const TControl* c) {
  return is_form_or_frame(c) || dynamic_cast<const TTabSheet*>(c) || dynamic_cast<const TTeTabControl*>(c);
}

std::string base_name(const std::string& path) {
  size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string change_ext(std::string path, const std::string& ext) {
  size_t slash = path.find_last_of("/\\");
  size_t dot = path.rfind('.');
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) path.erase(dot);
  return path + ext;
}

std::string help_folder() { return GetHostExeFolder() + "Help/"; }

bool file_exists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec);
}

// The mouse position as WinHelp takes it: x in the low 16 bits, y above.
ULONG_PTR packed(POINT p) { return ULONG_PTR(std::uint32_t(std::uint16_t(p.y)) << 16 | std::uint16_t(p.x)); }

ULONG_PTR topic_data(int topic) { return ULONG_PTR(std::uint32_t(topic)); }

template <class T>
T* first_owned(const TComponent& owner) {
  for (int i = 0; i < owner.ComponentCount(); ++i)
    if (auto* c = dynamic_cast<T*>(owner.Components(i))) return c;
  return nullptr;
}

// Labels drawn in the grey text colour get the dark shadow colour in Arial.
void restyle_grey_text(TControl& c) {
  if (c.Font.Color != clGrayText) return;
  c.Font.Color = cl3DDkShadow;
  c.Font.Name = "Arial";
}

}  // namespace

// ---- TFormWithHelp ----

std::string TFormWithHelp::FormHelpFile() { return help_folder() + change_ext(base_name(GetOwnModuleFileName()), ".hlp"); }

std::string TFormWithHelp::ControlHelpFile() { return change_ext(FormHelpFile(), "") + "wth.hlp"; }

std::string TFormWithHelp::MasterHelpFile() { return help_folder() + "krvmaster.hlp"; }

void TFormWithHelp::TTopicMap::Load(const std::string& idFile) {
  std::ifstream in(idFile, std::ios::binary);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    std::string value = line.substr(eq + 1);
    std::int32_t topic = 0;
    if (size_t comma = value.find(','); comma != std::string::npos) {
      redirects.push_back(value.substr(comma + 1));
      topic = ~std::int32_t(redirects.size() - 1);
    } else {
      TryStrToInt(value, topic);  // stays 0 when it is not a number
    }
    topics.emplace_back(line.substr(0, eq), topic);
  }
  std::stable_sort(topics.begin(), topics.end(),
                   [](const auto& a, const auto& b) { return CompareText(a.first, b.first) < 0; });
}

bool TFormWithHelp::TTopicMap::Find(const std::string& key, std::int32_t& topic) const {
  auto it = std::lower_bound(topics.begin(), topics.end(), key,
                             [](const auto& entry, const std::string& k) { return CompareText(entry.first, k) < 0; });
  if (it == topics.end() || !SameText(it->first, key)) return false;
  topic = it->second;
  return true;
}

int TFormWithHelp::Lookup(TTopicMap& map, std::string& helpFile, const std::string& key) {
  if (map.topics.empty()) map.Load(change_ext(helpFile, ".id"));
  std::int32_t topic;
  if (!map.Find(key, topic)) return 0;
  if (topic >= 0) return topic;
  size_t index = size_t(~topic);
  if (index >= map.redirects.size()) return 0;
  const std::string& redirect = map.redirects[index];
  TIntfPtr<IClient> client = GetClient();
  if (!client) return 0;
  std::string module;
  client->HelpModuleForRedirect(redirect.c_str(), &module);
  if (module.empty()) return 0;
  // Only the module's file name counts: the host's answer cannot lead out of Help/.
  helpFile = help_folder() + change_ext(base_name(module), ".hlp");
  if (!file_exists(helpFile)) return 0;
  TTopicMap redirected;
  redirected.Load(change_ext(helpFile, ".id"));
  std::string target = redirect;
  std::replace(target.begin(), target.end(), ':', '_');
  std::int32_t found;
  return redirected.Find(target, found) && found > 0 ? found : 0;
}

int TFormWithHelp::GetHelpTopic(const TControl& control, const std::string& prefix, std::string& helpFile) {
  bool form_file = is_form_or_frame(&control);
  helpFile = form_file ? FormHelpFile() : ControlHelpFile();
  std::string key = "Dlg_" + (prefix.empty() ? "" : prefix + "_") + control.Name();
  return Lookup(form_file ? formTopics_ : controlTopics_, helpFile, key);
}

TControl* TFormWithHelp::FindHelpChild(const TControl* parent) {
  auto* w = dynamic_cast<const TWinControl*>(parent);
  if (!w) return nullptr;
  for (int i = 0; i < w->ControlCount(); ++i) {
    TControl* child = w->Controls(i);
    if (!is_help_container(child)) continue;
    std::string file;
    return GetHelpTopic(*child, "", file) ? child : FindHelpChild(child);
  }
  return nullptr;
}

bool TFormWithHelp::ChildKey(TControl& control, int key) {
  if (key != VK_F1 || !HelpEnabled) return TForm::ChildKey(control, key);
  f1Handled_ = true;
  ShowHelpForControl(&control);
  return true;
}

void TFormWithHelp::ShowHelpForControl(TControl* control) {
  TIntfPtr<IClient> client = GetClient();
  if (!client) return;  // no host to show help in
  TControl* c = control;
  while (c && !is_help_container(c)) c = c->Parent();
  if (!c || c == this) c = FindHelpChild(this);
  if (auto* tabs = dynamic_cast<TTeTabControl*>(c)) c = tabs->ActivePage();
  std::string file;
  if (!c || GetHelpTopic(*c, "", file) == 0) {
    TControl* inner = c ? FindHelpChild(c) : nullptr;
    c = inner ? inner : this;
  }
  int topic = GetHelpTopic(*c, "", file);
  if (topic == 0 && c != this) topic = GetHelpTopic(*this, "", file);
  if (topic != 0) {
    WinHelpA(client->HelpOwnerWindow(), file.c_str(), HELP_CONTEXT, topic_data(topic));
    return;
  }
  POINT mouse{};
  GetCursorPos(&mouse);
  std::string master = MasterHelpFile();
  WinHelpA(Handle(), master.c_str(), HELP_SETPOPUP_POS, packed(mouse));
  WinHelpA(Handle(), master.c_str(), HELP_CONTEXTPOPUP, 1);
}

void TFormWithHelp::ContextHelp(TControl* control, POINT point) {
  if (!HelpEnabled) {
    TForm::ContextHelp(control, point);
    return;
  }
  if (!f1Handled_) PopupHelp(control, point);
  f1Handled_ = false;
}

void TFormWithHelp::PopupHelp(TControl* control, POINT point) {
  TIntfPtr<IClient> client = GetClient();
  if (!client) return;  // no host to show help in
  TIntfPtr<IStatusObject> status;
  client->StatusObject(-1, "", status.Out());
  if (status) status->Show();
  if (!control) return;
  TControl* container = control->Parent();
  while (container && !is_form_or_frame(container)) container = container->Parent();
  if (!container) container = this;
  std::string class_word = container->ClassName().substr(1);
  std::string file;
  auto topic_of = [&](const std::string& name) {
    file = ControlHelpFile();
    int topic = Lookup(controlTopics_, file, "Dlg_" + container->Name() + "_" + name);
    if (topic <= 0 && !SameText(container->Name(), class_word)) {
      file = ControlHelpFile();
      topic = Lookup(controlTopics_, file, "Dlg_" + class_word + "_" + name);
    }
    return topic;
  };
  int topic = topic_of(control->Name());
  if (topic == 0 && control->Parent() && control->Parent() != container) topic = topic_of(control->Parent()->Name());
  if (topic == 0) file = ControlHelpFile();
  WinHelpA(Handle(), file.c_str(), HELP_SETPOPUP_POS, packed(point));
  WinHelpA(Handle(), file.c_str(), HELP_CONTEXTPOPUP, topic_data(topic));
}

// ---- TServerDialog ----

TServerDialog::TServerDialog() { BeginLoading(); }

void TServerDialog::Loaded() {
  TFormWithHelp::Loaded();
  int client_width = ClientWidth(), client_height = ClientHeight();
  engine_ = first_owned<TTeThemeEngine>(*this);
  if (!engine_) engine_ = &CreateComponent<TTeThemeEngine>(*this, "");
  themeForm_ = first_owned<TTeThemeForm>(*this);
  bool form_created = !themeForm_;
  if (form_created) themeForm_ = &CreateComponent<TTeThemeForm>(*this, "");

  engine_->DeltaBrightness = 0;
  engine_->DeltaHue = 0;
  engine_->Theme = IsWindowsXPOrLater() ? TTeThemeEngine::TTheme::XP : TTeThemeEngine::TTheme::Luna;
  engine_->NativeXP = IsWindowsXPOrLater();

  TTeThemeForm& f = *themeForm_;
  f.Active = true;
  f.Blend = false;
  f.BlendValue = 150;
  f.BorderIcons = ThemeBorderIcons();
  f.BorderStyle = TTeThemeForm::TBorder::Standard;
  f.DropShadow = false;
  f.ShadowWidth = 4;
  f.Magnetic = true;
  f.MagneticValue = 20;
  f.SimpleDrag = false;
  f.ShowAnimation = false;
  f.ShowAnimationTime = 400;
  f.StayOnTop = false;
  f.SysMenuBlend = false;
  f.SysMenuBlendValue = 150;
  f.SysMenuShadow = false;
  f.SysMenuShadowWidth = 4;
  f.SysMenuAnimation = false;
  f.SysMenuAnimationTime = 300;
  f.WindowState = wsNormal;
  f.Engine = engine_;
  f.CanMove = true;
  if (form_created) f.CanResize = BorderStyle == bsSizeable || BorderStyle == bsSizeToolWin;

  // The themed frame keeps the client area its designed size.
  Width += client_width - ClientWidth();
  Height += client_height - ClientHeight();
  engine_->Loaded();
  themeForm_->Loaded();
  ApplyServerStyle(*this, this);
}

void TServerDialog::CreateParams(TCreateParams& params) {
  TFormWithHelp::CreateParams(params);
  params.ExStyle |= WS_EX_CONTEXTHELP;
  params.WndParent = ClientMainWindowHandle();
}

void TServerDialog::Notification(TComponent* component, TOperation operation) {
  TFormWithHelp::Notification(component, operation);
  if (operation == TOperation::opInsert && !Loading() && dynamic_cast<TControl*>(component))
    ApplyServerStyle(*this, component);
}

bool TServerDialog::ControlInserted(TControl& control) {
  if (auto* frame = dynamic_cast<TFrame*>(&control); frame && engine_)
    frame->Color = engine_->ThemeColor(kFrameThemeColor);
  ApplyServerStyle(*this, &control);
  return true;
}

void TServerDialog::ShowingChanged() {
  if (!Visible || Position == poDesigned) {
    TFormWithHelp::ShowingChanged();
    return;
  }
  try {
    DoShow();
  } catch (const std::exception& e) {
    Application().HandleException(e);
  }
  ShowWindow();
}

// ---- Placement and styling ----

void CenterOnActiveMonitor(TForm& form) {
  HMONITOR monitor = MonitorFromWindow(GetActiveWindow(), MONITOR_DEFAULTTONEAREST);
  MONITORINFO info{};
  info.cbSize = sizeof info;
  if (!monitor || !GetMonitorInfoA(monitor, &info)) return;
  form.Left = (info.rcMonitor.left + info.rcMonitor.right - form.Width) / 2;
  form.Top = (info.rcMonitor.top + info.rcMonitor.bottom - form.Height) / 2;
}

void ApplyServerStyle(TServerDialog& dialog, TComponent* component) {
  if (!component) return;
  if (auto* themed = dynamic_cast<TThemedControl*>(component)) themed->ThemeEngine = dialog.ThemeEngine();
  if (auto* w = dynamic_cast<TWinControl*>(component)) {
    for (int i = 0; i < w->ControlCount(); ++i) ApplyServerStyle(dialog, w->Controls(i));
    for (int i = 0; i < w->ComponentCount(); ++i) ApplyServerStyle(dialog, w->Components(i));
  }
  if (auto* label = dynamic_cast<TLabel*>(component)) restyle_grey_text(*label);
  if (auto* box = dynamic_cast<TTeCheckBox*>(component)) {
    box->Height = 19;
    restyle_grey_text(*box);
  }
  if (auto* edit = dynamic_cast<TCustomXPEdit*>(component)) {
    TWinControl* parent = edit->Parent();
    if (dynamic_cast<TTeGroupBox*>(parent) || dynamic_cast<TFrame*>(parent)) {
      edit->Colors.SetFrameColor(clBtnShadow);
      edit->Colors.SetColor(clWindow);
      edit->Font.Color = clWindowText;
      edit->SetTransparent(false);
    } else {
      edit->Font.Color = clBlue;
    }
  }
}
