/*
 * Keeps an editable copy of a symbol's pins and equations per component and turns the equations
 * into CUPL text. The steps depend on their order: Instantiate names the hidden and open pins,
 * RemoveDeadOutputs prunes by pin name, and SubstituteNets then fills in the Net of the pin
 * tokens. FormatEquation and IsSelfConnection read only that Net, so they mean nothing before the
 * substitution.
 */
#include "PldNet.h"

#include <algorithm>

#include "Rt_Util.h"

namespace {

// Kinds of pins that may be left open; their nets say so.
bool is_open_kind(const std::string& kind) {
  return kind == "OPHI" || kind == "OPLO" || kind == "IMH" || kind == "IML" || kind == kPinKindPinOutputHigh ||
         kind == "POL";
}

// Pin names in the pin lists: identical, or equal trimmed with case aside.
bool same_pin(const std::string& a, const std::string& b) { return a == b || SameText(Trim(a), Trim(b)); }

bool lists_pin(const std::vector<std::string>& pins, const std::string& name) {
  return std::any_of(pins.begin(), pins.end(), [&](const std::string& p) { return same_pin(p, name); });
}

bool is_text(const std::vector<TEquationToken>& tokens, std::size_t i, const char* text) {
  return i < tokens.size() && tokens[i].Text == text;
}

// Tokens written without blanks around them.
bool is_tight(const std::string& text) {
  // Other tokens get a blank on both sides, so A, &, ! and B come out as "A & !B".
  return text == ")" || text == "(" || text == "[" || text == "]" || text == ";" || text == "," || text == "." ||
         text == "!";
}

}  // namespace

void TLogicForPart::Instantiate(const TSymbols& reader) {
  Pins = reader.Pins();
  // HiddenCount runs on across the pins, which keeps the names apart: two hidden pins of U3 become
  // U3_HIDDEN_0 and U3_HIDDEN_1.
  for (TSymbolPin& pin : Pins) {
    if (pin.Kind == kPinKindHidden)
      pin.DefaultNet = Designator + "_HIDDEN_" + std::to_string(HiddenCount++);
    else if (is_open_kind(pin.Kind))
      pin.DefaultNet = Designator + "_UNCONNECTED_" + pin.Name;
  }
  Equations = reader.Equations();
}

const TSymbolPin* TLogicForPart::FindPin(const std::string& pinName) const {
  for (const TSymbolPin& pin : Pins)
    if (pin.Name == pinName) return &pin;
  return nullptr;
}

std::string TLogicForPart::GetDefaultNet(const std::string& pinName) const {
  const TSymbolPin* pin = FindPin(pinName);
  return pin ? pin->DefaultNet : std::string();
}

std::string TLogicForPart::GetHiddenNet(const std::string& pinName) const {
  for (const TSymbolPin& pin : Pins)
    if (pin.Name == pinName && pin.Kind == kPinKindHidden) return pin.DefaultNet;
  return std::string();
}

// Dropping an equation also drops its reads, which can free another pin. If hidden H1 feeds only
// hidden H2, and nothing reads H2, H2 goes first and H1 after it, perhaps in the next round. A
// round that changes something shortens the candidate list, so the loop ends. Walking backwards
// keeps the indexes still to visit valid after an erase.
void TLogicForPart::RemoveDeadOutputs(const TPinNetLookup& schematicNet) {
  std::vector<std::string> candidates;
  for (const TSymbolPin& pin : Pins)
    if (pin.Kind == kPinKindHidden || schematicNet(pin.Name).empty()) candidates.push_back(pin.Name);
  for (bool changed = true; changed;) {
    changed = false;
    for (std::size_t i = candidates.size(); i-- > 0;) {
      if (!RemoveOutputPin(candidates[i])) continue;
      candidates.erase(candidates.begin() + std::ptrdiff_t(i));
      changed = true;
    }
  }
}

bool TLogicForPart::RemoveOutputPin(const std::string& pinName) {
  // All equations are checked for a read before the first one is changed, so a refusal leaves the
  // part as it was.
  for (const TSymbolEquation& e : Equations)
    if (lists_pin(e.InputPins, pinName)) return false;
  bool listed = false;
  for (std::size_t i = Equations.size(); i-- > 0;) {
    TSymbolEquation& e = Equations[i];
    if (!lists_pin(e.OutputPins, pinName)) continue;
    listed = true;
    RemovePinFromEquation(e, pinName);
    if (e.OutputPins.empty()) Equations.erase(Equations.begin() + std::ptrdiff_t(i));
  }
  return listed;
}

