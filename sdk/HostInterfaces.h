#pragma once
// The host's interfaces and entry points, as the plug-ins call them and the
// host implements them. The number in brackets is the method's slot in the
// host's method table (0 to 2 are QueryInterface, AddRef and Release); only
// the methods the system calls are declared.
//
// Rules every module keeps:
// - Reference counts are real: an interface handed out through an out
//   parameter carries a reference the receiver releases.
// - Safecall methods return a status (negative = failure) with the result in
//   the last out parameter; plain methods return their result.
// - No exception crosses a module boundary.
// - Texts go in as NUL-terminated 8-bit strings and come out through
//   std::string* (one toolchain builds every module). Entry points that
//   write a text into a caller's buffer are given the buffer's size and
//   never write more, NUL included.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>

using HWND = void*;

struct TGUID {
  std::uint32_t D1;
  std::uint16_t D2, D3;
  std::uint8_t D4[8];
  friend bool operator==(const TGUID&, const TGUID&) = default;
};

constexpr std::int32_t S_OK = 0;
constexpr std::int32_t E_NOINTERFACE = std::int32_t(0x80004002u);
constexpr std::int32_t E_UNEXPECTED = std::int32_t(0x8000FFFFu);

// Result buffers of the host's path entry points.
constexpr std::int32_t kHostPathBufferSize = 4096;
// Each of the three parts of VFSAPI_VFS_ProcessPath.
constexpr std::int32_t kVfsPartBufferSize = 1024;

