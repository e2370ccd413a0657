// The platform's fixed screen, font and text metrics, and its help recorder.
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Metrics.h"
#include "WinHelp.h"

namespace {

// Pins the numbers that dialog layout rests on: a 1024 by 768 screen, a font of 7 by 13 pixels a
// character, wrapped text measures, caption display and MulDiv rounding, and then the recorder
// behind WinHelpA. Text sizes follow from counting columns and lines, so the expected values can
// be worked out by hand. The active window, the cursor position, the help observer and the
// recorded requests are state of the whole process; a test that changes one puts it back or clears
// it before it ends.
TEST(Metrics, OneScreenThatIsTheOneMonitor) {
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1024);
  EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 768);
  EXPECT_EQ(GetSystemMetrics(42), 0);

  HWND active = GetActiveWindow();
  ASSERT_NE(active, nullptr);
  HMONITOR monitor = MonitorFromWindow(active, MONITOR_DEFAULTTONEAREST);
  ASSERT_NE(monitor, nullptr);
  MONITORINFO info{};
  EXPECT_FALSE(GetMonitorInfoA(monitor, &info)) << "cbSize not set";
  info.cbSize = sizeof info;
  ASSERT_TRUE(GetMonitorInfoA(monitor, &info));
  EXPECT_EQ(info.rcMonitor.left, 0);
  EXPECT_EQ(info.rcMonitor.top, 0);
  EXPECT_EQ(info.rcMonitor.right, 1024);
  EXPECT_EQ(info.rcMonitor.bottom, 768);

  // A null window has no monitor even with MONITOR_DEFAULTTONEAREST, so callers have to cope with
  // a null handle.
  EXPECT_EQ(MonitorFromWindow(nullptr, MONITOR_DEFAULTTONEAREST), nullptr);
  // The handle saved above is put back below, so that later tests still find an active window.
  platform_set_active_window(nullptr);
  EXPECT_EQ(GetActiveWindow(), nullptr);
  platform_set_active_window(active);
}

TEST(Metrics, MessageFontFromTheNonClientRecord) {
  NONCLIENTMETRICSA m{};
  m.cbSize = sizeof m;
  // Three refusals, each with one thing wrong and the rest right: the size argument, the action,
  // and then cbSize inside the record.
  EXPECT_FALSE(SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, 300, &m, 0));
  EXPECT_FALSE(SystemParametersInfoA(0x0030, sizeof m, &m, 0));
  m.cbSize = 100;
  EXPECT_FALSE(SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof m, &m, 0));
  m.cbSize = sizeof m;
  ASSERT_TRUE(SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof m, &m, 0));
  // 340 bytes are ten four-byte fields and five LOGFONTA records of 60 bytes, the layout without
  // the later padded-border field.
  EXPECT_EQ(m.cbSize, 340u);
  EXPECT_STREQ(m.lfMessageFont.lfFaceName, "Fixed");
  // A negative lfHeight asks for a character height of 13 rather than a cell height.
  EXPECT_EQ(m.lfMessageFont.lfHeight, -13);

  HFONT font = CreateFontIndirectA(&m.lfMessageFont);
  ASSERT_NE(font, nullptr);
  LOGFONTA back{};
  EXPECT_EQ(GetObjectA(font, 10, &back), 0) << "buffer too small";
  ASSERT_EQ(GetObjectA(font, sizeof back, &back), int(sizeof back));
  // Compares all bytes, the unused tail of the face name included, so the font has to keep the
  // whole record.
  EXPECT_EQ(std::memcmp(&back, &m.lfMessageFont, sizeof back), 0);
  EXPECT_TRUE(DeleteObject(font));
  // A deleted handle is recognised as such: the second delete and the later query fail and do not
  // touch freed memory.
  EXPECT_FALSE(DeleteObject(font));
  EXPECT_EQ(GetObjectA(font, sizeof back, &back), 0);
}

