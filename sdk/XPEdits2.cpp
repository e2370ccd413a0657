#include "XPEdits2.h"

#include <algorithm>
#include <cstdlib>

#include "XPUtils.h"
#include "ui/Clipbrd.h"

namespace {

std::vector<TCustomXPEdit*>& edit_list() {
  static std::vector<TCustomXPEdit*> list;
  return list;
}

// The edit that has the keyboard focus: there is one focus at a time.
TCustomXPEdit* g_focused = nullptr;

constexpr int kTextMargin = 3;  // the text and the caret start 3 pixels in
constexpr int kMeasureChunk = 32;

bool is_blank(char c) { return c == ' '; }

char convert_case(char c, TEditCharCase mode) {
  if (mode == ecUpperCase && c >= 'a' && c <= 'z') return char(c - 'a' + 'A');
  if (mode == ecLowerCase && c >= 'A' && c <= 'Z') return char(c - 'A' + 'a');
  return c;
}

RECT inflated(RECT r, int by) { return RECT{r.left - by, r.top - by, r.right + by, r.bottom + by}; }

bool is_empty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

bool contains(const RECT& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

}  // namespace

const std::vector<TCustomXPEdit*>& XPEditList() { return edit_list(); }

// ---- TXPEditColors ----

void TXPEditColors::Change(TColor& field, TColor color) {
  if (field == color) return;
  field = color;
  edit_.Invalidate();
}

void TXPEditColors::SetColor(TColor color) {
  if (color_ == color) return;
  color_ = color;
  edit_.Color = color;
  edit_.Invalidate();
}

void TXPEditColors::SetFrameColor(TColor color) { Change(frame_, color); }
void TXPEditColors::SetDisabledDarkColor(TColor color) { Change(dark_, color); }
void TXPEditColors::SetDisabledLightColor(TColor color) { Change(light_, color); }

void TXPEditColors::Assign(const TXPEditColors& other) {
  SetColor(other.color_);
  SetFrameColor(other.frame_);
  SetDisabledDarkColor(other.dark_);
  SetDisabledLightColor(other.light_);
}

// ---- Construction ----

TCustomXPEdit::TCustomXPEdit() {
  SetBounds(0, 0, 121, 21);
  Color = clWindow;
  Font.Color = clHotLight;
  Canvas.Font = Font;
  edit_list().push_back(this);
}

TCustomXPEdit::~TCustomXPEdit() {
  if (g_focused == this) g_focused = nullptr;
  auto& list = edit_list();
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

void TCustomXPEdit::SetPasswordChar(char c) {
  if (c == password_char_) return;
  password_char_ = c;
  display_ = c ? std::string(Text().size(), c) : Text();
  UpdateVisibleCounts();
  PlaceCaret();
  Invalidate();
}

void TCustomXPEdit::SetTransparent(bool transparent) {
  if (transparent == transparent_) return;
  transparent_ = transparent;
  if (handle_) RecreateWnd();
  Invalidate();
}

// ---- The window ----

void TCustomXPEdit::HandleNeeded() {
  if (!handle_) CreateWnd();
}

void TCustomXPEdit::CreateParams(TCreateParams& params) {
  params = TCreateParams{};
  if (transparent_) params.ExStyle |= WS_EX_TRANSPARENT;
}

void TCustomXPEdit::CreateWnd() {
  CreateParams(params_);
  handle_ = true;
  // The caret and scroll position live in the control and come back with the
  // window; the height follows the font.
  if (Focused()) CreateEditCaret();
  FontChanged();
}

void TCustomXPEdit::RecreateWnd() {
  DestroyEditCaret();
  handle_ = false;
  CreateWnd();
}

// ---- Text and selection ----

int TCustomXPEdit::SelStart() const { return std::min(anchor_, sel_end_); }
int TCustomXPEdit::SelLength() const { return std::abs(sel_end_ - anchor_); }
std::string TCustomXPEdit::SelText() const { return Text().substr(size_t(SelStart()), size_t(SelLength())); }

void TCustomXPEdit::Select(int anchor, int caret) {
  int length = int(Text().size());
  anchor_ = std::clamp(anchor, 0, length);
  caret_ = sel_end_ = std::clamp(caret, 0, length);
  ScrollToCaret();
  PlaceCaret();
  Invalidate();
}

void TCustomXPEdit::SelectAll() { Select(0, int(Text().size())); }

void TCustomXPEdit::MoveCaret(int position) {
  int length = int(Text().size());
  caret_ = std::clamp(position, 0, length);
  if (!ShiftKeyDown() && !mouse_selecting_) anchor_ = caret_;
  anchor_ = std::min(anchor_, length);
  sel_end_ = caret_;
  ScrollToCaret();
  PlaceCaret();
  Invalidate();
}

void TCustomXPEdit::TextChanged() {
  display_ = password_char_ ? std::string(Text().size(), password_char_) : Text();
  if (own_change_) return;
  first_ = 0;
  MoveCaret(int(Text().size()));
  Change();
}

void TCustomXPEdit::SetOwnText(const std::string& text) {
  own_change_ = true;
  SetText(text);
  own_change_ = false;
}

void TCustomXPEdit::Change() {
  if (changing_) return;
  struct Guard {
    bool& flag;
    ~Guard() { flag = false; }
  } guard{changing_};
  changing_ = true;
  if (OnChange) OnChange(this);
}

// ---- Editing ----

// The selection collapsed at caret after an edit.
void TCustomXPEdit::AfterEdit(int caret) {
  anchor_ = sel_end_ = caret_ = std::clamp(caret, 0, int(Text().size()));
  ScrollToCaret();
  PlaceCaret();
  Invalidate();
}

void TCustomXPEdit::Remove(int start, int count) {
  std::string text = Text();
  text.erase(size_t(start), size_t(count));
  SetOwnText(text);
}

void TCustomXPEdit::Insert(const std::string& inserted) {
  if (ReadOnly) return;
  std::string before = Text();
  int start = SelStart();
  std::string text = before;
  text.erase(size_t(start), size_t(SelLength()));
  std::string piece = inserted;
  if (MaxLength > 0 && text.size() + piece.size() > size_t(MaxLength))
    piece.resize(size_t(std::max<long>(0, long(MaxLength) - long(text.size()))));
  for (char& c : piece) c = convert_case(c, CharCase);
  text.insert(size_t(start), piece);
  caret_ = start;
  SetOwnText(text);
  if (first_ == caret_ && caret_ == int(text.size())) FillFieldBeforeCaret();
  AfterEdit(start + int(piece.size()));
  if (Text() != before) Change();
}

void TCustomXPEdit::DeleteBackward() {
  if (ReadOnly || caret_ == 0) return;
  MoveCaret(caret_ - 1);
  Remove(caret_, 1);
  if (first_ == caret_) FillFieldBeforeCaret();
  AfterEdit(caret_);
  Change();
}

void TCustomXPEdit::DeleteForward() {
  if (ReadOnly || caret_ >= int(Text().size())) return;
  Remove(caret_, 1);
  if (first_ == caret_ && caret_ == int(Text().size())) FillFieldBeforeCaret();
  AfterEdit(caret_);
  Change();
}

void TCustomXPEdit::DeleteSelection() {
  if (ReadOnly || SelLength() == 0) return;
  caret_ = SelStart();
  Remove(caret_, SelLength());
  if (first_ == caret_ && caret_ == int(Text().size())) FillFieldBeforeCaret();
  AfterEdit(caret_);
  Change();
}

void TCustomXPEdit::CopyToClipboard() const {
  if (SelLength() > 0) Clipboard().SetAsText(SelText());
}

void TCustomXPEdit::CutToClipboard() {
  CopyToClipboard();
  DeleteSelection();
}

void TCustomXPEdit::PasteFromClipboard() { Insert(Clipboard().AsText()); }

// ---- Scrolling ----

int TCustomXPEdit::TextWidth(int from, int count) const {
  int width = 0;
  for (int done = 0; done < count; done += kMeasureChunk) {
    SIZE size{0, 0};
    GetTextExtentPointA(nullptr, display_.data() + from + done, std::min(kMeasureChunk, count - done), &size);
    width += size.cx;
  }
  return width;
}

int TCustomXPEdit::AvailableWidth() const {
  RECT r;
  GetEditRect(r);
  return r.right - r.left - 2;  // the fixed font has no overhang
}

void TCustomXPEdit::UpdateVisibleCounts() {
  int length = int(display_.size()), available = AvailableWidth();
  int width = 0, n = first_;
  full_count_ = visible_count_ = 0;
  for (; n < length && width < available; ++n) {
    width += TextWidth(n, 1);
    ++visible_count_;
    if (width <= available) ++full_count_;
  }
}

void TCustomXPEdit::FillFieldBeforeCaret() {
  int available = AvailableWidth(), width = 0, first = caret_;
  while (first > 0 && width + TextWidth(first - 1, 1) <= available) width += TextWidth(--first, 1);
  first_ = first;
  UpdateVisibleCounts();
}

void TCustomXPEdit::ScrollToCaret() {
  first_ = std::min(first_, int(display_.size()));
  UpdateVisibleCounts();
  if (caret_ < first_) {
    first_ = caret_;
    UpdateVisibleCounts();
  } else if (caret_ > first_ + full_count_) {
    FillFieldBeforeCaret();
  }
}

void TCustomXPEdit::PlaceCaret() {
  caret_record_.X = kTextMargin + TextWidth(first_, std::max(0, caret_ - first_));
  caret_record_.Y = kTextMargin;
}

void TCustomXPEdit::CreateEditCaret() {
  caret_record_.Shown = true;
  caret_record_.Width = 1;
  caret_record_.Height = text_height_;
  PlaceCaret();
}

void TCustomXPEdit::DestroyEditCaret() { caret_record_.Shown = false; }

// ---- Focus, font, colours ----

bool TCustomXPEdit::Focused() const { return g_focused == this; }

void TCustomXPEdit::SetFocus() {
  if (Focused()) return;
  HandleNeeded();
  if (g_focused) g_focused->KillFocus();
  Enter(left_button_down_);
  g_focused = this;
  Invalidate();
  CreateEditCaret();
}

void TCustomXPEdit::KillFocus() {
  if (!Focused()) return;
  DestroyEditCaret();
  g_focused = nullptr;
  Invalidate();
}

void TCustomXPEdit::Enter(bool byLeftMouse) {
  if (AutoSelect && !byLeftMouse) SelectAll();
}

TCursor TCustomXPEdit::CursorAt(int x, int y) const {
  RECT r;
  GetEditRect(r);
  return contains(r, x, y) ? crIBeam : crDefault;
}

void TCustomXPEdit::FontChanged() {
  Canvas.Font = Font;
  if (handle_) {
    SIZE cell{0, 0};
    GetTextExtentPointA(nullptr, "", 0, &cell);
    text_height_ = cell.cy;
    if (AutoSize || Height < text_height_ + 6) Height = text_height_ + 6;
    if (caret_record_.Shown) caret_record_.Height = text_height_;
  }
  Invalidate();
}

void TCustomXPEdit::EnabledChanged() { Invalidate(); }

void TCustomXPEdit::ParentColorChanged() {
  if (!ParentColor) return;
  if (Parent()) Color = Parent()->Color;
  Colors.SetColor(Color);
  Invalidate();
}

void TCustomXPEdit::SetHot(bool hot) {
  if (Font.Underline == hot) return;
  Font.Underline = hot;
  FontChanged();
}

// ---- Keys ----

int TCustomXPEdit::PreviousWordStart() const {
  int i = caret_;
  while (i > 0 && is_blank(display_[size_t(i - 1)])) --i;
  while (i > 0 && !is_blank(display_[size_t(i - 1)])) --i;
  return i;
}

int TCustomXPEdit::NextWordStart() const {
  int i = caret_, length = int(display_.size());
  while (i < length && !is_blank(display_[size_t(i)])) ++i;
  while (i < length && is_blank(display_[size_t(i)])) ++i;
  return i;
}

void TCustomXPEdit::KeyDown(int key, TShiftState shift) {
  bool ctrl = shift & ssCtrl, with_shift = shift & ssShift;
  switch (key) {
    case VK_END: MoveCaret(int(Text().size())); break;
    case VK_HOME: MoveCaret(0); break;
    case VK_LEFT: MoveCaret(ctrl ? PreviousWordStart() : caret_ - 1); break;
    case VK_RIGHT: MoveCaret(ctrl ? NextWordStart() : caret_ + 1); break;
    case VK_INSERT:
      if (with_shift) PasteFromClipboard();
      else if (ctrl) CopyToClipboard();
      break;
    case VK_DELETE:
      if (with_shift) CutToClipboard();
      else if (SelLength() > 0) DeleteSelection();
      else DeleteForward();
      break;
    default: break;
  }
}

void TCustomXPEdit::KeyPress(char key) {
  auto code = static_cast<unsigned char>(key);
  if (code >= 32) return Insert(std::string(1, key));
  switch (code) {
    case 3: CopyToClipboard(); break;
    case 8:
      if (SelLength() > 0) DeleteSelection();
      else DeleteBackward();
      break;
    case 22: PasteFromClipboard(); break;
    case 24: CutToClipboard(); break;
    default: break;
  }
}

// ---- Mouse ----

void TCustomXPEdit::GetEditRect(RECT& rect) const { rect = RECT{2, 2, Width - 2, Height - 2}; }

int TCustomXPEdit::PositionAt(int x) const {
  int remaining = x - kTextMargin;
  if (remaining < 0) return std::max(first_ - 1, 0);
  int length = int(display_.size());
  for (int p = first_; p < length; ++p) {
    int width = TextWidth(p, 1);
    if (width / 2 >= remaining) return p;
    remaining -= width;
  }
  return length;
}

int TCustomXPEdit::CharacterAt(int x) const {
  int remaining = x - kTextMargin, length = int(display_.size());
  if (remaining < 0) return std::max(first_ - 1, 0);
  int p = first_;
  for (; p < length && remaining >= TextWidth(p, 1); ++p) remaining -= TextWidth(p, 1);
  return std::min(p, length - 1);
}

// A word is a run of characters other than the blank. On a blank the word
// before it counts; on leading blanks the word after them.
void TCustomXPEdit::SelectWordAt(int index) {
  const std::string& t = display_;
  int length = int(t.size());
  if (is_blank(t[size_t(index)])) {
    int before = index;
    while (before > 0 && is_blank(t[size_t(before - 1)])) --before;
    if (before > 0) {
      index = before - 1;
    } else {
      int after = index;
      while (after < length && is_blank(t[size_t(after)])) ++after;
      if (after == length) return MoveCaret(index);
      index = after;
    }
  }
  int start = index, end = index;
  while (start > 0 && !is_blank(t[size_t(start - 1)])) --start;
  while (end < length && !is_blank(t[size_t(end)])) ++end;
  Select(start, end);
}

void TCustomXPEdit::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  last_mouse_ = POINT{x, y};
  RECT r;
  GetEditRect(r);
  if (button != mbLeft || (shift & ssDouble) || !contains(r, x, y)) return;
  MoveCaret(PositionAt(x));
  left_button_down_ = true;
  SetFocus();
  left_button_down_ = false;
  capture_ = true;
  mouse_selecting_ = true;
}

void TCustomXPEdit::MouseMove(TShiftState, int x, int y) {
  last_mouse_ = POINT{x, y};
  if (mouse_selecting_) MoveCaret(PositionAt(x));
}

void TCustomXPEdit::MouseUp(TMouseButton, TShiftState, int x, int y) {
  last_mouse_ = POINT{x, y};
  if (mouse_selecting_) EndMouseSelection();
}

void TCustomXPEdit::EndMouseSelection() {
  capture_ = false;
  mouse_selecting_ = false;
}

void TCustomXPEdit::DblClick() {
  RECT r;
  GetEditRect(r);
  if (display_.empty() || !contains(r, last_mouse_.x, last_mouse_.y)) return;
  SelectWordAt(CharacterAt(last_mouse_.x));
}

// ---- Painting ----

void TCustomXPEdit::Paint() {
  HandleNeeded();
  UpdateVisibleCounts();  // the width may have changed
  Canvas.Calls.clear();
  bool enabled = ControlAndParentsEnabled(*this);
  bool show_selection = Focused() || !HideSelection;
  TColor background, frame, text, selection_background, selection_text;
  if (enabled) {
    background = Colors.Color();
    frame = Colors.FrameColor();
    text = Font.Color;
    selection_background = show_selection ? clHighlight : background;
    selection_text = show_selection ? clHighlightText : text;
  } else {
    background = Colors.DisabledLightColor();
    frame = text = Colors.DisabledDarkColor();
    selection_background = show_selection ? Colors.DisabledLightColor() : Colors.DisabledDarkColor();
    selection_text = show_selection ? Colors.DisabledDarkColor() : Colors.DisabledLightColor();
  }
  RECT client{0, 0, Width, Height};
  if (!transparent_) {
    Canvas.FrameRect(client, frame);
    Canvas.FrameRect(inflated(client, -1), background);
  }
  RECT area;
  GetEditRect(area);
  area = inflated(area, -1);
  if (!is_empty(area)) PaintText(area, background, text, selection_background, selection_text, frame);
}

void TCustomXPEdit::PaintText(const RECT& rect, TColor background, TColor text, TColor selectionBackground,
                              TColor selectionText, TColor /*frame*/) {
  if (!transparent_) {
    Canvas.FrameRect(inflated(rect, 1), background);
    if (rect.top + text_height_ < rect.bottom)
      Canvas.FillRect(RECT{rect.left, rect.top + text_height_, rect.right, rect.bottom}, background);
  }
  int end = first_ + visible_count_;
  int sel_start = std::clamp(SelStart(), first_, end), sel_end = std::clamp(SelStart() + SelLength(), first_, end);
  bool selection_opaque = !(transparent_ && HideSelection && !Focused());
  auto run = [&](int from, int to, TColor colour, TColor behind, bool opaque) {
    if (from >= to) return;
    Canvas.TextOut(rect, rect.left + TextWidth(first_, from - first_), rect.top,
                   display_.substr(size_t(from), size_t(to - from)), colour, behind, opaque);
  };
  run(first_, sel_start, text, background, !transparent_);
  run(sel_start, sel_end, selectionText, selectionBackground, selection_opaque);
  run(sel_end, end, text, background, !transparent_);
}
