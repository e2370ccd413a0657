/*
 * Folds and compares Latin-1 names without shared state. vhdl_name_key builds a folded copy,
 * vhdl_name_compare applies similar rules on the fly, and nocase_compare ignores ticks and
 * backslashes.
 */
#include "vhdl/Namecmp_c.h"

#include <cstring>

#include "frame/MemManage.h"

namespace {

// Codes 223 and 255 have no partner 32 away in Latin-1, so both ranges leave them out.
inline bool is_latin1_capital(int c) { return c >= 192 && c <= 222 && c != 215; }
inline bool is_latin1_small(int c) { return c >= 224 && c <= 254 && c != 247; }

inline int byte(char c) { return static_cast<unsigned char>(c); }

}  // namespace

int vhdl_fold_lower(int c) {
  if ((c >= 'A' && c <= 'Z') || is_latin1_capital(c)) return c + 32;
  return c;
}

int vhdl_fold_upper(int c) {
  if ((c >= 'a' && c <= 'z') || is_latin1_small(c)) return c - 32;
  return c;
}

char* vhdl_name_key(const char* name) {
  if (!name) return nullptr;
  char* key = save_string(name);
  if (key[0] == '\'') return key;
  bool folding = true;
  for (char* p = key; *p; ++p) {
    if (*p == '\\') folding = !folding;
    else if (folding) *p = static_cast<char>(vhdl_fold_lower(byte(*p)));
  }
  return key;
}

int vhdl_name_compare(const char* a, const char* b) {
  if (!a || !b) return a == b ? 0 : (a ? 1 : -1);
  if (a[0] == '\'') return std::strcmp(a, b);
  bool folding = true;
  for (;; ++a, ++b) {
    int x = byte(*a), y = byte(*b);
    // Folding never changes a backslash, so one in only the first name still shows up as a
    // difference. Outside backslashes, "ab" against "AC" compares B with C and gives -1.
    if (x == '\\') folding = !folding;
    if (folding) {
      x = vhdl_fold_upper(x);
      y = vhdl_fold_upper(y);
    }
    if (x != y) return x - y;
    if (x == 0) return 0;
  }
}

int nocase_compare(const char* a, const char* b) {
  if (!a || !b) return a == b ? 0 : (a ? 1 : -1);
  for (;; ++a, ++b) {
    int x = vhdl_fold_upper(byte(*a)), y = vhdl_fold_upper(byte(*b));
    if (x != y) return x - y;
    if (x == 0) return 0;
  }
}
