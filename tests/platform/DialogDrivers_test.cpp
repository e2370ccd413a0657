// The modal drivers against a form of the test's own that logs what is done
// to it.
#include <algorithm>
#include <cctype>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DialogDrivers.h"
#include "Metrics.h"

namespace {

// Runs CancelDriver, ScriptedDriver and TerminalDriver against FakeForm, an in-memory form that
// appends each Set, Click, SelectTab and PressKey call to `log` and keeps a modal result.
// question() builds a message box and dialog() a form with a check box, a list and a hidden edit.
// The tests hand a form to Run and then compare the returned result, the form's log and the text
// the driver wrote to its stream. A form keeps its log and result after a run, so a fresh one is
// built for each run.
std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return s;
}

// A `result` of 0 makes a button that leaves the form open when clicked, as Help does in
// question(). `cancel` marks the button whose result Escape gives in FakeForm::PressKey.
ModalControl button(const std::string& name, const std::string& caption, int result, bool cancel = false) {
  ModalControl c;
  c.name = name;
  c.cls = "TButton";
  c.kind = "button";
  c.caption = caption;
  c.modalResult = result;
  c.isCancel = cancel;
  return c;
}

ModalControl control(const std::string& name, const std::string& kind) {
  ModalControl c;
  c.name = name;
  c.kind = kind;
  return c;
}

// A non-zero `result` is what tells a driver that the form has been answered; it reads it through
// ModalResult(). Nothing resets it.
class FakeForm : public IModalForm {
 public:
  FakeForm(std::string caption, bool box, std::vector<ModalControl> controls)
      : caption_(std::move(caption)), box_(box), controls_(std::move(controls)) {}

  std::string Caption() const override { return caption_; }
  std::string ClassName() const override { return "TFakeForm"; }
  bool IsMessageBox() const override { return box_; }
  std::vector<ModalControl> Controls() const override { return controls_; }
  // Logs before the lookup, so a refused attempt shows in the log too. The value is not stored:
  // Controls() still returns the old state, and tests judge a set by the log alone. Hidden
  // controls are accepted, as find() does not look at `visible`.
  bool Set(const std::string& name, const std::string& value, std::string* error) override {
    log.push_back("set " + name + "=" + value);
    if (find(name)) return true;
    *error = "no control named \"" + name + "\"";
    return false;
  }
  // Accepts the exact control name, or the caption as drawn in any letter case: "no" finds "&No",
  // because DisplayText drops the "&" and both sides are lowered. The first match wins. The log
  // holds the name as the driver passed it, not the button's own.
  bool Click(const std::string& name, std::string* error) override {
    log.push_back("click " + name);
    for (const ModalControl& c : controls_)
      if (c.kind == "button" && (c.name == name || lower(DisplayText(c.caption)) == lower(name))) {
        // Clicking Help stores 0 here and still returns true: the click worked, but the form is
        // not answered.
        result = c.modalResult;
        return true;
      }
    *error = "no button or control named \"" + name + "\"";
    return false;
  }
  // Only "Options" exists as a tab, whatever the form, and a refused tab is logged like an
  // accepted one.
  bool SelectTab(const std::string& caption, std::string* error) override {
    log.push_back("tab " + caption);
    if (caption == "Options") return true;
    *error = "no tab \"" + caption + "\"";
    return false;
  }
  // Does not fail, so the error argument has no name. Only Escape changes anything, and only if a
  // cancel button exists; without one `result` stays 0. An empty name gives two blanks in the log,
  // "key  27", where 27 is VK_ESCAPE; a named control gives "key Insert 112".
  bool PressKey(const std::string& name, int key, std::string*) override {
    log.push_back("key " + name + " " + std::to_string(key));
    if (key == VK_ESCAPE)
      for (const ModalControl& c : controls_)
        if (c.isCancel) result = c.modalResult;
    return true;
  }
  int ModalResult() const override { return result; }

  std::vector<std::string> log;
  int result = 0;

 private:
  // Compares names exactly, unlike Click. The pointer goes into controls_ and is valid only as
  // long as the form is.
  const ModalControl* find(const std::string& name) const {
    for (const ModalControl& c : controls_)
      if (c.name == name) return &c;
    return nullptr;
  }
  std::string caption_;
  bool box_;
  std::vector<ModalControl> controls_;
};

// 6 and 7 are the Win32 results IDYES and IDNO. No is the cancel button, so Escape answers 7, and
// Help's 0 keeps the box open for another answer.
FakeForm question() {
  ModalControl text = control("Message", "label");
  text.caption = "File a.pld has been modified. Do you wish to save?";
  return FakeForm("File Modified", true,
                  {text, button("Yes", "&Yes", 6), button("No", "&No", 7, true), button("Help", "&Help", 0)});
}

