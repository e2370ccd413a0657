#include "Metrics.h"

#include <cstring>
#include <map>
#include <string_view>

namespace {

HWND const kDesktopWindow = reinterpret_cast<HWND>(std::uintptr_t(0x10010));
HMONITOR const kMonitor = reinterpret_cast<HMONITOR>(std::uintptr_t(0x10001));

HWND g_active_window = kDesktopWindow;
POINT g_cursor{0, 0};

std::map<std::uintptr_t, LOGFONTA>& fonts() {
  static std::map<std::uintptr_t, LOGFONTA> table;
  return table;
}
std::uintptr_t g_next_font = 0x20000;

LOGFONTA message_font() {
  LOGFONTA f{};
  f.lfHeight = -kCellHeight;
  f.lfWeight = 400;
  std::strncpy(f.lfFaceName, kMessageFontName, sizeof f.lfFaceName - 1);
  return f;
}

// Width in columns of a piece of a line that starts at column start.
int columns(std::string_view piece, int start, bool expand_tabs) {
  int col = start;
  for (char c : piece)
    col = c == '\t' && expand_tabs ? (col / kTabColumns + 1) * kTabColumns : col + 1;
  return col - start;
}

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// Lines of one paragraph (text between line breaks) wrapped at max_columns;
// calls line(width in columns) for each.
template <class Line>
void wrap(std::string_view para, int max_columns, bool word_break, bool expand_tabs, Line line) {
  if (!word_break) {
    line(columns(para, 0, expand_tabs));
    return;
  }
  size_t pos = 0;
  do {
    // A line starts at a word; the blanks at a break belong to no line.
    size_t end = pos;  // end of the last word that fits
    size_t scan = pos;
    while (scan < para.size()) {
      size_t word_start = scan;
      while (word_start < para.size() && is_blank(para[word_start])) ++word_start;
      if (word_start == para.size()) break;
      size_t word_end = word_start;
      while (word_end < para.size() && !is_blank(para[word_end])) ++word_end;
      if (end > pos && columns(para.substr(pos, word_end - pos), 0, expand_tabs) > max_columns) break;
      end = word_end;
      scan = word_end;
    }
    if (end == pos) end = para.size();  // only blanks left
    line(columns(para.substr(pos, end - pos), 0, expand_tabs));
    pos = end;
    while (pos < para.size() && is_blank(para[pos])) ++pos;
  } while (pos < para.size());
}

}  // namespace

std::string DisplayText(std::string_view caption) {
  std::string out;
  out.reserve(caption.size());
  for (size_t i = 0; i < caption.size(); ++i) {
    if (caption[i] == '&' && i + 1 < caption.size()) ++i;  // the marked character, or the second "&"
    else if (caption[i] == '&') continue;                    // a last "&" marks nothing
    out += caption[i];
  }
  return out;
}

void platform_set_active_window(HWND window) { g_active_window = window; }
void platform_set_cursor_pos(int x, int y) { g_cursor = POINT{x, y}; }

