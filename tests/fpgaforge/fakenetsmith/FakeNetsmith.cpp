// A stand-in for the Netsmith library in generation tests: three devices,
// and a run scripted by entries of the parameter string it receives
// ("FakeResult=0|1", "FakeDesign=<name>", "FakeDiag=<kind>;<text>;<line>;<file>"
// with several joined by ";;"). A run records the command line it was given
// in <OutputDirectory>/fake-netsmith.cmd, writes the log at -g and a small
// EDIF text at -o, posts the diagnostics and returns the scripted result.
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "Netsmith/frame/netsmith_api.h"

namespace {

// One row of the device table. The lookups by vendor and family compare exactly, and the row
// number is the device index passed through the API.
struct Device {
  const char* Name;
  const char* Vendor;
  const char* Family;
  const char* Extension;
  bool Buffers;
};
constexpr Device kDevices[] = {
    {"Xilinx 4000", "xilinx", "4k", "EDN", true},
    {"Xilinx 9500", "xilinx", "9k", "EDN", true},
    {"Altera", "altera", "", "EDF", false},
};
constexpr int kCount = int(sizeof kDevices / sizeof kDevices[0]);

// Both callbacks stay null until the host sets them. A run without the interpreter returns 0 at
// once; one without the reporter just drops its diagnostics.
InterpretParametersCallback g_interpret = nullptr;
ErrorMessageCallback g_report = nullptr;

// The strings are length-prefixed: the first byte holds the count and the characters follow, so
// the bytes 2, '4', 'k' read as "4k". Null reads as empty.
std::string Text(const unsigned char* s) { return s ? std::string(reinterpret_cast<const char*>(s + 1), s[0]) : ""; }

// Writes the same form without a terminator. The buffer needs one byte more than the text, and the
// length must fit in one byte.
void Put(unsigned char* out, const std::string& text) {
  if (!out) return;
  out[0] = static_cast<unsigned char>(text.size());
  std::memcpy(out + 1, text.data(), text.size());
}

const Device* At(int32_t index) { return index >= 0 && index < kCount ? &kDevices[index] : nullptr; }

// The value of the first "Name=" entry of a "|"-separated string.
std::string Entry(const std::string& params, const std::string& name) {
  std::size_t start = 0;
  while (start <= params.size()) {
    std::size_t end = params.find('|', start);
    if (end == std::string::npos) end = params.size();
    std::string item = params.substr(start, end - start);
    // The comparison includes the "=", so an entry whose name merely begins with the wanted one
    // does not match.
    if (item.compare(0, name.size() + 1, name + "=") == 0) return item.substr(name.size() + 1);
    start = end + 1;
  }
  return "";
}

// The result has at least one part, an empty one for empty text. The separator must not be empty,
// or the search would never advance.
std::vector<std::string> Split(const std::string& text, const std::string& by) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (std::size_t at; (at = text.find(by, start)) != std::string::npos; start = at + by.size())
    parts.push_back(text.substr(start, at - start));
  parts.push_back(text.substr(start));
  return parts;
}

// The words of a command line; double quotes group blanks.
std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> words;
  std::string word;
  // any records that a word has begun even if it has no characters yet, so a pair of quotes with
  // nothing between them still yields an empty word.
  bool quoted = false, any = false;
  for (char c : line) {
    if (c == '"') {
      quoted = !quoted;
      any = true;
    } else if (c == ' ' && !quoted) {
      if (any) words.push_back(word);
      word.clear();
      any = false;
    } else {
      word += c;
      any = true;
    }
  }
  if (any) words.push_back(word);
  return words;
}

std::string Option(const std::vector<std::string>& words, const std::string& option) {
  // The loop stops one word short of the end, so an option in last place has no value and gives an
  // empty string.
  for (std::size_t i = 0; i + 1 < words.size(); ++i)
    if (words[i] == option) return words[i + 1];
  return "";
}

}  // namespace

