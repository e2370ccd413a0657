/*
 * Holds the EDIF settings and binds the Netsmith library at run time. The device queries load the
 * library on demand and call it through a shared table of entry points, converting between
 * std::string and length-prefixed strings on the way. TEdifSettings takes its device names from
 * that table when it is constructed, and reads and writes its fields as a parameter line. Handle
 * and table are global, so unloading affects every settings object until the next query loads them
 * again.
 */
#include "Edif_FPGA_Settings.h"

#include <cstring>

#include "FastParamList.h"
#include "RT_ClientServerInterface.h"
#include "Rt_Util.h"
#include "Win32.h"

namespace {

HMODULE g_netsmith = nullptr;
TNetsmithEntries g_entries;

template <typename F>
void Bind(F& slot, const char* name) {
  // A name the library does not export leaves the slot null, so callers test the slot before using
  // it.
  slot = reinterpret_cast<F>(GetProcAddress(g_netsmith, name));
}

// Netsmith's length-prefixed strings.
struct TShortString {
  explicit TShortString(const std::string& text = "") {
    // The length has to fit in one byte: a text of 300 characters is cut to its first 255, while
    // "4k" is stored as 2, '4', 'k'.
    std::size_t n = text.size() < 255 ? text.size() : 255;
    bytes[0] = static_cast<unsigned char>(n);
    std::memcpy(bytes + 1, text.data(), n);
  }
  std::string Text() const { return std::string(reinterpret_cast<const char*>(bytes + 1), bytes[0]); }
  NetsmithShortString bytes = {};
};

// self is the address of the constructor's deviceNames_, handed back by the library with each
// name.
void AddName(void* self, const char* text) { static_cast<std::vector<std::string>*>(self)->push_back(text ? text : ""); }
void SetSorted(void*, int) {}  // the table's order is the combo's order

std::string Cut255(std::string text) {
  if (text.size() > 255) text.resize(255);
  return text;
}

}  // namespace

bool LoadNetsmithLibrary() {
  // Makes repeated calls cheap, so each query can simply ask for the library first. After a
  // failure the handle is still null and the next call tries again.
  if (g_netsmith) return true;
  char module[1024] = {};
  if (!GetModuleFileNameA(nullptr, module, sizeof module)) return false;
  // Only the host's own copy: never a search path or the current folder.
  std::string path = ClientExtractFileDirFromPath(module);
  if (path.empty()) return false;
  path += "System/";
  path += "Netsmith.dll";
  g_netsmith = LoadLibraryA(path.c_str());
  if (!g_netsmith) return false;
  Bind(g_entries.Netsmith, "qzNetsmith");
  Bind(g_entries.SetCallbackInterpretParameters, "qzNetsmith_SetCallback_InterpretParameters");
  Bind(g_entries.SetCallbackErrorMessage, "qzNetsmith_SetCallback_ErrorMesssage");
  Bind(g_entries.GetVendorAndFamilyStrings, "qzVHDLGetVendorAndFamilyStrings");
  Bind(g_entries.GetDevlistIndex, "qzNetsmithGetDevlistIndex");
  Bind(g_entries.IsIOBuffersVisible, "qzNetsmithIsIOBuffersVisible");
  Bind(g_entries.GetVendorFromIndex, "qzNetsmithGetVendorFromIndex");
  Bind(g_entries.GetFamilyFromIndex, "qzNetsmithGetFamilyFromIndex");
  Bind(g_entries.GetOutputFileNameDefaultExtension, "qzNetsmithGetOutputFileNameDefaultExtension");
  // True even if some entry points were not found.
  return true;
}

void UnloadNetsmithLibrary() {
  if (!g_netsmith) return;
  FreeLibrary(g_netsmith);
  g_netsmith = nullptr;
  // Cleared together with the handle, as the old pointers would lead into unloaded code.
  g_entries = TNetsmithEntries{};
}

bool NetsmithLoaded() { return g_netsmith != nullptr; }

const TNetsmithEntries& NetsmithEntries() { return g_entries; }

std::string NetsmithDefaultExtension(const std::string& vendor, const std::string& family) {
  if (!LoadNetsmithLibrary() || !g_entries.GetOutputFileNameDefaultExtension) return "";
  TShortString v(vendor), f(family), ext;
  // The library writes its answer into ext, which starts out empty.
  g_entries.GetOutputFileNameDefaultExtension(v.bytes, f.bytes, ext.bytes);
  return ext.Text();
}

