#pragma once
// The component tree of the form model. A component has a name and an owner
// that frees it; a control also has a parent, a place, a size and a state; a
// windowed control holds child controls and tells its ancestors when one is
// inserted. Nothing is drawn: the model is what the dialogs read and set, and
// what a modal driver answers.
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Metrics.h"

using TColor = std::int32_t;
constexpr TColor SystemColor(int index) { return TColor(0x80000000u | unsigned(index)); }
constexpr TColor clBlack = 0x000000;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clWindow = SystemColor(5);
constexpr TColor clWindowText = SystemColor(8);
constexpr TColor clHighlight = SystemColor(13);
constexpr TColor clHighlightText = SystemColor(14);
constexpr TColor clBtnFace = SystemColor(15);
constexpr TColor clBtnShadow = SystemColor(16);
constexpr TColor clGrayText = SystemColor(17);
constexpr TColor cl3DDkShadow = SystemColor(21);
constexpr TColor clHotLight = SystemColor(26);

class EComponentError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
class EInvalidOperation : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Keys and mouse buttons as the controls receive them.
enum : int { VK_END = 0x23, VK_HOME = 0x24, VK_LEFT = 0x25, VK_UP = 0x26, VK_RIGHT = 0x27, VK_DOWN = 0x28,
             VK_INSERT = 0x2D, VK_DELETE = 0x2E };
using TShiftState = unsigned;
enum : TShiftState { ssShift = 1, ssAlt = 2, ssCtrl = 4, ssLeft = 8, ssRight = 16, ssMiddle = 32, ssDouble = 64 };
enum TMouseButton { mbLeft, mbRight, mbMiddle };
using TCursor = int;
constexpr TCursor crDefault = 0;
constexpr TCursor crIBeam = -4;

// Whether the Shift key is down right now, as a control asks the keyboard
// while it handles a key or the mouse. There is no keyboard here: a driver
// or test says when the key is down.
bool ShiftKeyDown();
void SetShiftKeyDown(bool down);

class TComponent;
using TNotifyEvent = std::function<void(TComponent* sender)>;

enum class TOperation { opInsert, opRemove };

class TComponent {
 public:
  TComponent() = default;
  // Frees the components it owns and leaves its owner.
  virtual ~TComponent();
  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;

  virtual std::string ClassName() const { return "TComponent"; }
  const std::string& Name() const { return name_; }
  // A name is unique (case ignored) among the components of one owner.
  void SetName(const std::string& name);
  TComponent* Owner() const { return owner_; }
  int ComponentCount() const { return int(components_.size()); }
  TComponent* Components(int index) const { return components_.at(size_t(index)); }
  TComponent* FindComponent(std::string_view name) const;

  // Takes component over (it is freed with this one), then tells
  // Notification. A clash of names raises EComponentError and leaves the
  // component with the caller.
  void InsertComponent(TComponent* component);
  // Hands component back to the caller.
  void RemoveComponent(TComponent* component);

  // While a component loads (a dialog builds its controls) it is loading;
  // Loaded ends that.
  bool Loading() const { return loading_; }
  virtual void Loaded() { loading_ = false; }

 protected:
  virtual void Notification(TComponent*, TOperation) {}
  void BeginLoading() { loading_ = true; }

 private:
  std::string name_;
  TComponent* owner_ = nullptr;
  std::vector<TComponent*> components_;
  bool loading_ = false;
};

// A new component of class T, named and owned by owner.
template <class T, class... Args>
T& CreateComponent(TComponent& owner, const std::string& name, Args&&... args) {
  auto object = std::make_unique<T>(std::forward<Args>(args)...);
  object->SetName(name);
  owner.InsertComponent(object.get());
  return *object.release();
}

class TFont {
 public:
  std::string Name = "MS Sans Serif";
  int Size = 8;  // points
  TColor Color = clWindowText;
  bool Bold = false, Italic = false, Underline = false;

  HFONT Handle() const { return handle_.get(); }
  // Takes the font object over (deleted with the last copy of this font);
  // name and size come from its record.
  void SetHandle(HFONT font);

 private:
  std::shared_ptr<void> handle_;
};

class TWinControl;
class TForm;

class TControl : public TComponent {
 public:
  ~TControl() override;  // leaves its parent

  std::string ClassName() const override { return "TControl"; }
  TWinControl* Parent() const { return parent_; }
  // Leaves the old parent and is inserted into the new one (nullptr: none).
  void SetParent(TWinControl* parent);
  void SetBounds(int left, int top, int width, int height);

  int Left = 0, Top = 0, Width = 0, Height = 0;
  bool Visible = true;
  bool Enabled = true;
  std::string Caption;
  TFont Font;
  TColor Color = clBtnFace;
  TNotifyEvent OnClick;

  // Fires OnClick.
  virtual void Click();
  // Visible and enabled, and so is every parent below the form.
  bool Reachable() const;

 private:
  friend class TWinControl;
  TWinControl* parent_ = nullptr;
};

// A new control owned by owner and placed on parent.
template <class T, class... Args>
T& CreateControl(TComponent& owner, TWinControl* parent, const std::string& name, Args&&... args) {
  T& control = CreateComponent<T>(owner, name, std::forward<Args>(args)...);
  control.SetParent(parent);
  return control;
}

class TWinControl : public TControl {
 public:
  // Frees its child controls, whoever owns them.
  ~TWinControl() override;

  std::string ClassName() const override { return "TWinControl"; }
  int ControlCount() const { return int(controls_.size()); }
  TControl* Controls(int index) const { return controls_.at(size_t(index)); }
  void InsertControl(TControl* control);
  void RemoveControl(TControl* control);

 protected:
  // control was inserted into this control or one inside it; true stops the
  // walk up the parents.
  virtual bool ControlInserted(TControl&) { return false; }

 private:
  std::vector<TControl*> controls_;
};

// The form a control sits on, nullptr when none.
TForm* GetParentForm(TControl& control);

// The controls inside root, depth first in child order: the first that pred
// takes, nullptr when none.
template <class Pred>
TControl* FindControl(const TWinControl& root, Pred pred) {
  for (int i = 0; i < root.ControlCount(); ++i) {
    TControl* c = root.Controls(i);
    if (pred(*c)) return c;
    if (auto* w = dynamic_cast<TWinControl*>(c))
      if (TControl* found = FindControl(*w, pred)) return found;
  }
  return nullptr;
}

template <class Visit>
void ForEachControl(const TWinControl& root, Visit visit) {
  FindControl(root, [&](TControl& c) {
    visit(c);
    return false;
  });
}