extern "C" {

int GetSystemMetrics(int index) {
  switch (index) {
    case SM_CXSCREEN: return kScreenWidth;
    case SM_CYSCREEN: return kScreenHeight;
    default: return 0;
  }
}

HWND GetActiveWindow() { return g_active_window; }

HMONITOR MonitorFromWindow(HWND window, DWORD) { return window ? kMonitor : nullptr; }

BOOL GetMonitorInfoA(HMONITOR monitor, MONITORINFO* info) {
  if (monitor != kMonitor || !info || info->cbSize != sizeof(MONITORINFO)) return 0;
  info->rcMonitor = RECT{0, 0, kScreenWidth, kScreenHeight};
  info->rcWork = info->rcMonitor;
  info->dwFlags = 1;  // primary
  return 1;
}

BOOL SystemParametersInfoA(UINT action, UINT param, void* data, UINT) {
  if (action != SPI_GETNONCLIENTMETRICS || !data || param != sizeof(NONCLIENTMETRICSA)) return 0;
  auto* m = static_cast<NONCLIENTMETRICSA*>(data);
  if (m->cbSize != sizeof(NONCLIENTMETRICSA)) return 0;
  *m = NONCLIENTMETRICSA{};
  m->cbSize = sizeof(NONCLIENTMETRICSA);
  m->iBorderWidth = 1;
  m->iCaptionWidth = m->iCaptionHeight = 18;
  m->lfCaptionFont = m->lfSmCaptionFont = m->lfMenuFont = m->lfStatusFont = m->lfMessageFont = message_font();
  return 1;
}

HFONT CreateFontIndirectA(const LOGFONTA* font) {
  if (!font) return nullptr;
  std::uintptr_t id = g_next_font++;
  LOGFONTA& kept = fonts()[id] = *font;
  kept.lfFaceName[sizeof kept.lfFaceName - 1] = 0;
  return reinterpret_cast<HFONT>(id);
}

int GetObjectA(HGDIOBJ object, int size, void* buffer) {
  auto it = fonts().find(reinterpret_cast<std::uintptr_t>(object));
  if (it == fonts().end()) return 0;
  if (!buffer) return int(sizeof(LOGFONTA));
  if (size < int(sizeof(LOGFONTA))) return 0;
  std::memcpy(buffer, &it->second, sizeof(LOGFONTA));
  return int(sizeof(LOGFONTA));
}

BOOL DeleteObject(HGDIOBJ object) { return fonts().erase(reinterpret_cast<std::uintptr_t>(object)) == 1; }

BOOL GetTextExtentPointA(HDC, const char* text, int count, SIZE* size) {
  if (!size || count < 0 || (!text && count > 0)) return 0;
  *size = SIZE{kCellWidth * count, kCellHeight};
  return 1;
}

int DrawTextA(HDC, const char* text, int count, RECT* rect, UINT format) {
  if (!rect) return 0;
  std::string_view given = !text ? std::string_view() : count < 0 ? std::string_view(text) : std::string_view(text, size_t(count));
  std::string shown = format & DT_NOPREFIX ? std::string(given) : DisplayText(given);
  std::string_view all = shown;
  bool word_break = format & DT_WORDBREAK, expand_tabs = format & DT_EXPANDTABS;
  int max_columns = (rect->right - rect->left) / kCellWidth;
  int lines = 0, widest = 0;
  size_t start = 0;
  while (true) {
    size_t stop = all.find('\n', start);
    std::string_view para = all.substr(start, stop == std::string_view::npos ? std::string_view::npos : stop - start);
    if (!para.empty() && para.back() == '\r') para.remove_suffix(1);
    wrap(para, max_columns, word_break, expand_tabs, [&](int width) {
      ++lines;
      if (width > widest) widest = width;
    });
    if (stop == std::string_view::npos) break;
    start = stop + 1;
  }
  if (format & DT_CALCRECT) {
    rect->right = rect->left + widest * kCellWidth;
    rect->bottom = rect->top + lines * kCellHeight;
  }
  return lines * kCellHeight;
}

HICON LoadIconA(HINSTANCE module, const char* name) {
  auto id = reinterpret_cast<std::uintptr_t>(name);
  if (module || id < IDI_APPLICATION || id > IDI_WINLOGO) return nullptr;
  return reinterpret_cast<HICON>(id);
}

int MulDiv(int a, int b, int c) {
  if (c == 0) return -1;
  std::int64_t p = std::int64_t(a) * b;
  std::int64_t half = (c < 0 ? -std::int64_t(c) : c) / 2;
  bool negative = (p < 0) != (c < 0);
  std::int64_t q = ((p < 0 ? -p : p) + half) / (c < 0 ? -std::int64_t(c) : c);
  if (negative) q = -q;
  if (q > INT32_MAX || q < INT32_MIN) return -1;
  return int(q);
}

BOOL GetCursorPos(POINT* point) {
  if (!point) return 0;
  *point = g_cursor;
  return 1;
}

}  // extern "C"
