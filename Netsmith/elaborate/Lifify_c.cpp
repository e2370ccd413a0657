#include "elaborate/Lifify_c.h"

#include <cstring>

namespace {

const char* after_last(const char* name, const char* separators) {
  const char* local = name;
  for (const char* p = name; *p; ++p)
    if (std::strchr(separators, *p)) local = p + 1;
  return local;
}

const char* without_star(const char* name) { return *name == '*' ? name + 1 : name; }

}  // namespace

const char* hier_local_name(const char* name) {
  if (!name) return nullptr;
  return without_star(after_last(name, "/"));
}

const char* hier_file_name(const char* name) {
  if (!name) return nullptr;
  return without_star(after_last(name, "/\\"));
}
