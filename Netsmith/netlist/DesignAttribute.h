#pragma once
// The design attributes that the elaboration collects for the mapper and
// the netlist writers: device name, pin numbers, clock buffers, global
// set/reset nets, buffer inhibits and free-form properties.
//
// The list is singly linked, newest entry first. Whoever holds the head owns
// every entry and its strings: the elaboration builds it, the mapper hands it
// to the writer it calls, and a writer that is told to free it frees it
// with design_attribute_free (so does a holder that never hands it on).
#include <cstdint>

#include "frame/MemManage.h"

// Kinds.
enum : int32_t {
  // Pin numbers (named like the port bit), "$device", and the nameless raw
  // "property" text of the entity.
  DESIGN_ATTRIBUTE_DESIGN = 0,
  // A signal's "property" text, "$bufg", "$gsr", "$inhibit_buf".
  DESIGN_ATTRIBUTE_SIGNAL = 1,
};

struct DesignAttribute {
  char* name;   // nil for the entity's raw property text
  char* value;  // never nil
  int32_t kind;
  DesignAttribute* next;
};

// A new entry holding copies of name (nil stays nil) and value, put in
// front of list; the new head.
inline DesignAttribute* design_attribute_push(DesignAttribute* list, const char* name, const char* value,
                                              int32_t kind) {
  auto* entry = static_cast<DesignAttribute*>(mem_alloc_array(1, sizeof(DesignAttribute)));
  entry->name = name ? save_string(name) : nullptr;
  entry->value = save_string(value ? value : "");
  entry->kind = kind;
  entry->next = list;
  return entry;
}

// Frees every entry of the list and its strings (nil: nothing).
inline void design_attribute_free(DesignAttribute* list) {
  while (list) {
    DesignAttribute* next = list->next;
    mem_release(list->name);
    mem_release(list->value);
    mem_release(list);
    list = next;
  }
}
