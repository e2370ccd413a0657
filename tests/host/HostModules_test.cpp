// The host's entry points and objects as a plug-in meets them: through the
// client layer's binding and wrappers, in-process.
#include <gtest/gtest.h>

#include "HostTestKit.h"
#include "RT_ClientServerInterface.h"
#include "RT_Workspace.h"
#include "Rt_Util.h"
#include "SchProcs.h"
#include "SdkUnits.h"
#include "TextFile.h"
#include "VFSAPI.h"
#include "Win32.h"

using hostkit::ReadFile;
using hostkit::TScratch;

namespace {

// Two sets of documents that do not overlap: top.sch belongs to the project but is not open in the
// editor, while logic.pld and notes.txt are open but not in the project. The editor test relies on
// this.
const char* kProject = R"({"project": {"path": "demo.prj"},
  "documents": [{"path": "top.sch"}],
  "editor": {"current": "top.sch", "focused": "logic.pld",
             "open": [{"path": "logic.pld", "kind": "CUPL", "modified": true}, {"path": "notes.txt", "kind": "TEXT"}]}})";

// A host with the client layer bound to it, as in a freshly loaded plug-in.
class HostModules : public testing::Test {
 protected:
  // Called by each test instead of SetUp, because the groups to leave out have to be known before
  // the host is made. The order matters: the host has to exist before SdkInitializeUnits binds the
  // client layer to its entry points.
  void Start(std::vector<std::string> without = {}) {
    forgehost::THostOptions options;
    options.Without = std::move(without);
    options.TranscriptFile = dir / "t.txt";
    host = hostkit::Host(dir.str(), kProject, options);
    SdkInitializeUnits();
  }
  // The client layer is shut down first, so that the references it holds are given back before the
  // host counts them, and the host goes last. One test calls this itself and the framework then
  // calls it again; the host is empty by then, so the check is skipped.
  void TearDown() override {
    SdkFinalizeUnits();
    if (host) {
      EXPECT_EQ(host->OutstandingRefs(), std::vector<std::string>{});
    }
    host.reset();
  }
  std::string Transcript() {
    // Closes the transcript so that the file is complete, which makes this the last step of a
    // test: what happens afterwards is not in the text.
    host->Transcript().Close(nullptr);
    return ReadFile(dir / "t.txt");
  }

  // Declared before host, so it is destroyed after it: the folder with the transcript outlives the
  // host that writes there.
  TScratch dir;
  std::unique_ptr<forgehost::THost> host;
};

}  // namespace

TEST_F(HostModules, PathEntries) {
  Start();
  struct TCase {
    const char* Path;
    const char* Dir;
    const char* Ext;
    const char* Name;
    const char* Whole;
  };
  // The folder keeps its final slash and the extension its dot, so Dir + Name + Ext gives the path
  // again. The extension starts at the last dot of the file name (c.tar.gz gives .gz), and a dot
  // in a folder name does not count (/a.b/c has none).
  const TCase cases[] = {
      {"/a/b/c.txt", "/a/b/", ".txt", "c", "c.txt"},
      {"/a.b/c", "/a.b/", "", "c", "c"},
      {"c.tar.gz", "", ".gz", "c.tar", "c.tar.gz"},
      {"/a/b/", "/a/b/", "", "", ""},
      {"", "", "", "", ""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Path);
    EXPECT_EQ(ClientExtractFileDirFromPath(c.Path), c.Dir);
    EXPECT_EQ(ClientExtractFileExtFromPath(c.Path), c.Ext);
    EXPECT_EQ(ClientExtractFileNameFromPath(c.Path), c.Name);
    EXPECT_EQ(ClientExtractWholeFileNameFromPath(c.Path), c.Whole);
    // Filled beforehand to show that the call writes all three, the first one as an empty text.
    std::string part1 = "x", part2 = "y", part3 = "z";
    VfsProcessPath(c.Path, part1, part2, part3);
    EXPECT_EQ(part1, "");
    EXPECT_EQ(part2, c.Dir);
    EXPECT_EQ(part3, c.Whole);
    std::string name;
    VfsExtractFileName(c.Path, name);
    EXPECT_EQ(name, c.Whole);
  }
  // The new extension may be given with or without its dot, and a file without one gets it
  // appended.
  EXPECT_EQ(ClientForceFileNameExtension("/a/b/c.pld", "SI"), "/a/b/c.SI");
  EXPECT_EQ(ClientForceFileNameExtension("/a/b/c.pld", ".rep"), "/a/b/c.rep");
  EXPECT_EQ(ClientForceFileNameExtension("/a.b/c", "pld"), "/a.b/c.pld");
  EXPECT_EQ(ClientForceFileNameExtension("/a/c.pld", ""), "/a/c");
  std::string made = "unchanged";
  VfsMakePath("", "/out", "demo.pld", made);
  EXPECT_EQ(made, "/out/demo.pld");
  // A slash is added between folder and file only when the folder does not end in one, so both
  // calls give the same path.
  VfsMakePath("", "/out/", "demo.pld", made);
  EXPECT_EQ(made, "/out/demo.pld");
  EXPECT_EQ(GetHostExeFolder(), dir.str() + "/");
}

