// The device queries and the exports, through the built library loaded by
// path, as a plug-in binds them.
#include <dlfcn.h>

#include <array>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "frame/netsmith_api.h"

namespace {

// The answers expected for one device; the position in kRows is the index the library is asked
// for.
struct Row {
  const char* name;
  int length;  // typed from the table, so trailing blanks are checked too
  const char* vendor;
  const char* family;
  const char* extension;
  bool io_buffers;
};

// The order matters, since tests compare by index. Several rows may share a vendor and family: 20,
// 22 and 23 are all xilinx with 4kex, and a lookup by those strings can only answer with the first
// of them.
const Row kRows[41] = {
    {"Actel, 40MX Series (Designer98)    ", 35, "actel98", "act40", "EDN", true},
    {"Actel, 42MX Series (Designer98)    ", 35, "actel98", "act42", "EDN", true},
    {"Actel, 54SX Series (Designer98)    ", 35, "actel98", "act54", "EDN", true},
    {"Actel, ACT-1 Series (Designer 3.1)", 34, "actel", "act1", "EDN", true},
    {"Actel, ACT-1 Series (Designer98)  ", 34, "actel98", "act1", "EDN", true},
    {"Actel, ACT-2 Series (Designer 3.1)", 34, "actel", "act2", "EDN", true},
    {"Actel, ACT-2 Series (Designer98)   ", 35, "actel98", "act2", "EDN", true},
    {"Actel, ACT-3 Series (Designer 3.1) ", 35, "actel", "act3", "EDN", true},
    {"Actel, ACT-3 Series (Designer98)   ", 35, "actel98", "act3", "EDN", true},
    {"Actel, ACT-32 Series (Designer 3.1)", 35, "actel", "act32", "EDN", true},
    {"Actel, ACT-32 Series (Designer98)  ", 35, "actel98", "act32", "EDN", true},
    {"Altera, all devices                ", 35, "altera", "", "EDF", false},
    {"Atmel PLD devices       ", 24, "atmelpld", "", "EDF", false},
    {"Lattice, PLSI devices              ", 35, "lattice", "", "EDN", false},
    {"Lucent, ORCA devices               ", 35, "lucent", "", "EDN", true},
    {"Quicklogic, pASIC devices          ", 35, "quicklogic", "", "EDI", false},
    {"Vantis, CPLD devices               ", 35, "vantis", "cpld", "EDN", true},
    {"Xilinx 3000 Series                 ", 35, "xilinx", "3k", "EDN", true},
    {"Xilinx 4000 Series                 ", 35, "xilinx", "4k", "EDN", true},
    {"Xilinx 4000e Series                ", 35, "xilinx", "4ke", "EDN", true},
    {"Xilinx 4000ex Series               ", 35, "xilinx", "4kex", "EDN", true},
    {"Xilinx 4000l Series                ", 35, "xilinx", "4kl", "EDN", true},
    {"Xilinx 4000xl Series               ", 35, "xilinx", "4kex", "EDN", true},
    {"Xilinx 4000xla Series              ", 35, "xilinx", "4kex", "EDN", true},
    {"Xilinx 4000xv Series               ", 35, "xilinx", "4kxv", "EDN", true},
    {"Xilinx 5000 Series                 ", 35, "xilinx", "5k", "EDN", true},
    {"Xilinx 7000 Series                 ", 35, "xilinx", "7k", "EDN", true},
    {"Xilinx 9500 Series                 ", 35, "xilinx", "9k", "EDN", true},
    {"Xilinx 9500XL Series               ", 35, "xilinx", "9kxl", "EDN", true},
    {"Xilinx 9500XV Series               ", 35, "xilinx", "9kxv", "EDN", true},
    {"Xilinx Coolrunner II Series        ", 35, "xilinx", "coolrunner2", "EDN", true},
    {"Xilinx Coolrunner Series           ", 35, "philips", "", "EDN", true},
    {"Xilinx Coolrunner XPLA3   ", 26, "xilinx", "coolrunnerXPLA3", "EDN", true},
    {"Xilinx Spartan 2 Series            ", 35, "xilinx", "spartan2", "EDN", true},
    {"Xilinx Spartan 2E Series           ", 35, "xilinx", "spartan2e", "EDN", true},
    {"Xilinx Spartan Series              ", 35, "xilinx", "spartan", "EDN", true},
    {"Xilinx Spartan XL Series           ", 35, "xilinx", "spartanxl", "EDN", true},
    {"Xilinx Virtex E Series             ", 35, "xilinx", "virtexe", "EDN", true},
    {"Xilinx Virtex II Pro Series        ", 35, "xilinx", "virtex2p", "EDN", true},
    {"Xilinx Virtex II Series            ", 35, "xilinx", "virtex2", "EDN", true},
    {"Xilinx Virtex Series               ", 35, "xilinx", "virtex", "EDN", true},
};

// The library is loaded once for the whole suite, so state inside it, such as a registered
// callback, carries over from one test to the next. A test that depends on a callback sets or
// clears it itself.
class Library : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // RTLD_NOW resolves the library's undefined functions at once, so a missing one fails the load
    // here and not in a later call. RTLD_LOCAL keeps its symbols out of the global scope, so the
    // tests reach them through the handle.
    handle = dlopen(NETSMITH_SO, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle, nullptr) << dlerror();
  }
  static void TearDownTestSuite() {
    // The handle is null when the load failed, and then there is nothing to close.
    if (handle) dlclose(handle);
    handle = nullptr;
  }
  template <class F>
  static F bind(const char* name) {
    // dlsym returns an untyped address, so F has to repeat the exported signature exactly; the
    // compiler cannot check it against the library.
    void* p = dlsym(handle, name);
    EXPECT_NE(p, nullptr) << name;
    return reinterpret_cast<F>(p);
  }
  // Static because the suite functions run without a fixture object and gtest builds a fresh
  // fixture for each test.
  static void* handle;
};
void* Library::handle = nullptr;

