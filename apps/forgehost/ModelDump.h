#pragma once
// forgehost --dump: the model as the plug-ins see it, read back through the
// host's interfaces and entry points (every slot the plug-ins call), with
// paths under the project folder written relative to it.
#include <ostream>

#include "ForgeHost.h"
#include "SettingsStore.h"

namespace forgehost {

// Writes the dump; every reference it takes is released again.
void DumpModel(THost& host, const TSettingsStore& settings, std::ostream& out);

}  // namespace forgehost
