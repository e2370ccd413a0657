#pragma once
// The parameter list of FpgaForge's settings line: entries kept sorted by
// their upper-cased names, so lookups are binary searches and the string form
// lists the entries in alphabetical order.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Rt_Param.h"

class TFastParameterList {
 public:
  int Count() const { return int(entries_.size()); }
  // The entry at index in sorted order.
  const TParameter& Items(int index) const { return *entries_.at(size_t(index)).parameter; }

  // Trims the name; an empty name adds nothing. value nullptr: no value. An
  // entry of a name already present goes after the ones there.
  void SetState_AddParameter(std::string_view name, const char* value);
  void SetState_AddParameterAsString(std::string_view name, std::string_view value);
  void SetState_AddParameterAsBoolean(std::string_view name, bool value);
  void SetState_AddParameterAsInteger(std::string_view name, std::int32_t value);
  void ClearAllParameters() { entries_.clear(); }

  // Looks up the upper-cased name as given (not trimmed); of several entries
  // of one name, the first added.
  TParameter* GetState_ParameterByName(std::string_view name) const;
  bool ParameterExists(std::string_view name) const { return GetState_ParameterByName(name) != nullptr; }
  // The value trimmed and cut to 255 characters ("" first).
  bool GetState_ParameterAsString(std::string_view name, std::string& value) const;
  // The value as stored, blanks kept ("" first).
  bool GetState_ParameterAsPChar(std::string_view name, std::string& value) const;
  // True only when found and the whole trimmed value converts (and, for the
  // narrower ones, fits); otherwise value is left as it was.
  bool GetState_ParameterAsLongInt(std::string_view name, std::int32_t& value) const;
  bool GetState_ParameterAsInteger(std::string_view name, std::int32_t& value) const;
  bool GetState_ParameterAsSmallInt(std::string_view name, std::int16_t& value) const;
  bool GetState_ParameterAsWord(std::string_view name, std::uint16_t& value) const;
  bool GetState_ParameterAsReal(std::string_view name, float& value) const;
  // When found: value := the trimmed value is "True" (case aside), true.
  bool GetState_ParameterAsBoolean(std::string_view name, bool& value) const;
  // The same with -1 for true and 0 for false.
  bool GetState_ParameterAsWordBool(std::string_view name, std::int16_t& value) const;

  bool ReadParameterBoolean(std::string_view name, bool fallback) const;
  std::int32_t ReadParameterInteger(std::string_view name, std::int32_t fallback) const;
  void ReadParameterString(std::string_view name, std::string_view fallback, std::string& result) const;

  void SetState_RemoveByName(std::string_view name);
  // Clears the list and reads text (nullptr reads as empty) into it.
  void SetState(const char* text);
  // The string form, in sorted order.
  void GetState(std::string& buffer) const;

 private:
  struct Entry {
    std::string key;  // the upper-cased name
    std::unique_ptr<TParameter> parameter;
  };
  std::vector<Entry>::const_iterator find(std::string_view name) const;
  std::vector<Entry> entries_;
};
