#include "Classes.h"

#include <algorithm>

namespace {
unsigned char fold(unsigned char c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; }
}  // namespace

int TStringList::CompareText(const std::string& a, const std::string& b) {
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    int d = int(fold(a[i])) - int(fold(b[i]));
    if (d) return d;
  }
  return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

void TStringList::check(int index) const {
  if (index < 0 || index >= Count())
    throw EStringListError("List index out of bounds (" + std::to_string(index) + ")");
}

void TStringList::SetSorted(bool sorted) {
  if (sorted && !sorted_)
    std::stable_sort(items_.begin(), items_.end(),
                     [](const Item& a, const Item& b) { return CompareText(a.text, b.text) < 0; });
  sorted_ = sorted;
}

const std::string& TStringList::Strings(int index) const {
  check(index);
  return items_[size_t(index)].text;
}

void* TStringList::Objects(int index) const {
  check(index);
  return items_[size_t(index)].object;
}

void TStringList::SetObject(int index, void* object) {
  check(index);
  items_[size_t(index)].object = object;
}

bool TStringList::Find(const std::string& s, int& index) const {
  auto it = std::lower_bound(items_.begin(), items_.end(), s,
                             [](const Item& a, const std::string& b) { return CompareText(a.text, b) < 0; });
  index = int(it - items_.begin());
  return it != items_.end() && CompareText(it->text, s) == 0;
}

int TStringList::IndexOf(const std::string& s) const {
  int index;
  if (sorted_) return Find(s, index) ? index : -1;
  for (int i = 0; i < Count(); ++i)
    if (CompareText(items_[size_t(i)].text, s) == 0) return i;
  return -1;
}

int TStringList::AddObject(const std::string& s, void* object) {
  if (!sorted_) {
    items_.push_back({s, object});
    return Count() - 1;
  }
  int index;
  if (Find(s, index)) {
    if (duplicates_ == dupIgnore) return index;
    if (duplicates_ == dupError) throw EStringListError("String list does not allow duplicates");
    while (index < Count() && CompareText(items_[size_t(index)].text, s) == 0) ++index;
  }
  items_.insert(items_.begin() + index, {s, object});
  return index;
}

void TStringList::Delete(int index) {
  check(index);
  items_.erase(items_.begin() + index);
}