// The list has its second item chosen, index 1 counted from zero, which the terminal listing marks
// as "(*) altera max". OK gives 1 and Cancel, the Escape button, gives 2, so the result alone
// tells whether a run was confirmed or cancelled.
FakeForm dialog() {
  ModalControl box = control("Insert", "check box");
  box.caption = "&Insert IO Buffers";
  box.checked = 1;
  ModalControl list = control("Device", "list");
  list.items = {"xilinx 4k", "altera max"};
  list.index = 1;
  ModalControl hidden = control("Secret", "edit");
  hidden.visible = false;
  return FakeForm("EDIF Netlist Properties", false,
                  {box, list, hidden, button("OK", "OK", 1), button("Cancel", "Cancel", 2, true)});
}

TEST(CancelDriver, PressesEscapeAndSaysSo) {
  std::ostringstream err;
  CancelDriver driver(err);
  FakeForm q = question();
  EXPECT_EQ(driver.Run(q), 7);
  EXPECT_EQ(err.str(), "\"File Modified\": no answer given, cancelled -> 7\n");

  // Without a cancel button the form stays open: the driver gives up and the
  // form closes as by its close box.
  FakeForm retry("Retry?", true, {button("Retry", "&Retry", 4)});
  // Empties the stream so that the next comparison sees only the second note.
  err.str("");
  // Run hands back the form's own result, which is still 0 because Escape found no cancel button,
  // while the note names 2, the Win32 result IDCANCEL.
  EXPECT_EQ(driver.Run(retry), 0);
  EXPECT_EQ(err.str(), "\"Retry?\": no answer given, cancelled -> 2\n");
}

TEST(ScriptedDriver, ParsesItsSpecs) {
  std::ostringstream err;
  ScriptedDriver driver(nullptr, err);
  std::string error;
  EXPECT_TRUE(driver.AddAnswer("A=B=Yes", &error));  // split at the last "="
  EXPECT_TRUE(driver.AddSet("Insert=1=2", &error));   // split at the first "="
  EXPECT_TRUE(driver.AddSet("Device=", &error));      // an empty value
  // An answer needs an "=", a caption before it and an answer after it; each of the three lacks
  // one. The error must quote the refused text so that a user can find it among several.
  for (const char* bad : {"nobutton", "=Yes", "Caption="}) {
    EXPECT_FALSE(driver.AddAnswer(bad, &error)) << bad;
    EXPECT_NE(error.find(bad), std::string::npos) << error;
  }
  // For a set the name is required but the value is not, which is why "Device=" passes above and
  // "=value" fails here.
  EXPECT_FALSE(driver.AddSet("=value", &error));
  EXPECT_FALSE(driver.AddSet("novalue", &error));

  // A box captioned "A=B" answered with 6 proves the split at the last "=": a split at the first
  // would have looked for the caption "A".
  FakeForm box("A=B", true, {button("Yes", "&Yes", 6)});
  EXPECT_EQ(driver.Run(box), 6);
  FakeForm d = dialog();
  driver.Run(d);
  // The refused specs left no step behind. No button to press was given, so the form is still open
  // after the two sets, and with no fallback the driver itself presses Escape.
  EXPECT_EQ(d.log, (std::vector<std::string>{"set Insert=1=2", "set Device=", "key  27"}));
}

TEST(ScriptedDriver, AnswersBoxesByCaptionInOrder) {
  std::ostringstream err;
  ScriptedDriver driver(nullptr, err);
  std::string error;
  ASSERT_TRUE(driver.AddAnswer("File Modified=Help", &error));
  ASSERT_TRUE(driver.AddAnswer("File Modified=no", &error));
  FakeForm first = question();
  // Help leaves the result at 0, so the box is still open and the next answer for the same caption
  // is tried; "no" then gives 7.
  EXPECT_EQ(driver.Run(first), 7);
  EXPECT_EQ(first.log, (std::vector<std::string>{"click Help", "click no"}));
  // The last answer of a caption answers every later box; Help was used.
  FakeForm second = question();
  EXPECT_EQ(driver.Run(second), 7);
  EXPECT_EQ(second.log, (std::vector<std::string>{"click no"}));
  EXPECT_TRUE(driver.Failures().empty());
  EXPECT_EQ(err.str(), "");
}

TEST(ScriptedDriver, WhatTheScriptDoesNotAnswerGoesToTheFallback) {
  std::ostringstream err, note;
  CancelDriver fallback(note);
  ScriptedDriver driver(&fallback, err);
  std::string error;
  ASSERT_TRUE(driver.AddAnswer("Other=Yes", &error));
  driver.SetPress("OK");
  // A box whose caption has no answer: the dialog steps are not for it.
  FakeForm q = question();
  EXPECT_EQ(driver.Run(q), 7);
  // Neither the answer for "Other" nor the press of "OK" may touch this box: the only entry is the
  // fallback's Escape.
  EXPECT_EQ(q.log, (std::vector<std::string>{"key  27"}));
  EXPECT_EQ(note.str(), "\"File Modified\": no answer given, cancelled -> 7\n");

  // A dialog without steps; and one still open after them.
  ScriptedDriver empty(&fallback, err);
  FakeForm d = dialog();
  // 2 is the result of dialog()'s cancel button, so the fallback closed the form.
  EXPECT_EQ(empty.Run(d), 2);
  ScriptedDriver sets_only(&fallback, err);
  ASSERT_TRUE(sets_only.AddSet("Insert=False", &error));
  FakeForm e = dialog();
  EXPECT_EQ(sets_only.Run(e), 2);
  // The set is carried out first and the fallback takes over the same form afterwards; steps
  // already done are kept.
  EXPECT_EQ(e.log, (std::vector<std::string>{"set Insert=False", "key  27"}));
}

