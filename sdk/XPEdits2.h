#pragma once
// The styled edit: a flat single-line edit that draws itself (a thin frame,
// transparent over the dialog by default, underlined while the mouse is over
// it) and does its own caret, selection, scrolling, clipboard and keys. Its
// colours are grouped in TXPEditColors.
//
// Headless: window messages are methods named after what they tell, the
// caret is a record, and Paint lists its drawing calls on the edit's canvas.
// Text is measured with the platform's fixed cell (7 x 13).
#include <string>
#include <vector>

#include "ui/Forms.h"
#include "ui/StdCtrls.h"

class TCustomXPEdit;

class TXPEditColors {
 public:
  explicit TXPEditColors(TCustomXPEdit& edit) : edit_(edit) {}
  TXPEditColors(const TXPEditColors&) = delete;
  TXPEditColors& operator=(const TXPEditColors&) = delete;

  // Each setter does nothing when the value is unchanged; otherwise the edit
  // is repainted.
  TColor Color() const { return color_; }
  void SetColor(TColor color);  // also the edit's own colour
  TColor FrameColor() const { return frame_; }
  void SetFrameColor(TColor color);
  TColor DisabledDarkColor() const { return dark_; }
  void SetDisabledDarkColor(TColor color);
  TColor DisabledLightColor() const { return light_; }
  void SetDisabledLightColor(TColor color);
  // The four colours of other, through the setters.
  void Assign(const TXPEditColors& other);

 private:
  void Change(TColor& field, TColor color);

  TCustomXPEdit& edit_;
  TColor color_ = clWindow;
  TColor frame_ = 12164479;  // RGB 127, 157, 185
  TColor dark_ = 10070188;   // RGB 172, 168, 153
  TColor light_ = 14215660;  // RGB 236, 233, 216
};

enum TEditCharCase { ecNormal, ecUpperCase, ecLowerCase };

constexpr DWORD WS_EX_TRANSPARENT = 0x00000020;
enum : int { DLGC_WANTARROWS = 0x01, DLGC_WANTCHARS = 0x80 };
// Control style: what a control reacts to and how it draws.
enum : unsigned { csClickEvents = 0x01, csDoubleClicks = 0x02, csOpaque = 0x04, csCaptureMouse = 0x08 };

struct TEditCaret {
  bool Shown = false;  // created and shown while the edit has the focus
  int X = 0, Y = 0, Width = 0, Height = 0;
};

// One call of Paint on the canvas.
struct TDrawCall {
  enum TKind { FrameRect, FillRect, TextOut };
  TKind Kind;
  RECT Rect;             // the rectangle; for text, its clipping rectangle
  TColor Color;          // frame or fill colour; for text, the text colour
  TColor Background = 0; // text only: the colour behind it when opaque
  int X = 0, Y = 0;      // text only: where it starts
  std::string Text;
  bool Opaque = false;   // text only
};

class TEditCanvas {
 public:
  TFont Font;
  std::vector<TDrawCall> Calls;

  void FrameRect(const RECT& r, TColor color) { Calls.push_back({TDrawCall::FrameRect, r, color, 0, 0, 0, "", false}); }
  void FillRect(const RECT& r, TColor color) { Calls.push_back({TDrawCall::FillRect, r, color, 0, 0, 0, "", false}); }
  void TextOut(const RECT& clip, int x, int y, const std::string& text, TColor color, TColor background,
               bool opaque) {
    Calls.push_back({TDrawCall::TextOut, clip, color, background, x, y, text, opaque});
  }
};

class TCustomXPEdit : public TEdit {
 public:
  TCustomXPEdit();
  ~TCustomXPEdit() override;
  std::string ClassName() const override { return "TCustomXPEdit"; }

  // ---- Settings ----
  bool AutoSize = true;  // the height follows the font
  bool OEMConvert = false;  // no OEM code page here: the text stays as it is
  int MaxLength = 0;        // typing and pasting stop here; 0: no limit
  bool AutoSelect = true;   // entering by keyboard selects the whole text
  bool HideSelection = true;  // unfocused, the selection shows in the normal colours
  TEditCharCase CharCase = ecNormal;  // for inserted text only
  TXPEditColors Colors{*this};
  bool ParentColor = false;
  bool ParentFont = true;
  bool TabStop = true;
  TCursor Cursor = crDefault;
  unsigned ControlStyle = csClickEvents | csDoubleClicks | csCaptureMouse;

  // Shown instead of every character when not 0.
  char PasswordChar() const { return password_char_; }
  void SetPasswordChar(char c);
  // No frame and no background of its own; the window is made again.
  bool Transparent() const { return transparent_; }
  void SetTransparent(bool transparent);

