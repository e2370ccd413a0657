/*
 * Holds the table of target devices and answers look-ups in it. The TDevList constructor fills a
 * sorted string list with one TDevInfo per device name; callers then walk the names, take a row by
 * index, or find an index from vendor and family. Because the list is sorted, an index is a place
 * in name order and not in the order of the AddDevice calls. The Get methods of a row hand out
 * text as length-prefixed strings made by string_to_short.
 */
#include "frame/syVendorAndFamilyStrings.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "frame/netsmith_api.h"

namespace {

const char* const N1 =
    "The target FPGA place-and-route software is Designer Series 3.1 or later. Note: for best results when "
    "macrocells are inferred (see Vennick.log), run ACTGEN and ACTMAP with the automatically-generated .GEN "
    "control file.";
const char* const N2 =
    "The target FPGA place-and-route software is Designer98 or later. Note: for best results when macrocells are "
    "inferred (see Vennick.log), run ACTGEN and ACTMAP with the automatically-generated .GEN control file.";
const char* const N3 =
    "The target FPGA place-and-route software is MaxPlusII 9.4 or later. Note: specify MaxPlus library mapping "
    "option \"Synopsys\" or \"FPGA Compiler\" for EDIF import.";
const char* const N4 = "The target FPGA place-and-route software is ispDesignEXPERT 8.0 or later.";
const char* const N5 = "The target FPGA place-and-route software is ORCA Foundry 9.2 or later.";
const char* const N6 = "The target FPGA place-and-route software is Quicktools SPDE v7.0 or later.";
const char* const N7 = "The target FPGA place-and-route software is DesignDirect v1.0 or later.";
const char* const N8 = "The target FPGA place-and-route software is Alliance 2.1I_sp4,1.5 or later.";
const char* const N9 = "The target FPGA place-and-route software is XPLA Professional 3.2 or later.";
const char* const N10 = "The target Fitter Software is the Atmel ATF15XX fitters.";

bool equal_no_case(const std::string& a, const std::string& b) { return TStringList::CompareText(a, b) == 0; }

}  // namespace

std::string short_to_string(const unsigned char* s) {
  if (!s) return {};
  // Byte 0 gives the length and the text starts at byte 1 with no NUL needed, so a text holding
  // NUL bytes comes through whole.
  return std::string(reinterpret_cast<const char*>(s + 1), s[0]);
}

void string_to_short(const std::string& text, unsigned char* out) {
  if (!out) return;
  // The length has to fit in one byte: a text of 300 characters is cut to 255 and out[0] is 255.
  // The buffer must have room for the length byte plus the text, 256 bytes in the longest case.
  size_t n = std::min<size_t>(text.size(), 255);
  out[0] = static_cast<unsigned char>(n);
  std::memcpy(out + 1, text.data(), n);
}

TDevInfo::TDevInfo(std::string name, std::string vendor, std::string family, std::string part,
                   std::string extension, std::string options, std::string note)
    : name_(std::move(name)),
      vendor_(std::move(vendor)),
      family_(std::move(family)),
      part_(std::move(part)),
      extension_(std::move(extension)),
      options_(std::move(options)),
      note_(std::move(note)) {}

