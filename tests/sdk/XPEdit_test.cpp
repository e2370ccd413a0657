// The styled edit: its defaults, editing by keys, characters and the mouse,
// scrolling over the fixed 7-pixel cell, focus and window, and the drawing
// calls of Paint. Positions are worked out by hand: the text starts at x 3,
// a 121-pixel edit has 121 - 4 - 2 = 115 pixels for text, so 16 characters
// (112 pixels) fit completely and a 17th shows in part.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "XPEdits2.h"
#include "ui/Clipbrd.h"

namespace {

// An edit with a text set from outside and a count of OnChange calls.
struct Edit {
  // Sets the text before hooking OnChange, so the initial text never counts in changes. The
  // handler captures this, so an Edit must stay where it was built: a copied one would go on
  // counting in the first object.
  explicit Edit(const std::string& text = "") {
    e.SetText(text);
    e.OnChange = [this](TComponent*) { ++changes; };
  }
  TCustomXPEdit e;
  int changes = 0;
};

// x of the middle of a character's left or right half.
int left_half(int index) { return 3 + 7 * index + 2; }
int right_half(int index) { return 3 + 7 * index + 5; }

// Holds the process-wide Shift state down for one scope. This state is separate from the ssShift
// argument of KeyDown, and the tests that extend a selection set both. The destructor sets the
// state to up, whatever it was before, so nested guards would release Shift early.
struct ShiftHeld {
  ShiftHeld() { SetShiftKeyDown(true); }
  ~ShiftHeld() { SetShiftKeyDown(false); }
};

// Turns a recorded drawing call into one line of text, so that a whole paint can be compared with
// a list of strings and a failure prints readably.
std::string describe(const TDrawCall& c) {
  auto rect = [](const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
  };
  switch (c.Kind) {
    case TDrawCall::FrameRect: return "frame " + rect(c.Rect) + " " + std::to_string(c.Color);
    case TDrawCall::FillRect: return "fill " + rect(c.Rect) + " " + std::to_string(c.Color);
    // For text the rectangle is the clip area, while X and Y give the position. The opaque mark
    // appears only when the call fills the background, so a transparent run still lists a
    // background colour that it does not draw.
    case TDrawCall::TextOut:
      return "text " + std::to_string(c.X) + "," + std::to_string(c.Y) + " '" + c.Text + "' " +
             std::to_string(c.Color) + " on " + std::to_string(c.Background) + (c.Opaque ? " opaque" : "") +
             " clip " + rect(c.Rect);
  }
  // Reached only if Kind is none of the three values handled above.
  return "";
}

// Paints and returns the calls in drawing order. Callers paint the same edit twice and then pick a
// call by index, so they rely on Canvas.Calls holding the last paint alone, not the sum of both.
std::vector<std::string> painted(TCustomXPEdit& e) {
  e.Paint();
  std::vector<std::string> out;
  for (const TDrawCall& c : e.Canvas.Calls) out.push_back(describe(c));
  return out;
}

TEST(XPEdit, StartsWithItsDefaults) {
  TCustomXPEdit e;
  EXPECT_EQ(e.Colors.Color(), clWindow);
  EXPECT_EQ(e.Colors.FrameColor(), 12164479);
  // The same colour built from its parts, red in the lowest byte: 127 + 40192 + 12124160 =
  // 12164479. The two lines below do this for the disabled colours.
  EXPECT_EQ(e.Colors.FrameColor(), 127 + 157 * 256 + 185 * 65536);
  EXPECT_EQ(e.Colors.DisabledDarkColor(), 172 + 168 * 256 + 153 * 65536);
  EXPECT_EQ(e.Colors.DisabledLightColor(), 236 + 233 * 256 + 216 * 65536);
  EXPECT_EQ(e.Colors.DisabledLightColor(), 14215660);
  EXPECT_EQ(e.Color, clWindow);
  EXPECT_EQ(e.Width, 121);
  EXPECT_EQ(e.Height, 21);
  EXPECT_TRUE(e.AutoSize);
  EXPECT_FALSE(e.ReadOnly);
  EXPECT_FALSE(e.OEMConvert);
  EXPECT_EQ(e.PasswordChar(), 0);
  // Zero means no limit: the typing tests leave it at zero and their characters still go in.
  EXPECT_EQ(e.MaxLength, 0);
  EXPECT_TRUE(e.AutoSelect);
  EXPECT_TRUE(e.HideSelection);
  EXPECT_EQ(e.CharCase, ecNormal);
  EXPECT_TRUE(e.Transparent());
  EXPECT_FALSE(e.ParentColor);
  EXPECT_TRUE(e.ParentFont);
  EXPECT_TRUE(e.TabStop);
  EXPECT_EQ(e.Cursor, crDefault);
  // The mask keeps three style bits and the expected value holds two, so this also checks that
  // csOpaque is off.
  EXPECT_EQ(e.ControlStyle & (csClickEvents | csDoubleClicks | csOpaque), unsigned(csClickEvents | csDoubleClicks));
  EXPECT_EQ(e.Font.Color, clHotLight);
  // Construction must not create a window. The height of 21 above depends on it, because creating
  // the window fits the height to the text.
  EXPECT_FALSE(e.HandleAllocated());
  EXPECT_EQ(e.CaretPos(), 0);
  EXPECT_EQ(e.SelLength(), 0);
}

TEST(XPEdit, JoinsTheUnitsListWhileItLives) {
  // Counted relative to what is already there, so edits alive elsewhere in the process do not
  // disturb the test.
  size_t before = XPEditList().size();
  {
    TCustomXPEdit a, b;
    // An ASSERT, because the next two lines index the list and would read past its end if the
    // edits had not joined.
    ASSERT_EQ(XPEditList().size(), before + 2);
    EXPECT_EQ(XPEditList()[before], &a);
    EXPECT_EQ(XPEditList()[before + 1], &b);
  }
  EXPECT_EQ(XPEditList().size(), before);
}

TEST(XPEdit, ColourSettersRepaintOnlyOnAChange) {
  TCustomXPEdit e;
  // Taken after construction, so that repaints asked for while the edit was being built do not
  // count.
  int n = e.InvalidateCount();
  e.Colors.SetFrameColor(12164479);
  e.Colors.SetColor(clWindow);
  e.Colors.SetDisabledDarkColor(10070188);
  e.Colors.SetDisabledLightColor(14215660);
  EXPECT_EQ(e.InvalidateCount(), n) << "unchanged values do nothing";
  e.Colors.SetFrameColor(1);
  e.Colors.SetDisabledDarkColor(2);
  e.Colors.SetDisabledLightColor(3);
  // Three setters with new values, one repaint request for each.
  EXPECT_EQ(e.InvalidateCount(), n + 3);
  e.Colors.SetColor(4);
  EXPECT_EQ(e.Color, 4) << "the background is also the edit's own colour";

  TCustomXPEdit other;
  // Assign must go further than copying the four values: the receiving edit's own Color has to
  // follow as well, as the last check shows.
  other.Colors.Assign(e.Colors);
  EXPECT_EQ(other.Colors.Color(), 4);
  EXPECT_EQ(other.Colors.FrameColor(), 1);
  EXPECT_EQ(other.Colors.DisabledDarkColor(), 2);
  EXPECT_EQ(other.Colors.DisabledLightColor(), 3);
  EXPECT_EQ(other.Color, 4);
}

// The edge cases of the edit, one row each.
TEST(XPEdit, EdgeCases) {
  // One row: the starting text, an action, and the state expected afterwards. The field shown is
  // the text as displayed, which differs from the real text only when a password character is set.
  // The field changes leaves out the starting text.
  struct Case {
    const char* name;
    std::string text;
    std::function<void(Edit&)> act;
    std::string text_after, clipboard, shown;
    int sel_start, sel_length, caret, changes;
  };
  const Case cases[] = {
      {"MaxLength 5, paste 12345 on abc", "abc",
       [](Edit& t) {
         // Three of the five places are taken, so two of the five pasted characters fit: abc
         // becomes abc12. The clipboard keeps all five, and the shortened paste still counts as
         // one change.
         t.e.MaxLength = 5;
         Clipboard().SetAsText("12345");
         // Control keys reach KeyPress as character codes: 22 is Ctrl+V, 3 is Ctrl+C, 24 is Ctrl+X
         // and 8 is Backspace.
         t.e.KeyPress(22);
       },
       "abc12", "12345", "abc12", 5, 0, 5, 1},
      {"CharCase upper, type a", "",
       [](Edit& t) {
         t.e.CharCase = ecUpperCase;
         t.e.KeyPress('a');
       },
       "A", "", "A", 1, 0, 1, 1},
      {"CharCase upper, text set from outside", "",
       [](Edit& t) {
         t.e.CharCase = ecUpperCase;
         // CharCase converts typed characters, not text assigned by the program, so abc stays in
         // lower case here.
         t.e.SetText("abc");
       },
       "abc", "", "abc", 3, 0, 3, 1},
      {"ReadOnly: Ctrl+C copies", "abc",
       [](Edit& t) {
         t.e.ReadOnly = true;
         t.e.SelectAll();
         t.e.KeyPress(3);
       },
       "abc", "abc", "abc", 0, 3, 3, 0},
      {"ReadOnly: Ctrl+X copies and leaves the text", "abc",
       [](Edit& t) {
         t.e.ReadOnly = true;
         // Setting the text leaves the caret at its end. Home brings it to 0, from where two
         // Shift+Right select ab with the caret at 2.
         t.e.KeyDown(VK_HOME, 0);
         ShiftHeld shift;
         t.e.KeyDown(VK_RIGHT, ssShift);
         t.e.KeyDown(VK_RIGHT, ssShift);
         t.e.KeyPress(24);
       },
       "abc", "ab", "abc", 0, 2, 2, 0},
      {"Shift+End from the start", "abc",
       [](Edit& t) {
         t.e.KeyDown(VK_HOME, 0);
         ShiftHeld shift;
         t.e.KeyDown(VK_END, ssShift);
       },
       "abc", "", "abc", 0, 3, 3, 0},
      {"Shift+End, then End alone", "abc",
       [](Edit& t) {
         t.e.KeyDown(VK_HOME, 0);
         {
           ShiftHeld shift;
           t.e.KeyDown(VK_END, ssShift);
         }
         // The inner block has released Shift by now. With Shift still down, End would keep the
         // selection; without it the selection collapses to the caret at 3.
         t.e.KeyDown(VK_END, 0);
       },
       "abc", "", "abc", 3, 0, 3, 0},
      {"click on the right half of b", "abc", [](Edit& t) { t.e.MouseDown(mbLeft, 0, right_half(1), 8); }, "abc",
       "", "abc", 2, 0, 2, 0},
      {"click on the left half of b", "abc", [](Edit& t) { t.e.MouseDown(mbLeft, 0, left_half(1), 8); }, "abc", "",
       "abc", 1, 0, 1, 0},
      {"text set from outside", "abc", [](Edit& t) { t.e.SetText("hello"); }, "hello", "", "hello", 5, 0, 5, 1},
      {"PasswordChar *", "abc",
       [](Edit& t) {
         t.e.SetPasswordChar('*');
         t.e.SelectAll();
         t.e.KeyDown(VK_INSERT, ssCtrl);
       },
       "abc", "abc", "***", 0, 3, 3, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The clipboard is shared by all rows, so it is set again before each one. Otherwise a row
    // would see what an earlier row had copied.
    Clipboard().SetAsText("");
    Edit t(c.text);
    c.act(t);
    EXPECT_EQ(t.e.Text(), c.text_after);
    EXPECT_EQ(Clipboard().AsText(), c.clipboard);
    EXPECT_EQ(t.e.DisplayText(), c.shown);
    EXPECT_EQ(t.e.SelStart(), c.sel_start);
    EXPECT_EQ(t.e.SelLength(), c.sel_length);
    EXPECT_EQ(t.e.CaretPos(), c.caret);
    EXPECT_EQ(t.changes, c.changes);
  }
}

TEST(XPEdit, PasswordTextIsPaintedAsTheCharacter) {
  Edit t("abc");
  t.e.SetPasswordChar('*');
  t.e.Paint();
  // A transparent edit without a selection draws no frame and a single run of text, hence one
  // call. ASSERT guards the index on the next line.
  ASSERT_EQ(t.e.Canvas.Calls.size(), 1u);
  EXPECT_EQ(t.e.Canvas.Calls[0].Text, "***");
  // The mask follows the length of the new text: six characters give six stars.
  t.e.SetText("secret");
  EXPECT_EQ(t.e.DisplayText(), "******");
  t.e.SetPasswordChar(0);
  EXPECT_EQ(t.e.DisplayText(), "secret");
}

TEST(XPEdit, KeysAndCharacters) {
  // The columns stand in another order than in EdgeCases: here the caret comes before the
  // selection. The clipboard comes last and defaults to the text loaded before each row, so a row
  // names it only when the action copies or cuts.
  struct Case {
    const char* name;
    std::string text;
    std::function<void(TCustomXPEdit&)> act;
    std::string text_after;
    int caret, sel_start, sel_length, changes;
    std::string clipboard = "clip";
  };
  // Builds an action that presses the listed keys with one shift state for all of them. The list
  // is captured by value because the returned function outlives this call. It leaves the
  // process-wide Shift state alone.
  auto keys = [](std::vector<int> list, TShiftState shift = 0) {
    return [list, shift](TCustomXPEdit& e) {
      for (int k : list) e.KeyDown(k, shift);
    };
  };
  const Case cases[] = {
      {"Left clamps at the start", "ab", keys({VK_HOME, VK_LEFT}), "ab", 0, 0, 0, 0},
      {"Right clamps at the end", "ab", keys({VK_RIGHT, VK_RIGHT}), "ab", 2, 2, 0, 0},
      {"Left, Left", "abc", keys({VK_LEFT, VK_LEFT}), "abc", 1, 1, 0, 0},
      {"Ctrl+Left to the previous word's start", "ab  cd ef", keys({VK_LEFT, VK_LEFT}, ssCtrl), "ab  cd ef", 4, 4,
       0, 0},
      {"Ctrl+Left inside a word", "ab cdef",
       [](TCustomXPEdit& e) {
         // The caret goes from 7 to 6, inside cdef, so that Ctrl+Left has to stop at the start of
         // the same word, 3, and not at the word before.
         e.KeyDown(VK_LEFT, 0);
         e.KeyDown(VK_LEFT, ssCtrl);
       },
       "ab cdef", 3, 3, 0, 0},
      {"Ctrl+Right past the word and its blanks", "ab  cd ef",
       [](TCustomXPEdit& e) {
         e.KeyDown(VK_HOME, 0);
         e.KeyDown(VK_RIGHT, ssCtrl);
       },
       "ab  cd ef", 4, 4, 0, 0},
      {"Ctrl+Right at the end stays", "ab ", keys({VK_RIGHT}, ssCtrl), "ab ", 3, 3, 0, 0},
      {"Delete after the caret", "abc", keys({VK_HOME, VK_DELETE}), "bc", 0, 0, 0, 1},
      {"Delete at the end does nothing", "abc", keys({VK_DELETE}), "abc", 3, 3, 0, 0},
      {"Delete the selection", "abcd",
       [](TCustomXPEdit& e) {
         // From 4 the caret steps to 3, then two Shift+Left extend the selection back to 1. That
         // selects bc, and deleting it leaves ad with the caret at 1.
         e.KeyDown(VK_LEFT, 0);
         ShiftHeld shift;
         e.KeyDown(VK_LEFT, ssShift);
         e.KeyDown(VK_LEFT, ssShift);
         // Shift must be up before Delete, since Shift+Delete cuts and would replace the clipboard
         // text that this row expects to keep. The guard clears the state a second time at the
         // end, which changes nothing.
         SetShiftKeyDown(false);
         e.KeyDown(VK_DELETE, 0);
       },
       "ad", 1, 1, 0, 1},
      {"Shift+Delete cuts", "abcd",
       [](TCustomXPEdit& e) {
         ShiftHeld shift;
         e.KeyDown(VK_LEFT, ssShift);
         e.KeyDown(VK_DELETE, ssShift);
       },
       "abc", 3, 3, 0, 1, "d"},
      {"Shift+Insert pastes over the selection", "abcd",
       [](TCustomXPEdit& e) {
         e.SelectAll();
         e.KeyDown(VK_INSERT, ssShift);
       },
       "clip", 4, 4, 0, 1},
      {"Ctrl+Insert copies", "abcd",
       [](TCustomXPEdit& e) {
         e.SelectAll();
         e.KeyDown(VK_INSERT, ssCtrl);
       },
       "abcd", 4, 0, 4, 0, "abcd"},
      {"Insert alone does nothing", "ab", keys({VK_INSERT}), "ab", 2, 2, 0, 0},
      {"Ctrl+C with nothing selected keeps the clipboard", "ab", [](TCustomXPEdit& e) { e.KeyPress(3); }, "ab", 2, 2,
       0, 0},
      {"Backspace", "abc", [](TCustomXPEdit& e) { e.KeyPress(8); }, "ab", 2, 2, 0, 1},
      {"Backspace at the start does nothing", "abc",
       [](TCustomXPEdit& e) {
         e.KeyDown(VK_HOME, 0);
         e.KeyPress(8);
       },
       "abc", 0, 0, 0, 0},
      {"Backspace deletes the selection", "abcd",
       [](TCustomXPEdit& e) {
         e.SelectAll();
         e.KeyPress(8);
       },
       "", 0, 0, 0, 1},
      {"typing replaces the selection", "abcd",
       [](TCustomXPEdit& e) {
         e.SelectAll();
         e.KeyPress('x');
       },
       "x", 1, 1, 0, 1},
      {"typing in the middle", "ac",
       [](TCustomXPEdit& e) {
         e.KeyDown(VK_LEFT, 0);
         e.KeyPress('b');
       },
       "abc", 2, 2, 0, 1},
      {"CharCase lower", "",
       [](TCustomXPEdit& e) {
         e.CharCase = ecLowerCase;
         // Each typed character raises its own OnChange, hence three changes. The digit has no
         // lower case and goes in as it is.
         for (char c : std::string("Ab1")) e.KeyPress(c);
       },
       "ab1", 3, 3, 0, 3},
      {"Ctrl+V pastes", "ab", [](TCustomXPEdit& e) { e.KeyPress(22); }, "abclip", 6, 6, 0, 1},
      {"Ctrl+X cuts", "abcd",
       [](TCustomXPEdit& e) {
         e.SelectAll();
         e.KeyPress(24);
       },
       "", 0, 0, 0, 1, "abcd"},
      {"other control characters do nothing", "ab",
       [](TCustomXPEdit& e) {
         e.KeyPress(1);
         e.KeyPress(13);
         e.KeyPress(27);
       },
       "ab", 2, 2, 0, 0},
      {"ReadOnly: nothing edits", "ab",
       [](TCustomXPEdit& e) {
         e.ReadOnly = true;
         e.KeyPress('x');
         e.KeyPress(8);
         e.KeyPress(22);
         // Moving the caret is still allowed in a read-only edit. Home also gives Delete a
         // character to its right; at the end of the text Delete does nothing in any case, and the
         // row would prove less.
         e.KeyDown(VK_HOME, 0);
         e.KeyDown(VK_DELETE, 0);
         e.KeyDown(VK_INSERT, ssShift);
       },
       "ab", 0, 0, 0, 0},
      {"MaxLength already reached inserts nothing", "abcdef",
       [](TCustomXPEdit& e) {
         // A limit below the present length does not cut the text. It only stops further input:
         // six characters stay, the x is dropped and OnChange does not run.
         e.MaxLength = 3;
         e.KeyPress('x');
       },
       "abcdef", 6, 6, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Clipboard().SetAsText("clip");
    Edit t(c.text);
    c.act(t.e);
    EXPECT_EQ(t.e.Text(), c.text_after);
    EXPECT_EQ(t.e.CaretPos(), c.caret);
    EXPECT_EQ(t.e.SelStart(), c.sel_start);
    EXPECT_EQ(t.e.SelLength(), c.sel_length);
    EXPECT_EQ(t.changes, c.changes);
    EXPECT_EQ(Clipboard().AsText(), c.clipboard);
  }
  // Leaves the process-wide Shift state up for the tests that follow.
  SetShiftKeyDown(false);
}

TEST(XPEdit, OnChangeDoesNotRunInsideItself) {
  TCustomXPEdit e;
  int calls = 0;
  e.OnChange = [&](TComponent*) {
    ++calls;
    // Setting the text from inside the handler would normally raise OnChange again and recurse
    // without end. The nested change is applied, so the inner text and its caret at 5 remain, but
    // it raises no second call.
    e.SetText("inner");
  };
  e.SetText("outer");
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(e.Text(), "inner");
  EXPECT_EQ(e.CaretPos(), 5);
}

TEST(XPEdit, ScrollsOverTheFixedCell) {
  const std::string twenty = "abcdefghijklmnopqrst";
  // The field first is the index of the first visible character, full the number of characters
  // that fit completely, and visible also counts one shown in part. The last can be limited by the
  // text: from character 4 of 20 only 16 are left. The expected caret_x is 3 + 7 * (caret -
  // first).
  struct Case {
    const char* name;
    int width;
    std::string text;
    std::function<void(TCustomXPEdit&)> act;
    int first, full, visible, caret, caret_x;
  };
  const Case cases[] = {
      {"set from outside: the caret at the end fills the field", 121, twenty, [](TCustomXPEdit&) {}, 4, 16, 16, 20,
       3 + 16 * 7},
      {"Home scrolls to the start", 121, twenty, [](TCustomXPEdit& e) { e.KeyDown(VK_HOME, 0); }, 0, 16, 17, 0, 3},
      {"the 16th character still fits", 121, twenty.substr(0, 16), [](TCustomXPEdit&) {}, 0, 16, 16, 16, 115},
      {"a 17th typed scrolls by one", 121, twenty.substr(0, 16), [](TCustomXPEdit& e) { e.KeyPress('q'); }, 1, 16,
       16, 17, 115},
      {"moving left inside the field does not scroll", 121, twenty,
       [](TCustomXPEdit& e) {
         // The caret goes from 20 to 5, still to the right of the first visible character, 4, so
         // the view stays and the caret stands one cell in, at x 10.
         for (int i = 0; i < 15; ++i) e.KeyDown(VK_LEFT, 0);
       },
       4, 16, 16, 5, 3 + 7},
      {"moving left past the first visible scrolls to the caret", 121, twenty,
       [](TCustomXPEdit& e) {
         // Two steps further than the row above: the caret reaches 3, left of the first visible
         // character 4, and the view moves just far enough to show it at the left edge.
         for (int i = 0; i < 17; ++i) e.KeyDown(VK_LEFT, 0);
       },
       3, 16, 17, 3, 3},
      {"backspace onto the first visible fills the field before the caret", 121, twenty,
       [](TCustomXPEdit& e) {
         // The caret stands at 5 and Backspace takes it to 4, the first visible character. Staying
         // there would hide everything before the caret, so the view goes back by up to a field's
         // width, here to 0, and the caret shows at 3 + 4 * 7 = 31.
         for (int i = 0; i < 15; ++i) e.KeyDown(VK_LEFT, 0);
         e.KeyPress(8);
       },
       0, 16, 17, 4, 3 + 4 * 7},
      {"a click left of the text goes one character back", 121, twenty,
       [](TCustomXPEdit& e) { e.MouseDown(mbLeft, 0, 2, 8); }, 3, 16, 17, 3, 3},
      {"a narrow edit: 44 pixels for text", 50, twenty, [](TCustomXPEdit& e) { e.KeyDown(VK_HOME, 0); }, 0, 6, 7, 0,
       3},
      {"a narrow edit at the end", 50, twenty, [](TCustomXPEdit&) {}, 14, 6, 6, 20, 3 + 6 * 7},
      {"a right half click in a scrolled field", 121, twenty,
       [](TCustomXPEdit& e) { e.MouseDown(mbLeft, 0, right_half(2), 8); }, 4, 16, 16, 7, 3 + 3 * 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TCustomXPEdit e;
    // Width has to be set before the text, because the rows that do nothing further expect a
    // scroll position worked out for this width. At 50 there are 44 pixels, so 6 characters fit
    // and the end of the text starts the view at 20 - 6 = 14.
    e.Width = c.width;
    e.SetText(c.text);
    c.act(e);
    EXPECT_EQ(e.FirstVisible(), c.first);
    EXPECT_EQ(e.FullyVisibleCount(), c.full);
    EXPECT_EQ(e.VisibleCount(), c.visible);
    EXPECT_EQ(e.CaretPos(), c.caret);
    EXPECT_EQ(e.Caret().X, c.caret_x);
    EXPECT_EQ(e.Caret().Y, 3);
  }
}

TEST(XPEdit, LongTextsAreMeasuredWhole) {
  TCustomXPEdit e;
  e.Width = 1000;  // 994 pixels: 142 characters fit
  // 994 / 7 is exactly 142, so no character shows in part. With the caret at 200 the view starts
  // at 200 - 142 = 58.
  e.SetText(std::string(200, 'x'));
  EXPECT_EQ(e.FullyVisibleCount(), 142);
  EXPECT_EQ(e.FirstVisible(), 58);
  EXPECT_EQ(e.Caret().X, 3 + 142 * 7);
}

TEST(XPEdit, TheWindowSetsTheHeightAndTheTransparentStyle) {
  TCustomXPEdit e;
  EXPECT_EQ(e.TextHeight(), 0) << "no window yet";
  // Creating the window makes the text measurable: its height goes from 0 to 13, and AutoSize then
  // replaces the default height of 21 with 13 + 6 = 19.
  e.HandleNeeded();
  EXPECT_EQ(e.TextHeight(), 13);
  EXPECT_EQ(e.Height, 19) << "text height + 6";
  EXPECT_EQ(e.Params().ExStyle & WS_EX_TRANSPARENT, WS_EX_TRANSPARENT);
  e.SetTransparent(false);
  EXPECT_EQ(e.Params().ExStyle & WS_EX_TRANSPARENT, 0u) << "the window was made again";

  TCustomXPEdit fixed;
  // Without AutoSize a height above the minimum is kept when the window is created; after
  // FontChanged a height of 10 is raised to the minimum of 19.
  fixed.AutoSize = false;
  fixed.Height = 30;
  fixed.HandleNeeded();
  EXPECT_EQ(fixed.Height, 30);
  fixed.Height = 10;
  fixed.FontChanged();
  EXPECT_EQ(fixed.Height, 19) << "never below text height + 6";

  // Here the style is chosen before any window exists, so the first creation already goes without
  // the transparent bit.
  TCustomXPEdit opaque;
  opaque.SetTransparent(false);
  opaque.HandleNeeded();
  EXPECT_EQ(opaque.Params().ExStyle, 0u);
}

TEST(XPEdit, AnswersTheWindowMessages) {
  TCustomXPEdit e;
  EXPECT_EQ(e.GetDlgCode(0), 0x81);
  // The answer adds its own bits to the value passed in: 0x04 with 0x81 gives 0x85.
  EXPECT_EQ(e.GetDlgCode(0x04), 0x85);
  EXPECT_EQ(e.EraseBackground(), 1);
  // The text cursor applies inside a border of two pixels. No window exists yet, so the edit is
  // still 121 by 21, and the last inside point is x 121 - 3 = 118, y 21 - 3 = 18.
  EXPECT_EQ(e.CursorAt(2, 2), crIBeam);
  EXPECT_EQ(e.CursorAt(118, 18), crIBeam);
  EXPECT_EQ(e.CursorAt(1, 10), crDefault);
  EXPECT_EQ(e.CursorAt(119, 10), crDefault);
  EXPECT_EQ(e.CursorAt(50, 19), crDefault);

  e.MouseEnter();
  // The underline must reach the canvas font as well as the edit's own, since the canvas is what
  // draws the text.
  EXPECT_TRUE(e.Font.Underline);
  EXPECT_TRUE(e.Canvas.Font.Underline);
  e.MouseLeave();
  EXPECT_FALSE(e.Font.Underline);

  int n = e.InvalidateCount();
  e.EnabledChanged();
  EXPECT_EQ(e.InvalidateCount(), n + 1);
}

TEST(XPEdit, TakesTheColourOfItsParentWhenAsked) {
  TPanel panel;
  panel.Color = 0x123456;
  TCustomXPEdit& e = *new TCustomXPEdit;
  e.SetParent(&panel);
  e.ParentColorChanged();
  EXPECT_EQ(e.Colors.Color(), clWindow) << "ParentColor is off";
  // ParentColor decides whether the notice is followed: the same call that left the edit alone
  // above now copies the panel's colour into both Color and Colors.
  e.ParentColor = true;
  e.ParentColorChanged();
  EXPECT_EQ(e.Color, 0x123456);
  EXPECT_EQ(e.Colors.Color(), 0x123456);
}

TEST(XPEdit, FocusShowsTheCaretAndEntersByKeyboardOrMouse) {
  Edit a("hello"), b("world");
  // Puts the caret at 0 first, so that the 5 found below must come from the selection made on
  // entering and not from setting the text.
  a.e.KeyDown(VK_HOME, 0);
  a.e.SetFocus();
  EXPECT_TRUE(a.e.Focused());
  EXPECT_TRUE(a.e.HandleAllocated());
  EXPECT_EQ(a.e.SelLength(), 5) << "entered by keyboard: all selected";
  EXPECT_EQ(a.e.CaretPos(), 5);
  const TEditCaret& caret = a.e.Caret();
  EXPECT_TRUE(caret.Shown);
  EXPECT_EQ(caret.Width, 1);
  EXPECT_EQ(caret.Height, 13);
  EXPECT_EQ(caret.X, 3 + 5 * 7);
  EXPECT_EQ(caret.Y, 3);

  // The click moves the focus from a to b. AutoSelect is on in both, but entering by the left
  // button must keep the caret where the click put it, at 2 after the right half of character 1.
  b.e.MouseDown(mbLeft, 0, right_half(1), 5);
  EXPECT_TRUE(b.e.Focused());
  EXPECT_FALSE(a.e.Focused()) << "one focus at a time";
  EXPECT_FALSE(a.e.Caret().Shown);
  EXPECT_EQ(b.e.SelLength(), 0) << "entered by the left button: nothing selected";
  EXPECT_EQ(b.e.CaretPos(), 2);
  b.e.MouseUp(mbLeft, 0, right_half(1), 5);
  b.e.KillFocus();
  EXPECT_FALSE(b.e.Focused());

  Edit c("abc");
  c.e.AutoSelect = false;
  c.e.SetFocus();
  EXPECT_EQ(c.e.SelLength(), 0);
  c.e.KillFocus();
  // Focus, clicks and selection leave the text alone, so none of them may raise OnChange.
  EXPECT_EQ(a.changes + b.changes + c.changes, 0);
}

TEST(XPEdit, TheMouseSelectsByDraggingAndWordsByDoubleClicks) {
  Edit t("abcdef");
  TCustomXPEdit& e = t.e;
  // The press sets the caret to 1, which stays the fixed end of the selection. Dragging to the
  // left half of character 4 puts the moving end at 4 and selects bcd.
  e.MouseDown(mbLeft, 0, left_half(1), 5);
  EXPECT_TRUE(e.MouseCapture());
  EXPECT_TRUE(e.MouseSelecting());
  e.MouseMove(ssLeft, left_half(4), 5);
  EXPECT_EQ(e.SelStart(), 1);
  EXPECT_EQ(e.SelLength(), 3);
  EXPECT_EQ(e.CaretPos(), 4);
  // While the mouse is captured, positions outside the edit still count. The moving end goes to 6,
  // the end of the text, which gives 6 - 1 = 5 characters.
  e.MouseMove(ssLeft, 500, 50);
  EXPECT_EQ(e.SelLength(), 5) << "beyond the field: to the end";
  e.MouseUp(mbLeft, 0, 500, 50);
  EXPECT_FALSE(e.MouseCapture());
  e.MouseMove(0, left_half(0), 5);
  EXPECT_EQ(e.SelLength(), 5) << "no selection runs after the button is up";

  e.MouseDown(mbLeft, 0, left_half(2), 5);
  // Ends the drag without a MouseUp, so both the selecting state and the capture have to be
  // dropped here. The caret stays at 2, which the next checks use as their starting value.
  e.CancelMode();
  EXPECT_FALSE(e.MouseSelecting());
  EXPECT_FALSE(e.MouseCapture());

  e.MouseDown(mbRight, 0, left_half(4), 5);
  EXPECT_EQ(e.CaretPos(), 2) << "only the left button places the caret";
  e.MouseDown(mbLeft, 0, left_half(4), 30);
  EXPECT_EQ(e.CaretPos(), 2) << "below the field";
  EXPECT_FALSE(e.MouseSelecting());

  // A double click at x and the word it should select. In the first text ab starts at 0, cd at 3
  // and ef at 7, with blanks at 2, 5 and 6.
  struct Case {
    const char* name;
    std::string text;
    int x;
    int sel_start, sel_length;
  };
  const Case words[] = {
      {"on a word", "ab cd  ef", left_half(4), 3, 2},
      {"on a word's first character", "ab cd  ef", left_half(0), 0, 2},
      {"on a blank: the word before", "ab cd  ef", left_half(6), 3, 2},
      {"past the end: the last word", "ab cd  ef", 100, 7, 2},
      {"past trailing blanks: the last word", "ab cd  ", 100, 3, 2},
      {"on leading blanks: the word after", "   ab cd", left_half(1), 3, 2},
      {"only blanks: nothing", "    ", left_half(1), 1, 0},
      {"left of the text", "ab cd", 2, 0, 2},
  };
  for (const Case& c : words) {
    SCOPED_TRACE(c.name);
    Edit w(c.text);
    w.e.MouseDown(mbLeft, 0, c.x, 5);
    w.e.MouseUp(mbLeft, 0, c.x, 5);
    w.e.DblClick();
    // The second press of a double click comes after DblClick and carries ssDouble. It must not
    // place the caret like an ordinary press, or the word just selected would be lost.
    w.e.MouseDown(mbLeft, ssDouble, c.x, 5);
    w.e.MouseUp(mbLeft, 0, c.x, 5);
    EXPECT_EQ(w.e.SelStart(), c.sel_start);
    EXPECT_EQ(w.e.SelLength(), c.sel_length);
    // The caret ends behind the word. For a text of blanks nothing is selected and it stays at 1,
    // where the click put it.
    EXPECT_EQ(w.e.CaretPos(), c.sel_start + c.sel_length);
  }
  Edit outside("ab cd");
  // DblClick takes no position, so it depends on the last mouse event. This move puts the mouse at
  // x 200, right of the 121-pixel edit.
  outside.e.MouseMove(0, 200, 5);
  outside.e.DblClick();
  EXPECT_EQ(outside.e.SelLength(), 0) << "a double click outside the field";
}

TEST(XPEdit, PaintsFrameTextAndSelection) {
  const std::string window = std::to_string(clWindow), hot = std::to_string(clHotLight),
                    high = std::to_string(clHighlight), high_text = std::to_string(clHighlightText);
  const std::string frame = std::to_string(12164479), dark = std::to_string(10070188),
                    light = std::to_string(14215660);
  // The text area lies 3 pixels inside each edge: 121 - 3 = 118 and 19 - 3 = 16. The height of 19
  // shows that it has been fitted to the text by the time anything is drawn.
  const std::string clip = " clip 3,3,118,16";
  // Selects characters 1 and 2 with the caret at 3. Home without Shift first drops any selection
  // that entering by focus has made. The guard ends with the lambda, so Shift is up again before
  // painting.
  auto select_bc = [](TCustomXPEdit& e) {
    e.KeyDown(VK_HOME, 0);
    e.KeyDown(VK_RIGHT, 0);
    ShiftHeld shift;
    e.KeyDown(VK_RIGHT, ssShift);
    e.KeyDown(VK_RIGHT, ssShift);
  };

  Edit opaque("abcd");
  opaque.e.SetTransparent(false);
  opaque.e.SetFocus();
  select_bc(opaque.e);
  // Three frames are nested one pixel apart, the outer in the frame colour and the inner two in
  // the background colour. The text is drawn in three runs, before, in and after the selection, at
  // x 3, 3 + 7 = 10 and 3 + 3 * 7 = 24.
  EXPECT_EQ(painted(opaque.e), (std::vector<std::string>{
                                   "frame 0,0,121,19 " + frame,
                                   "frame 1,1,120,18 " + window,
                                   "frame 2,2,119,17 " + window,
                                   "text 3,3 'a' " + hot + " on " + window + " opaque" + clip,
                                   "text 10,3 'bc' " + high_text + " on " + high + " opaque" + clip,
                                   "text 24,3 'd' " + hot + " on " + window + " opaque" + clip,
                               }));
  opaque.e.KillFocus();

  Edit glass("abcd");
  select_bc(glass.e);
  // A transparent edit draws no frames and no text background. The text is still split at the
  // selection, although all three runs have the same colours.
  EXPECT_EQ(painted(glass.e), (std::vector<std::string>{
                                  "text 3,3 'a' " + hot + " on " + window + clip,
                                  "text 10,3 'bc' " + hot + " on " + window + clip,
                                  "text 24,3 'd' " + hot + " on " + window + clip,
                              }))
      << "transparent and unfocused: the selection hides";
  glass.e.HideSelection = false;
  // Index 1 is the selected run, as no frames come before it. It is opaque even in a transparent
  // edit, because the highlight needs its background.
  EXPECT_EQ(painted(glass.e)[1], "text 10,3 'bc' " + high_text + " on " + high + " opaque" + clip);

  TPanel panel;
  auto& off = *new TCustomXPEdit;
  off.SetParent(&panel);
  off.SetText("abcd");
  off.SetTransparent(false);
  select_bc(off);
  // Disables the panel and not the edit: the edit has to take its parent's state into account when
  // it chooses colours.
  panel.Enabled = false;
  EXPECT_EQ(painted(off), (std::vector<std::string>{
                              "frame 0,0,121,19 " + dark,
                              "frame 1,1,120,18 " + light,
                              "frame 2,2,119,17 " + light,
                              "text 3,3 'a' " + dark + " on " + light + " opaque" + clip,
                              "text 10,3 'bc' " + light + " on " + dark + " opaque" + clip,
                              "text 24,3 'd' " + dark + " on " + light + " opaque" + clip,
                          }))
      << "a disabled parent: unfocused, the selection is light on dark";
  off.HideSelection = false;
  // Index 4 is the selected run after three frames and the run before it. With HideSelection off
  // it takes the same colours as the text around it.
  EXPECT_EQ(painted(off)[4], "text 10,3 'bc' " + dark + " on " + light + " opaque" + clip);

  Edit tall("ab");
  // Without AutoSize the height stays 30. The text line ends at 3 + 13 = 16 and the text area at
  // 30 - 3 = 27, so the strip between them needs a fill of its own.
  tall.e.AutoSize = false;
  tall.e.Height = 30;
  tall.e.SetTransparent(false);
  EXPECT_EQ(painted(tall.e), (std::vector<std::string>{
                                 "frame 0,0,121,30 " + frame,
                                 "frame 1,1,120,29 " + window,
                                 "frame 2,2,119,28 " + window,
                                 "fill 3,16,118,27 " + window,
                                 "text 3,3 'ab' " + hot + " on " + window + " opaque clip 3,3,118,27",
                             }))
      << "below the text line the background is filled";

  // Sixteen of the twenty characters fit, so the view starts at character 4, the e.
  Edit scrolled("abcdefghijklmnopqrst");
  EXPECT_EQ(painted(scrolled.e), (std::vector<std::string>{"text 3,3 'efghijklmnopqrst' " + hot + " on " +
                                                           window + clip}))
      << "only the visible characters, from the first visible one";

  Edit empty("");
  EXPECT_TRUE(painted(empty.e).empty());
  Edit tiny("ab");
  // 6 - 4 - 2 leaves 0 pixels for text. The edit is transparent as well, so no frame is drawn and
  // the list stays empty.
  tiny.e.Width = 6;
  EXPECT_TRUE(painted(tiny.e).empty()) << "no text area: PaintText is skipped";
}

}  // namespace