TEST(Metrics, TextExtentIsSevenByThirteenACharacter) {
  SIZE s{};
  // 52 letters of 7 pixels make 364. Dialog code commonly divides this extent by 52 to get the
  // average character width, here exactly 7. No device context is needed.
  ASSERT_TRUE(GetTextExtentPointA(nullptr, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", 52, &s));
  EXPECT_EQ(s.cx, 364);
  EXPECT_EQ(s.cy, 13);
  ASSERT_TRUE(GetTextExtentPointA(nullptr, "", 0, &s));
  // Empty text has no width but keeps the height of one line.
  EXPECT_EQ(s.cx, 0);
  EXPECT_EQ(s.cy, 13);
  EXPECT_FALSE(GetTextExtentPointA(nullptr, "abc", -1, &s));
}

// One call of DrawTextA and its outcome in pixels. `width` is the right edge handed in, `right`
// the one handed back, and `bottom` is also the expected return value.
struct DrawCase {
  const char* text;
  // -1 measures up to the terminating NUL; 3 on "abcdef" measures "abc", 21 pixels.
  int count;
  int width;
  UINT format;
  int right, bottom;
};

// The columns on a line are the width divided by 7, rounded down: 63 pixels hold 9 and take "aaaa
// bbbb", 62 hold only 8 and break before "bbbb". `right` is 7 times the widest line and `bottom`
// 13 times the number of lines.
TEST(Metrics, DrawTextMeasuresWrappedText) {
  const UINT calc = DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS;
  const DrawCase cases[] = {
      {"Hello", -1, 512, calc, 35, 13},
      {"", -1, 512, calc, 0, 13},                // one empty line
      {"a\nbb", -1, 512, calc, 14, 26},
      {"a\r\nbb\r\n", -1, 512, calc, 14, 39},    // a last line break starts an empty line
      {"aaaa bbbb cccc", -1, 63, calc, 63, 26},  // 9 columns: "aaaa bbbb" fits exactly
      {"aaaa bbbb cccc", -1, 62, calc, 28, 39},
      {"aaaa    bbbb", -1, 35, calc, 28, 26},    // the blanks at a break belong to no line
      {"  aaaa", -1, 512, calc, 42, 13},         // leading blanks stay
      {"abcdefghij xy", -1, 35, calc, 70, 26},   // a word wider than the line keeps its own
      {"aaaa bbbb cccc", -1, 35, DT_CALCRECT, 98, 13},
      {"a\tb", -1, 512, calc, 63, 13},           // the tab runs to column 8
      {"a\tb", -1, 512, DT_CALCRECT, 21, 13},
      {"abcdefgh\tx", -1, 512, calc, 119, 13},   // at column 8 a tab runs to 16
      {"aaa\tbbb ccc", -1, 77, calc, 77, 26},    // 11 columns: "aaa\tbbb" is 11
      {"Save && exit", -1, 512, calc, 77, 13},   // shows "Save & exit"
      {"Save & exit", -1, 512, calc, 70, 13},    // shows "Save  exit"
      {"Save && exit", -1, 512, calc | DT_NOPREFIX, 84, 13},
      {"abcdef", 3, 512, calc, 21, 13},
  };
  for (const DrawCase& c : cases) {
    // The right edge goes in as the wrapping limit and comes back as the widest line. With the top
    // at 0 the bottom equals the returned height.
    RECT r{0, 0, c.width, 0};
    int height = DrawTextA(nullptr, c.text, c.count, &r, c.format);
    EXPECT_EQ(r.right, c.right) << '"' << c.text << '"';
    EXPECT_EQ(r.bottom, c.bottom) << '"' << c.text << '"';
    EXPECT_EQ(height, c.bottom) << '"' << c.text << '"';
  }
  // Seventy-three characters fit half the screen, seventy-four do not.
  std::string line(73, 'x');
  RECT r{0, 0, 512, 0};
  DrawTextA(nullptr, (line + " y").c_str(), -1, &r, calc);
  // 512 / 7 is 73.14, so 73 columns fit and measure 511; the " y" moves to a second line, which
  // makes the height 26.
  EXPECT_EQ(r.right, 511);
  EXPECT_EQ(r.bottom, 26);
  // Without DT_CALCRECT the rectangle stays.
  RECT keep{5, 6, 100, 7};
  // The height of two lines is still returned, though the bottom edge stays at 7.
  EXPECT_EQ(DrawTextA(nullptr, "ab\ncd", -1, &keep, DT_WORDBREAK), 26);
  EXPECT_EQ(keep.right, 100);
  EXPECT_EQ(keep.bottom, 7);
}

TEST(Metrics, DisplayTextShowsCaptionsAsDrawn) {
  EXPECT_EQ(DisplayText("&Yes"), "Yes");
  EXPECT_EQ(DisplayText("Save && exit"), "Save & exit");
  EXPECT_EQ(DisplayText("Save & exit"), "Save  exit");
  // Read from the left: "&&" gives one "&", then "&b" gives "b". A single "&" vanishes, even as
  // the last character.
  EXPECT_EQ(DisplayText("a&&&b"), "a&b");
  EXPECT_EQ(DisplayText("end&"), "end");
  EXPECT_EQ(DisplayText(""), "");
}

TEST(Metrics, SystemIconsByNumber) {
  // The handle is the resource number itself, so tests can tell which icon was asked for by
  // comparing handles.
  for (int id : {32512, 32513, 32514, 32515, 32516, 32517})
    EXPECT_EQ(LoadIconA(nullptr, MAKEINTRESOURCEA(id)), reinterpret_cast<HICON>(std::uintptr_t(id)));
  EXPECT_EQ(LoadIconA(nullptr, MAKEINTRESOURCEA(100)), nullptr);
  int module = 0;
  // The same number is refused once a module is named, because the system icons belong to the null
  // module.
  EXPECT_EQ(LoadIconA(&module, MAKEINTRESOURCEA(32513)), nullptr);
}

// 10 * 7 / 4 is 17.5 and gives 18; -3 * 1 / 2 is -1.5 and gives -2. A divisor of zero gives -1,
// and so does 2^30 * 8 / 4, as 2^31 does not fit an int. 2^30 * 4 / 4 succeeds, so the product has
// to be formed in more than 32 bits.
TEST(Metrics, MulDivRoundsHalfAwayFromZero) {
  struct {
    int a, b, c, result;
  } cases[] = {
      {8, 7, 4, 14},  {8, 13, 8, 13},  {10, 7, 4, 18},   {10, 13, 8, 16},    {50, 7, 4, 88},
      {14, 13, 8, 23}, {4, 7, 4, 7},   {3, 1, 2, 2},     {-3, 1, 2, -2},     {10, -7, 4, -18},
      {-10, -7, -4, -18}, {5, 1, 0, -1}, {1 << 30, 8, 4, -1}, {1 << 30, 4, 4, 1 << 30},
  };
  for (auto& c : cases) EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.result) << c.a << "*" << c.b << "/" << c.c;
}

TEST(Metrics, CursorPositionCanBeSet) {
  platform_set_cursor_pos(300, 200);
  POINT p{};
  ASSERT_TRUE(GetCursorPos(&p));
  EXPECT_EQ(p.x, 300);
  EXPECT_EQ(p.y, 200);
  platform_set_cursor_pos(0, 0);
}

TEST(WinHelp, RequestsAreRecordedAndObserved) {
  platform_reset_help_requests();
  std::vector<std::string> seen;
  platform_set_help_observer([&](const WinHelpRecord& r) {
    seen.push_back(r.file + " " + platform_help_command_name(r.command) + " " + std::to_string(r.data));
  });
  HWND window = reinterpret_cast<HWND>(0x77);
  EXPECT_TRUE(WinHelpA(window, "Help/a.hlp", HELP_CONTEXT, 120));
  // A missing file name is recorded as an empty string, hence the leading blank in `seen`. The
  // data packs a point: 0x00C8 is y 200 in the high word and 0x012C is x 300 in the low one,
  // together 200 * 65536 + 300 = 13107500.
  EXPECT_TRUE(WinHelpA(nullptr, nullptr, HELP_SETPOPUP_POS, 0x00C8012C));
  // The observer refers to the local `seen`, so it has to go before the test ends. The request
  // after it is recorded but not observed: three records, two entries in `seen`.
  platform_set_help_observer(nullptr);
  EXPECT_TRUE(WinHelpA(nullptr, "m.hlp", HELP_CONTEXTPOPUP, 1));

  auto r = platform_help_requests();
  ASSERT_EQ(r.size(), 3u);
  EXPECT_EQ(r[0].window, window);
  EXPECT_EQ(r[0].file, "Help/a.hlp");
  EXPECT_EQ(r[0].command, HELP_CONTEXT);
  EXPECT_EQ(r[0].data, 120u);
  EXPECT_EQ(r[1].file, "");
  EXPECT_EQ(platform_help_command_name(r[2].command), "HELP_CONTEXTPOPUP");
  EXPECT_EQ(seen, (std::vector<std::string>{"Help/a.hlp HELP_CONTEXT 120", " HELP_SETPOPUP_POS 13107500"}));
  // A command without a known name is shown as four hexadecimal digits.
  EXPECT_EQ(platform_help_command_name(0x42), "0x0042");
  platform_reset_help_requests();
  EXPECT_TRUE(platform_help_requests().empty());
}

}  // namespace
