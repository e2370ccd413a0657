/*
 * Lists the objects of a ledger whose reference count is not back at 0, negative counts included,
 * in creation order.
 */
#include "HostObject.h"

namespace forgehost {

std::vector<std::string> TRefLedger::Outstanding() const {
  std::vector<std::string> out;
  for (const auto& object : objects_)
    if (object->Refs() != 0) {
      std::int32_t n = object->Refs();
      out.push_back(object->Describe() + ": " + std::to_string(n) + (n == 1 || n == -1 ? " reference" : " references"));
    }
  return out;
}

}  // namespace forgehost