inline constexpr TGUID IID_IUnknown{0x00000000, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

struct IUnknown {
  virtual std::int32_t QueryInterface(const TGUID& iid, void** object) = 0;  // [0]
  virtual std::uint32_t AddRef() = 0;                                         // [1]
  virtual std::uint32_t Release() = 0;                                        // [2]

 protected:
  ~IUnknown() = default;  // objects go by Release, never by delete
};

// Holds one reference and releases it; Out() receives one from an out
// parameter.
template <class T>
class TIntfPtr {
 public:
  TIntfPtr() = default;
  TIntfPtr(std::nullptr_t) {}
  // Takes over a reference the caller already holds.
  static TIntfPtr Adopt(T* p) {
    TIntfPtr r;
    r.p_ = p;
    return r;
  }
  TIntfPtr(const TIntfPtr& o) : p_(o.p_) {
    if (p_) p_->AddRef();
  }
  TIntfPtr(TIntfPtr&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
  TIntfPtr& operator=(TIntfPtr o) noexcept {
    std::swap(p_, o.p_);
    return *this;
  }
  ~TIntfPtr() { reset(); }

  void reset() {
    if (p_) std::exchange(p_, nullptr)->Release();
  }
  T** Out() {
    reset();
    return &p_;
  }
  T* get() const { return p_; }
  T* operator->() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }

 private:
  T* p_ = nullptr;
};

// ---- Host client (plain methods) ----

// What the client's status call [17] returns.
struct IStatusObject : IUnknown {
  virtual void Show() = 0;  // [12]
};

struct IEditorDocument : IUnknown {
  virtual void Save(const char* editorKind) = 0;  // [9]
  virtual void FileName(std::string* name) = 0;   // [12]
  virtual void Kind(std::string* kind) = 0;       // [14] "CUPL", "TEXT", ...
  virtual bool Modified() = 0;                    // [15]
};

struct IEditorView : IUnknown {
  virtual void Document(IEditorDocument** document) = 0;  // [17]
};

struct IClient : IUnknown {
  static constexpr TGUID IID{0x4C11EF71, 0x6297, 0x4E2B, {0x90, 0xD1, 0x7F, 0x5F, 0x1A, 0x9E, 0x2A, 0xDE}};
  virtual HWND HelpOwnerWindow() = 0;                                                 // [9]
  virtual void FocusedView(IEditorView** view) = 0;                                   // [13]
  virtual void DocumentByPath(const char* path, IEditorDocument** document) = 0;      // [14] nil when not open
  virtual HWND MainWindow() = 0;                                                      // [15]
  virtual void StatusObject(std::int32_t mode, const char* text, IStatusObject** status) = 0;  // [17]
  virtual void StartServer(const char* name) = 0;                                     // [25] "PLD"
  virtual void BeforeSaveQuestion(IEditorDocument* document) = 0;                     // [31]
  virtual void HelpModuleForRedirect(const char* text, std::string* modulePath) = 0;  // [39] "" when none
};

// ---- Workspace and design model (safecall) ----

struct IHostWorkspace : IUnknown {
  // [34] Adds an entry to the message panel; reserved is 0.
  virtual std::int32_t AddMessage(const char* messageClass, const char* text, const char* source,
                                  const char* document, const char* process, const char* parameters,
                                  std::int32_t imageIndex, std::int32_t reserved) = 0;
  virtual std::int32_t ClearMessages() = 0;  // [38]
};

struct IDesignParameter : IUnknown {
  virtual std::int32_t Name(std::string* name) = 0;            // [28]
  virtual std::int32_t TypeCode(std::int32_t* code) = 0;       // [29] 0 text, 1 Boolean, 2 integer, 3 float
  virtual std::int32_t Value(std::string* value) = 0;          // [30]
};

struct IDocument;
struct IPart;
struct IComponent;
struct INet;
struct INetItem;
struct ISheetSymbol;
struct ITextItem;
struct IImplementation;

// The base of every design object. The kind and the two identifiers are
// texts (the cross-probe parameters carry them as they are).
struct IDMObject : IUnknown {
  static constexpr TGUID IID{0xB0678561, 0xEB03, 0x488D, {0xAC, 0x60, 0x7E, 0xA1, 0xD5, 0x3A, 0x06, 0xA2}};
  virtual std::int32_t ParameterAt(std::int32_t index, IDesignParameter** parameter) = 0;  // [3]
  virtual std::int32_t ParameterCount(std::int32_t* count) = 0;                            // [4]
  virtual std::int32_t Excluded(bool* excluded) = 0;                                       // [5]
  virtual std::int32_t KindText(std::string* kind) = 0;                                    // [12]
  virtual std::int32_t ObjectKind(std::string* kind) = 0;                                  // [13]
  virtual std::int32_t PrimaryId(std::string* id) = 0;                                     // [14]
  virtual std::int32_t SecondaryId(std::string* id) = 0;                                   // [15]
  virtual std::int32_t DocumentFileName(std::string* name) = 0;                            // [18]
  virtual std::int32_t FullDocumentPath(std::string* path) = 0;                            // [19]
};

struct IProject : IDMObject {
  static constexpr TGUID IID{0x546EC3DE, 0x1B49, 0x44BB, {0xB9, 0x01, 0x34, 0x48, 0x60, 0xCB, 0xEA, 0x13}};
  virtual std::int32_t SecondDocumentAt(std::int32_t index, IDocument** document) = 0;  // [29]
  virtual std::int32_t DocumentAt(std::int32_t index, IDocument** document) = 0;        // [30]
  virtual std::int32_t SecondDocumentCount(std::int32_t* count) = 0;                    // [35]
  virtual std::int32_t DocumentCount(std::int32_t* count) = 0;                          // [36]
  virtual std::int32_t Path(std::string* path) = 0;                                     // [42]
  virtual std::int32_t Title(std::string* title) = 0;                                   // [43]
  virtual std::int32_t TopDocument(IDocument** document) = 0;                           // [48] nil when none
  virtual std::int32_t DocumentByPath(const char* path, IDocument** document) = 0;      // [53]
};

struct IDocument : IDMObject {
  static constexpr TGUID IID{0x3AEB6DFE, 0x49E0, 0x4FD1, {0xA0, 0xDD, 0x2D, 0xAD, 0x0B, 0x83, 0x25, 0x26}};
  virtual std::int32_t FileName(std::string* path) = 0;      // [28] the full path
  virtual std::int32_t DocumentPath(std::string* path) = 0;  // [29] the full path
  virtual std::int32_t Kind(std::string* kind) = 0;          // [32]
  virtual std::int32_t PortAt(std::int32_t index, INetItem** port) = 0;                          // [44]
  virtual std::int32_t PartAt(std::int32_t index, IPart** part) = 0;                             // [45]
  virtual std::int32_t DistinctComponentAt(std::int32_t index, IComponent** component) = 0;      // [46]
  virtual std::int32_t ComponentAt(std::int32_t index, IComponent** component) = 0;              // [49]
  virtual std::int32_t SheetSymbolAt(std::int32_t index, ISheetSymbol** symbol) = 0;             // [50]
  virtual std::int32_t NetAt(std::int32_t index, INet** net) = 0;                                // [51]
  virtual std::int32_t TextItemAt(std::int32_t index, ITextItem** text) = 0;                     // [52]
  virtual std::int32_t PortCount(std::int32_t* count) = 0;               // [60]
  virtual std::int32_t PartCount(std::int32_t* count) = 0;               // [61]
  virtual std::int32_t DistinctComponentCount(std::int32_t* count) = 0;  // [62]
  virtual std::int32_t ComponentCount(std::int32_t* count) = 0;          // [65]
  virtual std::int32_t SheetSymbolCount(std::int32_t* count) = 0;        // [66]
  virtual std::int32_t NetCount(std::int32_t* count) = 0;                // [67]
  virtual std::int32_t TextItemCount(std::int32_t* count) = 0;           // [68]
  virtual std::int32_t Level(std::int32_t* level) = 0;                   // [75]
};

struct IPart : IDMObject {
  static constexpr TGUID IID{0x55054E39, 0xDB04, 0x4E9C, {0x96, 0x35, 0x3A, 0x94, 0x7F, 0xA0, 0xAD, 0x23}};
  virtual std::int32_t PinAt(std::int32_t index, INetItem** pin) = 0;                // [28]
  virtual std::int32_t ModelAt(std::int32_t index, IImplementation** model) = 0;     // [29]
  virtual std::int32_t PinCount(std::int32_t* count) = 0;                            // [31]
  virtual std::int32_t ModelCount(std::int32_t* count) = 0;                          // [32]
  virtual std::int32_t InstanceText(std::string* text) = 0;                          // [39]
  virtual std::int32_t Designator(std::string* designator) = 0;                      // [44] the instance prefix
  virtual std::int32_t LibraryReference(std::string* reference) = 0;                 // [51]
  virtual std::int32_t Document(IDocument** document) = 0;                           // [56]
};

struct IComponent : IPart {
  static constexpr TGUID IID{0x251516A0, 0x450D, 0x4058, {0xA9, 0xBA, 0x13, 0x1E, 0x74, 0x4E, 0x01, 0xB4}};
};

struct INet : IDMObject {
  static constexpr TGUID IID{0xBC97CA67, 0x8E0B, 0x435D, {0xA1, 0x10, 0x8C, 0xAF, 0xD2, 0xB7, 0xEC, 0xF8}};
  virtual std::int32_t MemberAt(std::int32_t index, INetItem** member) = 0;        // [30]
  virtual std::int32_t NamingObjectAt(std::int32_t index, INetItem** item) = 0;    // [33] labels, power objects
  virtual std::int32_t MemberCount(std::int32_t* count) = 0;        // [39] (the stand-in: the pins among them)
  virtual std::int32_t NetLabelCount(std::int32_t* count) = 0;      // [40]
  virtual std::int32_t SheetEntryCount(std::int32_t* count) = 0;    // [41]
  virtual std::int32_t NamingObjectCount(std::int32_t* count) = 0;  // [42]
  virtual std::int32_t PortCount(std::int32_t* count) = 0;          // [43]
  virtual std::int32_t NetNumberText(std::string* text) = 0;        // [54]
  virtual std::int32_t NetName(std::string* name) = 0;              // [56]
  virtual std::int32_t LeftBound(std::int32_t* bound) = 0;          // [59]
  virtual std::int32_t RightBound(std::int32_t* bound) = 0;         // [60]
  virtual std::int32_t BitIndex(std::int32_t* index) = 0;           // [61]
  virtual std::int32_t SingleBit(bool* single) = 0;                 // [64]
  virtual std::int32_t WalkExcluded(bool* excluded) = 0;            // [65]
  virtual std::int32_t IsBus(bool* bus) = 0;                        // [66]
  virtual std::int32_t LabelPowerPortCount(std::int32_t* count) = 0;  // [69] labels + power objects + ports
};

// A pin, port, sheet entry, net label or power object.
struct INetItem : IDMObject {
  static constexpr TGUID IID{0x0C9D10E7, 0xB73D, 0x42C4, {0x9F, 0x45, 0x0B, 0x1E, 0x77, 0x1C, 0xC1, 0x5B}};
  virtual std::int32_t Net(INet** net) = 0;                       // [28] nil when unconnected
  virtual std::int32_t PortIoType(std::int32_t* type) = 0;        // [31] 0 in, 1 both, 2 out
  virtual std::int32_t Name(std::string* name) = 0;               // [32]
  virtual std::int32_t ElectricalType(std::int32_t* type) = 0;    // [36] 0 in, 1 io, 2 out
  virtual std::int32_t LeftText(std::string* text) = 0;           // [39]
  virtual std::int32_t RightText(std::string* text) = 0;          // [40]
  virtual std::int32_t LeftBound(std::int32_t* bound) = 0;        // [41]
  virtual std::int32_t RightBound(std::int32_t* bound) = 0;       // [42]
  virtual std::int32_t BitIndex(std::int32_t* index) = 0;         // [44]
  virtual std::int32_t BusName(std::string* name) = 0;            // [46]
  virtual std::int32_t IsBus(bool* bus) = 0;                      // [48]
  virtual std::int32_t SingleBit(bool* single) = 0;               // [49]
  virtual std::int32_t OwnerPart(IPart** part) = 0;               // [52]
  virtual std::int32_t OwnerDesignator(std::string* designator) = 0;  // [58]
};

struct ISheetSymbol : IDMObject {
  virtual std::int32_t EntryAt(std::int32_t index, INetItem** entry) = 0;  // [28]
  virtual std::int32_t EntryCount(std::int32_t* count) = 0;                // [29]
  virtual std::int32_t ReferencedSheet(std::string* sheet) = 0;            // [30]
  virtual std::int32_t SubSheetPath(std::string* path) = 0;                // [31]
  virtual std::int32_t Prefix(std::string* prefix) = 0;                    // [32]
  virtual std::int32_t InstanceLabel(std::string* label) = 0;              // [34]
};

struct ITextItem : IDMObject {
  virtual std::int32_t Text(std::string* text) = 0;  // [28]
};

// An implementation model of a component; its parameters are [3]/[4].
struct IImplementation : IDMObject {
  virtual std::int32_t Name(std::string* name) = 0;  // [29]
  virtual std::int32_t Kind(std::string* kind) = 0;  // [30] "EDIFLIB", ...
  // [35] The host's lookup of the model's file (zero is 0): where it was
  // found and its path, both "" when not found.
  virtual std::int32_t Locate(std::int32_t zero, const char* name, const char* kind, std::string* location,
                              std::string* path) = 0;
};

// ---- PLD server (safecall) ----

// Pin lists are comma-separated pin numbers; every text out is at most
// 1,023 characters (the server's 1,024-character buffers).
struct IPld : IUnknown {
  static constexpr TGUID IID{0xF5E5B282, 0x01A5, 0x4ED2, {0xAF, 0x15, 0xDE, 0x2B, 0x47, 0xD0, 0xD8, 0xD6}};
  virtual std::int32_t ChooseDevice(std::string* device, std::string* library, bool* ok) = 0;                // [3]
  virtual std::int32_t GetDeviceFamily(const char* device, const char* library, std::uint8_t* family) = 0;   // [4]
  virtual std::int32_t GetOutputPins(const char* device, const char* library, std::string* pins) = 0;        // [5]
  virtual std::int32_t GetInputPins(const char* device, const char* library, std::string* pins) = 0;         // [6]
  virtual std::int32_t GetIOPins(const char* device, const char* library, std::string* pins) = 0;            // [7]
  virtual std::int32_t Compile(const char* parameters, bool* ok) = 0;                                         // [11]
  virtual std::int32_t LookupPinAttribute(const char* name, const char* value, std::string* pins, bool* found) = 0;  // [13]
};

// ---- Plug-in side ----

// The host's report callback of Initialize: kind 2 = the file is about to
// be written, 3 = it has been written. A negative status is a failure.
using TReportCallback = std::int32_t (*)(std::int32_t data, std::uint8_t kind, const char* fileName);

// An enhanced metafile of a preview page: an opaque handle, 0 for none.
using HENHMETAFILE = std::uintptr_t;
// The host's records handed to a preview (40, 332 and 36 bytes); nothing in
// the system reads them.
template <std::size_t N>
struct THostRecord {
  std::uint8_t Bytes[N];
};
using TPreviewRecordA = THostRecord<40>;
using TPreviewRecordB = THostRecord<332>;
using TPreviewRecordC = THostRecord<36>;

// What a plug-in offers the host for one output generator. Every method
// sets its out parameter (StateCount aside) to its initial value first and
// returns S_OK, or E_UNEXPECTED when anything failed. Booleans are 16-bit:
// -1 (all bits set) true, 0 false. Call Initialize first.
struct IOutputGenerator : IUnknown {
  static constexpr TGUID IID{0xA4EF4BE4, 0xC811, 0x475F, {0x83, 0xEE, 0x20, 0xFD, 0x1D, 0x12, 0xFE, 0x31}};
  virtual std::int32_t Generate(std::int16_t* success) = 0;                                     // [3]
  virtual std::int32_t Configure(std::int16_t* accepted) = 0;                                   // [4]
  virtual std::int32_t ConfigurePreferences(std::int16_t* accepted) = 0;                        // [5]
  // outcome: 0 accepted, 2 declined (No), 1 otherwise.
  virtual std::int32_t RunOutputDialog(std::int32_t a, std::int32_t b, std::uint8_t* outcome) = 0;  // [6]
  // The settings as lines: StateBegin, then StateCount and StateGetLine to
  // save them, or StateClear and StateAddLine to restore them, then StateEnd.
  virtual std::int32_t StateBegin() = 0;                                          // [7]
  virtual std::int32_t StateCount(std::int32_t* count) = 0;                       // [8]
  virtual std::int32_t StateGetLine(std::int32_t index, std::string* line) = 0;   // [9]
  virtual std::int32_t StateAddLine(const char* line) = 0;                        // [10]
  virtual std::int32_t StateClear() = 0;                                          // [11]
  virtual std::int32_t StateEnd() = 0;                                            // [12]
  virtual std::int32_t GetName(std::string* name) = 0;                            // [13]
  virtual std::int32_t Initialize(TReportCallback callback, std::int32_t callbackData, IProject* project,
                                  const char* text, const char* documentPath) = 0;  // [14]
  virtual std::int32_t SetFlags(std::int32_t a, std::int32_t b) = 0;              // [15]
  virtual std::int32_t SetOutputDirectory(const char* directory) = 0;             // [16]
  virtual std::int32_t BuildPreview(TPreviewRecordA a, TPreviewRecordB b, TPreviewRecordC c, std::int32_t value,
                                    std::int32_t* count) = 0;                     // [17]
  virtual std::int32_t GetPreviewPage(std::int32_t index, HENHMETAFILE* handle) = 0;  // [18]
  virtual std::int32_t Print(std::int32_t value) = 0;                             // [19]
};

// A plug-in's export "GetOutputGenerator": *generator is nil first, then a
// new generator with one reference; the status of the creation.
using TGetOutputGenerator = std::int32_t (*)(IOutputGenerator** generator);

// ---- Entry points the system calls, by name ----

class TTextFile;  // platform/TextFile.h

// Process module.
using TClientApi_GetClientInterface = void (*)(IClient** client);  // a new reference
// ClientAPI_ExtractFileDirFromPath (folder with "/"), ..ExtFromPath (".ext"),
// ..FileNameFromPath (no folder, no extension), ..WholeFileNameFromPath; also
// VFSAPI_VFS_ExtractFileName.
using TApi_PathToText = void (*)(const char* path, char* result, std::int32_t size);
using TClientApi_ForceFileNameExtension = void (*)(const char* path, const char* ext, char* result, std::int32_t size);
using TVfsApi_MakePath = void (*)(const char* part1, const char* part2, const char* name, char* result,
                                  std::int32_t size);
// Each part buffer has size bytes.
using TVfsApi_ProcessPath = void (*)(const char* path, char* part1, char* part2, char* part3, std::int32_t size);
using TVfsApi_Assign = void (*)(TTextFile* file, const char* path);
using TVfsApi_ExportToFile = void (*)(const char* source, const char* destination, char* result, std::int32_t size);
// VFSAPI_VFS_FileExists, VFSAPI_VFS_IsVFSFileName.
using TVfsApi_PathTest = bool (*)(const char* path);
using TVfsApi_SetFileEditorName = void (*)(const char* path, const char* editorKind);
// "Tolvane.dll".
using TSchApi_GetCurrentDocumentName = void (*)(char* result, std::int32_t size);
// "Loomhall.dll".
using TGetWorkspace = void (*)(IHostWorkspace** workspace);  // a new reference
// "Quillon.dll".
using TPldApi_GetPldInterface = void (*)(IPld** pld);  // a new reference

// ---- Plug-in side: safecall statuses ----

// A failed safecall status, raised in the plug-in that made the call; it
// never leaves that module.
class ESafecallException : public std::runtime_error {
 public:
  explicit ESafecallException(std::int32_t status)
      : std::runtime_error("host call failed with status " + std::to_string(status)), Status(status) {}
  std::int32_t Status;
};

inline void HostCall(std::int32_t status) {
  if (status < 0) throw ESafecallException(status);
}

// The body of a method the host calls: S_OK, or E_UNEXPECTED for any
// exception.
template <class Body>
std::int32_t SafecallBody(Body&& body) noexcept {
  try {
    body();
    return S_OK;
  } catch (...) {
    return E_UNEXPECTED;
  }
}
