#pragma once
// String list of the class library: optionally sorted, compared without
// regard to case, with an object per entry.
#include <stdexcept>
#include <string>
#include <vector>

#include "PlatformApi.h"

class PLATFORM_API EStringListError : public std::out_of_range {
 public:
  using std::out_of_range::out_of_range;
};

enum TDuplicates { dupIgnore, dupAccept, dupError };

class PLATFORM_API TStringList {
 public:
  TStringList() = default;
  virtual ~TStringList() = default;
  TStringList(const TStringList&) = delete;
  TStringList& operator=(const TStringList&) = delete;

  int Count() const { return int(items_.size()); }
  bool Sorted() const { return sorted_; }
  void SetSorted(bool sorted);
  TDuplicates Duplicates() const { return duplicates_; }
  void SetDuplicates(TDuplicates d) { duplicates_ = d; }

  // Index-checked: an index outside 0..Count-1 raises EStringListError.
  const std::string& Strings(int index) const;
  void* Objects(int index) const;
  void SetObject(int index, void* object);

  // In a sorted list the entry goes to its place; a duplicate is ignored
  // (returning the existing index) or raises, as Duplicates says.
  int Add(const std::string& s) { return AddObject(s, nullptr); }
  int AddObject(const std::string& s, void* object);
  int IndexOf(const std::string& s) const;
  // Binary search of a sorted list: true and the index of the match, or
  // false and the index where it would go.
  bool Find(const std::string& s, int& index) const;
  void Delete(int index);
  void Clear() { items_.clear(); }

  // Ordinal comparison after ASCII lower-casing.
  static int CompareText(const std::string& a, const std::string& b);

 private:
  struct Item {
    std::string text;
    void* object;
  };
  void check(int index) const;
  std::vector<Item> items_;
  bool sorted_ = false;
  TDuplicates duplicates_ = dupIgnore;
};