void RemovePinFromEquation(TSymbolEquation& equation, const std::string& pinName) {
  std::vector<std::string>& outs = equation.OutputPins;
  auto it = std::find_if(outs.begin(), outs.end(), [&](const std::string& p) { return same_pin(p, pinName); });
  if (it != outs.end()) outs.erase(it);
  // With no output left the tokens stay as they are, since RemoveOutputPin deletes the whole
  // equation.
  if (outs.empty()) return;
  std::vector<TEquationToken>& t = equation.Tokens;
  // One comma must go with the pin. From [ Q0 , Q1 , Q2 ] the pins Q0 and Q1 take the comma after
  // them, Q2 the one before it. The search starts at 1 because it looks at the token before.
  for (std::size_t i = 1; i < t.size(); ++i) {
    if (t[i].Kind != kTokenPin || t[i].Text != pinName) continue;
    bool openBefore = is_text(t, i - 1, "["), commaBefore = is_text(t, i - 1, ",");
    if ((openBefore || commaBefore) && is_text(t, i + 1, ",")) {
      t.erase(t.begin() + std::ptrdiff_t(i), t.begin() + std::ptrdiff_t(i + 2));
      return;
    }
    if (commaBefore && is_text(t, i + 1, "]")) {
      t.erase(t.begin() + std::ptrdiff_t(i - 1), t.begin() + std::ptrdiff_t(i + 1));
      return;
    }
  }
}

void SubstituteNets(TSymbolEquation& equation, const TLogicForPart& part, const TPinNetLookup& schematicNet,
                    const TCuplNamer& cuplName) {
  for (TEquationToken& token : equation.Tokens) {
    if (token.Kind != kTokenPin) continue;
    std::string net = schematicNet(token.Text);
    // Hidden nets go through cuplName here because DeclareHiddenNodes does the same; both
    // spellings must agree.
    if (net.empty()) net = part.GetHiddenNet(token.Text);
    token.Net = net.empty() ? part.GetDefaultNet(token.Text) : cuplName(net);
  }
}

std::vector<std::string> FormatEquation(const TSymbolEquation& equation) {
  constexpr std::size_t kBreakAt = 85;
  std::vector<std::string> lines;
  std::string line, previous;
  std::size_t indent = 0, nets = 0;
  for (const TEquationToken& token : equation.Tokens) {
    if (token.Kind == kTokenPin) {
      // The indent is the width before the second net: after "Q = " it is 4.
      if (++nets == 2) indent = line.size();
      // The length is tested before the net is added, so a line of 84 characters still takes one
      // more net and may pass the limit.
      if (line.size() >= kBreakAt && previous != "!" && previous != ".") {
        lines.push_back(line);
        line = std::string(indent, ' ') + token.Net;
      } else {
        line += token.Net;
      }
      previous = token.Net;
    } else if (token.Text == " ") {
      previous = " ";
    } else {
      line += is_tight(token.Text) ? token.Text : " " + token.Text + " ";
      previous = token.Text;
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

bool IsSelfConnection(const TSymbolEquation& equation) {
  // An equation with SinglePin set is kept even when its tokens share one net.
  if (equation.SinglePin) return false;
  const std::string* first = nullptr;
  int count = 0;
  for (const TEquationToken& token : equation.Tokens) {
    if (token.Kind != kTokenPin) continue;
    if (first && token.Net != *first) return false;
    first = &token.Net;
    ++count;
  }
  return count > 1;
}

TLogicForPart& TLogic::AddPart(const TSymbols& reader, const std::string& libraryReference,
                               const std::string& designator) {
  // The parts are held by pointer, so the reference returned here stays valid when the vector
  // grows.
  parts_.push_back(std::make_unique<TLogicForPart>(designator, libraryReference));
  parts_.back()->Instantiate(reader);
  return *parts_.back();
}

TLogicForPart* TLogic::FindPart(const std::string& designator) const {
  for (const auto& part : parts_)
    if (part->Designator == designator) return part.get();
  return nullptr;
}