using ShortBuffer = std::array<unsigned char, 256>;

// Builds a string with its length in byte 0 and the text from byte 1, without relying on a
// terminator: "4kex" becomes 4, '4', 'k', 'e', 'x'. The text may have at most 255 characters,
// since the length is one byte and the buffer holds 256.
ShortBuffer to_short(const std::string& s) {
  ShortBuffer b{};
  b[0] = static_cast<unsigned char>(s.size());
  std::copy(s.begin(), s.end(), b.begin() + 1);
  return b;
}
// Reads exactly as many characters as byte 0 says and ignores whatever follows them in the buffer.
std::string from_short(const ShortBuffer& b) { return std::string(b.begin() + 1, b.begin() + 1 + b[0]); }

// The caller's side of the string list. The library sees an untyped object pointer and two plain
// functions, and it passes the pointer back with each call. The functions are static so that they
// fit such function pointers, and self leads them back to the object.
struct CallerList {
  bool sorted = false;
  std::vector<std::string> names;
  static void set_sorted(void* self, int s) { static_cast<CallerList*>(self)->sorted = s != 0; }
  // The text is copied into a std::string, so the library's pointer need only be valid during the
  // call.
  static void add(void* self, const char* text) { static_cast<CallerList*>(self)->names.push_back(text); }
};

TEST_F(Library, ExportsExactlyTheTenEntryPoints) {
  const std::set<std::string> expected = {
      "qzNetsmith_SetCallback_ErrorMesssage", "qzNetsmithIsIOBuffersVisible",
      "qzNetsmith_SetCallback_InterpretParameters", "qzNetsmithGetOutputFileNameDefaultExtension",
      "qzNetsmithGetDevlistIndex", "qzNetsmithGetFamilyFromIndex", "qzNetsmithGetVendorFromIndex",
      "qzVHDLGetVendorAndFamilyStrings", "qzNetsmith", "WinMain"};
  // Looking up each name proves it is there, but it cannot find a symbol too many; the listing by
  // nm below covers that side.
  for (const auto& name : expected) EXPECT_NE(dlsym(handle, name.c_str()), nullptr) << name;

  // Lists the symbols the library itself defines in its dynamic table. The path is a string
  // literal joined to the command at compile time.
  FILE* nm = popen("nm -D --defined-only " NETSMITH_SO, "r");
  ASSERT_NE(nm, nullptr);
  std::set<std::string> exported;
  char line[1024];
  while (fgets(line, sizeof line, nm)) {
    std::string l(line);
    auto sp = l.find_last_of(' ');
    // A line has a 16-digit address, a blank, the kind letter at column 17, another blank and the
    // name from column 19. Shorter lines get no kind and drop out.
    std::string kind = l.size() > 19 ? l.substr(17, 1) : "";
    // The name is what follows the last blank, with the newline from fgets cut off in the next
    // step.
    std::string sym = l.substr(sp + 1);
    sym.erase(sym.find_last_not_of("\n") + 1);
    // Capital letters mark global symbols: T is code, D, B and R are data, W and V are weak. Weak
    // ones count because inline and template functions would leak out of the library that way.
    // Other kinds, such as absolute symbols, are passed over.
    if (kind == "T" || kind == "D" || kind == "B" || kind == "W" || kind == "R" || kind == "V") exported.insert(sym);
  }
  pclose(nm);
  EXPECT_EQ(exported, expected);
}

