#include "DialogDrivers.h"

#include <istream>
#include <ostream>

#include "Metrics.h"

namespace {

std::string trim(std::string_view s) {
  size_t b = s.find_first_not_of(" \t\r\n");
  if (b == std::string_view::npos) return {};
  size_t e = s.find_last_not_of(" \t\r\n");
  return std::string(s.substr(b, e - b + 1));
}

// Splits "A=B" at the first or last "="; both sides trimmed, A not empty.
bool split(std::string_view spec, bool at_last, std::string& a, std::string& b) {
  size_t eq = at_last ? spec.rfind('=') : spec.find('=');
  if (eq == std::string_view::npos) return false;
  a = trim(spec.substr(0, eq));
  b = trim(spec.substr(eq + 1));
  return !a.empty();
}

int closing_result(int result) { return result ? result : mrCancel; }

std::string quoted(const std::string& s) { return "\"" + s + "\""; }

}  // namespace

int CancelWithEscape(IModalForm& form) {
  std::string error;
  form.PressKey("", VK_ESCAPE, &error);
  return form.ModalResult();
}

// ---- CancelDriver ----

CancelDriver::CancelDriver(std::ostream& out) : out_(out) {}

int CancelDriver::Run(IModalForm& form) {
  int result = CancelWithEscape(form);
  out_ << quoted(form.Caption()) << ": no answer given, cancelled -> " << closing_result(result) << "\n";
  return result;
}

// ---- ScriptedDriver ----

ScriptedDriver::ScriptedDriver(ModalDriver* fallback, std::ostream& errors) : fallback_(fallback), errors_(errors) {}

bool ScriptedDriver::AddAnswer(std::string_view spec, std::string* error) {
  Answer a;
  if (!split(spec, true, a.caption, a.button) || a.button.empty()) {
    if (error) *error = "an answer is CAPTION=BUTTON, not " + quoted(std::string(spec));
    return false;
  }
  answers_.push_back(std::move(a));
  return true;
}

bool ScriptedDriver::AddSet(std::string_view spec, std::string* error) {
  Setting s;
  if (!split(spec, false, s.control, s.value)) {
    if (error) *error = "a setting is CONTROL=VALUE, not " + quoted(std::string(spec));
    return false;
  }
  settings_.push_back(std::move(s));
  return true;
}

int ScriptedDriver::Run(IModalForm& form) { return form.IsMessageBox() ? RunBox(form) : RunDialog(form); }

int ScriptedDriver::RunBox(IModalForm& form) {
  std::vector<Answer*> mine;
  for (Answer& a : answers_)
    if (a.caption == form.Caption()) mine.push_back(&a);
  for (size_t k = 0; k < mine.size() && !form.ModalResult(); ++k) {
    bool last = k + 1 == mine.size();
    if (mine[k]->used && !last) continue;
    mine[k]->used = true;
    std::string error;
    if (!form.Click(mine[k]->button, &error)) return Fail(form, "answer " + quoted(mine[k]->button), error);
  }
  return form.ModalResult() ? form.ModalResult() : Fallback(form);
}

int ScriptedDriver::RunDialog(IModalForm& form) {
  if (tab_.empty() && settings_.empty() && press_.empty()) return Fallback(form);
  std::string error;
  if (!tab_.empty() && !form.SelectTab(tab_, &error)) return Fail(form, "tab " + quoted(tab_), error);
  for (const Setting& s : settings_)
    if (!form.Set(s.control, s.value, &error)) return Fail(form, "set " + quoted(s.control + "=" + s.value), error);
  if (!press_.empty() && !form.Click(press_, &error)) return Fail(form, "press " + quoted(press_), error);
  return form.ModalResult() ? form.ModalResult() : Fallback(form);
}

int ScriptedDriver::Fallback(IModalForm& form) { return fallback_ ? fallback_->Run(form) : CancelWithEscape(form); }

