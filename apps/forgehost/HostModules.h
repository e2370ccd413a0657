#pragma once
// The host's entry points, offered by name as in-process modules of the
// platform's module table: the process module (client and file-system
// entries; registered as the process image, so "the host executable" is
// <host folder>/forgehost), "Tolvane.dll" (schematic server), "Loomhall.dll"
// (workspace manager) and "Quillon.dll" (PLD server). A group left out
// leaves its names unbound, to drive the plug-ins' nil paths. There is no
// "Ardeth.dll": the PCB family stays unbound.
#include <ostream>
#include <string>
#include <vector>

#include "HostInterfaces.h"
#include "Win32.h"

namespace forgehost {

class THostClient;

// What the entry points hand out; the objects belong to the host.
struct THostServices {
  THostClient* Client = nullptr;
  IHostWorkspace* Workspace = nullptr;
  IPld* Pld = nullptr;
  std::string CurrentDocument;  // the schematic editor's current document
  std::ostream* Diagnostics = nullptr;
};

class THostModules {
 public:
  // The groups --without names: "client", "vfs", "Tolvane", "Loomhall", "Quillon".
  static const std::vector<std::string>& Groups();

  // Registers the modules; only one set may be registered at a time.
  THostModules(const std::string& processPath, const std::vector<std::string>& without, THostServices services);
  THostModules(const THostModules&) = delete;
  THostModules& operator=(const THostModules&) = delete;
  ~THostModules();

  bool Offers(const std::string& group) const;
  HMODULE ProcessModule() const { return process_; }

 private:
  THostServices services_;
  std::vector<std::string> without_;
  std::vector<HMODULE> modules_;
  HMODULE process_ = nullptr;
};

// The path texts of the client family, as the host computes them ("/" is
// the folder separator).
std::string HostFileDir(const std::string& path);        // folder with "/", or ""
std::string HostFileExt(const std::string& path);        // ".ext", or ""
std::string HostFileName(const std::string& path);       // no folder, no extension
std::string HostWholeFileName(const std::string& path);  // no folder
// path with its extension replaced by ext (a leading "." of ext is ignored;
// an empty ext removes the extension).
std::string HostForceExtension(const std::string& path, const std::string& ext);

}  // namespace forgehost
