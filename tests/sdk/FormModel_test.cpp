// The form model: the component tree, the controls, the modal form a driver
// sees, and showing a form modally.
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "MessageBox.h"
#include "ModalForm.h"
#include "ui/FormView.h"
#include "ui/Forms.h"
#include "ui/StdCtrls.h"

namespace {

// Counts its destruction; a component of the test's own.
struct Tracked : TComponent {
  // The counter stays the test's property and is reached through this pointer, so it has to
  // outlive the component. The destructor adds one to it, which lets a test tell a freed object
  // from one merely taken off a list.
  explicit Tracked(int* gone) : gone_(gone) {}
  ~Tracked() override { ++*gone_; }
  int* gone_;
};

// Records the notifications and insertions it is told of.
struct Watcher : TWinControl {
  std::vector<std::string> seen;
  bool stop = true;

 protected:
  // The operation is ignored, so an entry reads "owned" whatever is being notified. The name is
  // read at once, so these entries also show that a component already has its name when its owner
  // hears of it.
  void Notification(TComponent* c, TOperation) override { seen.push_back("owned " + c->Name()); }
  // The return value answers the question of whether the insertion has been handled. With stop at
  // true the walk up the parents ends here; with false the next parent is told as well.
  bool ControlInserted(TControl& c) override {
    seen.push_back("inserted " + c.Name());
    return stop;
  }
};

struct LambdaDriver : ModalDriver {
  // Has to be set before a form is shown with this driver: calling an empty std::function throws
  // std::bad_function_call.
  std::function<int(IModalForm&)> run;
  int Run(IModalForm& form) override { return run(form); }
};

// Sets a driver for one scope.
struct DriverScope {
  // Declare the driver before the scope, so that it is still alive while it is registered. The end
  // of a scope sets no driver at all rather than the one before it, so scopes do not nest.
  explicit DriverScope(ModalDriver* d) { platform_set_modal_driver(d); }
  ~DriverScope() { platform_set_modal_driver(nullptr); }
};

// Follows one counter through each way a component can go: a failed creation, a direct delete and
// the end of its owner. The counter stands outside the inner block because the owner's destructor
// still writes to it.
TEST(ComponentTree, OwnerFreesWhatItOwnsAndNamesAreUnique) {
  int gone = 0;
  {
    TComponent owner;
    auto& a = CreateComponent<Tracked>(owner, "A", &gone);
    CreateComponent<Tracked>(owner, "B", &gone);
    EXPECT_EQ(owner.ComponentCount(), 2);
    EXPECT_EQ(a.Owner(), &owner);
    EXPECT_EQ(owner.FindComponent("a"), &a) << "names compare without case";
    EXPECT_EQ(owner.FindComponent(""), nullptr);
    // Names compare without case, so "b" clashes with "B". The new object exists by then, and
    // creation must free it before the exception leaves; hence the count of one below while the
    // owner still holds two.
    EXPECT_THROW(CreateComponent<Tracked>(owner, "b", &gone), EComponentError);
    EXPECT_EQ(gone, 1) << "the clashing component is freed";
    EXPECT_EQ(owner.ComponentCount(), 2);
    EXPECT_THROW(a.SetName("B"), EComponentError);
    // The check for a clash must leave out the component being renamed, or a change of case alone
    // would be refused.
    a.SetName("a");  // its own name in another case
    EXPECT_EQ(a.Name(), "a");
    delete &a;  // leaves its owner
    EXPECT_EQ(owner.ComponentCount(), 1);
    CreateComponent<Tracked>(owner, "", &gone);
    CreateComponent<Tracked>(owner, "", &gone);  // empty names never clash
  }
  // One clashing component, A deleted by hand, then B and the two unnamed ones freed with the
  // owner: 1 + 1 + 3 = 5. A higher count would mean that the owner freed A a second time.
  EXPECT_EQ(gone, 5);
}

TEST(ComponentTree, ParentsHoldControlsAndHearOfInsertions) {
  Watcher outer;
  outer.SetName("outer");
  auto& panel = CreateControl<TPanel>(outer, &outer, "panel");
  auto& label = CreateControl<TLabel>(outer, &panel, "label");
  // Each creation gives two entries, ownership first and insertion second. The label goes into the
  // panel, not into outer, yet outer hears of it because the panel passes the insertion on to its
  // own parent.
  EXPECT_EQ(outer.seen, (std::vector<std::string>{"owned panel", "inserted panel", "owned label", "inserted label"}));
  EXPECT_EQ(label.Parent(), &panel);
  EXPECT_EQ(panel.ControlCount(), 1);

  // The walk up stops at the first that handles it.
  Watcher top;
  Watcher& middle = CreateControl<Watcher>(top, &top, "middle");
  // Creating middle has already left entries in top, so they are dropped here to let the size
  // check below count what deep causes and nothing else.
  top.seen.clear();
  auto& deep = CreateComponent<TLabel>(top, "deep");
  // The owner and the parent are separate: top owns deep and has heard so, while the insertion
  // starts at middle, which returns true and ends the walk before top.
  deep.SetParent(&middle);
  EXPECT_EQ(middle.seen.back(), "inserted deep");
  EXPECT_TRUE(top.seen.size() == 1 && top.seen[0] == "owned deep") << "middle handled it";
  middle.stop = false;
  // Taken out and put back, so that the second SetParent is a new insertion. Now middle returns
  // false and the walk goes on to top.
  deep.SetParent(nullptr);
  deep.SetParent(&middle);
  EXPECT_EQ(top.seen.back(), "inserted deep");

  // Moving a control; a control cannot go inside itself.
  label.SetParent(&outer);
  // A control has one parent at a time, so giving the label a new one takes it off the panel's
  // list. The outer control then holds the panel and the label, which makes two.
  EXPECT_EQ(panel.ControlCount(), 0);
  EXPECT_EQ(outer.ControlCount(), 2);
  // The panel already lies inside outer, so this would close a ring of parents. The call has to
  // fail before it changes anything, as the null parent checked next shows.
  EXPECT_THROW(outer.SetParent(&panel), EInvalidOperation);
  EXPECT_EQ(outer.Parent(), nullptr);
}

// Both children belong to owner but sit inside the group. Deleting the group must free them and
// take them off the owner's list too, so the count goes from three to zero; otherwise the owner
// would later free them again.
TEST(ComponentTree, AWindowedControlFreesItsChildrenWhoeverOwnsThem) {
  TComponent owner;
  auto& group = CreateComponent<TGroupBox>(owner, "group");
  CreateControl<TLabel>(owner, &group, "one");
  CreateControl<TButton>(owner, &group, "two");
  EXPECT_EQ(owner.ComponentCount(), 3);
  delete &group;
  EXPECT_EQ(owner.ComponentCount(), 0);
}

TEST(Controls, StateChangesFireTheirEvents) {
  TComponent owner;
  std::vector<std::string> events;
  // Makes a handler that appends a fixed word to the shared list. The list is captured by
  // reference, while the word is a pointer copied by value, which holds because string literals
  // live as long as the program.
  auto record = [&](const char* what) { return [&events, what](TComponent*) { events.push_back(what); }; };

  auto& box = CreateComponent<TCheckBox>(owner, "box");
  box.OnClick = record("box");
  box.SetChecked(false);  // no change
  box.Toggle();
  EXPECT_TRUE(box.Checked());
  box.Toggle();
  EXPECT_EQ(box.State(), cbUnchecked);
  // With greying allowed a toggle goes through three states: unchecked, checked, greyed and back
  // to unchecked. Without it, as above, it swaps between the first two.
  box.AllowGrayed = true;
  box.SetState(cbChecked);
  box.Toggle();
  EXPECT_EQ(box.State(), cbGrayed);
  EXPECT_FALSE(box.Checked()) << "greyed is not checked";
  box.Toggle();
  EXPECT_EQ(box.State(), cbUnchecked);

  auto& radio = CreateComponent<TRadioGroup>(owner, "radio");
  radio.Items = {"Use Pinnode", "Use Node"};
  radio.OnClick = record("radio");
  radio.SetItemIndex(1);
  radio.SetItemIndex(1);
  radio.SetItemIndex(5);  // out of range: none
  EXPECT_EQ(radio.ItemIndex(), -1);

  auto& list = CreateComponent<TComboBox>(owner, "list");
  list.Items = {"a", "b"};
  list.OnChange = record("list");
  // Here ItemIndex is a plain field, so assigning it can fire nothing. Select is the route that
  // fires OnChange, and only for a new index: Select(0) finds 0 already set, Select(1) fires once.
  list.ItemIndex = 0;  // by code: no event
  list.Select(0);
  list.Select(1);
  EXPECT_EQ(list.Text(), "b");

  auto& edit = CreateComponent<TEdit>(owner, "edit");
  edit.OnChange = record("edit");
  edit.SetText("x");
  edit.SetText("x");

  // Five from the box (four toggles and one SetState), two from the radio group (to 1, then to
  // none), one from the list and one from the edit. The calls that changed nothing left no entry.
  EXPECT_EQ(events, (std::vector<std::string>{"box", "box", "box", "box", "box", "radio", "radio", "list", "edit"}));
}

TEST(Controls, PageControlPagesAndTheActiveOne) {
  TComponent owner;
  auto& tabs = CreateComponent<TPageControl>(owner, "tabs");
  EXPECT_EQ(tabs.ActivePage(), nullptr);
  auto& one = CreateControl<TTabSheet>(owner, &tabs, "one");
  // A control in the page control that is not a tab sheet is held as a child but must not turn up
  // among the pages or shift their order.
  CreateControl<TLabel>(owner, &tabs, "notapage");
  auto& two = CreateControl<TTabSheet>(owner, &tabs, "two");
  EXPECT_EQ(tabs.Pages(), (std::vector<TTabSheet*>{&one, &two}));
  EXPECT_EQ(tabs.ActivePage(), &one) << "the first page until one is chosen";
  EXPECT_EQ(two.PageControl(), &tabs);
  int changes = 0;
  tabs.OnChange = [&](TComponent*) { ++changes; };
  // The first page already counts as the active one, so selecting it is no change and fires
  // nothing. Selecting the second gives the single event, and SetActivePage(nullptr) further down
  // adds none.
  tabs.SelectPage(&one);
  tabs.SelectPage(&two);
  EXPECT_EQ(tabs.ActivePage(), &two);
  // Setting no page by hand is not the same as having chosen none yet: the fallback to the first
  // page no longer applies afterwards.
  tabs.SetActivePage(nullptr);
  EXPECT_EQ(tabs.ActivePage(), nullptr);
  EXPECT_EQ(changes, 1);
  TTabSheet stranger;
  tabs.SetActivePage(&stranger);  // not one of its pages: ignored
  EXPECT_EQ(tabs.ActivePage(), nullptr);
}

TEST(Controls, AButtonSetsTheModalResultBeforeItsClickEvent) {
  TForm form;
  auto& ok = CreateControl<TButton>(form, &form, "OK");
  ok.ModalResult = mrOk;
  // Starts at a value that is not mrOk, so a handler that is not run, or runs before the result is
  // set, fails the check.
  int seen = -1;
  ok.OnClick = [&](TComponent*) { seen = form.ModalResult; };
  ok.Click();
  EXPECT_EQ(seen, mrOk);
  EXPECT_EQ(GetParentForm(ok), &form);
}

// A dialog of every kind of control the drivers act on.
struct Sample : TForm {
  // The form owns all the controls, while the second argument decides where each one sits. The
  // order of creation matters: the view lists each parent before its children, and the listing
  // test reads controls by their number in that list.
  Sample() {
    Caption = "Sample";
    auto& group = CreateControl<TGroupBox>(*this, this, "Group");
    group.Caption = " Options ";
    auto& box = CreateControl<TCheckBox>(*this, &group, "Box");
    box.Caption = "&Secure";
    box.SetChecked(true);
    auto& grey = CreateControl<TCheckBox>(*this, &group, "Grey");
    grey.AllowGrayed = true;
    auto& list = CreateControl<TComboBox>(*this, this, "List");
    // The last item is a text that looks like a number. It lets the tests show that a value is
    // compared with the texts before it is taken as an index.
    list.Items = {"None", "Quick", "12"};
    list.ItemIndex = 1;
    auto& radio = CreateControl<TRadioGroup>(*this, this, "Radio");
    radio.Items = {"Use Pinnode", "Use Node"};
    radio.SetItemIndex(0);
    auto& edit = CreateControl<TEdit>(*this, this, "Edit");
    edit.SetText("Virtual");
    auto& locked = CreateControl<TEdit>(*this, this, "Locked");
    locked.ReadOnly = true;
    auto& tabs = CreateControl<TPageControl>(*this, this, "Tabs");
    auto& first = CreateControl<TTabSheet>(*this, &tabs, "First");
    first.Caption = "&Options";
    auto& second = CreateControl<TTabSheet>(*this, &tabs, "Second");
    second.Caption = "Output Formats";
    auto& off = CreateControl<TPanel>(*this, &second, "Off");
    // The panel is disabled, while the check box created in it next is left enabled itself. The
    // view must still refuse that box, which shows that the state of the parents counts.
    off.Enabled = false;
    CreateControl<TCheckBox>(*this, &off, "Inside");
    CreateControl<TEdit>(*this, this, "Gone").Visible = false;
    CreateControl<TLabel>(*this, this, "Label").Caption = "Save && exit";
    auto& ok = CreateControl<TButton>(*this, this, "Button1");
    ok.Caption = "OK";
    ok.ModalResult = mrOk;
    ok.Default = true;
    auto& cancel = CreateControl<TButton>(*this, this, "Button2");
    cancel.Caption = "Cancel";
    cancel.ModalResult = mrCancel;
    cancel.Cancel = true;
  }
  template <class T>
  T& Get(const std::string& name) {
    // The name must belong to a component of type T, because the result of the cast is
    // dereferenced at once.
    return *dynamic_cast<T*>(FindComponent(name));
  }
};

TEST(FormView, ListsEveryControlWithItsState) {
  Sample form;
  TModalFormView view(form);
  auto controls = view.Controls();
  std::vector<std::string> names, kinds;
  for (auto& c : controls) {
    names.push_back(c.name);
    kinds.push_back(c.kind);
  }
  // Nested controls follow their parent directly, so "Box" and "Grey" come before "List". Hidden
  // and disabled controls are listed too. The numbers used below count from this order: 3 is
  // "List", 7 is "Tabs", 12 is "Gone".
  EXPECT_EQ(names, (std::vector<std::string>{"Group", "Box", "Grey", "List", "Radio", "Edit", "Locked", "Tabs", "First",
                                             "Second", "Off", "Inside", "Gone", "Label", "Button1", "Button2"}));
  EXPECT_EQ(kinds, (std::vector<std::string>{"group", "check box", "check box", "list", "radio group", "edit", "edit",
                                             "tabs", "page", "page", "panel", "check box", "edit", "label", "button",
                                             "button"}));
  const ModalControl& box = controls[1];
  EXPECT_EQ(box.parent, "Group");
  EXPECT_EQ(box.cls, "TCheckBox");
  EXPECT_EQ(box.caption, "&Secure");
  EXPECT_EQ(box.checked, 1);
  EXPECT_EQ(controls[3].text, "Quick");
  EXPECT_EQ(controls[3].index, 1);
  EXPECT_EQ(controls[4].items.size(), 2u);
  EXPECT_EQ(controls[6].readOnly, true);
  EXPECT_EQ(controls[7].items, (std::vector<std::string>{"&Options", "Output Formats"}));
  // No page was chosen in the sample, so this is the fallback to the first page, given as an index
  // among the pages.
  EXPECT_EQ(controls[7].index, 0);
  EXPECT_EQ(controls[12].visible, false);
  EXPECT_EQ(controls[13].caption, "Save && exit");
  EXPECT_TRUE(controls[14].isDefault);
  EXPECT_EQ(controls[14].modalResult, mrOk);
  EXPECT_TRUE(controls[15].isCancel);
  EXPECT_EQ(controls[0].parent, "") << "on the form itself";
  EXPECT_EQ(view.Caption(), "Sample");
  // The class reported is that of the form model, although the object is a Sample.
  EXPECT_EQ(view.ClassName(), "TForm");
  EXPECT_FALSE(view.IsMessageBox());
}

TEST(FormView, SetsWhatAUserCanSetAndSaysWhyNot) {
  struct Case {
    const char* name;
    const char* value;
    const char* error;  // "" = accepted
  } cases[] = {
      {"Box", "False", ""},
      {"box", "true", ""},  // names and values without case
      {"Box", "0", ""},
      {"Box", "Checked", ""},
      {"Box", "unchecked", ""},
      {"Box", "Grayed", "\"Box\" takes True or False, not \"Grayed\""},
      {"Grey", "2", ""},
      {"Box", "maybe", "\"Box\" takes True or False, not \"maybe\""},
      {"List", "Quick", ""},
      {"List", "none", ""},   // by text without case
      {"List", "12", ""},     // a text before an index
      {"List", "1", ""},      // then an index
      {"List", "7", "\"List\" has no item \"7\""},
      {"Radio", "Use Node", ""},
      {"Edit", "v750c", ""},
      {"Edit", "", ""},
      {"Locked", "x", "\"Locked\" is read-only"},
      {"Gone", "x", "\"Gone\" is hidden"},
      {"Inside", "True", "\"Inside\" is disabled"},
      {"Label", "x", "\"Label\" (TLabel) cannot be set"},
      {"Nope", "x", "no control named \"Nope\""},
  };
  // One form serves all the cases in their order, so each starts from what the one before it left.
  // The checks after the loop depend on the last accepted value for each control.
  Sample form;
  TModalFormView view(form);
  for (const Case& c : cases) {
    std::string error;
    bool ok = view.Set(c.name, c.value, &error);
    // An empty error text in the table stands for acceptance, so the expected result is whether
    // its first character is the terminator.
    EXPECT_EQ(ok, *c.error == 0) << c.name << "=" << c.value;
    EXPECT_EQ(ok ? "" : error, c.error) << c.name << "=" << c.value;
  }
  EXPECT_EQ(form.Get<TCheckBox>("Box").State(), cbUnchecked);
  EXPECT_EQ(form.Get<TCheckBox>("Grey").State(), cbGrayed);
  // Of the items "None", "Quick" and "12", the value "12" picks the third by its text. "1" matches
  // no text and becomes index 1. "7" is neither a text nor an index from 0 to 2, so it is refused
  // and index 1 stays.
  EXPECT_EQ(form.Get<TComboBox>("List").ItemIndex, 1);
  EXPECT_EQ(form.Get<TRadioGroup>("Radio").ItemIndex(), 1);
  EXPECT_EQ(form.Get<TEdit>("Edit").Text(), "");
}

TEST(FormView, ClicksSelectsTabsAndPressesKeys) {
  Sample form;
  TModalFormView view(form);
  std::string error;
  EXPECT_TRUE(view.SelectTab("output formats", &error));
  EXPECT_EQ(form.Get<TPageControl>("Tabs").ActivePage()->Name(), "Second");
  // The caption is "&Options", so the mark of the access key has to be dropped before the
  // comparison. The call above shows that case does not matter either.
  EXPECT_TRUE(view.SelectTab("Options", &error)) << "the caption as shown";
  EXPECT_FALSE(view.SelectTab("Nowhere", &error));
  EXPECT_EQ(error, "no tab \"Nowhere\"");

  EXPECT_TRUE(view.Click("Box", &error));  // a check box toggles
  EXPECT_FALSE(form.Get<TCheckBox>("Box").Checked());
  EXPECT_FALSE(view.Click("Label", &error));
  EXPECT_EQ(error, "\"Label\" (TLabel) cannot be clicked");
  EXPECT_FALSE(view.Click("Inside", &error));
  EXPECT_EQ(error, "\"Inside\" is disabled");
  EXPECT_FALSE(view.Click("Maybe", &error));
  EXPECT_EQ(error, "no button or control named \"Maybe\"");
  // No component is named "cancel"; the button is called Button2. The search by name finds
  // nothing, and the caption then matches without case.
  EXPECT_TRUE(view.Click("cancel", &error)) << "a button by its caption";
  EXPECT_EQ(view.ModalResult(), mrCancel);

  // The click before has left mrCancel in the form. Clearing the result before each key press
  // ensures that the value checked comes from that key.
  form.ModalResult = 0;
  // An empty name sends the key to the form as a whole. With a button named, as in the next press,
  // Enter goes to that button even though another is the default.
  EXPECT_TRUE(view.PressKey("", VK_RETURN, &error));
  EXPECT_EQ(form.ModalResult, mrOk) << "Enter presses the default button";
  form.ModalResult = 0;
  EXPECT_TRUE(view.PressKey("Button2", VK_RETURN, &error));
  EXPECT_EQ(form.ModalResult, mrCancel) << "Enter in a button presses it";
  EXPECT_TRUE(view.PressKey("Grey", VK_SPACE, &error));
  EXPECT_EQ(form.Get<TCheckBox>("Grey").State(), cbChecked);
  EXPECT_FALSE(view.PressKey("Gone", VK_RETURN, &error));
  EXPECT_EQ(error, "\"Gone\" is hidden");
}

TEST(ShowModal, WithoutADriverTheFormIsAnsweredWithEscape) {
  Sample form;
  EXPECT_EQ(form.ShowModal(), mrCancel);
  EXPECT_FALSE(form.Visible);
  EXPECT_FALSE(form.Modal());

  // The cancel button takes Escape only while a user could press it.
  form.Get<TButton>("Button2").ModalResult = 42;
  EXPECT_EQ(form.ShowModal(), 42);
  // A disabled button cannot take Escape, so its 42 must not come back; the form falls back to
  // mrCancel. The empty form below has no cancel button and ends the same way.
  form.Get<TButton>("Button2").Enabled = false;
  EXPECT_EQ(form.ShowModal(), mrCancel) << "closed as by its close box";

  TForm empty;
  EXPECT_EQ(empty.ShowModal(), mrCancel);
}

TEST(ShowModal, TheDriverSeesTheShownFormAndItsAnswerIsTheResult) {
  Sample form;
  LambdaDriver driver;
  DriverScope scope(&driver);
  // These checks run while ShowModal is still on the stack, the one time at which the form is
  // visible, modal and active all at once. The reference cast throws std::bad_cast if the driver
  // is handed another kind of form.
  driver.run = [&](IModalForm& f) {
    EXPECT_TRUE(form.Visible);
    EXPECT_TRUE(form.Modal());
    EXPECT_EQ(Application().ActiveForm(), &form);
    EXPECT_EQ(&dynamic_cast<TModalFormView&>(f).Form(), &form);
    std::string error;
    EXPECT_TRUE(f.Set("Edit", "v750c", &error));
    EXPECT_TRUE(f.Click("OK", &error));
    return f.ModalResult();
  };
  EXPECT_EQ(form.ShowModal(), mrOk);
  EXPECT_EQ(form.Get<TEdit>("Edit").Text(), "v750c");
  EXPECT_EQ(Application().ActiveForm(), nullptr);

  // A driver that gives up leaves the form closed as by its close box.
  driver.run = [](IModalForm&) { return 0; };
  EXPECT_EQ(form.ShowModal(), mrCancel);

  // A visible form cannot be made modal; an exception leaves it hidden.
  form.Show();
  EXPECT_THROW(form.ShowModal(), EInvalidOperation);
  form.Hide();
  // The return type has to be written out: a lambda that does nothing but throw would be deduced
  // to return void, and that does not convert to a function returning int.
  driver.run = [](IModalForm&) -> int { throw std::runtime_error("driver failed"); };
  EXPECT_THROW(form.ShowModal(), std::runtime_error);
  // The exception passes through ShowModal, which must still undo all it did: hide the form, clear
  // the modal state and give up the active form.
  EXPECT_FALSE(form.Visible);
  EXPECT_FALSE(form.Modal());
  EXPECT_EQ(Application().ActiveForm(), nullptr);
}

TEST(Showing, PlacedByPositionWithTheCommandOfItsState) {
  TForm form;
  form.SetBounds(5, 6, 101, 51);
  form.Show();
  EXPECT_EQ(form.Left, 5) << "the designed place";
  EXPECT_EQ(form.ShowCommand(), SW_SHOWNORMAL);
  form.Hide();
  EXPECT_EQ(form.ShowCommand(), SW_HIDE);
  form.Position = poScreenCenter;
  form.WindowState = wsMaximized;
  form.Show();
  // Odd sizes show the rounding: (1024 - 101) / 2 is 461 and (768 - 51) / 2 is 358, both rounded
  // down. The designed place 5, 6 is given up once Position asks for the centre.
  EXPECT_EQ(form.Left, (1024 - 101) / 2);
  EXPECT_EQ(form.Top, (768 - 51) / 2);
  EXPECT_EQ(form.ShowCommand(), SW_SHOWMAXIMIZED);
  form.Hide();
  form.WindowState = wsMinimized;
  form.Show();
  EXPECT_EQ(form.ShowCommand(), SW_SHOWMINNOACTIVE);
}

TEST(Showing, AnExceptionInOnShowGoesToTheApplication) {
  TForm form;
  form.OnShow = [](TComponent*) { throw std::runtime_error("no device table"); };
  // The record of message boxes outlasts a single test, so it is emptied first for the count below
  // to be about this form alone.
  platform_reset_message_boxes();
  Application().Title = "Plug-in";
  // Show returns normally although its handler throws. The exception ends in a message box titled
  // by the application, and the form is shown all the same.
  form.Show();
  EXPECT_TRUE(form.Visible);
  EXPECT_EQ(form.ShowCommand(), SW_SHOWNORMAL);
  ASSERT_EQ(platform_message_box_count(), 1);
  EXPECT_EQ(platform_last_message_box().text, "no device table");
  EXPECT_EQ(platform_last_message_box().caption, "Plug-in");
  EXPECT_EQ(platform_last_message_box().type, UINT(MB_OK | MB_ICONERROR));
  // The application object is shared by the tests, and a title left behind would turn up as the
  // caption of boxes made later.
  Application().Title.clear();
}

}  // namespace
