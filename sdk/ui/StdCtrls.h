#pragma once
// The controls the dialogs and the message box are made of.
#include <string>
#include <vector>

#include "ui/Controls.h"

class TLabel : public TControl {
 public:
  std::string ClassName() const override { return "TLabel"; }
  bool WordWrap = false;
};

// A picture showing an icon.
class TImage : public TControl {
 public:
  std::string ClassName() const override { return "TImage"; }
  HICON Icon = nullptr;
};

class TButton : public TWinControl {
 public:
  std::string ClassName() const override { return "TButton"; }
  int ModalResult = 0;
  bool Default = false;  // Enter presses it
  bool Cancel = false;   // Escape presses it
  // The form takes the button's modal result (0 leaves it open), then OnClick.
  void Click() override;
};

enum TCheckBoxState { cbUnchecked, cbChecked, cbGrayed };

class TCheckBox : public TWinControl {
 public:
  std::string ClassName() const override { return "TCheckBox"; }
  bool AllowGrayed = false;
  TCheckBoxState State() const { return state_; }
  // A change of state fires OnClick.
  void SetState(TCheckBoxState state);
  // Only the checked state reads as checked.
  bool Checked() const { return state_ == cbChecked; }
  void SetChecked(bool checked) { SetState(checked ? cbChecked : cbUnchecked); }
  // What a user's click does: unchecked -> checked -> greyed (when allowed)
  // -> unchecked.
  void Toggle();

 private:
  TCheckBoxState state_ = cbUnchecked;
};

class TRadioGroup : public TWinControl {
 public:
  std::string ClassName() const override { return "TRadioGroup"; }
  std::vector<std::string> Items;
  int ItemIndex() const { return index_; }
  // A change fires OnClick, as a click on the button does.
  void SetItemIndex(int index);

 private:
  int index_ = -1;
};

enum TComboBoxStyle { csDropDown, csSimple, csDropDownList };

class TComboBox : public TWinControl {
 public:
  std::string ClassName() const override { return "TComboBox"; }
  std::vector<std::string> Items;
  TComboBoxStyle Style = csDropDown;
  int ItemIndex = -1;  // set by code: no event
  TNotifyEvent OnChange;
  std::string Text() const;  // the selected item, "" for none
  // What a user's choice does: a change of item fires OnChange.
  void Select(int index);
};

class TEdit : public TWinControl {
 public:
  std::string ClassName() const override { return "TEdit"; }
  bool ReadOnly = false;
  TNotifyEvent OnChange;
  const std::string& Text() const { return text_; }
  // A change calls TextChanged.
  void SetText(const std::string& text);

 protected:
  // After every change of the text: fires OnChange.
  virtual void TextChanged();

 private:
  std::string text_;
};

class TGroupBox : public TWinControl {
 public:
  std::string ClassName() const override { return "TGroupBox"; }
};

class TPanel : public TWinControl {
 public:
  std::string ClassName() const override { return "TPanel"; }
};

// A reusable block of controls placed on a form; it owns its own controls.
class TFrame : public TWinControl {
 public:
  std::string ClassName() const override { return "TFrame"; }
};

class TPageControl;

class TTabSheet : public TWinControl {
 public:
  std::string ClassName() const override { return "TTabSheet"; }
  TPageControl* PageControl() const;
};

// Its pages are the tab sheets placed on it, in order.
class TPageControl : public TWinControl {
 public:
  std::string ClassName() const override { return "TPageControl"; }
  TNotifyEvent OnChange;
  std::vector<TTabSheet*> Pages() const;
  // The first page until one is chosen; none when none was chosen.
  TTabSheet* ActivePage() const;
  void SetActivePage(TTabSheet* page);  // set by code: no event; nullptr: none
  // What a user's choice of tab does: a change fires OnChange.
  void SelectPage(TTabSheet* page);

 private:
  TTabSheet* active_ = nullptr;
  bool chosen_ = false;
};