TEST_F(HostModules, AResultThatDoesNotFitIsNotCut) {
  Start();
  // Fetches the bare entry point, because the test has to choose the buffer size itself, which the
  // client layer's wrapper does not offer.
  auto fn =
      reinterpret_cast<TApi_PathToText>(GetProcAddress(GetModuleHandleA(nullptr), "ClientAPI_ExtractFileDirFromPath"));
  ASSERT_NE(fn, nullptr);
  char buf[8] = "stale";
  // Nine characters and the closing null do not fit into 8 bytes. The buffer is emptied rather
  // than left as it was or filled with a cut path, which would name another folder.
  fn("/abc/def/g", buf, 8);  // "/abc/def/" needs 10 bytes
  EXPECT_STREQ(buf, "");
  // The same buffer is large enough for "/ab/", 4 characters and the null.
  fn("/ab/g", buf, 8);
  EXPECT_STREQ(buf, "/ab/");
}

TEST_F(HostModules, FileSystemEntries) {
  Start();
  std::string file = dir / "f.txt";
  EXPECT_FALSE(VfsFileExists(file));
  hostkit::WriteFile(file, "x");
  EXPECT_TRUE(VfsFileExists(file));
  EXPECT_FALSE(VfsFileExists(dir.str()));  // a folder is no file
  EXPECT_FALSE(VfsIsVfsFileName(file));
  TTextFile text;
  VfsAssign(text, dir / "out.txt");
  EXPECT_TRUE(text.Assigned());
  EXPECT_EQ(text.Name(), dir / "out.txt");
  // The call answers through this text: empty means success, anything else is the reason for the
  // failure. The old content shows that success clears it.
  std::string result = "stale";
  VfsExportToFile(file, dir / "copy.txt", result);
  EXPECT_EQ(result, "");
  EXPECT_EQ(ReadFile(dir / "copy.txt"), "x");
  VfsExportToFile(dir / "missing", dir / "copy2.txt", result);
  EXPECT_NE(result, "");
  // Set twice for the same file: the client keeps one entry with the latest kind, while the
  // transcript keeps both calls. No file of that name was created, so the call does not need one.
  VfsSetFileEditorName(dir / "out/demo.pld", "CUPL");
  VfsSetFileEditorName(dir / "out/demo.pld", "TEXT");
  ASSERT_EQ(host->Client().EditorKinds().size(), 1u);
  EXPECT_EQ(host->Client().EditorKinds()[0].second, "TEXT");
  // Paths below the scratch folder are written relative to it, so the expected text does not
  // depend on where the folder is.
  EXPECT_EQ(Transcript(), "EDITOR\tout/demo.pld\tCUPL\nEDITOR\tout/demo.pld\tTEXT\n");
}