TEST_F(Library, DeviceNamesComeSortedAndByteExact) {
  auto get = bind<void (*)(NetsmithStringList*)>("qzVHDLGetVendorAndFamilyStrings");
  CallerList caller;
  // The object comes first, then the two functions that receive it as self.
  NetsmithStringList list{&caller, &CallerList::set_sorted, &CallerList::add};
  get(&list);
  EXPECT_TRUE(caller.sorted);
  // Stops the test on a wrong count, because the loop below indexes 41 names.
  ASSERT_EQ(caller.names.size(), 41u);
  for (int i = 0; i < 41; ++i) {
    EXPECT_EQ(caller.names[size_t(i)], kRows[i].name) << i;
    // Comparing the length with a separately typed number also catches blanks lost from the
    // expected names themselves.
    EXPECT_EQ(int(caller.names[size_t(i)].size()), kRows[i].length) << i;
  }
}

TEST_F(Library, RowQueriesAnswerPerIndex) {
  auto vendor_of = bind<void (*)(int32_t, unsigned char*)>("qzNetsmithGetVendorFromIndex");
  auto family_of = bind<void (*)(int32_t, unsigned char*)>("qzNetsmithGetFamilyFromIndex");
  auto io_buffers = bind<unsigned char (*)(int32_t)>("qzNetsmithIsIOBuffersVisible");
  auto index_of = bind<int32_t (*)(const unsigned char*, const unsigned char*)>("qzNetsmithGetDevlistIndex");
  auto ext_of = bind<void (*)(const unsigned char*, const unsigned char*, unsigned char*)>(
      "qzNetsmithGetOutputFileNameDefaultExtension");
  for (int i = 0; i < 41; ++i) {
    ShortBuffer v{}, f{}, e{};
    vendor_of(i, v.data());
    family_of(i, f.data());
    EXPECT_EQ(from_short(v), kRows[i].vendor) << i;
    EXPECT_EQ(from_short(f), kRows[i].family) << i;
    EXPECT_EQ(io_buffers(i) != 0, kRows[i].io_buffers) << i;
    // The first row with the same vendor and family answers.
    int first = i;
    // Finds the first row with the same strings, or i itself when there is none before it. For i =
    // 22 that is row 20, so the lookup must return 20 although the strings came from row 22.
    for (int j = 0; j < i; ++j)
      if (std::string(kRows[j].vendor) == kRows[i].vendor && std::string(kRows[j].family) == kRows[i].family) {
        first = j;
        break;
      }
    auto vs = to_short(kRows[i].vendor), fs = to_short(kRows[i].family);
    EXPECT_EQ(index_of(vs.data(), fs.data()), first) << i;
    ext_of(vs.data(), fs.data(), e.data());
    // The extension is looked up by strings as well, so the first matching row decides it and not
    // row i.
    EXPECT_EQ(from_short(e), kRows[first].extension) << i;
  }
}

