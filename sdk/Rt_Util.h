#pragma once
// Small routines both plug-ins share: text comparison and padding, the token
// reader of the symbol-library files, date and time texts, the host's folders.
#include <cstdint>
#include <string>
#include <string_view>

#include "Win32.h"

// The text base of the client layer: blanks are the codes 0 to 32, and only
// the letters a to z fold (to A to Z) when case is ignored.
std::string Trim(std::string_view s);
std::string UpperCase(std::string_view s);
int CompareText(std::string_view a, std::string_view b);  // < 0, 0 or > 0
bool SameText(std::string_view a, std::string_view b);
// The whole text as a decimal 32-bit integer with an optional sign, or as a
// finite floating-point number; false (and value unchanged) otherwise.
bool TryStrToInt(std::string_view s, std::int32_t& value);
bool TryStrToFloat(std::string_view s, double& value);

HMODULE GetHostModule();
// There is no older system to tell apart.
inline bool IsWindowsXPOrLater() { return true; }

bool EqualText(std::string_view a, std::string_view b);
bool EqualTextTrimmed(std::string_view a, std::string_view b);
std::string PadRightWith(std::string_view s, char ch, std::int32_t width);
std::string PadRight(std::string_view s, std::int32_t width);
std::string PadLeftWith(std::string_view s, char ch, std::int32_t width);
std::string PadLeft(std::string_view s, std::int32_t width);
// Count copies of ch; none when count <= 0.
std::string RepeatChar(char ch, std::int32_t count);

// Removes the next token from the front of line. Delimiters: NUL, TAB, LF,
// CR, blank, quote, "(", ")", ","; a quote also opens a token that runs to
// the next quote (or the end of the line).
void ExtractToken(std::string& line, std::string& token);
// The same on short strings: both are written back cut to 255 characters.
void ExtractTokenShort(std::string& line, std::string& token);
// ExtractToken with another set of delimiters; include the quote in it for
// quoted tokens to end a plain one.
void ExtractTokenWith(std::string& line, std::string& token, std::string_view delimiters);

void DecodeCurrentTime(std::uint16_t& hour, std::uint16_t& minute, std::uint16_t& second,
                       std::uint16_t& millisecond);
void DecodeCurrentDate(std::uint16_t& year, std::uint16_t& month, std::uint16_t& day);
// Fixed formats, whatever the regional settings: "YYYY-MM-DD", "HH:MM:SS".
std::string DateToStr(int year, int month, int day);
std::string TimeToStr(int hour, int minute, int second);
std::string CurrentDateText();
// Carries milliseconds of 1000 and more into seconds, seconds of 60 and more
// into minutes, minutes into hours, and takes hours modulo 24.
std::string CurrentTimeText();

// The folder of the host executable's registered path, ending in "/" (case
// kept: the file system is case-sensitive).
std::string GetHostExeFolder();
// The file of the module this copy of the client layer is linked into: the
// plug-in (a test program, when linked into one).
std::string GetOwnModuleFileName();
std::string GetSystemFolder();  // host folder + "System/"
std::string GetLibraryFolder();  // host folder + "Library/"
// The platform's private temporary folder, whole (never cut), ending in "/";
// empty when the platform refuses it.
std::string GetTempFolder();
std::string GetLongTempFolder();
// The long form of path when "kernel32.dll" offers GetLongPathNameA and it
// succeeds within 260 characters; else path as it is.
std::string LongPathName(std::string_view path);

// path + "/" unless it already ends in one; the empty path gives "/".
std::string EnsureTrailingBackslash(std::string_view path);
// path + "/" unless it is empty or already ends in one.
std::string AddTrailingBackslash(std::string_view path);

// A modal host message box: the caption "Tarnwell Error", the error icon and
// one OK button. Defined with the message box unit.
void ShowError(const std::string& text);

// Wildcard settings object; nothing here matches with it. One instance is
// shared by the client layer.
class TWildCard {
 public:
  bool Flag = false;
  std::string Mask = "*";
  std::string Text;
  std::int32_t Number = 0;
  std::uint8_t Reserved[83] = {};
};
TWildCard& SharedWildCard();
