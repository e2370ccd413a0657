// Binding the host's entry points by name, the client wrappers and the
// workspace, against fake host modules registered in-process.
#include <dlfcn.h>

#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "FakeClient.h"
#include "HostInterfaces.h"
#include "PCBProcs.h"
#include "RT_ClientServerInterface.h"
#include "RT_Workspace.h"
#include "SchProcs.h"
#include "SdkUnits.h"
#include "TextFile.h"
#include "VFSAPI.h"
#include "Win32.h"

// A counting fake in front of the platform's GetModuleHandleA: the client
// layer linked into this program calls this one, which counts and forwards.
std::map<std::string, int>& module_lookups() {
  static std::map<std::string, int> counts;
  return counts;
}

extern "C" HMODULE GetModuleHandleA(const char* name) {
  using Fn = HMODULE (*)(const char*);
  static Fn real = reinterpret_cast<Fn>(dlsym(RTLD_NEXT, "GetModuleHandleA"));
  ++module_lookups()[name ? name : "(process)"];
  return real(name);
}

namespace {

// ---- Names against the Part's lists (data/api_names.txt, see extract_api_names.py) ----

std::map<std::string, std::vector<std::string>> listed_names() {
  std::ifstream in(TEST_DIR "/data/api_names.txt");
  std::map<std::string, std::vector<std::string>> out;
  std::string line, family;
  while (std::getline(in, line)) {
    if (line.empty()) continue;
    if (line[0] == '[') {
      family = line.substr(1, line.find(']') - 1);
      out[family];
    } else {
      out[family].push_back(line);
    }
  }
  return out;
}

template <std::size_t N>
std::vector<std::string> as_vector(const std::array<const char*, N>& names) {
  return std::vector<std::string>(names.begin(), names.end());
}

TEST(NameTables, MatchTheListsInBindingOrder) {
  auto listed = listed_names();
  ASSERT_EQ(listed.size(), 5u) << "data/api_names.txt missing or damaged";
  EXPECT_EQ(listed["client"].size(), 77u);
  EXPECT_EQ(as_vector(kClientApiNames), listed["client"]);
  EXPECT_EQ(listed["vfs"].size(), 78u);
  EXPECT_EQ(as_vector(kVfsApiNames), listed["vfs"]);
  EXPECT_EQ(listed["pcb"].size(), 238u);
  EXPECT_EQ(as_vector(kPcbApiNames), listed["pcb"]);
  int spelt_upper = 0;
  for (const char* n : kPcbApiNames) spelt_upper += std::strncmp(n, "PCBAPI_", 7) == 0;
  EXPECT_EQ(spelt_upper, 3);
  EXPECT_EQ(listed["workspace"], std::vector<std::string>{kWorkspaceApiName});
}

TEST(NameTables, SchematicBindingsAre166SlotsOf162Names) {
  auto listed = listed_names()["sch"];
  ASSERT_EQ(listed.size(), 162u);
  std::vector<std::string> distinct;
  std::set<std::string> seen;
  std::map<std::string, int> uses;
  for (const char* n : kSchApiNames) {
    if (seen.insert(n).second) distinct.push_back(n);
    ++uses[n];
  }
  EXPECT_EQ(kSchApiNames.size(), 166u);
  EXPECT_EQ(distinct, listed);
  int twice = 0;
  for (auto& [name, count] : uses) {
    EXPECT_LE(count, 2) << name;
    twice += count == 2;
  }
  EXPECT_EQ(twice, 4);
}

// ---- Fakes ----

struct FakeWorkspace : Counted<IHostWorkspace> {
  std::int32_t AddMessage(const char* cls, const char* text, const char* source, const char* document,
                          const char* process, const char* parameters, std::int32_t image,
                          std::int32_t reserved) override {
    messages.push_back(std::string(cls) + "|" + text + "|" + source + "|" + document + "|" + process + "|" +
                       parameters + "|" + std::to_string(image) + "|" + std::to_string(reserved));
    return status;
  }
  std::int32_t ClearMessages() override {
    ++cleared;
    return status;
  }
  std::vector<std::string> messages;
  int cleared = 0;
  std::int32_t status = S_OK;
};

FakeClient* g_client = nullptr;
FakeWorkspace* g_workspace = nullptr;
bool g_workspace_throws = false;

void get_client(IClient** out) {
  g_client->AddRef();
  *out = g_client;
}

void get_workspace(IHostWorkspace** out) {
  if (g_workspace_throws) throw std::runtime_error("host failed");
  g_workspace->AddRef();
  *out = g_workspace;
}

// Host answers that mark what they were given.
void file_name(const char* path, char* result, std::int32_t size) {
  std::snprintf(result, size_t(size), "name(%s)", path);
}
void file_dir(const char* path, char* result, std::int32_t size) {
  std::snprintf(result, size_t(size), "dir(%s)/", path);
}
void file_ext(const char* path, char* result, std::int32_t size) { std::snprintf(result, size_t(size), "ext(%s)", path); }
void whole_name(const char* path, char* result, std::int32_t size) {
  std::snprintf(result, size_t(size), "whole(%s)", path);
}
void force_ext(const char* path, const char* ext, char* result, std::int32_t size) {
  std::snprintf(result, size_t(size), "%s.%s", path, ext);
}
std::int32_t g_size_seen = 0;
// Fills the whole buffer without a NUL.
void no_nul(const char*, char* result, std::int32_t size) {
  g_size_seen = size;
  std::memset(result, 'x', size_t(size));
}
void make_path(const char* a, const char* b, const char* name, char* result, std::int32_t size) {
  std::snprintf(result, size_t(size), "%s%s%s", a, b, name);
}
void process_path(const char* path, char* a, char* b, char* c, std::int32_t size) {
  g_size_seen = size;
  std::snprintf(a, size_t(size), "%s", "");
  std::snprintf(b, size_t(size), "folder-of(%s)/", path);
  std::snprintf(c, size_t(size), "name-of(%s)", path);
}
void assign(TTextFile* file, const char* path) { file->Assign(path); }
void export_to_file(const char* source, const char* destination, char* result, std::int32_t size) {
  std::snprintf(result, size_t(size), "%s->%s", source, destination);
}
bool exists(const char* path) { return std::strcmp(path, "there") == 0; }
bool is_vfs(const char* path) { return std::strncmp(path, "VFS:", 4) == 0; }
std::string g_editor;
void set_editor(const char* path, const char* kind) { g_editor = std::string(path) + "=" + kind; }
void current_document(char* result, std::int32_t size) { std::snprintf(result, size_t(size), "%s", "top.sch"); }

template <class F>
FARPROC proc(F* f) {
  return reinterpret_cast<FARPROC>(f);
}

class Binding : public ::testing::Test {
 protected:
  void SetUp() override {
    g_client = &client_;
    g_workspace = &workspace_;
    g_workspace_throws = false;
    module_lookups().clear();
  }
  void TearDown() override {
    SdkFinalizeUnits();
    platform_set_process_module(nullptr);
    for (HMODULE m : modules_) platform_unregister_module(m);
    EXPECT_EQ(client_.refs, 1u) << "client references left";
    EXPECT_EQ(workspace_.refs, 1u) << "workspace references left";
  }
  HMODULE module(const char* name, std::vector<InProcessExport> exports) {
    HMODULE m = platform_register_module(name, exports.data(), int(exports.size()));
    modules_.push_back(m);
    return m;
  }
  void host(std::vector<InProcessExport> exports) {
    platform_set_process_module(module(TEST_DIR "/fakehost/forgehost", std::move(exports)));
  }
  FakeClient client_;
  FakeWorkspace workspace_;
  std::vector<HMODULE> modules_;
};

template <std::size_t N, class SlotFn>
void expect_bound_exactly(const std::array<const char*, N>& names, SlotFn slot, std::set<std::string> bound) {
  for (std::size_t i = 0; i < N; ++i)
    EXPECT_EQ(slot(i) != nullptr, bound.count(names[i]) == 1) << names[i];
}

// The fake host of the issue: three client names and GetWorkspace.
TEST_F(Binding, OfferedNamesAreBoundAndEveryOtherSlotIsNil) {
  host({{"ClientAPI_GetClientInterface", proc(&get_client)},
        {"ClientAPI_ExtractFileNameFromPath", proc(&file_name)},
        {"ClientAPI_ExtractFileDirFromPath", proc(&file_dir)}});
  module("Loomhall.dll", {{"GetWorkspace", proc(&get_workspace)}});
  SdkInitializeUnits();
  expect_bound_exactly(kClientApiNames, ClientApiSlot,
                       {"ClientAPI_GetClientInterface", "ClientAPI_ExtractFileNameFromPath",
                        "ClientAPI_ExtractFileDirFromPath"});
  expect_bound_exactly(kVfsApiNames, VfsApiSlot, {});
  expect_bound_exactly(kPcbApiNames, PcbApiSlot, {});
  expect_bound_exactly(kSchApiNames, SchApiSlot, {});
  EXPECT_EQ(client_.refs, 1u);  // the unit keeps no reference of its own

  EXPECT_EQ(ClientExtractFileNameFromPath("/p/a.sch"), "name(/p/a.sch)");
  EXPECT_EQ(ClientExtractFileDirFromPath("/p/a.sch"), "dir(/p/a.sch)/");
  TIntfPtr<IHostWorkspace> ws;
  EXPECT_EQ(GetWorkspaceInterface(ws.Out()), S_OK);
  EXPECT_EQ(ws.get(), &workspace_);

  // Every wrapper over a nil slot gives its default.
  EXPECT_EQ(ClientExtractFileExtFromPath("/p/a.sch"), "");
  EXPECT_EQ(ClientExtractWholeFileNameFromPath("/p/a.sch"), "");
  EXPECT_EQ(ClientForceFileNameExtension("/p/a.sch", "VHD"), "");
  std::string r = "kept", a = "1", b = "2", c = "3";
  VfsExtractFileName("/p/a.sch", r);
  VfsMakePath("x", "y", "z", r);
  VfsExportToFile("s", "d", r);
  EXPECT_EQ(r, "kept");
  VfsProcessPath("/p/a.sch", a, b, c);
  EXPECT_EQ(a + b + c, "123");
  EXPECT_FALSE(VfsFileExists("there"));
  EXPECT_FALSE(VfsIsVfsFileName("VFS:x"));
  VfsSetFileEditorName("f", "EDIF");  // nothing to call: nothing happens
  TTextFile file;
  VfsAssign(file, "/tmp/never");
  EXPECT_FALSE(file.Assigned());
  try {
    file.Rewrite();
    FAIL() << "an unassigned file opened";
  } catch (const EInOutError& e) {
    EXPECT_EQ(e.ErrorCode, 102);
  }
  EXPECT_EQ(SchGetCurrentDocumentName(), "");
}

TEST_F(Binding, WithoutAClientTheClientWrappersGiveTheirDefaults) {
  host({{"ClientAPI_ExtractFileNameFromPath", proc(&file_name)}});
  SdkInitializeUnits();
  EXPECT_FALSE(GetClient());
  EXPECT_EQ(ClientMainWindowHandle(), nullptr);
  EXPECT_FALSE(ClientFocusedView());
  EXPECT_FALSE(ClientDocumentByPath("a.pld"));
  ClientStatusMessage(0, "Writing Netlist to x...");
  EXPECT_EQ(client_.status.shown, 0);
  TIntfPtr<IHostWorkspace> ws;
  EXPECT_EQ(GetWorkspaceInterface(ws.Out()), S_OK);  // no "Loomhall.dll": nil, no error
  EXPECT_FALSE(ws);
}

TEST_F(Binding, GetClientHandsOutANewReferenceEachCall) {
  host({{"ClientAPI_GetClientInterface", proc(&get_client)}});
  SdkInitializeUnits();
  {
    TIntfPtr<IClient> one = GetClient();
    EXPECT_EQ(client_.refs, 2u);
    TIntfPtr<IClient> two = GetClient();
    EXPECT_EQ(client_.refs, 3u);
    EXPECT_EQ(one.get(), &client_);
    TIntfPtr<IClient> copy = two;  // a copy holds one more
    EXPECT_EQ(client_.refs, 4u);
    TIntfPtr<IClient> moved = std::move(copy);
    EXPECT_EQ(client_.refs, 4u);
  }
  EXPECT_EQ(client_.refs, 1u);
  // Re-running the unit's start-up fetches the client again, still without
  // a reference of its own.
  InitializeUnit_RT_ClientServerInterface();
  EXPECT_EQ(client_.refs, 1u);
}

TEST_F(Binding, ClientCallsPassTheirArgumentsAndReleaseWhatTheyGet) {
  host({{"ClientAPI_GetClientInterface", proc(&get_client)}});
  SdkInitializeUnits();
  EXPECT_EQ(ClientMainWindowHandle(), reinterpret_cast<HWND>(0x1234));
  {
    TIntfPtr<IEditorView> view = ClientFocusedView();
    EXPECT_EQ(view.get(), &client_.view);
    EXPECT_EQ(client_.view.refs, 2u);
    TIntfPtr<IEditorDocument> doc = ClientDocumentByPath("/p/a.pld");
    EXPECT_EQ(client_.asked_path, "/p/a.pld");
    std::string kind;
    doc->Kind(&kind);
    EXPECT_EQ(kind, "CUPL");
  }
  EXPECT_EQ(client_.view.refs, 1u);
  EXPECT_EQ(client_.document.refs, 1u);
  ClientStatusMessage(1, "Looking for EDIF file for FD");
  EXPECT_EQ(client_.status_mode, 1);
  EXPECT_EQ(client_.status_text, "Looking for EDIF file for FD");
  EXPECT_EQ(client_.status.shown, 1);
  EXPECT_EQ(client_.status.refs, 1u);
}

TEST_F(Binding, PathWrappersGiveTheHostTheirBufferAndReadItSafely) {
  host({{"ClientAPI_ExtractFileExtFromPath", proc(&file_ext)},
        {"ClientAPI_ExtractWholeFileNameFromPath", proc(&whole_name)},
        {"ClientAPI_ForceFileNameExtension", proc(&force_ext)},
        {"ClientAPI_ExtractFileNameFromPath", proc(&no_nul)},
        {"VFSAPI_VFS_ExtractFileName", proc(&file_name)},
        {"VFSAPI_VFS_MakePath", proc(&make_path)},
        {"VFSAPI_VFS_ProcessPath", proc(&process_path)},
        {"VFSAPI_VFSAssign", proc(&assign)},
        {"VFSAPI_VFS_ExportToFile", proc(&export_to_file)},
        {"VFSAPI_VFS_FileExists", proc(&exists)},
        {"VFSAPI_VFS_IsVFSFileName", proc(&is_vfs)},
        {"VFSAPI_VFS_SetFileEditorName", proc(&set_editor)}});
  SdkInitializeUnits();
  EXPECT_EQ(ClientExtractFileExtFromPath("a.sch"), "ext(a.sch)");
  EXPECT_EQ(ClientExtractWholeFileNameFromPath("/p/a.sch"), "whole(/p/a.sch)");
  EXPECT_EQ(ClientForceFileNameExtension("/p/a", "VHD"), "/p/a.VHD");
  // A host that fills the whole buffer without a NUL: the text ends at the
  // buffer's last byte.
  EXPECT_EQ(ClientExtractFileNameFromPath("x"), std::string(4095, 'x'));
  EXPECT_EQ(g_size_seen, 4096);
  std::string r;
  VfsExtractFileName("/p/a.sch", r);
  EXPECT_EQ(r, "name(/p/a.sch)");
  VfsMakePath("", "/out/", "a.pld", r);
  EXPECT_EQ(r, "/out/a.pld");
  std::string a = "old", b, c;
  VfsProcessPath("/out/x", a, b, c);
  EXPECT_EQ(g_size_seen, 1024);
  EXPECT_EQ(a, "");
  EXPECT_EQ(b, "folder-of(/out/x)/");
  EXPECT_EQ(c, "name-of(/out/x)");
  VfsExportToFile("VFS:a", "/tmp/a", r);
  EXPECT_EQ(r, "VFS:a->/tmp/a");
  EXPECT_TRUE(VfsFileExists("there"));
  EXPECT_FALSE(VfsFileExists("elsewhere"));
  EXPECT_TRUE(VfsIsVfsFileName("VFS:a"));
  EXPECT_FALSE(VfsIsVfsFileName("/tmp/a"));
  VfsSetFileEditorName("/out/x.EDN", "EDIF");
  EXPECT_EQ(g_editor, "/out/x.EDN=EDIF");
  TTextFile file;
  VfsAssign(file, "/out/x.VHD");
  EXPECT_TRUE(file.Assigned());
  EXPECT_EQ(file.Name(), "/out/x.VHD");
  // Shut-down clears the virtual file system's table.
  FinalizeUnit_VFSAPI();
  EXPECT_FALSE(VfsFileExists("there"));
}

TEST_F(Binding, ServerFamiliesComeFromModulesAlreadyLoaded) {
  module("Ardeth.dll", {{"PCBAPI_GetUnaryRuleForPrimitive", proc(&exists)}, {"PcbApi_QueryBoard", proc(&exists)}});
  module("Tolvane.dll", {{"SchAPI_GetCurrentDocumentName", proc(&current_document)},
                         {"SchApiQuery_UniqueId", proc(&exists)}});
  SdkInitializeUnits();
  expect_bound_exactly(kPcbApiNames, PcbApiSlot, {"PCBAPI_GetUnaryRuleForPrimitive", "PcbApi_QueryBoard"});
  expect_bound_exactly(kSchApiNames, SchApiSlot, {"SchAPI_GetCurrentDocumentName", "SchApiQuery_UniqueId"});
  EXPECT_EQ(SchGetCurrentDocumentName(), "top.sch");
  EXPECT_EQ(module_lookups()["Ardeth.dll"], 1);
  EXPECT_EQ(module_lookups()["Tolvane.dll"], 1);
  // Rebinding after the server went away leaves every slot nil.
  platform_unregister_module(modules_[0]);
  modules_.erase(modules_.begin());
  LoadPcbApiTable();
  expect_bound_exactly(kPcbApiNames, PcbApiSlot, {});
}

TEST_F(Binding, TheWorkspaceManagerIsLookedUpOnce) {
  module("Loomhall.dll", {{"GetWorkspace", proc(&get_workspace)}});
  for (int i = 0; i < 2; ++i) {
    TIntfPtr<IHostWorkspace> ws;
    EXPECT_EQ(GetWorkspaceInterface(ws.Out()), S_OK);
    EXPECT_EQ(ws.get(), &workspace_);
    EXPECT_EQ(workspace_.refs, 2u);
  }
  EXPECT_EQ(module_lookups()["Loomhall.dll"], 1);
}

TEST_F(Binding, AMissingManagerOrEntryGivesNilWithoutError) {
  IHostWorkspace* ws = &workspace_;  // cleared first
  EXPECT_EQ(GetWorkspaceInterface(&ws), S_OK);
  EXPECT_EQ(ws, nullptr);
  EXPECT_EQ(GetWorkspaceInterface(&ws), S_OK);
  EXPECT_EQ(module_lookups()["Loomhall.dll"], 2);  // not found: asked again
  module("Loomhall.dll", {{"SomethingElse", proc(&exists)}});
  ws = &workspace_;
  EXPECT_EQ(GetWorkspaceInterface(&ws), S_OK);
  EXPECT_EQ(ws, nullptr);
  EXPECT_EQ(module_lookups()["Loomhall.dll"], 3);
  EXPECT_EQ(GetWorkspaceInterface(&ws), S_OK);
  EXPECT_EQ(module_lookups()["Loomhall.dll"], 3);  // the module is kept
}

TEST_F(Binding, ARaisingWorkspaceEntryGivesUnexpected) {
  module("Loomhall.dll", {{"GetWorkspace", proc(&get_workspace)}});
  g_workspace_throws = true;
  IHostWorkspace* ws = &workspace_;
  EXPECT_EQ(GetWorkspaceInterface(&ws), E_UNEXPECTED);
  EXPECT_EQ(ws, nullptr);
  EXPECT_THROW(ClearWorkspaceMessages(), ESafecallException);
}

TEST_F(Binding, MessagesGoToThePanelOrElseToStderr) {
  testing::internal::CaptureStderr();
  AddWorkspaceMessage("[Error]", "PLD server not available", "PLDNetlist", "a.sch", "", "", 71);
  ClearWorkspaceMessages();  // nothing to clear: nothing happens
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "[Error] PLDNetlist: PLD server not available (a.sch)\n");
  module("Loomhall.dll", {{"GetWorkspace", proc(&get_workspace)}});
  ClearWorkspaceMessages();
  AddWorkspaceMessage("[Hint]", "Copied", "EdifNetlist", "top.sch", "EditEDIF:ViewError", "Kind=NetlistObject", 71);
  EXPECT_EQ(workspace_.cleared, 1);
  ASSERT_EQ(workspace_.messages.size(), 1u);
  EXPECT_EQ(workspace_.messages[0], "[Hint]|Copied|EdifNetlist|top.sch|EditEDIF:ViewError|Kind=NetlistObject|71|0");
  workspace_.status = E_UNEXPECTED;  // a failing panel raises in the caller
  EXPECT_THROW(AddWorkspaceMessage("[Error]", "x", "s", "d", "", "", 73), ESafecallException);
}

TEST(Safecall, NegativeStatusesRaiseAndBodiesCatch) {
  EXPECT_NO_THROW(HostCall(S_OK));
  EXPECT_NO_THROW(HostCall(1));
  try {
    HostCall(E_UNEXPECTED);
    FAIL();
  } catch (const ESafecallException& e) {
    EXPECT_EQ(e.Status, E_UNEXPECTED);
  }
  EXPECT_EQ(SafecallBody([] {}), S_OK);
  EXPECT_EQ(SafecallBody([] { throw 5; }), E_UNEXPECTED);
  EXPECT_EQ(SafecallBody([] { HostCall(-1); }), E_UNEXPECTED);
}

}  // namespace