  // ---- Working state ----
  const std::string& DisplayText() const { return display_; }
  int CaretPos() const { return caret_; }
  int FirstVisible() const { return first_; }
  int VisibleCount() const { return visible_count_; }  // from the first visible, also in part
  int FullyVisibleCount() const { return full_count_; }
  int TextHeight() const { return text_height_; }
  int SelStart() const;
  int SelLength() const;
  std::string SelText() const;
  void SelectAll();  // caret at the end
  const TEditCaret& Caret() const { return caret_record_; }
  bool Focused() const;
  bool MouseCapture() const { return capture_; }
  bool MouseSelecting() const { return mouse_selecting_; }
  int InvalidateCount() const { return invalidations_; }

  // ---- The window: made before the edit takes the focus or paints ----
  bool HandleAllocated() const { return handle_; }
  void HandleNeeded();
  const TCreateParams& Params() const { return params_; }

  // ---- Editing (nothing when ReadOnly; copying still works) ----
  void Insert(const std::string& text);
  void DeleteBackward();
  void DeleteForward();
  void DeleteSelection();
  void CopyToClipboard() const;
  void CutToClipboard();
  void PasteFromClipboard();

  // ---- Messages ----
  void SetFocus();   // WM_SETFOCUS (after CM_ENTER by keyboard)
  void KillFocus();  // WM_KILLFOCUS
  int GetDlgCode(int defaultResult) const { return defaultResult | DLGC_WANTARROWS | DLGC_WANTCHARS; }
  int EraseBackground() const { return 1; }  // nothing erased
  TCursor CursorAt(int x, int y) const;      // WM_SETCURSOR
  void CancelMode() { EndMouseSelection(); }
  void FontChanged();         // CM_FONTCHANGED
  void EnabledChanged();      // CM_ENABLEDCHANGED
  void ParentColorChanged();  // CM_PARENTCOLORCHANGED
  void Enter(bool byLeftMouse);  // CM_ENTER
  void MouseEnter() { SetHot(true); }
  void MouseLeave() { SetHot(false); }

  // ---- Input ----
  virtual void KeyDown(int key, TShiftState shift);
  virtual void KeyPress(char key);
  virtual void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
  virtual void MouseMove(TShiftState shift, int x, int y);
  virtual void MouseUp(TMouseButton button, TShiftState shift, int x, int y);
  // At the last place the mouse was pressed or moved.
  virtual void DblClick();

  // ---- Painting ----
  TEditCanvas Canvas;
  virtual void Invalidate() { ++invalidations_; }
  // Paints the whole control anew on Canvas.
  virtual void Paint();

  // Every caret movement: collapses the selection at position unless Shift
  // is down or the mouse is selecting, else moves the selection's end.
  virtual void MoveCaret(int position);
  virtual void CreateEditCaret();
  virtual void DestroyEditCaret();
  virtual void SetHot(bool hot);  // the font's underline
  virtual void EndMouseSelection();
  // The client area shrunk by 2 on each side.
  virtual void GetEditRect(RECT& rect) const;
  virtual void PaintText(const RECT& rect, TColor background, TColor text, TColor selectionBackground,
                         TColor selectionText, TColor frame);

 protected:
  void TextChanged() override;  // WM_SETTEXT and CM_TEXTCHANGED
  virtual void CreateParams(TCreateParams& params);
  virtual void CreateWnd();
  virtual void Change();  // fires OnChange

 private:
  void RecreateWnd();
  void SetOwnText(const std::string& text);
  void Select(int anchor, int caret);
  void AfterEdit(int caret);
  void Remove(int start, int count);
  // Widths on the canvas, measured in chunks of at most 32 characters.
  int TextWidth(int from, int count) const;
  int AvailableWidth() const;
  void ScrollToCaret();
  void FillFieldBeforeCaret();
  void UpdateVisibleCounts();
  void PlaceCaret();
  int PositionAt(int x) const;
  int CharacterAt(int x) const;
  void SelectWordAt(int index);
  int PreviousWordStart() const;
  int NextWordStart() const;

  std::string display_;
  int caret_ = 0;
  int first_ = 0;
  int visible_count_ = 0, full_count_ = 0;
  int text_height_ = 0;
  int anchor_ = 0, sel_end_ = 0;
  bool mouse_selecting_ = false;
  bool own_change_ = false;  // the control itself set the text
  bool changing_ = false;    // OnChange is running
  char password_char_ = 0;
  bool transparent_ = true;
  bool handle_ = false;
  TCreateParams params_;
  TEditCaret caret_record_;
  bool capture_ = false;
  bool left_button_down_ = false;
  POINT last_mouse_{0, 0};
  int invalidations_ = 0;
};

// The styled edits that exist, in the order they were made.
const std::vector<TCustomXPEdit*>& XPEditList();
