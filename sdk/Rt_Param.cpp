/*
 * Reads and writes parameter strings by way of an ordered list of entries. ParseParameterString
 * splits the text and hands each usable entry to a callback, which ParamStringToList uses to fill
 * a list; ParamListToString joins the list again. The typed getters find an entry by name and pass
 * the pointer, possibly null, to the ParameterValueAs functions, which do the conversion.
 * GetParamValue keeps the last parsed text in a cache shared by its callers, while SetParamValue
 * parses afresh into a list of its own.
 */
#include "Rt_Param.h"

#include "Rt_Util.h"

namespace {

std::string_view short_name(std::string_view name) { return name.substr(0, kMaxParameterName); }

std::string value_text(const TParameter& p) { return p.Value ? *p.Value : std::string(); }

// The cached lookup of GetParamValue: the last text read and its list.
struct ParamCache {
  std::string text;
  TParameterList list;
};

ParamCache& cache() {
  static ParamCache c;
  return c;
}

}  // namespace

TParameter::TParameter(std::string_view name, const char* value) : Name(short_name(name)) {
  if (value) Value = value;
}

bool SameParameterName(std::string_view a, std::string_view b) { return SameText(Trim(a), Trim(b)); }

void TParameterList::SetState_AddParameter(std::string_view name, const char* value) {
  // The cut comes before the trim, as in the lookups, so a 300-character name is stored and found
  // by the same first 255 characters.
  std::string trimmed = Trim(short_name(name));
  if (!trimmed.empty()) items_.push_back(std::make_unique<TParameter>(trimmed, value));
}

void TParameterList::SetState_AddParameterAsString(std::string_view name, std::string_view value) {
  // The temporary string supplies the ending NUL that a string_view need not have; TParameter
  // copies the text before the temporary goes.
  SetState_AddParameter(name, std::string(value).c_str());
}

void TParameterList::SetState_AddParameterAsInteger(std::string_view name, std::int32_t value) {
  SetState_AddParameter(name, std::to_string(value).c_str());
}

void TParameterList::SetState_AddParameterAsBoolean(std::string_view name, bool value) {
  SetState_AddParameter(name, value ? "True" : "False");
}

TParameter* TParameterList::GetState_ParameterByName(std::string_view name) const {
  name = short_name(name);
  for (auto& p : items_)
    if (SameParameterName(p->Name, name)) return p.get();
  return nullptr;
}

bool TParameterList::GetState_ParameterAsString(std::string_view name, std::string& value) const {
  return ParameterValueAsString(GetState_ParameterByName(name), value);
}

bool TParameterList::GetState_ParameterAsPChar(std::string_view name, std::string& value) const {
  return ParameterValueAsStored(GetState_ParameterByName(name), value);
}

bool TParameterList::GetState_ParameterAsLongInt(std::string_view name, std::int32_t& value) const {
  return ParameterValueAsLongInt(GetState_ParameterByName(name), value);
}

bool TParameterList::GetState_ParameterAsInteger(std::string_view name, std::int32_t& value) const {
  return GetState_ParameterAsLongInt(name, value);
}

bool TParameterList::GetState_ParameterAsBoolean(std::string_view name, bool& value) const {
  return ParameterValueAsBoolean(GetState_ParameterByName(name), value);
}

void TParameterList::SetState_RemoveByName(std::string_view name) {
  name = short_name(name);
  for (auto it = items_.begin(); it != items_.end(); ++it)
    if (SameParameterName((*it)->Name, name)) {
      // erase invalidates the iterator, so the loop must end here.
      items_.erase(it);
      return;
    }
}

bool ParameterValueAsString(const TParameter* p, std::string& value) {
  value.clear();
  if (!p) return false;
  // Trimming first keeps leading blanks from using up the 255 characters.
  value = Trim(value_text(*p)).substr(0, 255);
  return true;
}

bool ParameterValueAsStored(const TParameter* p, std::string& value) {
  value.clear();
  if (!p) return false;
  value = value_text(*p);
  return true;
}

bool ParameterValueAsLongInt(const TParameter* p, std::int32_t& value) {
  return p && TryStrToInt(Trim(value_text(*p)), value);
}

bool ParameterValueAsBoolean(const TParameter* p, bool& value) {
  if (!p) return false;
  // The name comparison serves for the value too: " true " gives true, while "1" gives false, and
  // the function still returns true for both.
  value = SameParameterName(value_text(*p), "True");
  return true;
}

void ParseParameterString(const char* text, const std::function<void(const std::string&, const std::string&)>& add) {
  std::string name, value;
  bool in_value = false;
  // Ends one entry and resets the state for the next. "A=1|junk|B=x=y" reports A with "1" and B
  // with "x=y"; "junk" never reached a "=" and is dropped.
  auto finish = [&] {
    if (in_value) {
      std::string trimmed = Trim(name);
      if (!trimmed.empty()) add(trimmed, value);
    }
    name.clear();
    value.clear();
    in_value = false;
  };
  for (const char* c = text ? text : ""; *c; ++c) {
    if (*c == '|') {
      finish();
    } else if (!in_value && *c == '=') {
      in_value = true;
    } else if (!in_value) {
      // Characters over the limit are skipped but the scan goes on, so the "=" after an overlong
      // name is still seen.
      if (name.size() < kMaxParameterName) name += *c;
    } else if (value.size() < kMaxParameterValue) {
      value += *c;
    }
  }
  // The last entry has no "|" behind it to end it.
  finish();
}

void AppendParameterEntry(std::string& out, bool first, const TParameter& parameter) {
  if (!first) out += '|';
  out += parameter.Name;
  out += '=';
  // An entry without a value therefore reads back with the value " ", which ParameterValueAsString
  // trims to "".
  out += parameter.Value ? *parameter.Value : std::string(" ");
}

void ParamStringToList(TParameterList& list, const char* text) {
  // text must not point into a value owned by list, since this frees them before the parse.
  list.ClearAllParameters();
  ParseParameterString(text, [&](const std::string& name, const std::string& value) {
    list.SetState_AddParameter(name, value.c_str());
  });
}

void ParamListToString(const TParameterList& list, std::string& buffer) {
  buffer.clear();
  for (int i = 0; i < list.Count(); ++i) AppendParameterEntry(buffer, i == 0, list.Items(i));
}

bool GetParamValue(const char* text, std::string_view name, std::string& value) {
  // text must not point into value, which is emptied before text is read.
  value.clear();
  if (!text || !*text) return false;
  ParamCache& c = cache();
  // The whole text is compared, so calls that alternate between two texts parse each time.
  if (c.text != text) {
    c.text = text;
    ParamStringToList(c.list, text);
  }
  return c.list.GetState_ParameterAsString(name, value);
}

bool GetParamValueStr(const std::string& text, std::string_view name, std::string& value) {
  return GetParamValue(text.c_str(), name, value);
}

void SetParamValue(std::string& buffer, std::string_view name, std::string_view value) {
  TParameterList list;
  ParamStringToList(list, buffer.c_str());
  std::string trimmed = Trim(value);
  if (TParameter* p = list.GetState_ParameterByName(name))
    p->Value = trimmed;
  else
    list.SetState_AddParameter(name, trimmed.c_str());
  // buffer is rewritten last, so name and value may be views into it. Setting "b" to " 3 " in "a =
  // 1|junk|B=2" gives "a= 1|B=3": the found entry keeps its own spelling.
  ParamListToString(list, buffer);
}
