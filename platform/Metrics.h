#pragma once
// Screen, monitor, font and text metrics of the headless platform. There is
// one 1024 x 768 screen, which is also the one monitor, and every font draws
// in one fixed cell of 7 x 13 pixels, so a layout comes out the same on
// every machine.
#include <cstdint>
#include <string>
#include <string_view>

#include "PlatformApi.h"
#include "Win32.h"

using HWND = void*;
using HMONITOR = void*;
using HDC = void*;
using HFONT = void*;
using HICON = void*;
using HGDIOBJ = void*;
using HINSTANCE = void*;
using UINT = unsigned int;
using LONG = std::int32_t;
using BYTE = std::uint8_t;

struct RECT {
  LONG left, top, right, bottom;
};
struct POINT {
  LONG x, y;
};
struct SIZE {
  LONG cx, cy;
};
struct MONITORINFO {
  DWORD cbSize;
  RECT rcMonitor;
  RECT rcWork;
  DWORD dwFlags;
};
struct LOGFONTA {
  LONG lfHeight, lfWidth, lfEscapement, lfOrientation, lfWeight;
  BYTE lfItalic, lfUnderline, lfStrikeOut, lfCharSet, lfOutPrecision, lfClipPrecision, lfQuality,
      lfPitchAndFamily;
  char lfFaceName[32];
};
// The non-client metrics record: 340 bytes, the message font last.
struct NONCLIENTMETRICSA {
  UINT cbSize;
  int iBorderWidth, iScrollWidth, iScrollHeight, iCaptionWidth, iCaptionHeight;
  LOGFONTA lfCaptionFont;
  int iSmCaptionWidth, iSmCaptionHeight;
  LOGFONTA lfSmCaptionFont;
  int iMenuWidth, iMenuHeight;
  LOGFONTA lfMenuFont, lfStatusFont, lfMessageFont;
};
static_assert(sizeof(NONCLIENTMETRICSA) == 340, "the record the message box asks for");

enum : int { SM_CXSCREEN = 0, SM_CYSCREEN = 1 };
enum : UINT { SPI_GETNONCLIENTMETRICS = 0x0029 };
enum : DWORD { MONITOR_DEFAULTTONULL = 0, MONITOR_DEFAULTTOPRIMARY = 1, MONITOR_DEFAULTTONEAREST = 2 };
enum : UINT { DT_WORDBREAK = 0x0010, DT_EXPANDTABS = 0x0040, DT_CALCRECT = 0x0400, DT_NOPREFIX = 0x0800 };
// System icons, loaded by number without a module.
enum : int { IDI_APPLICATION = 32512, IDI_HAND = 32513, IDI_QUESTION = 32514, IDI_EXCLAMATION = 32515,
             IDI_ASTERISK = 32516, IDI_WINLOGO = 32517 };
inline const char* MAKEINTRESOURCEA(int id) { return reinterpret_cast<const char*>(std::uintptr_t(std::uint16_t(id))); }

constexpr int kScreenWidth = 1024;
constexpr int kScreenHeight = 768;
constexpr int kCellWidth = 7;
constexpr int kCellHeight = 13;
constexpr int kTabColumns = 8;
// The face name of the message font.
constexpr const char* kMessageFontName = "Fixed";

extern "C" {
PLATFORM_API int GetSystemMetrics(int index);  // 0 for every index but the screen size
// The window the user works in: a fixed window on the one monitor, unless a
// test took it away (platform_set_active_window).
PLATFORM_API HWND GetActiveWindow();
// The one monitor for any window; none for a null window.
PLATFORM_API HMONITOR MonitorFromWindow(HWND window, DWORD flags);
PLATFORM_API BOOL GetMonitorInfoA(HMONITOR monitor, MONITORINFO* info);
// SPI_GETNONCLIENTMETRICS only, with size and cbSize 340; false otherwise.
PLATFORM_API BOOL SystemParametersInfoA(UINT action, UINT param, void* data, UINT winIni);
// A font object keeps its record (GetObjectA) until DeleteObject.
PLATFORM_API HFONT CreateFontIndirectA(const LOGFONTA* font);
PLATFORM_API int GetObjectA(HGDIOBJ object, int size, void* buffer);
PLATFORM_API BOOL DeleteObject(HGDIOBJ object);
// n characters measure 7n x 13 in any device context and font.
PLATFORM_API BOOL GetTextExtentPointA(HDC dc, const char* text, int count, SIZE* size);
// Draws nothing. Returns the height of the text in the rectangle: lines end
// at line breaks; DT_WORDBREAK breaks them at blanks and tabs so that they fit
// the rectangle's width (a word wider than that keeps its own line);
// DT_EXPANDTABS expands tabs to every 8th column. With DT_CALCRECT the
// rectangle's right and bottom become the extent of the text. Unless
// DT_NOPREFIX, "&" marks are drawn as DisplayText shows them. A count of -1
// reads to the NUL. The empty text is one empty line.
PLATFORM_API int DrawTextA(HDC dc, const char* text, int count, RECT* rect, UINT format);
// The system icons by number (the number is the handle); none otherwise.
PLATFORM_API HICON LoadIconA(HINSTANCE module, const char* name);
// a * b / c rounded half away from zero; -1 when c is 0 or the result does
// not fit.
PLATFORM_API int MulDiv(int a, int b, int c);
PLATFORM_API BOOL GetCursorPos(POINT* point);
}

// A caption as it is drawn: "&x" shows "x" (underlined), "&&" shows "&".
PLATFORM_API std::string DisplayText(std::string_view caption);

// Tests: the active window (nullptr: there is none) and the mouse position
// (at the origin until set).
PLATFORM_API void platform_set_active_window(HWND window);
PLATFORM_API void platform_set_cursor_pos(int x, int y);