TEST_F(HostModules, ClientEditorAndStatus) {
  Start();
  EXPECT_NE(ClientMainWindowHandle(), nullptr);
  // The current schematic document and the focused editor view are separate: one comes from
  // "current" in the project file, the other from "focused".
  EXPECT_EQ(SchGetCurrentDocumentName(), dir / "top.sch");
  TIntfPtr<IEditorView> view = ClientFocusedView();
  ASSERT_TRUE(view);
  TIntfPtr<IEditorDocument> focused;
  view->Document(focused.Out());
  ASSERT_TRUE(focused);
  std::string name, kind;
  focused->FileName(&name);
  focused->Kind(&kind);
  EXPECT_EQ(name, dir / "logic.pld");
  EXPECT_EQ(kind, "CUPL");
  EXPECT_TRUE(focused->Modified());
  TIntfPtr<IEditorDocument> same = ClientDocumentByPath(dir / "logic.pld");
  // The search by path gives the same object as the focused view, so the change made by Save below
  // is seen through either pointer.
  EXPECT_EQ(same.get(), focused.get());
  EXPECT_FALSE(ClientDocumentByPath(dir / "top.sch"));  // in the project, not open
  GetClient()->BeforeSaveQuestion(focused.get());
  focused->Save("CUPL");
  EXPECT_FALSE(focused->Modified());
  // The host's own record has to agree with the document object after the save.
  EXPECT_FALSE(host->Client().IsModified(dir / "logic.pld"));
  GetClient()->StartServer("PLD");
  EXPECT_EQ(host->Client().ServersStarted(), std::vector<std::string>{"PLD"});
  testing::internal::CaptureStderr();
  ClientStatusMessage(1, "Looking for EDIF file for FD");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "status: Looking for EDIF file for FD\n");
  std::string module = "x";
  // No module is known for this topic, so the text is emptied, and its old content shows that it
  // was written.
  GetClient()->HelpModuleForRedirect("PCB:Rules", &module);
  EXPECT_EQ(module, "");
  same.reset();
  focused.reset();
  view.reset();
  // The transcript is compared whole, so it also shows what is not recorded: neither the question
  // before saving nor the server start leaves a line.
  EXPECT_EQ(Transcript(), "SAVE\tlogic.pld\tCUPL\nSTATUS\t1\tLooking for EDIF file for FD\n");
}

TEST_F(HostModules, MessagePanel) {
  Start();
  testing::internal::CaptureStdout();
  // The first message is cleared and the second one is not, so the panel has to end with one entry
  // while stdout and the transcript keep both.
  AddWorkspaceMessage("[Notice]", "a.pld was saved.", "CUPL", "a.pld", "PLD:ViewError",
                      "FullDocumentPath=" + dir / "a.pld" + "|EditorKind=Text", 71);
  ClearWorkspaceMessages();
  AddWorkspaceMessage("[Error]", "tab\there", "SchToPLD", "", "", "", 71);
  // The document is added in brackets when there is one, as in the first message, and left out in
  // the second. Clearing the panel prints nothing.
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "[Notice] CUPL: a.pld was saved. (a.pld)\n[Error] SchToPLD: tab\there\n");
  ASSERT_EQ(host->Panel().Entries().size(), 1u);
  EXPECT_TRUE(host->Panel().ErrorPosted());
  // Columns are separated by tabs, so a tab inside a text is written as a backslash and t; stdout
  // shows it unchanged. The full path inside the parameters is shortened as well.
  EXPECT_EQ(Transcript(),
            "MSG\t[Notice]\ta.pld was saved.\tCUPL\ta.pld\tPLD:ViewError\tFullDocumentPath=a.pld|EditorKind=Text\t71\n"
            "CLEAR\n"
            "MSG\t[Error]\ttab\\there\tSchToPLD\t\t\t\t71\n");
}

