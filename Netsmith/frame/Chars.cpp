#include "frame/Chars.h"

#include <cstring>

bool char_is_space(int c) { return c == ' ' || (c >= 9 && c <= 13); }
bool char_is_hex_digit(int c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
bool char_is_digit(int c) { return c >= '0' && c <= '9'; }
bool char_is_graphic(int c) { return c >= 33 && c <= 126; }
int char_to_upper(int c) { return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c; }

int util_char_to_lower(int c) {
  int u = c & 0xFF;
  if (u >= 'A' && u <= 'Z') return u + 32;
  if (u >= 0xC0 && u <= 0xDE && u != 0xD7) return u + 32;
  return u;
}

int char_low7(int c) { return c & 0x7F; }

int compare_strings(const char* a, const char* b) { return std::strcmp(a ? a : "", b ? b : ""); }
