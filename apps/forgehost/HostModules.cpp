/*
 * Builds the tables of named entry points through which plug-ins reach the host and registers them
 * with the platform as in-process modules. The entry points are plain functions that receive no
 * host object, so they find the host's services through one file-wide pointer, which the
 * THostModules constructor sets and its destructor clears. Entry points that return text compute a
 * std::string and copy it out through one bounded writer, while those that return an interface add
 * a reference first. Work that can throw runs inside a wrapper that turns exceptions into
 * diagnostic notes.
 */
#include "HostModules.h"

#include <cstring>
#include <filesystem>
#include <stdexcept>

#include "HostClient.h"
#include "TextFile.h"

namespace forgehost {

namespace {

namespace fs = std::filesystem;

// Points at the services_ member of the registered THostModules and is null when none is
// registered, so it doubles as the flag that a set exists.
THostServices* g_services = nullptr;

std::string text_of(const char* s) { return s ? s : ""; }

// Does nothing while no set is registered or no stream was given, so put and guarded can report
// without checking first.
void note(const std::string& text) {
  if (g_services && g_services->Diagnostics) *g_services->Diagnostics << "forgehost: " << text << "\n";
}

// Writes a result text into the caller's buffer. A text that does not fit is
// not cut (a cut path names another file): the result is empty and a note
// says why.
void put(const std::string& value, char* buffer, std::int32_t size) {
  if (!buffer || size <= 0) return;
  // The comparison is >= because the closing zero needs a byte as well: a buffer of 8 takes 7
  // characters, and a text of 8 is refused.
  if (value.size() >= std::size_t(size)) {
    buffer[0] = '\0';
    note("a result does not fit the caller's buffer of " + std::to_string(size) + " bytes: " + value);
    return;
  }
  std::memcpy(buffer, value.c_str(), value.size() + 1);
}

// Entry points are called through bare function pointers, so an exception must not leave them;
// with noexcept an escaping one would end the process. A body that throws leaves its outputs as
// far as it had written them.
template <class Body>
void guarded(const char* entry, Body&& body) noexcept {
  try {
    body();
  } catch (const std::exception& e) {
    note(std::string(entry) + ": " + e.what());
  } catch (...) {
    note(std::string(entry) + " failed");
  }
}

void GetClientInterface(IClient** client) {
  guarded("ClientAPI_GetClientInterface", [&] {
    if (client) HandOut<IClient>(g_services->Client, client);
  });
}

// The path function is a template argument, not a captured value, so every instantiation is a
// separate plain function whose address can go into an export table.
template <std::string (*Fn)(const std::string&)>
void PathText(const char* path, char* result, std::int32_t size) {
  guarded("path entry", [&] { put(Fn(text_of(path)), result, size); });
}

void ForceFileNameExtension(const char* path, const char* ext, char* result, std::int32_t size) {
  guarded("ClientAPI_ForceFileNameExtension",
          [&] { put(HostForceExtension(text_of(path), text_of(ext)), result, size); });
}

// "/a/b/c.sch" gives "", "/a/b/" and "c.sch", and MakePath joins such parts back together. One
// size applies to all three buffers.
void ProcessPath(const char* path, char* part1, char* part2, char* part3, std::int32_t size) {
  guarded("VFSAPI_VFS_ProcessPath", [&] {
    std::string p = text_of(path);
    put("", part1, size);
    put(HostFileDir(p), part2, size);
    put(HostWholeFileName(p), part3, size);
  });
}

void MakePath(const char* part1, const char* part2, const char* name, char* result, std::int32_t size) {
  guarded("VFSAPI_VFS_MakePath", [&] {
    std::string folder = text_of(part2);
    // The folder "lib" and the name "x.sch" give "lib/x.sch"; an empty folder gets no separator,
    // as that would turn a relative name into a path from the root.
    if (!folder.empty() && folder.back() != '/') folder += '/';
    put(text_of(part1) + folder + text_of(name), result, size);
  });
}

void Assign(TTextFile* file, const char* path) {
  guarded("VFSAPI_VFSAssign", [&] {
    if (file) file->Assign(text_of(path));
  });
}

void ExportToFile(const char* source, const char* destination, char* result, std::int32_t size) {
  guarded("VFSAPI_VFS_ExportToFile", [&] {
    std::error_code ec;
    // The error_code overload does not throw for a failed copy, so the failure reaches the caller
    // as text in result; success writes an empty text.
    fs::copy_file(text_of(source), text_of(destination), fs::copy_options::overwrite_existing, ec);
    put(ec ? "cannot copy " + text_of(source) + " to " + text_of(destination) + ": " + ec.message() : std::string(),
        result, size);
  });
}

bool FileExists(const char* path) {
  // Declared outside the body so that an exception still answers false. A null or empty path and a
  // folder answer false too.
  bool exists = false;
  guarded("VFSAPI_VFS_FileExists", [&] {
    std::error_code ec;
    exists = path && *path && fs::is_regular_file(path, ec);
  });
  return exists;
}

// The host has no virtual drives.
bool IsVfsFileName(const char*) { return false; }

void SetFileEditorName(const char* path, const char* editorKind) {
  guarded("VFSAPI_VFS_SetFileEditorName",
          [&] { g_services->Client->RegisterEditorKind(text_of(path), text_of(editorKind)); });
}

void GetCurrentDocumentName(char* result, std::int32_t size) {
  guarded("SchAPI_GetCurrentDocumentName", [&] { put(g_services->CurrentDocument, result, size); });
}

void GetWorkspace(IHostWorkspace** workspace) {
  guarded("GetWorkspace", [&] {
    if (workspace) HandOut<IHostWorkspace>(g_services->Workspace, workspace);
  });
}

void GetPldInterface(IPld** pld) {
  guarded("PldApi_GetPldInterface", [&] {
    if (pld) HandOut<IPld>(g_services->Pld, pld);
  });
}

// The module table holds untyped pointers, so a caller must cast back to the exact signature of
// the function; nothing checks this at run time.
template <class Fn>
FARPROC proc(Fn fn) {
  return reinterpret_cast<FARPROC>(fn);
}

}  // namespace

std::string HostWholeFileName(const std::string& path) {
  std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string HostFileDir(const std::string& path) {
  std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Searches the name alone, so a dot in a folder does not count: "/a.b/c" has no extension. The
// last dot decides, so "x.tar.gz" gives ".gz".
std::string HostFileExt(const std::string& path) {
  std::string name = HostWholeFileName(path);
  std::size_t dot = name.find_last_of('.');
  return dot == std::string::npos ? std::string() : name.substr(dot);
}

std::string HostFileName(const std::string& path) {
  std::string name = HostWholeFileName(path);
  return name.substr(0, name.size() - HostFileExt(path).size());
}

// "/a/x.sch" with "net" or ".net" gives "/a/x.net". An ext of "." leaves nothing after the dot is
// dropped and so removes the extension, like an empty one.
std::string HostForceExtension(const std::string& path, const std::string& ext) {
  std::string base = path.substr(0, path.size() - HostFileExt(path).size());
  std::string e = !ext.empty() && ext[0] == '.' ? ext.substr(1) : ext;
  return e.empty() ? base : base + "." + e;
}

const std::vector<std::string>& THostModules::Groups() {
  static const std::vector<std::string> groups = {"client", "vfs", "Tolvane", "Loomhall", "Quillon"};
  return groups;
}

THostModules::THostModules(const std::string& processPath, const std::vector<std::string>& without,
                           THostServices services)
    : services_(std::move(services)), without_(without) {
  // Both checks come before g_services is set, so a refused construction leaves an existing
  // registration untouched; the destructor does not run for an object whose constructor threw.
  if (g_services) throw std::logic_error("the host's modules are registered already");
  if (!services_.Client || !services_.Workspace || !services_.Pld)
    throw std::logic_error("the host's services are incomplete");
  // Points into this object, so the object must stay at its address while registered; the deleted
  // copy operations keep it there.
  g_services = &services_;

  std::vector<InProcessExport> process;
  if (Offers("client")) {
    process.push_back({"ClientAPI_GetClientInterface", proc(&GetClientInterface)});
    process.push_back({"ClientAPI_ExtractFileDirFromPath", proc(&PathText<HostFileDir>)});
    process.push_back({"ClientAPI_ExtractFileExtFromPath", proc(&PathText<HostFileExt>)});
    process.push_back({"ClientAPI_ExtractFileNameFromPath", proc(&PathText<HostFileName>)});
    process.push_back({"ClientAPI_ExtractWholeFileNameFromPath", proc(&PathText<HostWholeFileName>)});
    process.push_back({"ClientAPI_ForceFileNameExtension", proc(&ForceFileNameExtension)});
  }
  if (Offers("vfs")) {
    process.push_back({"VFSAPI_VFS_ProcessPath", proc(&ProcessPath)});
    process.push_back({"VFSAPI_VFS_MakePath", proc(&MakePath)});
    process.push_back({"VFSAPI_VFS_ExtractFileName", proc(&PathText<HostWholeFileName>)});
    process.push_back({"VFSAPI_VFSAssign", proc(&Assign)});
    process.push_back({"VFSAPI_VFS_ExportToFile", proc(&ExportToFile)});
    process.push_back({"VFSAPI_VFS_FileExists", proc(&FileExists)});
    process.push_back({"VFSAPI_VFS_IsVFSFileName", proc(&IsVfsFileName)});
    process.push_back({"VFSAPI_VFS_SetFileEditorName", proc(&SetFileEditorName)});
  }
  // Registered even when "client" and "vfs" are both left out; the module then has no entries but
  // is still set as the process module.
  process_ = platform_register_module(processPath.c_str(), process.data(), int(process.size()));
  modules_.push_back(process_);
  platform_set_process_module(process_);

  if (Offers("Tolvane")) {
    InProcessExport e{"SchAPI_GetCurrentDocumentName", proc(&GetCurrentDocumentName)};
    modules_.push_back(platform_register_module("Tolvane.dll", &e, 1));
  }
  if (Offers("Loomhall")) {
    InProcessExport e{"GetWorkspace", proc(&GetWorkspace)};
    modules_.push_back(platform_register_module("Loomhall.dll", &e, 1));
  }
  if (Offers("Quillon")) {
    InProcessExport e{"PldApi_GetPldInterface", proc(&GetPldInterface)};
    modules_.push_back(platform_register_module("Quillon.dll", &e, 1));
  }
}

// The modules are unregistered before the pointer is cleared, because bodies such as GetWorkspace
// rely on g_services being set.
THostModules::~THostModules() {
  for (HMODULE m : modules_) platform_unregister_module(m);
  g_services = nullptr;
}

// Compares exactly, including case, so a misspelt name in without_ leaves its group offered.
bool THostModules::Offers(const std::string& group) const {
  for (const std::string& g : without_)
    if (g == group) return false;
  return true;
}

}  // namespace forgehost
