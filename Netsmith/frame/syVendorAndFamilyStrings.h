#pragma once
// The table of target devices behind the device queries of the library.
#include <string>

#include "Classes.h"

struct NetsmithStringList;

// A length-prefixed string: byte 0 is the length (at most 255).
using ShortString = unsigned char[256];

std::string short_to_string(const unsigned char* s);
void string_to_short(const std::string& text, unsigned char* out);

class TDevInfo {
 public:
  TDevInfo(std::string name, std::string vendor, std::string family, std::string part, std::string extension,
           std::string options, std::string note);

  void GetName(unsigned char* out) const { string_to_short(name_, out); }
  void GetVendor(unsigned char* out) const { string_to_short(vendor_, out); }
  void GetFamily(unsigned char* out) const { string_to_short(family_, out); }
  void GetExtension(unsigned char* out) const { string_to_short(extension_, out); }
  bool IOBuffersVisible() const { return options_.find('h') != std::string::npos; }

  const std::string& Name() const { return name_; }
  const std::string& Vendor() const { return vendor_; }
  const std::string& Family() const { return family_; }
  const std::string& Part() const { return part_; }
  const std::string& Extension() const { return extension_; }
  const std::string& Options() const { return options_; }
  const std::string& Note() const { return note_; }

 private:
  std::string name_, vendor_, family_, part_, extension_, options_, note_;
};

// Sorted by name without regard to case; the index of a row is its place.
class TDevList : public TStringList {
 public:
  TDevList();
  ~TDevList() override;

  void AddDevice(const std::string& name, const std::string& vendor, const std::string& family,
                 const std::string& part, const std::string& extension, const std::string& options,
                 const std::string& note);
  // Sets the caller's list sorted and adds every name in index order.
  void GetNames(const NetsmithStringList& list) const;
  // The row at index, or nil for an index without a row.
  const TDevInfo* Row(int index) const;
  // First row matching vendor and family, else the first matching vendor, else 0.
  int IndexOf(const std::string& vendor, const std::string& family) const;
};