TEST_F(HostModules, PldInterface) {
  Start();
  // Uses GetModuleHandleA without loading anything: the host has already registered Quillon.dll,
  // as a plug-in expects to find it.
  auto get = reinterpret_cast<TPldApi_GetPldInterface>(
      GetProcAddress(GetModuleHandleA("Quillon.dll"), "PldApi_GetPldInterface"));
  ASSERT_NE(get, nullptr);
  TIntfPtr<IPld> pld;
  get(pld.Out());
  ASSERT_TRUE(pld);
  std::uint8_t family = 0;
  EXPECT_EQ(pld->GetDeviceFamily("Virtual", "Virtual", &family), S_OK);
  EXPECT_EQ(family, 9);
  void* out = nullptr;
  ASSERT_EQ(pld->QueryInterface(IPld::IID, &out), S_OK);
  // The query added a reference through a plain pointer. Without this Release, TearDown would
  // report it as outstanding.
  static_cast<IPld*>(out)->Release();
  TIntfPtr<IClient> client = GetClient();
  ASSERT_EQ(client->QueryInterface(IClient::IID, &out), S_OK);
  static_cast<IClient*>(out)->Release();
}

TEST_F(HostModules, EachGroupLeftOutLeavesItsNamesUnbound) {
  struct TCase {
    const char* Group;
    const char* Entry;  // an entry of the group, in the module that offers it
    // nullptr stands for the process module itself, which offers both the client and the
    // file-system entries. Leaving out one of these groups therefore removes names, not the
    // module.
    const char* Module;
  };
  const TCase cases[] = {{"client", "ClientAPI_GetClientInterface", nullptr},
                         {"vfs", "VFSAPI_VFS_ProcessPath", nullptr},
                         {"Tolvane", "SchAPI_GetCurrentDocumentName", "Tolvane.dll"},
                         {"Loomhall", "GetWorkspace", "Loomhall.dll"},
                         {"Quillon", "PldApi_GetPldInterface", "Quillon.dll"}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Group);
    // Each pass runs its own Start and the TearDown at its end, so that a new host and a new
    // binding are made for each group.
    Start({c.Group});
    for (const TCase& other : cases) {
      HMODULE m = GetModuleHandleA(other.Module);
      // A module left out as a whole has no handle, so the handle is tested before the entry is
      // looked up.
      bool bound = m && GetProcAddress(m, other.Entry);
      // Checks all five entries in each pass: the one left out has to be unbound and the other
      // four still bound, so leaving out one group must not affect another.
      EXPECT_EQ(bound, &other == &c ? false : true) << other.Entry;
    }
    EXPECT_EQ(GetHostExeFolder(), dir.str() + "/");  // the process module is there in every case
    if (std::string(c.Group) == "client") {
      // Without the client the wrappers still can be called: they give an empty pointer or an
      // empty text instead of failing.
      EXPECT_FALSE(GetClient());
      EXPECT_EQ(ClientExtractFileExtFromPath("a.b"), "");
    }
    if (std::string(c.Group) == "vfs") {
      std::string a = "1", b = "2", d = "3";
      VfsProcessPath("/x/y.z", a, b, d);
      // The unbound call leaves the three texts as they were. In PathEntries the bound call
      // overwrites all of them.
      EXPECT_EQ(a + b + d, "123");
    }
    if (std::string(c.Group) == "Tolvane") {
      EXPECT_EQ(SchGetCurrentDocumentName(), "");
    }
    if (std::string(c.Group) == "Loomhall") {
      // A value that is not null, to show that the call sets the pointer. It answers S_OK even
      // without a workspace, so a caller has to test the pointer.
      IHostWorkspace* ws = reinterpret_cast<IHostWorkspace*>(1);
      EXPECT_EQ(GetWorkspaceInterface(&ws), S_OK);
      EXPECT_EQ(ws, nullptr);
    }
    // Ends this pass's host before the next Start. After the last pass no host is left, which the
    // check below relies on.
    TearDown();
  }
  EXPECT_EQ(GetModuleHandleA("Quillon.dll"), nullptr);  // nothing stays registered
}
