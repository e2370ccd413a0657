#pragma once
// Reading the host's design model: a safecall slot's result, or the object
// at an index, with a failed status raised.
#include <cstdint>

#include "HostInterfaces.h"

template <class I, class T>
T HostGet(I* object, std::int32_t (I::*slot)(T*)) {
  T value{};
  HostCall((object->*slot)(&value));
  return value;
}

template <class I, class T>
TIntfPtr<T> HostItemAt(I* owner, std::int32_t (I::*slot)(std::int32_t, T**), std::int32_t index) {
  TIntfPtr<T> item;
  HostCall((owner->*slot)(index, item.Out()));
  return item;
}