extern "C" {

void qzNetsmith_SetCallback_ErrorMesssage(ErrorMessageCallback callback) { g_report = callback; }
void qzNetsmith_SetCallback_InterpretParameters(InterpretParametersCallback callback) { g_interpret = callback; }

unsigned char qzNetsmithIsIOBuffersVisible(int32_t index) {
  const Device* d = At(index);
  return d && d->Buffers ? 1 : 0;
}

void qzNetsmithGetOutputFileNameDefaultExtension(const unsigned char* vendor, const unsigned char* family,
                                                 unsigned char* ext) {
  // Emptied first, so an unknown pair leaves a valid empty string.
  Put(ext, "");
  for (const Device& d : kDevices)
    if (Text(vendor) == d.Vendor && Text(family) == d.Family) Put(ext, d.Extension);
}

// An exact pair wins, then the first row of the vendor, then row 0: "xilinx" with "9k" gives 1,
// "altera" with an unlisted family gives 2.
int32_t qzNetsmithGetDevlistIndex(const unsigned char* vendor, const unsigned char* family) {
  for (int i = 0; i < kCount; ++i)
    if (Text(vendor) == kDevices[i].Vendor && Text(family) == kDevices[i].Family) return i;
  for (int i = 0; i < kCount; ++i)
    if (Text(vendor) == kDevices[i].Vendor) return i;
  return 0;
}

void qzNetsmithGetFamilyFromIndex(int32_t index, unsigned char* family) {
  const Device* d = At(index);
  Put(family, d ? d->Family : "");
}

void qzNetsmithGetVendorFromIndex(int32_t index, unsigned char* vendor) {
  const Device* d = At(index);
  Put(vendor, d ? d->Vendor : "");
}

void qzVHDLGetVendorAndFamilyStrings(NetsmithStringList* list) {
  if (!list) return;
  for (const Device& d : kDevices) list->add(list->self, d.Name);
}

int32_t qzNetsmith(char* params) {
  if (!g_interpret || !params) return 0;
  // Copied before the callback runs, because params is also the output buffer; the entries and the
  // length limit below are read from this copy.
  std::string text = params;
  const char* line = g_interpret(params);
  std::string command = line ? line : "";
  std::string folder = Entry(text, "OutputDirectory");
  // The folder is joined as it stands, so its value must end with a separator.
  std::ofstream(folder + "fake-netsmith.cmd", std::ios::binary) << command;
  std::vector<std::string> words = Words(command);
  std::string log = Option(words, "-g"), target = Option(words, "-o");
  if (!log.empty()) std::ofstream(log, std::ios::binary) << "fake synthesis of " << (words.empty() ? "" : words.back()) << "\n";
  std::string diags = Entry(text, "FakeDiag");
  if (!diags.empty() && g_report)
    for (const std::string& d : Split(diags, ";;")) {
      std::vector<std::string> f = Split(d, ";");
      // Fields left out become empty, and an empty line number is reported as -1.
      f.resize(4);
      g_report(f[0].c_str(), f[1].c_str(), f[2].empty() ? -1 : std::stoi(f[2]), f[3].c_str());
    }
  // Only "0" scripts a failure; a missing entry means success. A failed run still leaves its log
  // and command record but writes no design.
  bool ok = Entry(text, "FakeResult") != "0";
  if (ok && !target.empty())
    std::ofstream(target, std::ios::binary) << "(edif fake (edifVersion 2 0 0) (edifLevel 0))\n";
  std::string design = Entry(text, "FakeDesign");
  std::string result = design.empty() ? "" : "DesignName=" + design;
  // The text's length is the only known size of the caller's buffer. "DesignName=top" has 14
  // characters, so it needs a text of at least 15; otherwise an empty string goes back.
  if (result.size() < text.size())
    std::strcpy(params, result.c_str());
  else
    params[0] = '\0';
  return ok ? 1 : 0;
}

int32_t WinMain(const char*) { return 0; }
}
