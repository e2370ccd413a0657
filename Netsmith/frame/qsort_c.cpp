#include "frame/qsort_c.h"

#include <algorithm>
#include <cstring>

namespace {

class RecordSorter {
 public:
  RecordSorter(std::size_t size, record_compare_fn compare) : size_(size), compare_(compare) {}

  // Quicksort of n records from base; the smaller side of each partition is
  // sorted first, the larger one by the next round of the loop.
  void sort(char* base, int n) {
    for (;;) {
      if (n < 2) return;
      if (n < 4) {
        insertion_sort(base, n);
        return;
      }
      char* mid = at(base, n / 2);
      char* last = at(base, n - 1);
      if (n > 5) {
        char* pivot = median_of_three(base, mid, last);
        if (pivot != mid) exchange(pivot, mid);
      }
      char* pivot = mid;
      if (!partition(base, last, pivot)) {
        insertion_sort(base, n);
        return;
      }
      int left = static_cast<int>(static_cast<std::size_t>(pivot - base) / size_);
      int right = n - left - 1;
      char* right_base = pivot + size_;
      if (left <= right) {
        sort_side(base, left);
        base = right_base;
        n = right;
      } else {
        sort_side(right_base, right);
        n = left;
      }
    }
  }

 private:
  char* at(char* base, int index) const { return base + static_cast<std::size_t>(index) * size_; }
  int cmp(const char* a, const char* b) const { return compare_(a, b); }

  template <std::size_t N>
  static void exchange_fixed(char* a, char* b) {
    char buffer[N];
    std::memcpy(buffer, a, N);
    std::memcpy(a, b, N);
    std::memcpy(b, buffer, N);
  }

  void exchange(char* a, char* b) const {
    switch (size_) {  // the usual record sizes get fixed-size copies
      case 4:
        return exchange_fixed<4>(a, b);
      case 8:
        return exchange_fixed<8>(a, b);
      case 16:
        return exchange_fixed<16>(a, b);
      case 24:
        return exchange_fixed<24>(a, b);
      case 32:
        return exchange_fixed<32>(a, b);
    }
    char buffer[64];
    for (std::size_t left = size_; left;) {
      std::size_t k = std::min(left, sizeof buffer);
      std::memcpy(buffer, a, k);
      std::memcpy(a, b, k);
      std::memcpy(b, buffer, k);
      a += k;
      b += k;
      left -= k;
    }
  }

  char* median_of_three(char* first, char* mid, char* last) const {
    int first_mid = cmp(first, mid);
    int mid_last = cmp(mid, last);
    if (first_mid < 0 && mid_last > 0) return cmp(first, last) < 0 ? last : first;
    if (first_mid > 0 && mid_last < 0) return cmp(first, last) <= 0 ? first : last;
    return mid;
  }

  // Partitions [base, last] around the record at pivot, which moves along as
  // records are exchanged through its position. True when anything moved.
  bool partition(char* base, char* last, char*& pivot) const {
    char* i = base;
    char* j = last;
    bool exchanged = false;
    for (;;) {
      while (i < pivot && cmp(i, pivot) <= 0) i += size_;
      while (j > pivot && cmp(pivot, j) <= 0) j -= size_;
      if (i == pivot && j == pivot) return exchanged;
      exchanged = true;
      if (i < pivot && j > pivot) {
        exchange(i, j);
        i += size_;
        j -= size_;
      } else if (i == pivot) {
        // j's record belongs left: it takes the pivot's place, the pivot goes to j
        exchange(pivot, j);
        pivot = j;
        i += size_;
      } else {
        // i's record belongs right: the pivot comes down to i
        exchange(i, pivot);
        pivot = i;
        j -= size_;
      }
    }
  }

  void sort_side(char* base, int n) {
    if (n == 2) {
      if (cmp(base, base + size_) > 0) exchange(base, base + size_);
    } else if (n == 3) {
      insertion_sort(base, n);
    } else if (n > 3) {
      sort(base, n);
    }
  }

  // Each record goes after the last record before it that is not greater, so
  // equal records keep their order.
  void insertion_sort(char* base, int n) const {
    for (int k = 1; k < n; ++k)
      for (char* r = at(base, k); r > base && cmp(r - size_, r) > 0; r -= size_) exchange(r - size_, r);
  }

  std::size_t size_;
  record_compare_fn compare_;
};

}  // namespace

void sort_records(void* base, int count, int record_size, record_compare_fn compare) {
  if (count < 2 || record_size <= 0) return;
  RecordSorter(static_cast<std::size_t>(record_size), compare).sort(static_cast<char*>(base), count);
}
