#pragma once
// The COM-style objects of the host stand-in. Every object belongs to the
// host (it lives as long as the part of the host that made it), and its
// AddRef/Release are counted for real: the count is the number of references
// the plug-ins hold, 0 when none. A ledger lists the objects of one owner, so
// a check can name every object whose count is not back at 0.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "HostInterfaces.h"

namespace forgehost {

class TCountedObject {
 public:
  virtual ~TCountedObject() = default;
  std::int32_t Refs() const { return refs_; }
  // What the object is, for the reference check ("Pin U1.D").
  virtual std::string Describe() const = 0;

 protected:
  std::int32_t refs_ = 0;
};

// One owner's objects.
class TRefLedger {
 public:
  template <class T, class... Args>
  T* Make(Args&&... args) {
    auto object = std::make_unique<T>(std::forward<Args>(args)...);
    T* p = object.get();
    objects_.push_back(std::move(object));
    return p;
  }
  // "Pin U1.D: 2 references" for every object whose count is not 0.
  std::vector<std::string> Outstanding() const;

 private:
  std::vector<std::unique_ptr<TCountedObject>> objects_;
};

// IUnknown of a host object whose most derived interface is I. Cast answers
// the interfaces it offers through QueryInterface; derived classes add theirs.
template <class I>
class THostObject : public I, public TCountedObject {
 public:
  std::int32_t QueryInterface(const TGUID& iid, void** object) override {
    if (!object) return E_NOINTERFACE;
    *object = Cast(iid);
    if (!*object) return E_NOINTERFACE;
    AddRef();
    return S_OK;
  }
  std::uint32_t AddRef() override { return std::uint32_t(++refs_); }
  // A release beyond the references handed out leaves the count negative, so
  // the check reports it; nothing is freed either way.
  std::uint32_t Release() override {
    --refs_;
    return refs_ > 0 ? std::uint32_t(refs_) : 0;
  }

 protected:
  virtual void* Cast(const TGUID& iid) { return iid == IID_IUnknown ? static_cast<I*>(this) : nullptr; }
};

// Hands an object out through an out parameter with a new reference.
template <class I, class T>
void HandOut(T* object, I** out) {
  if (object) object->AddRef();
  *out = object;
}

// Status codes of the design model.
inline constexpr std::int32_t E_BOUNDS = std::int32_t(0x8000000Bu);   // an index out of range
inline constexpr std::int32_t E_POINTER = std::int32_t(0x80004003u);  // a null out parameter

}  // namespace forgehost
