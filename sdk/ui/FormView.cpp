#include "ui/FormView.h"

#include "Rt_Util.h"

namespace {

std::string quoted(const std::string& s) { return "\"" + s + "\""; }

bool fail(std::string* error, const std::string& text) {
  if (error) *error = text;
  return false;
}

TControl* find_named(const TWinControl& root, const std::string& name) {
  return FindControl(root, [&](TControl& c) { return SameText(c.Name(), name); });
}

// An item by its shown text, then without regard to case, then by index.
int find_item(const std::vector<std::string>& items, const std::string& value) {
  for (size_t i = 0; i < items.size(); ++i)
    if (DisplayText(items[i]) == value) return int(i);
  for (size_t i = 0; i < items.size(); ++i)
    if (SameText(DisplayText(items[i]), value)) return int(i);
  std::int32_t index;
  if (TryStrToInt(value, index) && index >= 0 && index < std::int32_t(items.size())) return index;
  return -1;
}

ModalControl describe(const TControl& c) {
  ModalControl m;
  m.name = c.Name();
  m.cls = c.ClassName();
  m.parent = c.Parent() && !dynamic_cast<const TForm*>(c.Parent()) ? c.Parent()->Name() : "";
  m.caption = c.Caption;
  m.visible = c.Visible;
  m.enabled = c.Enabled;
  m.kind = "control";
  if (dynamic_cast<const TLabel*>(&c)) {
    m.kind = "label";
  } else if (dynamic_cast<const TImage*>(&c)) {
    m.kind = "picture";
  } else if (auto* b = dynamic_cast<const TButton*>(&c)) {
    m.kind = "button";
    m.isDefault = b->Default;
    m.isCancel = b->Cancel;
    m.modalResult = b->ModalResult;
  } else if (auto* box = dynamic_cast<const TCheckBox*>(&c)) {
    m.kind = "check box";
    m.checked = box->State();
  } else if (auto* radio = dynamic_cast<const TRadioGroup*>(&c)) {
    m.kind = "radio group";
    m.items = radio->Items;
    m.index = radio->ItemIndex();
  } else if (auto* list = dynamic_cast<const TComboBox*>(&c)) {
    m.kind = "list";
    m.items = list->Items;
    m.index = list->ItemIndex;
    m.text = list->Text();
  } else if (auto* edit = dynamic_cast<const TEdit*>(&c)) {
    m.kind = "edit";
    m.text = edit->Text();
    m.readOnly = edit->ReadOnly;
  } else if (auto* tabs = dynamic_cast<const TPageControl*>(&c)) {
    m.kind = "tabs";
    auto pages = tabs->Pages();
    for (size_t i = 0; i < pages.size(); ++i) {
      m.items.push_back(pages[i]->Caption);
      if (pages[i] == tabs->ActivePage()) m.index = int(i);
    }
  } else if (dynamic_cast<const TTabSheet*>(&c)) {
    m.kind = "page";
  } else if (dynamic_cast<const TGroupBox*>(&c)) {
    m.kind = "group";
  } else if (dynamic_cast<const TPanel*>(&c)) {
    m.kind = "panel";
  } else if (dynamic_cast<const TFrame*>(&c)) {
    m.kind = "frame";
  }
  return m;
}

// "True", "checked" or 1; "False", "unchecked" or 0; "Grayed" or 2 where allowed.
bool read_state(const std::string& value, bool allow_grayed, TCheckBoxState& state) {
  if (SameText(value, "True") || SameText(value, "Checked") || value == "1") state = cbChecked;
  else if (SameText(value, "False") || SameText(value, "Unchecked") || value == "0") state = cbUnchecked;
  else if (allow_grayed && (SameText(value, "Grayed") || value == "2")) state = cbGrayed;
  else return false;
  return true;
}

// Why a user cannot reach c, "" when one can.
std::string out_of_reach(const TControl& c, const std::string& name) {
  if (c.Reachable()) return {};
  return quoted(name) + (c.Visible ? " is disabled" : " is hidden");
}

}  // namespace

std::vector<ModalControl> TModalFormView::Controls() const {
  std::vector<ModalControl> out;
  ForEachControl(form_, [&](TControl& c) { out.push_back(describe(c)); });
  return out;
}

TControl* TModalFormView::Reach(const std::string& name, std::string* error) const {
  TControl* c = find_named(form_, name);
  std::string why = c ? out_of_reach(*c, name) : "no control named " + quoted(name);
  if (why.empty()) return c;
  fail(error, why);
  return nullptr;
}

bool TModalFormView::Set(const std::string& name, const std::string& value, std::string* error) {
  TControl* c = Reach(name, error);
  if (!c) return false;
  if (auto* box = dynamic_cast<TCheckBox*>(c)) {
    TCheckBoxState state;
    if (!read_state(value, box->AllowGrayed, state))
      return fail(error, quoted(name) + " takes True or False, not " + quoted(value));
    box->SetState(state);
    return true;
  }
  if (auto* radio = dynamic_cast<TRadioGroup*>(c)) {
    int index = find_item(radio->Items, value);
    if (index < 0) return fail(error, quoted(name) + " has no item " + quoted(value));
    radio->SetItemIndex(index);
    return true;
  }
  if (auto* list = dynamic_cast<TComboBox*>(c)) {
    int index = find_item(list->Items, value);
    if (index < 0) return fail(error, quoted(name) + " has no item " + quoted(value));
    list->Select(index);
    return true;
  }
  if (auto* edit = dynamic_cast<TEdit*>(c)) {
    if (edit->ReadOnly) return fail(error, quoted(name) + " is read-only");
    edit->SetText(value);
    return true;
  }
  return fail(error, quoted(name) + " (" + c->ClassName() + ") cannot be set");
}

bool TModalFormView::Click(const std::string& name, std::string* error) {
  TControl* c = find_named(form_, name);
  if (!c)
    c = FindControl(form_, [&](TControl& b) {
      return dynamic_cast<TButton*>(&b) && SameText(DisplayText(b.Caption), DisplayText(name));
    });
  if (!c) return fail(error, "no button or control named " + quoted(name));
  if (std::string why = out_of_reach(*c, name); !why.empty()) return fail(error, why);
  if (auto* button = dynamic_cast<TButton*>(c)) button->Click();
  else if (auto* box = dynamic_cast<TCheckBox*>(c)) box->Toggle();
  else return fail(error, quoted(name) + " (" + c->ClassName() + ") cannot be clicked");
  return true;
}

bool TModalFormView::SelectTab(const std::string& caption, std::string* error) {
  auto* page = static_cast<TTabSheet*>(FindControl(form_, [&](TControl& c) {
    auto* sheet = dynamic_cast<TTabSheet*>(&c);
    return sheet && sheet->PageControl() && sheet->PageControl()->Reachable() &&
           SameText(DisplayText(sheet->Caption), DisplayText(caption));
  }));
  if (!page) return fail(error, "no tab " + quoted(caption));
  page->PageControl()->SelectPage(page);
  return true;
}

bool TModalFormView::PressKey(const std::string& name, int key, std::string* error) {
  TControl* target = nullptr;
  if (!name.empty() && !(target = Reach(name, error))) return false;
  form_.PressKey(target, key);
  return true;
}