int ScriptedDriver::Fail(IModalForm& form, const std::string& step, const std::string& error) {
  failures_.push_back(quoted(form.Caption()) + ": " + step + ": " + error);
  errors_ << failures_.back() << "\n";
  return CancelWithEscape(form);
}

// ---- TerminalDriver ----

namespace {

std::string state_of(const ModalControl& c) {
  std::string s;
  if (c.checked >= 0) s = c.checked == 1 ? "[x] " : c.checked == 2 ? "[-] " : "[ ] ";
  if (!c.caption.empty()) s += DisplayText(c.caption);
  if (c.kind == "edit") s += (s.empty() ? "" : " ") + quoted(c.text);
  if (!c.items.empty()) {
    std::string items;
    for (size_t i = 0; i < c.items.size(); ++i)
      items += (i ? " " : "") + std::string(int(i) == c.index ? "(*) " : "( ) ") + DisplayText(c.items[i]);
    s += (s.empty() ? "" : ": ") + items;
  }
  if (c.isDefault) s += " (default)";
  if (!c.enabled) s += " (disabled)";
  if (c.readOnly) s += " (read-only)";
  return s;
}

}  // namespace

TerminalDriver::TerminalDriver(std::istream& in, std::ostream& out) : in_(in), out_(out) {}

int TerminalDriver::Run(IModalForm& form) {
  bool box = form.IsMessageBox();
  box ? PrintBox(form) : PrintDialog(form);
  std::string line;
  while (!form.ModalResult()) {
    out_ << (box ? "answer> " : "> ") << std::flush;
    if (!std::getline(in_, line)) {
      out_ << "\n";
      return CancelWithEscape(form);
    }
    std::string text = trim(line);
    if (text.empty()) continue;
    std::string error;
    if (box) {
      if (!form.Click(text, &error)) out_ << error << "\n";
    } else if (!Command(form, text)) {
      return CancelWithEscape(form);
    }
  }
  return form.ModalResult();
}

void TerminalDriver::PrintBox(const IModalForm& form) {
  out_ << "== " << form.Caption() << " ==\n";
  std::string buttons;
  for (const ModalControl& c : form.Controls()) {
    if (c.kind == "label") out_ << DisplayText(c.caption) << "\n";
    if (c.kind == "button" && c.visible) buttons += "[" + DisplayText(c.caption) + "] ";
  }
  out_ << trim(buttons) << "\n";
}

void TerminalDriver::PrintDialog(const IModalForm& form) {
  out_ << "== " << form.Caption() << " ==\n";
  for (const ModalControl& c : form.Controls()) {
    if (!c.visible) continue;
    out_ << "  " << (c.name.empty() ? "-" : c.name) << "  " << c.kind;
    std::string state = state_of(c);
    if (!state.empty()) out_ << "  " << state;
    out_ << "\n";
  }
  out_ << "commands: set NAME VALUE | tab CAPTION | click NAME | help [NAME] | list | ok | cancel\n";
}

// One command; false for "cancel".
bool TerminalDriver::Command(IModalForm& form, const std::string& line) {
  size_t blank = line.find(' ');
  std::string verb = line.substr(0, blank);
  std::string rest = blank == std::string::npos ? "" : trim(line.substr(blank + 1));
  std::string error;
  bool done = true;
  if (verb == "set") {
    size_t gap = rest.find(' ');
    done = form.Set(rest.substr(0, gap), gap == std::string::npos ? "" : trim(rest.substr(gap + 1)), &error);
  } else if (verb == "tab") {
    done = form.SelectTab(rest, &error);
  } else if (verb == "click") {
    done = form.Click(rest, &error);
  } else if (verb == "help") {
    done = form.PressKey(rest, VK_F1, &error);
  } else if (verb == "list") {
    PrintDialog(form);
  } else if (verb == "ok") {
    done = form.Click("OK", &error);
  } else if (verb == "cancel") {
    return false;
  } else {
    error = "unknown command " + quoted(verb);
    done = false;
  }
  if (!done) out_ << error << "\n";
  return true;
}
