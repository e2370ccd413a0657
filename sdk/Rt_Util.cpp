#include "Rt_Util.h"

#include <dlfcn.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

bool is_blank(char c) { return static_cast<unsigned char>(c) <= ' '; }

unsigned char fold(char c) {
  auto u = static_cast<unsigned char>(c);
  return u >= 'a' && u <= 'z' ? static_cast<unsigned char>(u - 'a' + 'A') : u;
}

constexpr std::string_view kTokenDelimiters("\0\t\n\r '(),", 9);

// Index of the first character after the delimiters at from, stopping at a
// quote (which opens the next token).
size_t skip_delimiters(const std::string& line, size_t from, std::string_view delimiters) {
  while (from < line.size() && line[from] != '\'' && delimiters.find(line[from]) != std::string_view::npos) ++from;
  return from;
}

std::string cut(std::string s, size_t n) {
  if (s.size() > n) s.resize(n);
  return s;
}

// The folder part of a path, up to and including its last "/".
std::string folder_of(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Drops one leading "+"; a sign after it makes the text no number.
bool strip_plus(std::string_view& s) {
  if (s.empty() || s[0] != '+') return true;
  s.remove_prefix(1);
  return s.empty() || s[0] != '-';
}

std::string with_delimiter(std::string_view path) {
  std::string out(path);
  if (out.empty() || out.back() != '/') out += '/';
  return out;
}

}  // namespace

std::string Trim(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && is_blank(s[b])) ++b;
  while (e > b && is_blank(s[e - 1])) --e;
  return std::string(s.substr(b, e - b));
}

std::string UpperCase(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(fold(c));
  return out;
}

int CompareText(std::string_view a, std::string_view b) {
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    int d = int(fold(a[i])) - int(fold(b[i]));
    if (d) return d;
  }
  return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

bool SameText(std::string_view a, std::string_view b) { return a.size() == b.size() && CompareText(a, b) == 0; }

bool TryStrToInt(std::string_view s, std::int32_t& value) {
  if (!strip_plus(s)) return false;
  std::int32_t v;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v, 10);
  if (ec != std::errc() || end != s.data() + s.size()) return false;
  value = v;
  return true;
}

bool TryStrToFloat(std::string_view s, double& value) {
  if (!strip_plus(s)) return false;
  std::string_view digits = !s.empty() && s[0] == '-' ? s.substr(1) : s;
  // from_chars also reads "inf" and "nan"; a number starts with a digit or ".".
  if (digits.empty() || !(std::isdigit(static_cast<unsigned char>(digits[0])) || digits[0] == '.')) return false;
  double v;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::general);
  if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v)) return false;
  value = v;
  return true;
}

HMODULE GetHostModule() { return GetModuleHandleA(nullptr); }

bool EqualText(std::string_view a, std::string_view b) { return CompareText(a, b) == 0; }

bool EqualTextTrimmed(std::string_view a, std::string_view b) { return a == b || SameText(Trim(a), Trim(b)); }

std::string RepeatChar(char ch, std::int32_t count) { return count > 0 ? std::string(size_t(count), ch) : std::string(); }

std::string PadRightWith(std::string_view s, char ch, std::int32_t width) {
  return std::string(s) + RepeatChar(ch, width - std::int32_t(s.size()));
}

std::string PadRight(std::string_view s, std::int32_t width) { return PadRightWith(s, ' ', width); }

std::string PadLeftWith(std::string_view s, char ch, std::int32_t width) {
  return RepeatChar(ch, width - std::int32_t(s.size())) + std::string(s);
}

std::string PadLeft(std::string_view s, std::int32_t width) { return PadLeftWith(s, ' ', width); }

void ExtractTokenWith(std::string& line, std::string& token, std::string_view delimiters) {
  token.clear();
  size_t at = skip_delimiters(line, 0, delimiters);
  if (at < line.size() && line[at] == '\'') {
    size_t close = line.find('\'', at + 1);
    size_t end = close == std::string::npos ? line.size() : close;
    token = line.substr(at + 1, end - at - 1);
    at = close == std::string::npos ? end : close + 1;
  } else {
    size_t end = at;
    while (end < line.size() && delimiters.find(line[end]) == std::string_view::npos) ++end;
    token = line.substr(at, end - at);
    at = end;
  }
  line.erase(0, skip_delimiters(line, at, delimiters));
  token = Trim(token);
}

