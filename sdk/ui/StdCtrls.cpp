/*
 * Carries out the state changes of the standard controls and raises their events. SetState,
 * SetItemIndex, Select and SetText return early when the value is unchanged, and store the new
 * value before they notify, so a handler reads the new state and a repeated value raises nothing.
 * The page control keeps no page list: it derives its pages from its child controls at each query.
 */
#include "ui/StdCtrls.h"

#include <algorithm>

#include "ui/Forms.h"

void TButton::Click() {
  // Written before the base click, so an OnClick handler can still replace the form's result.
  if (TForm* form = GetParentForm(*this)) form->ModalResult = ModalResult;
  TWinControl::Click();
}

void TCheckBox::SetState(TCheckBoxState state) {
  if (state == state_) return;
  state_ = state;
  Click();
}

void TCheckBox::Toggle() {
  switch (state_) {
    case cbUnchecked: SetState(cbChecked); break;
    case cbChecked: SetState(AllowGrayed ? cbGrayed : cbUnchecked); break;
    case cbGrayed: SetState(cbUnchecked); break;
  }
}

void TRadioGroup::SetItemIndex(int index) {
  // An index outside the list clears the selection: with three items, 3 becomes -1.
  if (index < -1 || index >= int(Items.size())) index = -1;
  if (index == index_) return;
  index_ = index;
  Click();
}

std::string TComboBox::Text() const {
  return ItemIndex >= 0 && ItemIndex < int(Items.size()) ? Items[size_t(ItemIndex)] : std::string();
}

void TComboBox::Select(int index) {
  if (index < -1 || index >= int(Items.size())) index = -1;
  if (index == ItemIndex) return;
  ItemIndex = index;
  if (OnChange) OnChange(this);
}

void TEdit::SetText(const std::string& text) {
  if (text == text_) return;
  text_ = text;
  TextChanged();
}

void TEdit::TextChanged() {
  if (OnChange) OnChange(this);
}

TPageControl* TTabSheet::PageControl() const { return dynamic_cast<TPageControl*>(Parent()); }

std::vector<TTabSheet*> TPageControl::Pages() const {
  std::vector<TTabSheet*> pages;
  for (int i = 0; i < ControlCount(); ++i)
    if (auto* page = dynamic_cast<TTabSheet*>(Controls(i))) pages.push_back(page);
  return pages;
}

TTabSheet* TPageControl::ActivePage() const {
  auto pages = Pages();
  if (!chosen_) return pages.empty() ? nullptr : pages.front();
  // The stored page counts only while it is still among the children; the pointer is compared, not
  // dereferenced.
  return std::find(pages.begin(), pages.end(), active_) != pages.end() ? active_ : nullptr;
}

void TPageControl::SetActivePage(TTabSheet* page) {
  if (page && page->Parent() != this) return;
  active_ = page;
  chosen_ = true;
}

void TPageControl::SelectPage(TTabSheet* page) {
  TTabSheet* before = ActivePage();
  SetActivePage(page);
  // Comparing ActivePage rather than active_ means that choosing the first page while it is the
  // default fires nothing.
  if (ActivePage() != before && OnChange) OnChange(this);
}