TDevList::TDevList() {
  // Both settings must be made before the first row, because a TStringList looks for duplicates
  // only while it is sorted.
  SetSorted(true);
  SetDuplicates(dupIgnore);
  // The trailing blanks are part of the name: they count when names are compared and reach the
  // caller through GetNames.
  AddDevice("Actel, 40MX Series (Designer98)    ", "actel98", "act40", "none", "EDN", "mhg", N2);
  AddDevice("Actel, 42MX Series (Designer98)    ", "actel98", "act42", "none", "EDN", "mhg", N2);
  AddDevice("Actel, 54SX Series (Designer98)    ", "actel98", "act54", "none", "EDN", "mhg", N2);
  AddDevice("Actel, ACT-1 Series (Designer 3.1)", "actel", "act1", "none", "EDN", "mhg", N1);
  AddDevice("Actel, ACT-1 Series (Designer98)  ", "actel98", "act1", "none", "EDN", "mhg", N2);
  AddDevice("Actel, ACT-2 Series (Designer 3.1)", "actel", "act2", "none", "EDN", "mhg", N1);
  AddDevice("Actel, ACT-2 Series (Designer98)   ", "actel98", "act2", "none", "EDN", "mhg", N2);
  AddDevice("Actel, ACT-3 Series (Designer 3.1) ", "actel", "act3", "none", "EDN", "mhg", N1);
  AddDevice("Actel, ACT-3 Series (Designer98)   ", "actel98", "act3", "none", "EDN", "mhg", N2);
  AddDevice("Actel, ACT-32 Series (Designer 3.1)", "actel", "act32", "none", "EDN", "mhg", N1);
  AddDevice("Actel, ACT-32 Series (Designer98)  ", "actel98", "act32", "none", "EDN", "mhg", N2);
  AddDevice("Altera, all devices                ", "altera", "", "none", "EDF", "m", N3);
  AddDevice("Atmel PLD devices       ", "atmelpld", "", "none", "EDF", "", N10);
  AddDevice("Lattice, PLSI devices              ", "lattice", "", "none   ", "EDN", "m", N4);
  AddDevice("Lucent, ORCA devices               ", "lucent", "", "orca", "EDN", "h", N5);
  AddDevice("Quicklogic, pASIC devices          ", "quicklogic", "", "none", "EDI", "g", N6);
  AddDevice("Vantis, CPLD devices               ", "vantis", "cpld", "none", "EDN", "hu", N7);
  AddDevice("Xilinx 3000 Series                 ", "xilinx", "3k", "xc3k", "EDN", "dmhuxg", N8);
  AddDevice("Xilinx 4000 Series                 ", "xilinx", "4k", "xc4k", "EDN", "dmhuxg", N8);
  AddDevice("Xilinx 4000e Series                ", "xilinx", "4ke", "xc4k", "EDN", "dmhuxg", N8);
  AddDevice("Xilinx 4000ex Series               ", "xilinx", "4kex", "xc4k", "EDN", "dmhuxg", N8);
  AddDevice("Xilinx 4000l Series                ", "xilinx", "4kl", "xc4k", "EDN", "dmhuxg", N8);
  // Three rows carry vendor xilinx and family 4kex. IndexOf gives the first of them in name order,
  // the 4000ex row; the 4000xl and 4000xla rows are reached by their index alone.
  AddDevice("Xilinx 4000xl Series               ", "xilinx", "4kex", "xc4k", "EDN", "dmhuxg", N8);
  AddDevice("Xilinx 4000xla Series              ", "xilinx", "4kex", "xc4k", "EDN", "dmhuxg", N8);
  AddDevice("Xilinx 4000xv Series               ", "xilinx", "4kxv", "xc4k", "EDN", "dmhuxg", N8);
  AddDevice("Xilinx 5000 Series                 ", "xilinx", "5k", "xc5k", "EDN", "dmhuxg", N8);
  AddDevice("Xilinx 7000 Series                 ", "xilinx", "7k", "none", "EDN", "dhuxg", N8);
  AddDevice("Xilinx 9500 Series                 ", "xilinx", "9k", "none", "EDN", "dhuxg", N8);
  AddDevice("Xilinx 9500XL Series               ", "xilinx", "9kxl", "none", "EDN", "dhuxg", N8);
  AddDevice("Xilinx 9500XV Series               ", "xilinx", "9kxv", "none", "EDN", "dhuxg", N8);
  AddDevice("Xilinx Coolrunner II Series        ", "xilinx", "coolrunner2", "none", "EDN", "dhuxg", N8);
  // Listed under a Xilinx name but with vendor philips, so a search for vendor xilinx does not
  // reach this row.
  AddDevice("Xilinx Coolrunner Series           ", "philips", "", "none", "EDN", "dmhuxg", N9);
  AddDevice("Xilinx Coolrunner XPLA3   ", "xilinx", "coolrunnerXPLA3", "none", "EDN", "dhuxg", N8);
  AddDevice("Xilinx Spartan 2 Series            ", "xilinx", "spartan2", "none", "EDN", "dmhuxg", N8);
  AddDevice("Xilinx Spartan 2E Series           ", "xilinx", "spartan2e", "none", "EDN", "dmhuxg", N8);
  AddDevice("Xilinx Spartan Series              ", "xilinx", "spartan", "none", "EDN", "dmhuxg", N8);
  AddDevice("Xilinx Spartan XL Series           ", "xilinx", "spartanxl", "none", "EDN", "dmhuxg", N8);
  AddDevice("Xilinx Virtex E Series             ", "xilinx", "virtexe", "none", "EDN", "dmhuxg", N8);
  AddDevice("Xilinx Virtex II Pro Series        ", "xilinx", "virtex2p", "none", "EDN", "dmhuxg", N8);
  AddDevice("Xilinx Virtex II Series            ", "xilinx", "virtex2", "none", "EDN", "dmhuxg", N8);
  AddDevice("Xilinx Virtex Series               ", "xilinx", "virtex", "none", "EDN", "dmhuxg", N8);
}

TDevList::~TDevList() {
  // The string list does not own its objects, so the rows are deleted here, while the base class
  // still holds them.
  for (int i = 0; i < Count(); ++i) delete static_cast<TDevInfo*>(Objects(i));
}

void TDevList::AddDevice(const std::string& name, const std::string& vendor, const std::string& family,
                         const std::string& part, const std::string& extension, const std::string& options,
                         const std::string& note) {
  // The unique_ptr owns the row until the list has taken it, so a throw from AddObject does not
  // leak it.
  auto info = std::make_unique<TDevInfo>(name, vendor, family, part, extension, options, note);
  int before = Count();
  AddObject(name, info.get());
  if (Count() > before) info.release();  // a duplicate name is ignored and its row dropped
}

void TDevList::GetNames(const NetsmithStringList& list) const {
  // Both callbacks are optional: a list without set_sorted is filled as it is, and one without add
  // receives no names. The self pointer goes back to the caller unread.
  if (list.set_sorted) list.set_sorted(list.self, 1);
  if (!list.add) return;
  for (int i = 0; i < Count(); ++i) list.add(list.self, Strings(i).c_str());
}

const TDevInfo* TDevList::Row(int index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return static_cast<const TDevInfo*>(Objects(index));
}

int TDevList::IndexOf(const std::string& vendor, const std::string& family) const {
  // Two passes, so that an exact match late in the list wins over a vendor match early in it. Take
  // vendor altera with family max7000: no row has both, as the Altera row's family is empty, so
  // the second pass returns that row.
  for (int i = 0; i < Count(); ++i)
    if (const TDevInfo* row = Row(i); row && equal_no_case(row->Vendor(), vendor) && equal_no_case(row->Family(), family))
      return i;
  for (int i = 0; i < Count(); ++i)
    if (const TDevInfo* row = Row(i); row && equal_no_case(row->Vendor(), vendor)) return i;
  // An unknown vendor gives 0, which is also the index of a real first row, so the result alone
  // does not show whether anything matched.
  return 0;
}
