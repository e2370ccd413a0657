#pragma once
// A small strict JSON reader for the hand-written project and settings files:
// objects, arrays, strings with the standard escapes, integers, true, false
// and null. Every value and key keeps its line and column (1-based, columns
// in bytes), so later checks can point at the text they refuse.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace forgehost {

struct TTextPos {
  int Line = 1;
  int Column = 1;
};

// A refusal of the file's content at a position.
class EJsonError : public std::runtime_error {
 public:
  EJsonError(TTextPos pos, const std::string& message) : std::runtime_error(message), Pos(pos) {}
  TTextPos Pos;
};

struct TJsonValue {
  enum class EKind { Null, Bool, Int, String, Array, Object };
  EKind Kind = EKind::Null;
  TTextPos Pos;
  bool Bool = false;
  std::int64_t Int = 0;
  std::string String;
  std::vector<TJsonValue> Items;                       // arrays
  std::vector<std::pair<std::string, TTextPos>> Keys;  // objects: keys in file order
  std::vector<TJsonValue> Values;                      // objects: the value of Keys[i]

  const TJsonValue* Find(std::string_view key) const;
  static const char* KindName(EKind kind);  // "an object", "a string", ...
};

// Parses a whole text. Duplicate keys, fractions and exponents, control
// characters in strings, trailing text and nesting deeper than 200 levels are
// refused.
TJsonValue ParseJson(std::string_view text);

// The text as a JSON string literal (quotes and escapes added).
std::string JsonQuote(std::string_view text);

}  // namespace forgehost
