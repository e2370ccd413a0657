/*
 * Stores named parameters in a vector sorted by upper-cased name and converts their values on
 * request. Adding and finding both depend on that order, so entries may enter only through
 * SetState_AddParameter, which the typed setters and the parser also use. The typed getters look
 * the entry up and leave the conversion to shared helpers or do it themselves. SetState and
 * GetState turn the whole list from and into its text form.
 */
#include "FastParamList.h"

#include <algorithm>
#include <limits>

#include "Rt_Util.h"

namespace {

// Cuts the name as adding does but does not trim it, so a lookup with a leading blank finds
// nothing.
std::string key_of(std::string_view name) { return UpperCase(name.substr(0, kMaxParameterName)); }

}  // namespace

void TFastParameterList::SetState_AddParameter(std::string_view name, const char* value) {
  // The cut comes before the trim, so leading blanks count towards the length limit.
  std::string trimmed = Trim(name.substr(0, kMaxParameterName));
  if (trimmed.empty()) return;
  std::string key = UpperCase(trimmed);
  // upper_bound lands behind entries of the same key. Adding A=1 and then A=2 keeps A=1 in front,
  // and that is the one find returns.
  auto at = std::upper_bound(entries_.begin(), entries_.end(), key,
                             [](const std::string& k, const Entry& e) { return k < e.key; });
  entries_.insert(at, Entry{std::move(key), std::make_unique<TParameter>(trimmed, value)});
}

void TFastParameterList::SetState_AddParameterAsString(std::string_view name, std::string_view value) {
  // The copy supplies the closing zero byte that a string_view need not have.
  SetState_AddParameter(name, std::string(value).c_str());
}

void TFastParameterList::SetState_AddParameterAsBoolean(std::string_view name, bool value) {
  SetState_AddParameter(name, value ? "True" : "False");
}

void TFastParameterList::SetState_AddParameterAsInteger(std::string_view name, std::int32_t value) {
  SetState_AddParameter(name, std::to_string(value).c_str());
}

std::vector<TFastParameterList::Entry>::const_iterator TFastParameterList::find(std::string_view name) const {
  std::string key = key_of(name);
  // lower_bound stops at the first entry not below the key. That may be a different name, hence
  // the equality test after it.
  auto at = std::lower_bound(entries_.begin(), entries_.end(), key,
                             [](const Entry& e, const std::string& k) { return e.key < k; });
  return at != entries_.end() && at->key == key ? at : entries_.end();
}

TParameter* TFastParameterList::GetState_ParameterByName(std::string_view name) const {
  auto at = find(name);
  return at == entries_.end() ? nullptr : at->parameter.get();
}

bool TFastParameterList::GetState_ParameterAsString(std::string_view name, std::string& value) const {
  return ParameterValueAsString(GetState_ParameterByName(name), value);
}

bool TFastParameterList::GetState_ParameterAsPChar(std::string_view name, std::string& value) const {
  return ParameterValueAsStored(GetState_ParameterByName(name), value);
}

bool TFastParameterList::GetState_ParameterAsLongInt(std::string_view name, std::int32_t& value) const {
  return ParameterValueAsLongInt(GetState_ParameterByName(name), value);
}

bool TFastParameterList::GetState_ParameterAsInteger(std::string_view name, std::int32_t& value) const {
  return GetState_ParameterAsLongInt(name, value);
}

namespace {

template <typename Narrow>
bool narrowed(bool found, std::int32_t wide, Narrow& value) {
  // The range is tested before the cast, which would otherwise change the number: 40000 fits a
  // Word (up to 65535) but not a SmallInt (up to 32767).
  if (!found || wide < std::numeric_limits<Narrow>::min() || wide > std::numeric_limits<Narrow>::max()) return false;
  value = Narrow(wide);
  return true;
}

}  // namespace

bool TFastParameterList::GetState_ParameterAsSmallInt(std::string_view name, std::int16_t& value) const {
  std::int32_t wide = 0;
  bool found = GetState_ParameterAsLongInt(name, wide);
  return narrowed(found, wide, value);
}

bool TFastParameterList::GetState_ParameterAsWord(std::string_view name, std::uint16_t& value) const {
  std::int32_t wide = 0;
  bool found = GetState_ParameterAsLongInt(name, wide);
  return narrowed(found, wide, value);
}

bool TFastParameterList::GetState_ParameterAsReal(std::string_view name, float& value) const {
  TParameter* p = GetState_ParameterByName(name);
  double v;
  if (!p || !TryStrToFloat(Trim(p->Value.value_or("")), v)) return false;
  value = float(v);
  return true;
}

bool TFastParameterList::GetState_ParameterAsBoolean(std::string_view name, bool& value) const {
  return ParameterValueAsBoolean(GetState_ParameterByName(name), value);
}

bool TFastParameterList::GetState_ParameterAsWordBool(std::string_view name, std::int16_t& value) const {
  bool b;
  if (!GetState_ParameterAsBoolean(name, b)) return false;
  // -1 has all 16 bits set, the usual form of a true WordBool.
  value = b ? -1 : 0;
  return true;
}

bool TFastParameterList::ReadParameterBoolean(std::string_view name, bool fallback) const {
  // fallback is a local copy that a failed read leaves untouched, so it serves as both default and
  // result.
  GetState_ParameterAsBoolean(name, fallback);
  return fallback;
}

std::int32_t TFastParameterList::ReadParameterInteger(std::string_view name, std::int32_t fallback) const {
  GetState_ParameterAsLongInt(name, fallback);
  return fallback;
}

void TFastParameterList::ReadParameterString(std::string_view name, std::string_view fallback,
                                             std::string& result) const {
  std::string value;
  // The new text is complete before the assignment, so fallback may even refer to result's own
  // characters.
  result = GetState_ParameterAsString(name, value) ? std::move(value) : std::string(fallback);
}

void TFastParameterList::SetState_RemoveByName(std::string_view name) {
  auto at = find(name);
  // Removes just the first entry of the name; a later duplicate then becomes the one that lookups
  // find.
  if (at != entries_.end()) entries_.erase(at);
}

void TFastParameterList::SetState(const char* text) {
  // The old entries are gone before text is read, so text must not point into a value of this
  // list.
  ClearAllParameters();
  ParseParameterString(text, [&](const std::string& name, const std::string& value) {
    SetState_AddParameter(name, value.c_str());
  });
}

void TFastParameterList::GetState(std::string& buffer) const {
  buffer.clear();
  // The flag marks the first entry of the text. Entries follow the sorted order, not the one they
  // were added in.
  for (size_t i = 0; i < entries_.size(); ++i) AppendParameterEntry(buffer, i == 0, *entries_[i].parameter);
}
