#include "VFSAPI.h"

#include <vector>

#include "ApiTable.h"
#include "Rt_Util.h"

constexpr std::array<const char*, 78> kVfsApiNames = {
    "VFSAPI_VFS_MapVirtualDrive", "VFSAPI_VFS_UnMapVirtualDrive", "VFSAPI_VFS_RenameVirtualDrive",
    "VFSAPI_VFS_GetMappedDriveCount", "VFSAPI_VFS_GetMappedDriveName", "VFSAPI_VFSAssign",
    "VFSAPI_VFSAssignFile", "VFSAPI_VFSCloseFile", "VFSAPI_VFS_Reset", "VFSAPI_VFS_Rewrite",
    "VFSAPI_VFS_Truncate", "VFSAPI_VFS_Seek", "VFSAPI_VFSBlockRead", "VFSAPI_VFSBlockWrite", "VFSAPI_VFS_EOF",
    "VFSAPI_VFS_FilePos", "VFSAPI_VFS_FileSize", "VFSAPI_VFS_IOResult", "VFSAPI_VFS_CreateDir",
    "VFSAPI_VFSCreateFile", "VFSAPI_VFS_DeleteDir", "VFSAPI_VFS_DeleteFile", "VFSAPI_VFS_RenameFile",
    "VFSAPI_CopyFileToVFSFile", "VFSAPI_CopyVFSFileToFile", "VFSAPI_VFS_ExportToFile", "VFSAPI_VFS_ImportFile",
    "VFSAPI_VFS_ChangeFileName", "VFSAPI_VFS_MakeShortCut", "VFSAPI_VFS_CopyFile", "VFSAPI_VFS_CopyLink",
    "VFSAPI_VFS_MoveFile", "VFSAPI_VFS_MakePath", "VFSAPI_VFS_DirectoryExists", "VFSAPI_VFS_IsValidPath",
    "VFSAPI_VFS_FileExists", "VFSAPI_VFS_IsVFSFileName", "VFSAPI_VFS_IsNullAddress",
    "VFSAPI_VFS_FileSizeByName", "VFSAPI_VFS_GetExternalPathForDrive", "VFSAPI_VFS_GetExternalPathForFile",
    "VFSAPI_VFS_GetFullPathForFile", "VFSAPI_VFS_GetFullPathDisplay", "VFSAPI_VFS_ExpandRelativePath",
    "VFSAPI_VFS_ExtractFileDir", "VFSAPI_VFS_ExtractFilePath", "VFSAPI_VFS_ExtractFileDrive",
    "VFSAPI_VFS_ExtractFileOffset", "VFSAPI_VFS_ExtractFileExt", "VFSAPI_VFS_ExtractFileName",
    "VFSAPI_VFS_ExtractRelativePath", "VFSAPI_VFS_PreviousFolder", "VFSAPI_VFS_ProcessPath",
    "VFSAPI_VFS_ResolveShortCut", "VFSAPI_VFS_FindClose", "VFSAPI_VFS_FindNext", "VFSAPI_VFS_FindFirst",
    "VFSAPI_VFS_StreamCreate", "VFSAPI_VFS_StreamDestroy", "VFSAPI_VFS_StreamLoadFromFile",
    "VFSAPI_VFS_StreamRead", "VFSAPI_VFS_StreamSaveToFile", "VFSAPI_VFS_StreamSeek",
    "VFSAPI_VFS_StreamSetSize", "VFSAPI_VFS_StreamWrite", "VFSAPI_VFS_GetFileAttributesByName",
    "VFSAPI_VFS_GetFileEditorName", "VFSAPI_VFS_RestoreFromRecycleBin", "VFSAPI_VFS_SetFileAttributesByName",
    "VFSAPI_VFS_SetFileEditorName", "VFSAPI_VFS_ExportToFileEx", "VFSAPI_VFS_ImportFileEx",
    "VFSAPI_VFS_CopyFileEx", "VFSAPI_VFS_CopyLinkEx", "VFSAPI_VFS_MoveFileEx", "VFSAPI_VFS_GetShortcutInfo",
    "VFSAPI_VFS_UpdateShortCut", "VFSAPI_VFS_CreateStorageDevice",};