TEST_F(Library, IndexFallsBackToVendorThenToRowZero) {
  auto index_of = bind<int32_t (*)(const unsigned char*, const unsigned char*)>("qzNetsmithGetDevlistIndex");
  auto ext_of = bind<void (*)(const unsigned char*, const unsigned char*, unsigned char*)>(
      "qzNetsmithGetOutputFileNameDefaultExtension");
  // The lookup ignores case and goes in steps. An exact pair gives its row, as xilinx with 4kex
  // gives 20. A known vendor with an unknown family gives the vendor's first row, so XILINX with
  // nosuch gives 17. An unknown vendor gives row 0. The extension follows the row found.
  struct Case {
    const char* vendor;
    const char* family;
    int index;
    const char* ext;
  } cases[] = {
      {"xilinx", "4kex", 20, "EDN"},    {"XILINX", "nosuch", 17, "EDN"}, {"philips", "", 31, "EDN"},
      {"unknown", "", 0, "EDN"},        {"actel", "act1", 3, "EDN"},     {"actel98", "act1", 4, "EDN"},
      {"quicklogic", "", 15, "EDI"},    {"altera", "", 11, "EDF"},       {"AtmelPLD", "x", 12, "EDF"},
      {"Xilinx", "VIRTEX2P", 38, "EDN"}, {"", "", 0, "EDN"},
  };
  for (const auto& c : cases) {
    auto v = to_short(c.vendor), f = to_short(c.family);
    EXPECT_EQ(index_of(v.data(), f.data()), c.index) << c.vendor << "/" << c.family;
    ShortBuffer e{};
    ext_of(v.data(), f.data(), e.data());
    EXPECT_EQ(from_short(e), c.ext) << c.vendor;
  }
}

TEST_F(Library, IndexOutsideTheTableAnswersAsARowWithoutObject) {
  auto vendor_of = bind<void (*)(int32_t, unsigned char*)>("qzNetsmithGetVendorFromIndex");
  auto family_of = bind<void (*)(int32_t, unsigned char*)>("qzNetsmithGetFamilyFromIndex");
  auto io_buffers = bind<unsigned char (*)(int32_t)>("qzNetsmithIsIOBuffersVisible");
  // -1 and 41 lie just outside the valid range 0 to 40; the other two are far outside on either
  // side.
  for (int32_t index : {-1, 41, 1000000, INT32_MIN}) {
    ShortBuffer v, f;
    // With the buffers filled with 7, a function that wrote nothing would leave a length of 7, so
    // the 0 expected below proves that an empty string was written.
    v.fill(7);
    f.fill(7);
    vendor_of(index, v.data());
    family_of(index, f.data());
    EXPECT_EQ(v[0], 0) << index;
    EXPECT_EQ(f[0], 0) << index;
    // The answer here is true and not false, so it cannot serve to tell whether an index is valid.
    EXPECT_TRUE(io_buffers(index)) << index;
  }
}

TEST_F(Library, RunWithoutCallbackLeavesParamsAlone) {
  auto set_interpret = bind<void (*)(InterpretParametersCallback)>("qzNetsmith_SetCallback_InterpretParameters");
  auto run = bind<int32_t (*)(char*)>("qzNetsmith");
  // The library outlives each test, so a callback left from another one is cleared first.
  set_interpret(nullptr);
  // An array and not a pointer to a literal, because the run takes a writable buffer and may
  // change it.
  char params[] = "Vendor=xilinx|Family=4k";
  EXPECT_EQ(run(params), 0);
  EXPECT_STREQ(params, "Vendor=xilinx|Family=4k");
}

// The callback gets no context pointer, so what it saw is kept in a global.
const char* g_seen_params = nullptr;
const char* interpret(const char* params) {
  g_seen_params = params;
  // A literal stays valid after the return. It names no design, which is the case the test below
  // needs.
  return "-h";
}

TEST_F(Library, RunWithoutDesignNameEmptiesParams) {
  auto set_interpret = bind<void (*)(InterpretParametersCallback)>("qzNetsmith_SetCallback_InterpretParameters");
  auto run = bind<int32_t (*)(char*)>("qzNetsmith");
  set_interpret(interpret);
  char params[] = "Vendor=xilinx|Family=4k";
  run(params);
  // Compares addresses: the callback was given the caller's own buffer and not a copy. The text is
  // no help here, as the run has emptied it by now.
  EXPECT_EQ(g_seen_params, params);
  EXPECT_STREQ(params, "");
  // Otherwise the callback would stay registered in the loaded library for the tests that follow.
  set_interpret(nullptr);
}

}  // namespace
