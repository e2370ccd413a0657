#pragma once
// Parameter strings: entries Name=Value joined by "|", the form in which
// settings records, host commands and cross-probe requests travel. Inside an
// entry the first "=" ends the name; there is no escape, so a value cannot
// hold "|" and loses its outer blanks when read.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

constexpr std::size_t kMaxParameterName = 255;     // longer names are cut
constexpr std::size_t kMaxParameterValue = 63999;  // the reader keeps no more of a value
constexpr std::size_t kParameterBufferSize = 65536;  // a settings line with its NUL

// One entry: the name (at most 255 characters) and an owned value, or none.
struct TParameter {
  TParameter(std::string_view name, const char* value);
  std::string Name;
  std::optional<std::string> Value;
};

// Both names upper-cased (a to z) and trimmed, then compared exactly.
bool SameParameterName(std::string_view a, std::string_view b);

// An ordered list that owns its entries; several may share a name, and every
// lookup takes the first.
class TParameterList {
 public:
  int Count() const { return int(items_.size()); }
  const TParameter& Items(int index) const { return *items_.at(size_t(index)); }

  // Trims the name; an empty name adds nothing. value nullptr: no value.
  void SetState_AddParameter(std::string_view name, const char* value);
  void SetState_AddParameterAsString(std::string_view name, std::string_view value);
  void SetState_AddParameterAsInteger(std::string_view name, std::int32_t value);
  void SetState_AddParameterAsBoolean(std::string_view name, bool value);

  TParameter* GetState_ParameterByName(std::string_view name) const;
  // The value trimmed and cut to 255 characters ("" first, and for none).
  bool GetState_ParameterAsString(std::string_view name, std::string& value) const;
  // The value as it is stored, blanks kept ("" first, and for none).
  bool GetState_ParameterAsPChar(std::string_view name, std::string& value) const;
  // True only when found and the whole trimmed value is a decimal integer;
  // otherwise value is left as it was.
  bool GetState_ParameterAsLongInt(std::string_view name, std::int32_t& value) const;
  bool GetState_ParameterAsInteger(std::string_view name, std::int32_t& value) const;
  // When found: value := the value is "True" (case and blanks aside), true.
  bool GetState_ParameterAsBoolean(std::string_view name, bool& value) const;

  // Removes the first entry of that name; later ones stay.
  void SetState_RemoveByName(std::string_view name);
  void ClearAllParameters() { items_.clear(); }

 private:
  std::vector<std::unique_ptr<TParameter>> items_;
};

// The typed reads both parameter lists share, over the entry a lookup found
// (nullptr: not found). As a string: trimmed and cut to 255 characters ("" when
// not found or without value); as stored: blanks kept; an integer: the whole
// trimmed value, else value unchanged; a Boolean: whether it is "True", case
// and blanks aside.
bool ParameterValueAsString(const TParameter* p, std::string& value);
bool ParameterValueAsStored(const TParameter* p, std::string& value);
bool ParameterValueAsLongInt(const TParameter* p, std::int32_t& value);
bool ParameterValueAsBoolean(const TParameter* p, bool& value);

// The reading rule both parameter lists share: calls add(name, value) for
// every entry that holds "=" and a name that is not empty once trimmed; the
// name comes trimmed (at most 255 characters), the value as read (at most
// 63,999 characters, every "=" after the first included).
void ParseParameterString(const char* text, const std::function<void(const std::string&, const std::string&)>& add);
// Appends one entry of the string form: "|" before all but the first, the
// value as stored or one blank for none.
void AppendParameterEntry(std::string& out, bool first, const TParameter& parameter);

// Clears list, then reads text (nullptr reads as empty) into it.
void ParamStringToList(TParameterList& list, const char* text);
void ParamListToString(const TParameterList& list, std::string& buffer);

// The value of name in text, trimmed and cut to 255 characters; false and ""
// when text is nullptr or empty or has no such entry. The last text read is
// kept with its list, so asking the same text again does not read it again.
bool GetParamValue(const char* text, std::string_view name, std::string& value);
bool GetParamValueStr(const std::string& text, std::string_view name, std::string& value);
// Sets the first entry of name (or adds one) to value trimmed, rewriting the
// whole buffer: entries without "=" or a name go, names lose their blanks.
void SetParamValue(std::string& buffer, std::string_view name, std::string_view value);