std::string NetsmithVendorFromIndex(std::int32_t index) {
  TShortString vendor;
  // Without the library or the entry point the string stays empty and "" is returned.
  if (LoadNetsmithLibrary() && g_entries.GetVendorFromIndex) g_entries.GetVendorFromIndex(index, vendor.bytes);
  return vendor.Text();
}

std::string NetsmithFamilyFromIndex(std::int32_t index) {
  TShortString family;
  if (LoadNetsmithLibrary() && g_entries.GetFamilyFromIndex) g_entries.GetFamilyFromIndex(index, family.bytes);
  return family.Text();
}

TEdifSettings::TEdifSettings(TOutputGenerator& generator) : TOutputSettings(generator) {
  if (LoadNetsmithLibrary() && g_entries.GetVendorAndFamilyStrings) {
    NetsmithStringList list{&deviceNames_, SetSorted, AddName};
    g_entries.GetVendorAndFamilyStrings(&list);
  }
}

void TEdifSettings::SetDefaults() {
  Vendor = kDefaultVendor;
  Family = kDefaultFamily;
  InsertIoBuffers = true;
  TOutputSettings::SetDefaults();
}

void TEdifSettings::WriteParameters(std::string& buffer) {
  TFastParameterList list;
  list.SetState_AddParameterAsString("Record", kEdifRecord);
  list.SetState_AddParameterAsString("Vendor", Vendor);
  std::string extension = NetsmithDefaultExtension(Vendor, Family);
  // Left out when unknown, so that TEdifGenerator::Execute keeps its own extension instead of
  // taking an empty one.
  if (!extension.empty()) list.SetState_AddParameterAsString("FileNameExtension", extension);
  if (!Family.empty()) list.SetState_AddParameterAsString("Family", Family);
  list.SetState_AddParameterAsBoolean("InsertIoBuffers", InsertIoBuffers);
  if (!FVIFN.empty()) list.SetState_AddParameterAsString("FVIFN", FVIFN);
  list.GetState(buffer);
}

void TEdifSettings::ReadParameters(const std::string& text) {
  TFastParameterList list;
  list.SetState(text.c_str());
  std::string record;
  // A line of another record leaves the fields as they were.
  if (!list.GetState_ParameterAsString("Record", record) || !SameText(record, kEdifRecord)) return;
  list.GetState_ParameterAsString("FVIFN", FVIFN);
  // Set first because a failed read leaves the value alone: a line without the entry means buffers
  // on.
  InsertIoBuffers = true;
  list.GetState_ParameterAsBoolean("InsertIoBuffers", InsertIoBuffers);
  if (list.GetState_ParameterAsString("Vendor", Vendor)) {
    // A vendor without a family yields an empty family, which mirrors WriteParameters leaving an
    // empty one out. The defaults apply only as a pair, when the vendor itself is missing.
    list.GetState_ParameterAsString("Family", Family);
  } else {
    Vendor = kDefaultVendor;
    Family = kDefaultFamily;
  }
}

std::int32_t TEdifSettings::GetDevListIndex() const {
  // 0 is also the index of the table's first row, so the result does not tell a missing library
  // from that device.
  if (!LoadNetsmithLibrary() || !g_entries.GetDevlistIndex) return 0;
  TShortString v(Vendor), f(Family);
  return g_entries.GetDevlistIndex(v.bytes, f.bytes);
}

bool TEdifSettings::IsIOBuffersVisible(std::int32_t index) const {
  return LoadNetsmithLibrary() && g_entries.IsIOBuffersVisible && g_entries.IsIOBuffersVisible(index) != 0;
}

void TEdifSettings::SetDeviceFromIndex(std::int32_t index) {
  // Both fields come from the same row, which keeps the pair one that IsKnownDevice accepts.
  Vendor = Cut255(NetsmithVendorFromIndex(index));
  Family = Cut255(NetsmithFamilyFromIndex(index));
}

std::unique_ptr<TOutputSettings> CreateEdifSettings(TOutputGenerator& generator) {
  // Checked before the object is made, since its constructor would otherwise leave the device list
  // empty without a message.
  if (!LoadNetsmithLibrary()) {
    ShowError("Netsmith.dll not found.");
    return nullptr;
  }
  return NewSettings<TEdifSettings>(generator);
}
