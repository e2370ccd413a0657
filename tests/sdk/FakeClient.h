#pragma once
// A host client for tests of the client layer: counts its references for
// real and records what it was asked.
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "HostInterfaces.h"
#include "SdkUnits.h"
#include "Win32.h"

// Counts references for real; never deleted through Release (tests own it).
template <class I>
class Counted : public I {
 public:
  std::int32_t QueryInterface(const TGUID&, void** object) override {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  std::uint32_t AddRef() override { return ++refs; }
  std::uint32_t Release() override { return --refs; }
  std::uint32_t refs = 1;
};

struct FakeStatus : Counted<IStatusObject> {
  void Show() override { ++shown; }
  int shown = 0;
};

struct FakeDocument : Counted<IEditorDocument> {
  void Save(const char*) override {}
  void FileName(std::string* name) override { *name = "a.pld"; }
  void Kind(std::string* kind) override { *kind = "CUPL"; }
  bool Modified() override { return true; }
};

struct FakeView : Counted<IEditorView> {
  void Document(IEditorDocument** document) override { *document = nullptr; }
};

struct FakeClient : Counted<IClient> {
  HWND HelpOwnerWindow() override { return help_owner; }
  void FocusedView(IEditorView** out) override {
    view.AddRef();
    *out = &view;
  }
  void DocumentByPath(const char* path, IEditorDocument** out) override {
    asked_path = path;
    document.AddRef();
    *out = &document;
  }
  HWND MainWindow() override { return reinterpret_cast<HWND>(0x1234); }
  void StatusObject(std::int32_t mode, const char* text, IStatusObject** out) override {
    status_mode = mode;
    status_text = text;
    status.AddRef();
    *out = &status;
  }
  void StartServer(const char*) override {}
  void BeforeSaveQuestion(IEditorDocument*) override {}
  // The module of redirect_modules, "" for any other text.
  void HelpModuleForRedirect(const char* text, std::string* path) override {
    asked_redirects.push_back(text);
    auto it = redirect_modules.find(text);
    *path = it == redirect_modules.end() ? "" : it->second;
  }

  FakeView view;
  FakeDocument document;
  FakeStatus status;
  std::string asked_path, status_text;
  std::int32_t status_mode = -1;
  HWND help_owner = reinterpret_cast<HWND>(0x4321);
  std::map<std::string, std::string> redirect_modules;
  std::vector<std::string> asked_redirects;
};

// A host in a folder of its own, with a client, for one test: its process
// module is "<folder>/forgehost", registered with the client entry point,
// and the client layer is started on it. Gone again at the end of the scope.
class FakeHostScope {
 public:
  // extra: further entry points of the process module.
  explicit FakeHostScope(FakeClient* client, std::vector<InProcessExport> extra = {}) {
    folder_ = std::filesystem::temp_directory_path() /
              ("sdk-host-" + std::to_string(getpid()) + "-" + std::to_string(++serial()));
    std::filesystem::create_directories(folder_ / "Help");
    current() = client;
    std::vector<InProcessExport> exports = std::move(extra);
    if (client) exports.push_back({"ClientAPI_GetClientInterface", reinterpret_cast<FARPROC>(&get_client)});
    module_ = platform_register_module((folder_ / "forgehost").c_str(), exports.data(), int(exports.size()));
    platform_set_process_module(module_);
    SdkInitializeUnits();
  }
  ~FakeHostScope() {
    SdkFinalizeUnits();
    platform_set_process_module(nullptr);
    platform_unregister_module(module_);
    current() = nullptr;
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }
  FakeHostScope(const FakeHostScope&) = delete;
  FakeHostScope& operator=(const FakeHostScope&) = delete;

  std::string Folder() const { return folder_.string() + "/"; }
  // Writes a file beneath the host folder.
  void Write(const std::string& relative, const std::string& text) const {
    std::ofstream(folder_ / relative, std::ios::binary) << text;
  }

 private:
  static FakeClient*& current() {
    static FakeClient* client = nullptr;
    return client;
  }
  static int& serial() {
    static int n = 0;
    return n;
  }
  static void get_client(IClient** out) {
    current()->AddRef();
    *out = current();
  }
  std::filesystem::path folder_;
  HMODULE module_ = nullptr;
};
