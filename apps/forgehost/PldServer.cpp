/*
 * Answers the IPld calls from the project's data: device lookups search the data's table after the
 * built-in virtual entry, and pin attributes are matched against configured names. Calls that get
 * past their null checks leave an event in the transcript, including the ones that fail, so a run
 * can be read back afterwards. Explanations of failures go to the diagnostics stream instead. The
 * state that changes here between calls is the queue of scripted device choices, which
 * ChooseDevice consumes from the front; Compile also changes files beside the source. Refusals
 * such as a cancelled choice or a failed compile travel in the ok output while the call still
 * returns S_OK.
 */
#include "PldServer.h"

#include <filesystem>
#include <fstream>
#include <istream>
#include <ostream>
#include <vector>

namespace forgehost {

namespace {

namespace fs = std::filesystem;

// The COM code for a bad argument; the cast makes it a negative 32-bit number, matching the signed
// return type of the methods.
constexpr std::int32_t E_INVALIDARG = std::int32_t(0x80070057u);

std::string text_of(const char* s) { return s ? s : ""; }

// Folds the letters a to z only and ignores the locale, so bytes outside ASCII must match exactly
// in same_text.
std::string upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return s;
}

bool same_text(const std::string& a, const std::string& b) { return upper(a) == upper(b); }

std::string trim(const std::string& s) {
  std::size_t b = 0, e = s.size();
  while (b < e && static_cast<unsigned char>(s[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
  return s.substr(b, e - b);
}

const char* yes_no(bool b) { return b ? "true" : "false"; }

// The compile outputs by the settings key that enables them.
struct TOutputKey {
  const char* Key;
  const char* Extension;
};
// The extensions must be spelled as in kPldOutputExtensions, because Compile compares the two with
// contains, which is exact. "rep" has no key here; Compile enables it itself.
constexpr TOutputKey kOutputKeys[] = {
    {"PldOutputOptionAscii", "hl"},       {"PldOutputOptionAbsolute", "abs"},     {"PldOutputOptionErrorList", "lst"},
    {"PldOutputOptionBerkelyPla", "pla"}, {"PldOutputOptionExpandedMacro", "mx"}, {"PldOutputOptionEdif", "edf"},
    {"PldOutputOptionHex", "hex"},        {"PldOutputOptionJedec", "jed"},        {"PldOutputOptionPalasm", "pds"},
    {"PldOutputOptionPdif", "pdf"},       {"PldOutputOptionXnf", "xnf"},
};

// A parameter string: entries joined by "|", each a name, "=" and a value.
std::vector<std::string> split_entries(const std::string& text) {
  std::vector<std::string> out;
  std::size_t at = 0;
  // The bound includes size() so that the last entry, which has no bar behind it, is still taken.
  // Empty entries are dropped: "A=1||B=2" gives "A=1" and "B=2", and at ends at 9, one past the 8
  // characters.
  while (at <= text.size()) {
    std::size_t bar = text.find('|', at);
    if (bar == std::string::npos) bar = text.size();
    if (bar > at) out.push_back(text.substr(at, bar - at));
    at = bar + 1;
  }
  return out;
}

// The first entry with the name wins and is cut at its first "=", so a value may itself contain
// "=". A missing name and an empty value both give an empty string.
std::string value_of(const std::vector<std::string>& entries, const std::string& name) {
  for (const std::string& e : entries) {
    std::size_t eq = e.find('=');
    if (eq != std::string::npos && same_text(trim(e.substr(0, eq)), name)) return trim(e.substr(eq + 1));
  }
  return std::string();
}

bool contains(const std::vector<std::string>& list, const std::string& s) {
  for (const std::string& x : list)
    if (x == s) return true;
  return false;
}

bool write_file(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  // Closing before the test makes a failed final flush count as a failure too.
  out.close();
  return bool(out);
}

}  // namespace

// Blanks around the items are dropped: " 1, 2" becomes "1,2". An empty item refuses the whole
// value, so "", "1," and "1,,2" are no lists. *list is written only on success.
bool PinNumberList(const std::string& value, std::string* list) {
  std::string out;
  std::size_t at = 0;
  for (;;) {
    std::size_t comma = value.find(',', at);
    std::string item = trim(value.substr(at, comma == std::string::npos ? std::string::npos : comma - at));
    if (item.empty()) return false;
    for (char c : item)
      if (c < '0' || c > '9') return false;
    if (!out.empty()) out += ',';
    out += item;
    if (comma == std::string::npos) break;
    at = comma + 1;
  }
  if (list) *list = out;
  return true;
}

// data is kept by reference and must outlive the server. The choices are copied into a queue
// because answering removes them, while the project data stays unchanged.
TPldServer::TPldServer(const TPldData& data, TTranscript& transcript, std::istream* promptIn, std::ostream* promptOut,
                       std::ostream& diagnostics)
    : data_(data),
      transcript_(transcript),
      prompt_in_(promptIn),
      prompt_out_(promptOut),
      diagnostics_(diagnostics),
      choices_(data.Choose.begin(), data.Choose.end()) {}

// "Virtual" matches whatever library is asked for. Otherwise an empty library on either side
// matches any, and the first fitting entry in table order wins. The pointer refers to data_ or to
// virtual_ and is not the caller's to free.
const TPldDeviceData* TPldServer::FindDevice(const std::string& name, const std::string& library) const {
  if (same_text(name, "Virtual")) return &virtual_;
  for (const TPldDeviceData& d : data_.Devices)
    if (same_text(d.Name, name) && (library.empty() || d.Library.empty() || same_text(d.Library, library))) return &d;
  return nullptr;
}

std::int32_t TPldServer::ChooseDevice(std::string* device, std::string* library, bool* ok) {
  if (!device || !library || !ok) return E_POINTER;
  // device and library carry the current choice in and the new one out, so the old values are
  // saved for the event before anything overwrites them.
  std::string before_device = *device, before_library = *library;
  *ok = false;
  if (!choices_.empty()) {
    // A scripted answer is used up even when it cancels. In that case device and library keep the
    // caller's values.
    TPldChoiceData choice = choices_.front();
    choices_.pop_front();
    if (choice.Ok) {
      // A choice without a library takes the one of the first table entry with that device name;
      // for an unknown device it stays empty.
      std::string lib = choice.Library;
      if (lib.empty())
        if (const TPldDeviceData* d = FindDevice(choice.Device, "")) lib = d->Library;
      *device = choice.Device;
      *library = lib;
      *ok = true;
    }
  } else if (prompt_in_ && prompt_out_) {
    *ok = Prompt(device, library);
  } else {
    diagnostics_ << "forgehost: the PLD device chooser has no scripted answer left; it is cancelled\n";
  }
  transcript_.Event({"PLD", "ChooseDevice", before_device, before_library, "->", yes_no(*ok), *device, *library});
  return S_OK;
}

// Lists the devices and reads a number; anything else cancels.
bool TPldServer::Prompt(std::string* device, std::string* library) {
  std::ostream& out = *prompt_out_;
  out << "Choose a PLD device (current: " << *device << ", library " << *library << "):\n";
  out << "  0  Virtual\n";
  for (std::size_t i = 0; i < data_.Devices.size(); ++i)
    out << "  " << i + 1 << "  " << data_.Devices[i].Name << " (" << data_.Devices[i].Library << ")\n";
  out << "number, or an empty line to cancel: " << std::flush;
  std::string line;
  if (!std::getline(*prompt_in_, line)) return false;
  line = trim(line);
  // Six digits at most keep std::stoul far from overflow, so with the digit check below it cannot
  // throw.
  if (line.empty() || line.size() > 6) return false;
  for (char c : line)
    if (c < '0' || c > '9') return false;
  std::size_t n = std::stoul(line);
  if (n == 0) {
    *device = "Virtual";
    *library = "Virtual";
    return true;
  }
  // The list shown starts the table at 1, so 1 is Devices[0] and the table size is the last valid
  // answer.
  if (n > data_.Devices.size()) return false;
  *device = data_.Devices[n - 1].Name;
  *library = data_.Devices[n - 1].Library;
  return true;
}

// An unknown device is a real error return here, unlike in ChooseDevice, and *family is left as it
// was. The narrowing to one byte loses nothing for table entries, as ReadPld limits the family to
// 0 to 255.
std::int32_t TPldServer::GetDeviceFamily(const char* device, const char* library, std::uint8_t* family) {
  if (!family) return E_POINTER;
  const TPldDeviceData* d = FindDevice(text_of(device), text_of(library));
  if (!d) {
    diagnostics_ << "forgehost: the PLD server has no device \"" << text_of(device) << "\" in library \""
                 << text_of(library) << "\"\n";
    transcript_.Event({"PLD", "GetDeviceFamily", text_of(device), text_of(library), "->", "error"});
    return E_INVALIDARG;
  }
  *family = std::uint8_t(d->Family);
  transcript_.Event({"PLD", "GetDeviceFamily", text_of(device), text_of(library), "->", std::to_string(d->Family)});
  return S_OK;
}

// The common body of the three pin getters; method serves only as the name in the transcript. On
// an unknown device *pins is not touched.
std::int32_t TPldServer::Pins(const char* method, EPins which, const char* device, const char* library,
                              std::string* pins) {
  if (!pins) return E_POINTER;
  const TPldDeviceData* d = FindDevice(text_of(device), text_of(library));
  if (!d) {
    diagnostics_ << "forgehost: the PLD server has no device \"" << text_of(device) << "\" in library \""
                 << text_of(library) << "\"\n";
    transcript_.Event({"PLD", method, text_of(device), text_of(library), "->", "error"});
    return E_INVALIDARG;
  }
  *pins = which == EPins::Inputs ? d->Inputs : which == EPins::Outputs ? d->Outputs : d->Io;
  transcript_.Event({"PLD", method, text_of(device), text_of(library), "->", *pins});
  return S_OK;
}

std::int32_t TPldServer::GetOutputPins(const char* device, const char* library, std::string* pins) {
  return Pins("GetOutputPins", EPins::Outputs, device, library, pins);
}

std::int32_t TPldServer::GetInputPins(const char* device, const char* library, std::string* pins) {
  return Pins("GetInputPins", EPins::Inputs, device, library, pins);
}

std::int32_t TPldServer::GetIOPins(const char* device, const char* library, std::string* pins) {
  return Pins("GetIOPins", EPins::Io, device, library, pins);
}

// Works in a fixed order: write the request, check the source, check the device, then handle the
// outputs. The first failing step ends the chain with *ok still false.
std::int32_t TPldServer::Compile(const char* parameters, bool* ok) {
  if (!ok) return E_POINTER;
  std::string text = text_of(parameters);
  *ok = false;
  std::vector<std::string> entries = split_entries(text);
  std::string source = value_of(entries, "PldFileName");
  if (source.empty()) {
    diagnostics_ << "forgehost: a compile request without PldFileName\n";
  } else {
    fs::path base(source);
    std::string request;
    // One entry per line, as split and without trimming.
    for (const std::string& e : entries) request += e + "\n";
    fs::path req = fs::path(base).replace_extension(".req");
    std::error_code ec;
    // The request is written before the source and device are checked, so it is there even for a
    // compile that those checks refuse.
    if (!write_file(req, request)) {
      diagnostics_ << "forgehost: cannot write the compile request " << req.string() << "\n";
    } else if (!fs::is_regular_file(base, ec)) {
      diagnostics_ << "forgehost: the PLD source " << source << " does not exist\n";
    } else if (!FindDevice(value_of(entries, "PldDeviceName"), value_of(entries, "PldDeviceLibrary"))) {
      diagnostics_ << "forgehost: the PLD server has no device \"" << value_of(entries, "PldDeviceName") << "\"\n";
    } else {
      std::vector<std::string> enabled{"rep"};
      for (const TOutputKey& k : kOutputKeys)
        if (same_text(value_of(entries, k.Key), "True")) enabled.push_back(k.Extension);
      bool written = true;
      for (const std::string& ext : kPldOutputExtensions) {
        fs::path out = fs::path(base).replace_extension("." + ext);
        // A listed output is written whether or not its key is enabled. With hex in Write, jed in
        // Keep and the Hex, Jedec and Ascii keys "True", hex is written, jed stays, and old hl and
        // rep files are removed; abs is not enabled and stays. symlink_status does not follow
        // links, so a symbolic link is not removed.
        if (contains(data_.Compile.Write, ext)) {
          // The write stands left of && so that it still runs after an earlier one failed; one
          // failure is enough to make the result false.
          written =
              write_file(out, "Stand-in file of the forgehost PLD server: no compiler ran, this is no " + ext +
                                  " output.\nsource: " + source + "\ndevice: " + value_of(entries, "PldDeviceName") +
                                  " " + value_of(entries, "PldDeviceLibrary") + "\n") &&
              written;
        } else if (contains(enabled, ext) && !contains(data_.Compile.Keep, ext) &&
                   fs::is_regular_file(fs::symlink_status(out, ec))) {
          // An enabled output the scenario neither writes nor keeps is gone
          // after the compile, as a stale one would be.
          fs::remove(out, ec);
        }
      }
      if (!written) diagnostics_ << "forgehost: cannot write a stand-in output beside " << source << "\n";
      *ok = data_.Compile.Ok && written;
    }
  }
  transcript_.Event({"PLD", "Compile", text, "->", yes_no(*ok)});
  return S_OK;
}

// *found needs both a configured attribute name, compared without case, and a value that is a pin
// number list. Otherwise *pins is empty, since it is cleared first and PinNumberList leaves it
// alone on failure.
std::int32_t TPldServer::LookupPinAttribute(const char* name, const char* value, std::string* pins, bool* found) {
  if (!pins || !found) return E_POINTER;
  pins->clear();
  *found = false;
  bool attribute = false;
  for (const std::string& a : data_.PinAttributes) attribute = attribute || same_text(a, text_of(name));
  if (attribute) *found = PinNumberList(text_of(value), pins);
  transcript_.Event({"PLD", "LookupPinAttribute", text_of(name), text_of(value), "->", yes_no(*found), *pins});
  return S_OK;
}

}  // namespace forgehost