TEST(ScriptedDriver, RunsTheDialogStepsAndReportsAFailedOne) {
  std::ostringstream err;
  ScriptedDriver driver(nullptr, err);
  std::string error;
  driver.SetTab("Options");
  ASSERT_TRUE(driver.AddSet("Insert=False", &error));
  ASSERT_TRUE(driver.AddSet("Device=altera max", &error));
  driver.SetPress("OK");
  FakeForm d = dialog();
  EXPECT_EQ(driver.Run(d), 1);
  EXPECT_EQ(d.log, (std::vector<std::string>{"tab Options", "set Insert=False", "set Device=altera max", "click OK"}));

  // Added after SetPress, yet it runs before the press: the sets come first whatever the order of
  // the calls.
  ASSERT_TRUE(driver.AddSet("Nope=1", &error));
  FakeForm f = dialog();
  // The failed set ends the script: OK is not clicked, which would have given 1, and Escape gives
  // 2 instead.
  EXPECT_EQ(driver.Run(f), 2);  // cancelled
  EXPECT_EQ(f.log.back(), "key  27");
  // The list belongs to the driver and grows over its runs; the first, successful run added
  // nothing. Each entry joins the form's caption, the step as given and the error text from the
  // form.
  ASSERT_EQ(driver.Failures().size(), 1u);
  EXPECT_EQ(driver.Failures()[0], "\"EDIF Netlist Properties\": set \"Nope=1\": no control named \"Nope\"");
  EXPECT_EQ(err.str(), driver.Failures()[0] + "\n");

  ScriptedDriver tab(nullptr, err);
  tab.SetTab("Nowhere");
  FakeForm g = dialog();
  EXPECT_EQ(tab.Run(g), 2);
  EXPECT_EQ(tab.Failures().at(0), "\"EDIF Netlist Properties\": tab \"Nowhere\": no tab \"Nowhere\"");
}

// The empty line only brings the prompt again, without an error. "maybe" is passed to the form,
// whose refusal is printed, and "yes" matches "&Yes" through Click.
TEST(TerminalDriver, AnswersABoxByAButtonCaption) {
  std::istringstream in("\nmaybe\nyes\n");
  std::ostringstream out;
  TerminalDriver driver(in, out);
  FakeForm q = question();
  EXPECT_EQ(driver.Run(q), 6);
  EXPECT_EQ(out.str(),
            "== File Modified ==\n"
            "File a.pld has been modified. Do you wish to save?\n"
            "[Yes] [No] [Help]\n"
            "answer> answer> no button or control named \"maybe\"\n"
            "answer> ");

  // The end of the input cancels.
  FakeForm again = question();
  // The first box used up all three lines, so this run meets the end of the input at its first
  // prompt and presses Escape, which gives No's 7.
  EXPECT_EQ(driver.Run(again), 7);
  EXPECT_EQ(again.log, (std::vector<std::string>{"key  27"}));
}

TEST(TerminalDriver, ListsADialogAndRunsCommands) {
  std::istringstream in("set Device altera max\ntab Options\nhelp Insert\nbogus\nclick Nope\nok\n");
  std::ostringstream out;
  TerminalDriver driver(in, out);
  FakeForm d = dialog();
  EXPECT_EQ(driver.Run(d), 1);
  // The first word after "set" is the control and the rest of the line, blanks included, is the
  // value. "help" becomes a press of F1, key 112, on the named control. "bogus" does not reach the
  // form, "click Nope" reaches it and fails, and a bare "ok" clicks OK; neither error ends the
  // dialog.
  EXPECT_EQ(d.log, (std::vector<std::string>{"set Device=altera max", "tab Options", "key Insert 112", "click Nope",
                                             "click OK"}));
  std::string text = out.str();
  EXPECT_NE(text.find("== EDIF Netlist Properties ==\n"), std::string::npos) << text;
  EXPECT_NE(text.find("  Insert  check box  [x] Insert IO Buffers\n"), std::string::npos) << text;
  EXPECT_NE(text.find("  Device  list  ( ) xilinx 4k (*) altera max\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("Secret"), std::string::npos) << "hidden controls are not listed";
  EXPECT_NE(text.find("unknown command \"bogus\"\n"), std::string::npos) << text;
  EXPECT_NE(text.find("no button or control named \"Nope\"\n"), std::string::npos) << text;

  std::istringstream cancel("cancel\n");
  TerminalDriver quitter(cancel, out);
  FakeForm e = dialog();
  EXPECT_EQ(quitter.Run(e), 2);
  // "cancel" is carried out as Escape and not as a click on the Cancel button.
  EXPECT_EQ(e.log, (std::vector<std::string>{"key  27"}));
}

}  // namespace