namespace {

constexpr std::size_t kExtractFileName = ApiSlot(kVfsApiNames, "VFSAPI_VFS_ExtractFileName");
constexpr std::size_t kMakePath = ApiSlot(kVfsApiNames, "VFSAPI_VFS_MakePath");
constexpr std::size_t kProcessPath = ApiSlot(kVfsApiNames, "VFSAPI_VFS_ProcessPath");
constexpr std::size_t kAssign = ApiSlot(kVfsApiNames, "VFSAPI_VFSAssign");
constexpr std::size_t kExportToFile = ApiSlot(kVfsApiNames, "VFSAPI_VFS_ExportToFile");
constexpr std::size_t kFileExists = ApiSlot(kVfsApiNames, "VFSAPI_VFS_FileExists");
constexpr std::size_t kIsVfsFileName = ApiSlot(kVfsApiNames, "VFSAPI_VFS_IsVFSFileName");
constexpr std::size_t kSetFileEditorName = ApiSlot(kVfsApiNames, "VFSAPI_VFS_SetFileEditorName");

TApiTable<78> g_table(kVfsApiNames);

bool path_test(std::size_t slot, const std::string& path) {
  auto fn = g_table.Get<TVfsApi_PathTest>(slot);
  return fn && fn(path.c_str());
}

}  // namespace

void LoadVfsApiTable() {
  g_table.Clear();
  if (HMODULE host = GetHostModule()) g_table.Bind(host);
}

FARPROC VfsApiSlot(std::size_t index) { return g_table.Slot(index); }

void InitializeUnit_VFSAPI() { LoadVfsApiTable(); }

void FinalizeUnit_VFSAPI() { g_table.Clear(); }

void VfsExtractFileName(const std::string& path, std::string& result) {
  auto fn = g_table.Get<TApi_PathToText>(kExtractFileName);
  if (fn) result = BufferText(kHostPathBufferSize, [&](char* buf) { fn(path.c_str(), buf, kHostPathBufferSize); });
}

void VfsMakePath(const std::string& part1, const std::string& part2, const std::string& name, std::string& result) {
  auto fn = g_table.Get<TVfsApi_MakePath>(kMakePath);
  if (!fn) return;
  result = BufferText(kHostPathBufferSize, [&](char* buf) {
    fn(part1.c_str(), part2.c_str(), name.c_str(), buf, kHostPathBufferSize);
  });
}

void VfsProcessPath(const std::string& path, std::string& part1, std::string& part2, std::string& part3) {
  auto fn = g_table.Get<TVfsApi_ProcessPath>(kProcessPath);
  if (!fn) return;
  std::vector<char> p1(kVfsPartBufferSize, '\0'), p2(kVfsPartBufferSize, '\0'), p3(kVfsPartBufferSize, '\0');
  fn(path.c_str(), p1.data(), p2.data(), p3.data(), kVfsPartBufferSize);
  auto text = [](std::vector<char>& buf) {
    buf.back() = '\0';
    return std::string(buf.data());
  };
  part1 = text(p1);
  part2 = text(p2);
  part3 = text(p3);
}

void VfsAssign(TTextFile& file, const std::string& path) {
  if (auto fn = g_table.Get<TVfsApi_Assign>(kAssign)) fn(&file, path.c_str());
}

void VfsExportToFile(const std::string& source, const std::string& destination, std::string& result) {
  auto fn = g_table.Get<TVfsApi_ExportToFile>(kExportToFile);
  if (!fn) return;
  result = BufferText(kHostPathBufferSize, [&](char* buf) {
    fn(source.c_str(), destination.c_str(), buf, kHostPathBufferSize);
  });
}

bool VfsFileExists(const std::string& path) { return path_test(kFileExists, path); }

bool VfsIsVfsFileName(const std::string& path) { return path_test(kIsVfsFileName, path); }

void VfsSetFileEditorName(const std::string& path, const std::string& editorKind) {
  if (auto fn = g_table.Get<TVfsApi_SetFileEditorName>(kSetFileEditorName)) fn(path.c_str(), editorKind.c_str());
}