void ExtractToken(std::string& line, std::string& token) { ExtractTokenWith(line, token, kTokenDelimiters); }

void ExtractTokenShort(std::string& line, std::string& token) {
  ExtractToken(line, token);
  line = cut(std::move(line), 255);
  token = cut(std::move(token), 255);
}

void DecodeCurrentTime(std::uint16_t& hour, std::uint16_t& minute, std::uint16_t& second,
                       std::uint16_t& millisecond) {
  SYSTEMTIME t;
  GetLocalTime(&t);
  hour = t.wHour;
  minute = t.wMinute;
  second = t.wSecond;
  millisecond = t.wMilliseconds;
}

void DecodeCurrentDate(std::uint16_t& year, std::uint16_t& month, std::uint16_t& day) {
  SYSTEMTIME t;
  GetLocalTime(&t);
  year = t.wYear;
  month = t.wMonth;
  day = t.wDay;
}

std::string DateToStr(int year, int month, int day) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", year, month, day);
  return buf;
}

std::string TimeToStr(int hour, int minute, int second) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", hour, minute, second);
  return buf;
}

std::string CurrentDateText() {
  std::uint16_t y, m, d;
  DecodeCurrentDate(y, m, d);
  return DateToStr(y, m, d);
}

std::string CurrentTimeText() {
  std::uint16_t h, m, s, ms;
  DecodeCurrentTime(h, m, s, ms);
  int second = s + ms / 1000;
  int minute = m + second / 60;
  int hour = (h + minute / 60) % 24;
  return TimeToStr(hour, minute % 60, second % 60);
}

std::string GetHostExeFolder() {
  std::vector<char> buf(4096);
  for (;;) {
    DWORD n = GetModuleFileNameA(nullptr, buf.data(), DWORD(buf.size()));
    if (n == 0) return std::string();
    if (n + 1 < buf.size()) return folder_of(std::string(buf.data(), n));
    buf.resize(buf.size() * 2);  // the name may have been cut to fit
  }
}

std::string GetOwnModuleFileName() {
  Dl_info info{};
  if (!dladdr(reinterpret_cast<void*>(&GetOwnModuleFileName), &info) || !info.dli_fname) return std::string();
  return info.dli_fname;
}

std::string GetSystemFolder() { return GetHostExeFolder() + "System/"; }

std::string GetLibraryFolder() { return GetHostExeFolder() + "Library/"; }

std::string GetTempFolder() {
  DWORD need = GetTempPathA(0, nullptr);
  if (need == 0) return std::string();
  std::vector<char> buf(need + 1, '\0');
  DWORD n = GetTempPathA(DWORD(buf.size()), buf.data());
  return n == 0 || n >= buf.size() ? std::string() : std::string(buf.data(), n);
}

std::string GetLongTempFolder() { return EnsureTrailingBackslash(LongPathName(GetTempFolder())); }

std::string LongPathName(std::string_view path) {
  using LongPathFn = DWORD (*)(const char* path, char* buffer, DWORD size);
  static HMODULE kernel = nullptr;  // looked up until found, then kept
  if (!kernel) kernel = GetModuleHandleA("kernel32.dll");
  auto fn = kernel ? reinterpret_cast<LongPathFn>(GetProcAddress(kernel, "GetLongPathNameA")) : nullptr;
  std::string in(path);
  if (!fn) return in;
  char buf[261] = {};
  DWORD n = fn(in.c_str(), buf, sizeof buf);
  if (n == 0 || n >= sizeof buf) return in;
  return std::string(buf, n);
}

std::string EnsureTrailingBackslash(std::string_view path) { return with_delimiter(path); }

std::string AddTrailingBackslash(std::string_view path) {
  return path.empty() ? std::string() : with_delimiter(path);
}

TWildCard& SharedWildCard() {
  static TWildCard shared;
  return shared;
}
