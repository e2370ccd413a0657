#include "XPEdits2.h"

void TXPEditColors::SetColor(TColor color) {
  color_ = color;
  edit_.Color = color;
}

TCustomXPEdit::TCustomXPEdit() {
  SetBounds(0, 0, 121, 21);
  Color = clWindow;
  Font.Color = clHotLight;
}
