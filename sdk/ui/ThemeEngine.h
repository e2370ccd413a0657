#pragma once
// The theming of the server dialogs, kept as settings: the engine and the
// themed-form component hold what the dialog set-up gives them, and the
// themed controls carry the engine that would draw them. Nothing is drawn.
#include <string>

#include "ui/Forms.h"
#include "ui/StdCtrls.h"

class TTeThemeEngine : public TComponent {
 public:
  enum class TTheme { None, Luna, XP };

  std::string ClassName() const override { return "TTeThemeEngine"; }
  int DeltaBrightness = 0;
  int DeltaHue = 0;
  TTheme Theme = TTheme::None;
  bool NativeXP = false;
  // The theme has one face colour; every colour number gives it.
  TColor ThemeColor(int /*number*/) const { return clBtnFace; }
};

class TTeThemeForm : public TComponent {
 public:
  enum class TBorder { Standard, None };

  std::string ClassName() const override { return "TTeThemeForm"; }
  bool Active = false;
  bool Blend = true;
  int BlendValue = 255;
  int BorderIcons = 0;
  TBorder BorderStyle = TBorder::None;
  bool DropShadow = true;
  int ShadowWidth = 0;
  bool Magnetic = false;
  int MagneticValue = 0;
  bool SimpleDrag = true;
  bool ShowAnimation = true;
  int ShowAnimationTime = 0;
  bool StayOnTop = false;
  bool SysMenuBlend = true;
  int SysMenuBlendValue = 255;
  bool SysMenuShadow = true;
  int SysMenuShadowWidth = 0;
  bool SysMenuAnimation = true;
  int SysMenuAnimationTime = 0;
  TWindowState WindowState = wsNormal;
  TTeThemeEngine* Engine = nullptr;
  bool CanMove = true;
  bool CanResize = true;
};

// A control of the theme pack: it has a ThemeEngine property.
class TThemedControl {
 public:
  virtual ~TThemedControl() = default;
  TTeThemeEngine* ThemeEngine = nullptr;
};

class TTeButton : public TButton, public TThemedControl {
 public:
  std::string ClassName() const override { return "TTeButton"; }
};
class TTeCheckBox : public TCheckBox, public TThemedControl {
 public:
  std::string ClassName() const override { return "TTeCheckBox"; }
};
class TTeRadioGroup : public TRadioGroup, public TThemedControl {
 public:
  std::string ClassName() const override { return "TTeRadioGroup"; }
};
class TTeComboBox : public TComboBox, public TThemedControl {
 public:
  std::string ClassName() const override { return "TTeComboBox"; }
};
class TTeEdit : public TEdit, public TThemedControl {
 public:
  std::string ClassName() const override { return "TTeEdit"; }
};
class TTeGroupBox : public TGroupBox, public TThemedControl {
 public:
  std::string ClassName() const override { return "TTeGroupBox"; }
};
class TTeTabSheet : public TTabSheet, public TThemedControl {
 public:
  std::string ClassName() const override { return "TTeTabSheet"; }
};
// The themed tab control: its pages are themed tab sheets.
class TTeTabControl : public TPageControl, public TThemedControl {
 public:
  std::string ClassName() const override { return "TTeTabControl"; }
};
