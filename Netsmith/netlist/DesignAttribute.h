#pragma once
// One entry of the design attribute list that the elaboration collects and
// the writers read: pin numbers, "$device" and the raw "property" text
// (kind 0), and the attributes of signals (kind 1).
#include <cstdint>

struct DesignAttribute {
  char* name;   // nil for the raw "property" text
  char* value;
  int32_t kind;
  DesignAttribute* next;
};
