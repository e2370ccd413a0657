#include "ui/Controls.h"

#include <algorithm>

#include "Rt_Util.h"
#include "ui/Forms.h"

namespace {
bool g_shift_down = false;
}  // namespace

bool ShiftKeyDown() { return g_shift_down; }
void SetShiftKeyDown(bool down) { g_shift_down = down; }

// ---- TComponent ----

TComponent::~TComponent() {
  while (!components_.empty()) {
    TComponent* c = components_.back();
    components_.pop_back();
    c->owner_ = nullptr;
    delete c;
  }
  if (owner_) owner_->RemoveComponent(this);
}

void TComponent::SetName(const std::string& name) {
  if (owner_ && !name.empty()) {
    TComponent* other = owner_->FindComponent(name);
    if (other && other != this) throw EComponentError("A component named " + name + " already exists");
  }
  name_ = name;
}

TComponent* TComponent::FindComponent(std::string_view name) const {
  if (name.empty()) return nullptr;
  for (TComponent* c : components_)
    if (SameText(c->name_, name)) return c;
  return nullptr;
}

void TComponent::InsertComponent(TComponent* component) {
  if (!component || component->owner_ == this) return;
  if (FindComponent(component->name_))
    throw EComponentError("A component named " + component->name_ + " already exists");
  if (component->owner_) component->owner_->RemoveComponent(component);
  components_.push_back(component);
  component->owner_ = this;
  Notification(component, TOperation::opInsert);
}

void TComponent::RemoveComponent(TComponent* component) {
  auto it = std::find(components_.begin(), components_.end(), component);
  if (it == components_.end()) return;
  components_.erase(it);
  component->owner_ = nullptr;
}

// ---- TFont ----

void TFont::SetHandle(HFONT font) {
  handle_.reset(font, [](void* f) { DeleteObject(f); });
  LOGFONTA record{};
  if (!font || !GetObjectA(font, int(sizeof record), &record)) return;
  Name = record.lfFaceName;
  int pixels = record.lfHeight < 0 ? -record.lfHeight : record.lfHeight;
  Size = MulDiv(pixels, 72, 96);
}

// ---- TControl ----

TControl::~TControl() {
  if (parent_) parent_->RemoveControl(this);
}

void TControl::SetParent(TWinControl* parent) {
  if (parent == parent_) return;
  if (parent_) parent_->RemoveControl(this);
  if (parent) parent->InsertControl(this);
}

void TControl::SetBounds(int left, int top, int width, int height) {
  Left = left;
  Top = top;
  Width = width;
  Height = height;
}

void TControl::Click() {
  if (OnClick) OnClick(this);
}

bool TControl::Reachable() const {
  for (const TControl* c = this; c && !dynamic_cast<const TForm*>(c); c = c->parent_)
    if (!c->Visible || !c->Enabled) return false;
  return true;
}

// ---- TWinControl ----

TWinControl::~TWinControl() {
  while (!controls_.empty()) delete controls_.back();  // each leaves the list
}

void TWinControl::InsertControl(TControl* control) {
  if (!control || control->parent_ == this) return;
  for (TControl* p = this; p; p = p->parent_)
    if (p == control) throw EInvalidOperation("A control cannot be its own parent");
  if (control->parent_) control->parent_->RemoveControl(control);
  controls_.push_back(control);
  control->parent_ = this;
  for (TWinControl* w = this; w; w = w->parent_)
    if (w->ControlInserted(*control)) break;
}

void TWinControl::RemoveControl(TControl* control) {
  auto it = std::find(controls_.begin(), controls_.end(), control);
  if (it == controls_.end()) return;
  controls_.erase(it);
  control->parent_ = nullptr;
}

TForm* GetParentForm(TControl& control) {
  for (TControl* c = &control; c; c = c->Parent())
    if (auto* form = dynamic_cast<TForm*>(c)) return form;
  return nullptr;
}
