#pragma once
// The styled edit: a flat single-line edit drawn by the plug-ins, with its
// colours grouped in TXPEditColors. Here are its looks, which the server
// dialogs restyle; it edits its text as the model's edit does.
#include "ui/StdCtrls.h"

class TCustomXPEdit;

class TXPEditColors {
 public:
  explicit TXPEditColors(TCustomXPEdit& edit) : edit_(edit) {}
  TColor Color() const { return color_; }
  void SetColor(TColor color);  // also the edit's own colour
  TColor FrameColor = 12164479;          // RGB 127, 157, 185
  TColor DisabledDarkColor = 10070188;   // RGB 172, 168, 153
  TColor DisabledLightColor = 14215660;  // RGB 236, 233, 216

 private:
  TCustomXPEdit& edit_;
  TColor color_ = clWindow;
};

class TCustomXPEdit : public TEdit {
 public:
  TCustomXPEdit();
  std::string ClassName() const override { return "TCustomXPEdit"; }
  TXPEditColors Colors{*this};
  // No frame and no background of its own.
  bool Transparent = true;
};
