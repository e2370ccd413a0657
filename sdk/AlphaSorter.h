#pragma once
// The row order of a sorted tree list: one key per sort column, compared
// alphanumerically, descending columns reversed.
#include <cstdint>
#include <string>
#include <variant>

// A cell value: empty, integer, floating-point, Boolean or text.
using TSortValue = std::variant<std::monostate, std::int64_t, double, bool, std::string>;

// Equal as values: numbers (Booleans as -1 and 0) by value, texts exactly,
// empty only with empty, a text and a number by their texts.
bool SameSortValue(const TSortValue& a, const TSortValue& b);
// "" for empty, decimal for numbers, "True"/"False" for Booleans.
std::string SortValueText(const TSortValue& v);

// One link of a row's key chain, in sort-column order. The list builds and
// frees the chain; the comparison only reads it.
struct TSortKey {
  const void* Node = nullptr;
  TSortValue Value;
  std::uint8_t Descending = 0;  // non-zero: this column sorts descending
  const TSortKey* Next = nullptr;
};

// -1, 0 or +1: the first key whose values differ (and do not compare equal
// alphanumerically) decides; the end of either chain gives 0.
int CompareNodeKeys(const TSortKey* a, const TSortKey* b);
// The list's sort callback over two key chains.
int AlphaNumericNodeCompare(const void* a, const void* b);
