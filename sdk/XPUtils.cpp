#include "XPUtils.h"

#include <algorithm>
#include <string>

#include "Rt_Util.h"
#include "ui/Controls.h"

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

bool has_digit(std::string_view s) { return std::any_of(s.begin(), s.end(), is_digit); }

std::string without_blanks(std::string_view s) {
  std::string out;
  for (char c : s)
    if (c != ' ') out += c;
  return out;
}

// Takes the next chunk off the front of s.
std::string next_chunk(std::string_view& s) {
  if (s.empty()) return std::string();
  bool digits = is_digit(s[0]);
  size_t n = 1;
  while (n < s.size() && is_digit(s[n]) == digits) ++n;
  std::string_view run = s.substr(0, n);
  s.remove_prefix(n);
  if (!digits) return std::string(run);
  if (run.size() > 8) run = run.substr(run.size() - 8);
  return std::string(8 - run.size(), '0') + std::string(run);
}

int sign(int v) { return (v > 0) - (v < 0); }

}  // namespace

int CompareAlphaNumeric(std::string_view a, std::string_view b) {
  if (a == b) return 0;
  if (!has_digit(a) || !has_digit(b)) return sign(CompareText(a, b));
  std::string sa = without_blanks(a), sb = without_blanks(b);
  std::string_view ra = sa, rb = sb;
  for (;;) {
    std::string ca = next_chunk(ra), cb = next_chunk(rb);
    if ((ca.empty() && cb.empty()) || !SameText(ca, cb)) return sign(CompareText(ca, cb));
  }
}

bool ControlAndParentsEnabled(const TControl& control) {
  for (const TControl* c = &control; c; c = c->Parent())
    if (!c->Enabled) return false;
  return true;
}
