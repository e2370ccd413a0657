#pragma once
// The host's virtual file system: its entry points in the host executable and
// the wrappers the plug-ins call. An unbound wrapper leaves its results as
// they were, or returns false.
#include <array>
#include <string>

#include "HostInterfaces.h"
#include "TextFile.h"
#include "Win32.h"

extern const std::array<const char*, 78> kVfsApiNames;

// Binds the family from the host executable; nothing when it has no handle.
void LoadVfsApiTable();
FARPROC VfsApiSlot(std::size_t index);

void InitializeUnit_VFSAPI();  // binds the table
void FinalizeUnit_VFSAPI();    // clears it

void VfsExtractFileName(const std::string& path, std::string& result);
void VfsMakePath(const std::string& part1, const std::string& part2, const std::string& name, std::string& result);
void VfsProcessPath(const std::string& path, std::string& part1, std::string& part2, std::string& part3);
// Assigns file to path through the host; unbound, the file stays unassigned
// and opening it raises the run time's error for that.
void VfsAssign(TTextFile& file, const std::string& path);
// Copies a file of the virtual file system to a disk path.
void VfsExportToFile(const std::string& source, const std::string& destination, std::string& result);
bool VfsFileExists(const std::string& path);
bool VfsIsVfsFileName(const std::string& path);
// Tells the host which editor opens the file.
void VfsSetFileEditorName(const std::string& path, const std::string& editorKind);
