/*
 * Orders the rows of a sorted list by walking two key chains in step. Values that are equal as
 * values are skipped; others are compared through their texts by CompareAlphaNumeric.
 */
#include "AlphaSorter.h"

#include <cstdio>

#include "XPUtils.h"

namespace {

// The value as a number, when it is one.
bool numeric(const TSortValue& v, double& out) {
  if (auto* i = std::get_if<std::int64_t>(&v)) out = double(*i);
  else if (auto* d = std::get_if<double>(&v)) out = *d;
  else if (auto* b = std::get_if<bool>(&v)) out = *b ? -1.0 : 0.0;
  else return false;
  return true;
}

}  // namespace

bool SameSortValue(const TSortValue& a, const TSortValue& b) {
  bool a_empty = std::holds_alternative<std::monostate>(a), b_empty = std::holds_alternative<std::monostate>(b);
  if (a_empty || b_empty) return a_empty && b_empty;
  if (auto *sa = std::get_if<std::string>(&a), *sb = std::get_if<std::string>(&b); sa && sb) return *sa == *sb;
  // Compared as integers because a double cannot tell 9007199254740992 from 9007199254740993.
  if (auto *ia = std::get_if<std::int64_t>(&a), *ib = std::get_if<std::int64_t>(&b); ia && ib) return *ia == *ib;
  double x, y;
  if (numeric(a, x) && numeric(b, y)) return x == y;
  return SortValueText(a) == SortValueText(b);
}

std::string SortValueText(const TSortValue& v) {
  if (auto* i = std::get_if<std::int64_t>(&v)) return std::to_string(*i);
  if (auto* d = std::get_if<double>(&v)) {
    char buf[32];
    // Fifteen digits hide binary rounding: 0.1 + 0.2 gives "0.3".
    std::snprintf(buf, sizeof buf, "%.15g", *d);
    return buf;
  }
  if (auto* b = std::get_if<bool>(&v)) return *b ? "True" : "False";
  if (auto* s = std::get_if<std::string>(&v)) return *s;
  return std::string();
}

int CompareNodeKeys(const TSortKey* a, const TSortKey* b) {
  for (; a && b; a = a->Next, b = b->Next) {
    // Must come before the text comparison: True and -1 are equal as values, yet their texts
    // differ.
    if (SameSortValue(a->Value, b->Value)) continue;
    int r = CompareAlphaNumeric(SortValueText(a->Value), SortValueText(b->Value));
    // The direction is taken from a's key, so both chains must agree on it. A result of 0 moves on
    // to the next column.
    if (r != 0) return a->Descending ? -r : r;
  }
  return 0;
}

int AlphaNumericNodeCompare(const void* a, const void* b) {
  return CompareNodeKeys(static_cast<const TSortKey*>(a), static_cast<const TSortKey*>(b));
}
