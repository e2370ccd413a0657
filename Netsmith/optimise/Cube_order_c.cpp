/*
 * Compares cubes and sorts, cleans, merges and expands families of them. The relations handle the
 * binary variables a word at a time and the others one by one, with masks from the shared
 * cube_layout. Family functions usually build a list of pointers into the family's storage, sort
 * and thin it, copy the survivors to a new family and release the input, in that order because the
 * list owns no sets. The size comparators read a count cached in each set, which must be filled in
 * before sorting.
 */
#include "optimise/Cube_order_c.h"
#include "optimise/cover_internal.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

#include "frame/MemManage.h"
#include "frame/qsort_c.h"

namespace {

const cube_layout_record& L() { return cube_layout; }

// Bits (low bit of each pair) of the binary variables disjoint in a and b,
// for data word w; w must not be past the tail word.
inline unsigned binary_disjoint_word(const unsigned* a, const unsigned* b, int w) {
  // A pair of the intersection is empty when both its bits are 0. For a = 01 and b = 10 the pair
  // is 00, so the inverted low bit is 1. The tail mask removes bits that belong to no binary
  // variable.
  unsigned x = a[w] & b[w];
  unsigned mask = w == L().binary_tail_word ? L().binary_tail_mask : 0x55555555u;
  return ~(x | (x >> 1)) & mask;
}

// Low bits of the binary variables not full in a, for data word w.
inline unsigned binary_not_full_word(const unsigned* a, int w) {
  // Only the pair 11 keeps its low bit after the shift and the and, so the inversion marks the
  // pairs 00, 01 and 10.
  unsigned mask = w == L().binary_tail_word ? L().binary_tail_mask : 0x55555555u;
  return ~(a[w] & (a[w] >> 1)) & mask;
}

inline int tail_word() { return L().binary_tail_word; }

// The extra slot is for the closing null, and also gives an empty family a valid list.
word_set* new_list(int n) { return static_cast<word_set*>(mem_alloc_array(std::size_t(n) + 1, sizeof(word_set))); }

// Sets the cached count of every listed set to its bit count.
void put_bit_counts(word_set* list, int n) {
  for (int i = 0; i < n; i++) set_put_cached_count(list[i], unsigned(set_bit_count(list[i])));
}

}  // namespace

// ---- relations ----

bool cube_full_with(const unsigned* p, const unsigned* cof) {
  // Compares the union of p and cof with the full cube word by word and stops at the first gap.
  const unsigned* full = L().fullset;
  for (int i = set_word_count(full); i > 0; i--)
    if ((p[i] | cof[i]) != full[i]) return false;
  return true;
}

// Data begins at word 1, since word 0 is the set's header. The tail word may also hold parts of
// other variables; its mask leaves those to the second loop.
bool cubes_intersect(const unsigned* a, const unsigned* b) {
  for (int w = 1; w <= tail_word(); w++)
    if (binary_disjoint_word(a, b, w)) return false;
  for (int v = L().num_binary_vars; v < L().num_vars; v++)
    if (!var_meets(a, b, v)) return false;
  return true;
}

// The result is 0, 1 or 2, where 2 means two or more, so the scan can stop at the second conflict.
int cube_distance_capped(const unsigned* a, const unsigned* b) {
  int d = 0;
  for (int w = 1; w <= tail_word(); w++) {
    unsigned x = binary_disjoint_word(a, b, w);
    if (!x) continue;
    d += word_bit_count(x);
    if (d > 1) return 2;
  }
  for (int v = L().num_binary_vars; v < L().num_vars; v++)
    if (!var_meets(a, b, v) && ++d > 1) return 2;
  return d;
}

int cube_distance(const unsigned* a, const unsigned* b) {
  int d = 0;
  for (int w = 1; w <= tail_word(); w++) d += word_bit_count(binary_disjoint_word(a, b, w));
  for (int v = L().num_binary_vars; v < L().num_vars; v++) d += !var_meets(a, b, v);
  return d;
}

// Adds to xl the parts of a in each variable where a and b are disjoint. Bits already in xl stay,
// so calls against several cubes accumulate.
word_set cube_force_lower(word_set xl, const unsigned* a, const unsigned* b) {
  for (int w = 1; w <= tail_word(); w++) {
    unsigned x = binary_disjoint_word(a, b, w);
    // The mark is on the low bit of a pair, and x << 1 widens it to both. With a = 01 and b = 10
    // the pair mask is 11 and xl gains 01.
    if (x) xl[w] |= a[w] & (x | (x << 1));
  }
  for (int v = L().num_binary_vars; v < L().num_vars; v++) {
    if (var_meets(a, b, v)) continue;
    const unsigned* m = L().var_mask[v];
    for (int w = L().first_word[v]; w <= L().last_word[v]; w++) xl[w] |= a[w] & m[w];
  }
  return xl;
}

// Starts from the intersection and puts the union in every disjoint variable, without checking how
// many there are. For a = 01 and b = 10 the pair goes from 00 to 11. r must not be a or b, because
// both are read again after r has been overwritten.
word_set cube_consensus(word_set r, const unsigned* a, const unsigned* b) {
  int n = set_word_count(L().fullset);
  set_put_word_count(r, n);
  for (int w = n; w > 0; w--) r[w] = a[w] & b[w];
  for (int w = 1; w <= tail_word(); w++) {
    unsigned x = binary_disjoint_word(a, b, w);
    if (x) r[w] |= (a[w] | b[w]) & (x | (x << 1));
  }
  for (int v = L().num_binary_vars; v < L().num_vars; v++) {
    if (var_meets(a, b, v)) continue;
    const unsigned* m = L().var_mask[v];
    for (int w = L().first_word[v]; w <= L().last_word[v]; w++) r[w] |= (a[w] | b[w]) & m[w];
  }
  return r;
}

// Gives -1 both when no variable is active and when more than one is, so a caller cannot tell
// these cases apart.
int cube_single_active_var(const unsigned* a) {
  int found = -1, count = 0;
  for (int w = 1; w <= tail_word(); w++) {
    unsigned x = binary_not_full_word(a, w);
    if (!x) continue;
    count += word_bit_count(x);
    if (count > 1) return -1;
    // A word holds 16 binary variables. In word 2, bit 6 stands for variable 16 + 3 = 19.
    found = (w - 1) * 16 + bit_lowest_index(x) / 2;
  }
  for (int v = L().num_binary_vars; v < L().num_vars; v++) {
    if (var_full(a, v)) continue;
    if (++count > 1) return -1;
    found = v;
  }
  return count == 1 ? found : -1;
}

// Looks for a variable that stays short of full in both cubes after each is joined with cof. A
// variable completed by cof does not count as active.
bool cubes_share_active_var(const unsigned* a, const unsigned* b, const unsigned* cof) {
  for (int w = 1; w <= tail_word(); w++) {
    unsigned x = a[w] | cof[w], y = b[w] | cof[w];
    unsigned mask = w == tail_word() ? L().binary_tail_mask : 0x55555555u;
    if (~(x & (x >> 1)) & ~(y & (y >> 1)) & mask) return true;
  }
  for (int v = L().num_binary_vars; v < L().num_vars; v++) {
    const unsigned* m = L().var_mask[v];
    // The missing parts of a and b may lie in different words of the variable, so the two flags
    // are collected over its whole range before they are combined.
    bool missing_a = false, missing_b = false;
    for (int w = L().first_word[v]; w <= L().last_word[v]; w++) {
      if (m[w] & ~(a[w] | cof[w])) missing_a = true;
      if (m[w] & ~(b[w] | cof[w])) missing_b = true;
    }
    if (missing_a && missing_b) return true;
  }
  return false;
}

// The result is 0 when the cubes are disjoint in v. v must be a binary variable, as the value is
// read as a pair of bits.
int cube_var_common(const unsigned* a, const unsigned* b, int v) { return cube_input_value(a, v) & cube_input_value(b, v); }

// ---- comparators ----

namespace {
// The sort passes addresses of list slots, so one more step leads to the set.
inline const unsigned* entry(const void* p) { return *static_cast<const word_set*>(p); }

// Decides by the highest differing word, as an unsigned number. Both sets must have the word count
// of a.
inline int words_desc(const unsigned* a, const unsigned* b) {
  for (int i = set_word_count(a); i > 0; i--)
    if (a[i] != b[i]) return a[i] > b[i] ? -1 : 1;
  return 0;
}
}  // namespace

// Ties in size are broken by content, so 0 means equal sets and duplicates end up next to each
// other, as drop_equal_neighbours needs.
int cmp_size_desc(const void* pa, const void* pb) {
  const unsigned *a = entry(pa), *b = entry(pb);
  unsigned ka = set_cached_count(a), kb = set_cached_count(b);
  if (ka != kb) return ka > kb ? -1 : 1;
  return words_desc(a, b);
}

// The exact reverse of cmp_size_desc, including the order among sets of equal size.
int cmp_size_asc(const void* pa, const void* pb) {
  const unsigned *a = entry(pa), *b = entry(pb);
  unsigned ka = set_cached_count(a), kb = set_cached_count(b);
  if (ka != kb) return ka < kb ? -1 : 1;
  return -words_desc(a, b);
}

int cmp_lex_desc(const void* pa, const void* pb) { return words_desc(entry(pa), entry(pb)); }

// A comparator gets no extra argument, so the mask is taken from the shared scratch set temp[0],
// which must be filled before the sort. Bits in the mask are set on both sides and so never
// decide.
int cmp_outside_mask(const void* pa, const void* pb) {
  const unsigned *a = entry(pa), *b = entry(pb), *m = L().temp[0];
  for (int i = set_word_count(a); i > 0; i--) {
    unsigned x = a[i] | m[i], y = b[i] | m[i];
    if (x != y) return x > y ? -1 : 1;
  }
  return 0;
}

// Null counts as smaller than any set, which lets sf_union_minimal read past the last set of a
// list. Two nulls are equal.
int cmp_size_desc_nil_last(const void* pa, const void* pb) {
  const unsigned *a = entry(pa), *b = entry(pb);
  if (!a) return b ? 1 : 0;
  if (!b) return -1;
  return cmp_size_desc(pa, pb);
}

// Reverses each byte through a table built on the first call and swaps the byte order, so bit 0
// moves to bit 31: 0x00000001 becomes 0x80000000.
unsigned word_bit_reverse(unsigned w) {
  static unsigned char table[256];
  static bool ready = false;
  if (!ready) {
    for (int i = 0; i < 256; i++) {
      unsigned r = 0;
      for (int b = 0; b < 8; b++)
        if (i & (1 << b)) r |= 1u << (7 - b);
      table[i] = (unsigned char)r;
    }
    ready = true;
  }
  return (unsigned(table[w & 0xff]) << 24) | (unsigned(table[(w >> 8) & 0xff]) << 16) |
         (unsigned(table[(w >> 16) & 0xff]) << 8) | table[w >> 24];
}

// Starting at bit 0, the first bit in which the sets differ decides, and the set without that bit
// comes first. The reversal turns the lowest bit into the most significant one for the comparison.
int cmp_reversed_complement(const void* pa, const void* pb) {
  const unsigned *a = entry(pa), *b = entry(pb);
  int n = set_word_count(a);
  for (int i = 1; i <= n; i++) {
    unsigned x = word_bit_reverse(~a[i]), y = word_bit_reverse(~b[i]);
    if (x != y) return x > y ? -1 : 1;
  }
  return 0;
}

void set_list_sort(word_set* list, int n, set_compare compare) { sort_records(list, n, int(sizeof(word_set)), compare); }

// ---- family cleaning ----

word_set* sf_to_list(const sf_family* f) {
  // The entries point into f, so the list is valid only while f is, and a write through it changes
  // f.
  word_set* list = new_list(f->count);
  for (int i = 0; i < f->count; i++) list[i] = sf_set_at(f, i);
  list[f->count] = nullptr;
  return list;
}

// Overwrites the cached counts in the sets of f itself, but leaves the sets in their places; only
// the list is sorted. The caller frees the list.
word_set* sf_sort(const sf_family* f, set_compare compare) {
  word_set* list = sf_to_list(f);
  put_bit_counts(list, f->count);
  set_list_sort(list, f->count, compare);
  return list;
}

// Takes over the list but not the sets it points to. These are copied with their header, so the
// family that holds them may be released only afterwards.
sf_family* sf_from_list(word_set* list, int n, int bits) {
  sf_family* r = sf_alloc(n, bits);
  for (int i = 0; i < n; i++) std::memcpy(sf_set_at(r, i), list[i], sizeof(unsigned) * r->words_per_set);
  r->count = n;
  mem_release(list);
  return r;
}

namespace {

// Keeps the last of every run of equal neighbours; returns the new length.
int drop_equal_neighbours(word_set* list, int n) {
  // Only neighbours are compared, so the list must be sorted with equal sets side by side: A, A, B
  // becomes A, B.
  int kept = 0;
  for (int i = 0; i < n; i++) {
    if (i + 1 < n && set_equal(list[i], list[i + 1])) continue;
    list[kept++] = list[i];
  }
  return kept;
}

// The kept keys of a containment pass as a trie: each key is a path of its
// bits, rarest bit first, so a subset search only walks the paths made of
// the query's own bits, and skips a subtree whose keys all hold a bit the
// query lacks. No kept key holds another, so keys end in leaves.
class key_trie {
 public:
  // Node 0 is the root. It has no bit, and its row of zeros keeps the rows of common_ in step with
  // the node numbers.
  key_trie(int words, std::vector<int> rank) : words_(words), rank_(std::move(rank)) { add_node(-1, -1, nullptr); }

  // True when some stored key is a subset of q.
  bool holds_subset_of(const unsigned* q) {
    // An empty key is a subset of every query but has no path in the trie, so a flag stands for
    // it.
    if (empty_key_) return true;
    stack_.assign(1, 0);
    while (!stack_.empty()) {
      int at = stack_.back();
      stack_.pop_back();
      for (int c = nodes_[std::size_t(at)].child; c >= 0; c = nodes_[std::size_t(c)].sibling) {
        int b = nodes_[std::size_t(c)].bit;
        // The bit test alone would be correct; the second test prunes a branch early when all its
        // keys share a bit that q lacks.
        if (!((q[b >> 5] >> (b & 31)) & 1u) || !inside(common(c), q)) continue;
        // A node without children ends a key, and every bit on its path has been found in q.
        if (nodes_[std::size_t(c)].child < 0) return true;
        stack_.push_back(c);
      }
    }
    return false;
  }

  // The key must neither contain nor be contained in a stored one, otherwise it would end at an
  // inner node or extend a leaf. The caller ensures this by its sort order and by asking
  // holds_subset_of first.
  void insert(const unsigned* q) {
    path_.clear();
    for (int w = 0; w < words_; w++)
      for (unsigned x = q[w]; x; x &= x - 1) path_.push_back(w * 32 + std::countr_zero(x));
    if (path_.empty()) {
      empty_key_ = true;
      return;
    }
    // All keys use the same rank order, so keys with the same rarest bits share the start of their
    // paths.
    std::sort(path_.begin(), path_.end(), [&](int a, int b) { return rank_[std::size_t(a)] < rank_[std::size_t(b)]; });
    int at = 0;
    for (int b : path_) {
      int c = nodes_[std::size_t(at)].child;
      while (c >= 0 && nodes_[std::size_t(c)].bit != b) c = nodes_[std::size_t(c)].sibling;
      if (c < 0) {
        // A new node has one key below it, so that whole key is its common part. It becomes the
        // first child, ahead of its siblings.
        c = add_node(b, nodes_[std::size_t(at)].child, q);
        nodes_[std::size_t(at)].child = c;
      } else {
        // Another key now passes through this node, so only the bits it also holds remain common.
        unsigned* m = common(c);
        for (int w = 0; w < words_; w++) m[w] &= q[w];
      }
      at = c;
    }
  }

 private:
  struct node {
    int bit, child, sibling;
  };

  // Both vectors can move when they grow, so nodes are kept as numbers, and a pointer from
  // common() must not be held across this call.
  int add_node(int bit, int sibling, const unsigned* key) {
    nodes_.push_back({bit, -1, sibling});
    if (key) common_.insert(common_.end(), key, key + words_);
    else common_.resize(common_.size() + std::size_t(words_), 0);
    return int(nodes_.size()) - 1;
  }
  // the bits every key below node c holds
  unsigned* common(int c) { return &common_[std::size_t(c) * std::size_t(words_)]; }
  bool inside(const unsigned* a, const unsigned* q) const {
    unsigned outside = 0;
    for (int w = 0; w < words_; w++) outside |= a[w] & ~q[w];
    return !outside;
  }

  int words_;
  std::vector<int> rank_;
  std::vector<node> nodes_;
  std::vector<unsigned> common_;
  std::vector<int> stack_, path_;
  bool empty_key_ = false;
};

// Drops every listed set that another one contains (forward) or that
// contains another one (reverse), in a list sorted so that the possible
// containers come first; returns the new length. s lies inside k exactly
// when k's key is a subset of s's key, the key being the complement
// (forward) or the set itself (reverse).
int drop_contained_sorted(word_set* list, int n, bool reverse) {
  // Nothing can be contained in a list this short, and an empty one has no first set to take the
  // word count from.
  if (n < 2) return n;
  const int words = set_word_count(list[0]);
  const int bits = words * 32;
  std::vector<unsigned> keys(std::size_t(n) * std::size_t(words));
  std::vector<int> frequency(std::size_t(bits), 0);
  for (int i = 0; i < n; i++)
    for (int w = 0; w < words; w++) {
      // Word 0 is the header, so data word w of the key comes from word w + 1 of the set.
      unsigned x = reverse ? list[i][w + 1] : ~list[i][w + 1];
      keys[std::size_t(i) * std::size_t(words) + std::size_t(w)] = x;
      for (; x; x &= x - 1) frequency[std::size_t(w * 32 + std::countr_zero(x))]++;
    }
  // a bit every key holds decides nothing (the padding of complements)
  std::vector<unsigned> shared(std::size_t(words), 0);
  for (int b = 0; b < bits; b++)
    if (frequency[std::size_t(b)] == n) shared[std::size_t(b >> 5)] |= 1u << (b & 31);
  // With 32 bits per set, {0,1,2} and {0,1} have the complements 3..31 and 2..31. Without the
  // shared bits 3..31 the keys are {} and {2}, so the first is kept as the empty key and the
  // second is dropped.
  for (std::size_t k = 0; k < keys.size(); k++) keys[k] &= ~shared[k % std::size_t(words)];
  std::vector<int> order(static_cast<std::size_t>(bits)), rank(static_cast<std::size_t>(bits));
  for (int b = 0; b < bits; b++) order[std::size_t(b)] = b;
  // Rare bits near the root keep the searches narrow. The stable sort leaves equally frequent bits
  // in numerical order.
  std::stable_sort(order.begin(), order.end(),
                   [&](int a, int b) { return frequency[std::size_t(a)] < frequency[std::size_t(b)]; });
  for (int r = 0; r < bits; r++) rank[std::size_t(order[std::size_t(r)])] = r;
  key_trie kept_keys(words, std::move(rank));
  int kept = 0;
  for (int i = 0; i < n; i++) {
    const unsigned* q = &keys[std::size_t(i) * std::size_t(words)];
    // Keys arrive in order of growing size and duplicates are gone, so a later key can hold an
    // earlier one but never the reverse. One pass is therefore enough, and a kept set never has to
    // be taken back.
    if (kept_keys.holds_subset_of(q)) continue;
    kept_keys.insert(q);
    list[kept++] = list[i];
  }
  return kept;
}

// compare must put equal sets side by side and suit the direction: largest first for forward,
// smallest first for reverse. f is released last because the list points into it until
// sf_from_list has copied the sets.
sf_family* contain_with(sf_family* f, set_compare compare, bool reverse, bool drop_contained) {
  word_set* list = sf_sort(f, compare);
  int n = drop_equal_neighbours(list, f->count);
  if (drop_contained) n = drop_contained_sorted(list, n, reverse);
  sf_family* r = sf_from_list(list, n, f->bits_per_set);
  sf_release(f);
  return r;
}

}  // namespace

sf_family* sf_contain(sf_family* f) { return contain_with(f, cmp_size_desc, false, true); }
sf_family* sf_contain_reverse(sf_family* f) { return contain_with(f, cmp_size_asc, true, true); }
sf_family* sf_drop_duplicates(sf_family* f) { return contain_with(f, cmp_size_desc, false, false); }

// Consumes both families. Each must already be in cmp_size_desc order and free of duplicates and
// containment, since the merge steps rely on it and only sets from different families are tested
// against each other.
sf_family* sf_union_minimal(sf_family* a, sf_family* b) {
  word_set* la = sf_to_list(a);
  word_set* lb = sf_to_list(b);
  put_bit_counts(la, a->count);
  put_bit_counts(lb, b->count);
  int na = a->count, nb = b->count;
  // The shared sets number at most the smaller count, so the larger one is enough room.
  word_set* lc = new_list(std::max(na, nb));
  int nc = 0;
  // Sets in both lists go to the third list.
  for (int i = 0, j = 0; i < na && j < nb;) {
    int c = cmp_size_desc(&la[i], &lb[j]);
    if (c == 0) {
      // A shared set is kept once, through the pointer into a, and its slots are nulled for
      // compact to close.
      lc[nc++] = la[i];
      la[i++] = nullptr;
      lb[j++] = nullptr;
    } else if (c < 0) {
      i++;
    } else {
      j++;
    }
  }
  auto compact = [](word_set* list, int n) {
    int k = 0;
    for (int i = 0; i < n; i++)
      if (list[i]) list[k++] = list[i];
    list[k] = nullptr;
    return k;
  };
  na = compact(la, na);
  nb = compact(lb, nb);
  auto drop_contained = [](word_set* x, int nx, word_set* y, int ny) {
    int k = 0;
    for (int i = 0; i < nx; i++) {
      unsigned cs = set_cached_count(x[i]);
      bool drop = false;
      // y runs from large to small, so the search can stop at the size of x[i]: a different set of
      // equal or smaller size cannot contain it.
      for (int j = 0; j < ny && set_cached_count(y[j]) > cs; j++)
        if (set_is_subset(x[i], y[j])) {
          drop = true;
          break;
        }
      if (!drop) x[k++] = x[i];
    }
    x[k] = nullptr;
    return k;
  };
  na = drop_contained(la, na, lb, nb);
  // Testing against the shortened la loses nothing. A set dropped from la lies in a set of lb, and
  // whatever it contained would lie in that set too, which lb does not allow.
  nb = drop_contained(lb, nb, la, na);
  sf_family* r = sf_alloc(na + nb + nc, a->bits_per_set);
  int i = 0, j = 0, k = 0;
  lc[nc] = nullptr;
  // Three-way merge in cmp_size_desc order. The null at the end of each list sorts last, so a list
  // that has run out is not picked while another still has sets.
  while (i < na || j < nb || k < nc) {
    word_set* pick = &la[i];
    if (cmp_size_desc_nil_last(&lb[j], pick) < 0) pick = &lb[j];
    if (cmp_size_desc_nil_last(&lc[k], pick) < 0) pick = &lc[k];
    std::memcpy(sf_set_at(r, r->count++), *pick, sizeof(unsigned) * r->words_per_set);
    // The slot address, not the content, tells which list the set came from.
    if (pick == &la[i]) i++;
    else if (pick == &lb[j]) j++;
    else k++;
  }
  mem_release(la);
  mem_release(lb);
  mem_release(lc);
  sf_release(a);
  sf_release(b);
  return r;
}

sf_family* sf_merge_outside_mask(sf_family* f, const unsigned* mask) {
  // Must come before the sort, because cmp_outside_mask reads temp[0]. The previous content of
  // that scratch set is lost.
  set_assign_inline(L().temp[0], mask);
  word_set* list = sf_to_list(f);
  int n = f->count;
  set_list_sort(list, n, cmp_outside_mask);
  int kept = 0;
  for (int i = 0; i < n;) {
    word_set head = list[i];
    int j = i + 1;
    // The union is written into the first set of the run. Only bits inside the mask can be added,
    // so the comparison with list[i] stays valid. With pairs 01 and 10 under the mask and equal
    // bits elsewhere, one set with the pair 11 remains.
    for (; j < n && cmp_outside_mask(&list[i], &list[j]) == 0; j++) set_union_inline(head, head, list[j]);
    list[kept++] = head;
    i = j;
  }
  sf_family* r = sf_from_list(list, kept, f->bits_per_set);
  sf_release(f);
  return r;
}

sf_family* sf_merge_on_var(sf_family* f, int v) { return sf_merge_outside_mask(f, L().var_mask[v]); }

namespace {
// Takes over both f and the list. Any cached count that compare reads must be in place before the
// call.
sf_family* sort_to_family(sf_family* f, word_set* list, set_compare compare) {
  set_list_sort(list, f->count, compare);
  sf_family* r = sf_from_list(list, f->count, f->bits_per_set);
  sf_release(f);
  return r;
}
}  // namespace

// The counts are not filled in here because cmp_lex_desc looks only at the data words.
sf_family* sf_sort_lex(sf_family* f) { return sort_to_family(f, sf_to_list(f), cmp_lex_desc); }

// Weighs each set by the sum of the column counts over its bits: with column counts 3, 1 and 2,
// the set {0,2} weighs 5. The weight replaces the cached size, so it affects the order only if
// compare reads that count.
sf_family* sf_sort_by_column_weight(sf_family* f, set_compare compare) {
  int* counts = sf_column_counts(f);
  word_set* list = sf_to_list(f);
  for (int i = 0; i < f->count; i++) {
    word_set s = list[i];
    unsigned sum = 0;
    for (int w = set_word_count(s); w > 0; w--) {
      unsigned x = s[w];
      while (x) {
        sum += unsigned(counts[(w - 1) * 32 + bit_lowest_index(x)]);
        x &= x - 1;
      }
    }
    // The low 16 bits of the sum are kept as the sort key.
    set_put_cached_count(s, sum & 0xffffu);
  }
  mem_release(counts);
  return sort_to_family(f, list, compare);
}

// Orders the cubes by their closeness to the largest one, the first of these if several tie. An
// empty family has no such cube and is returned as it is.
sf_family* sf_sort_for_reduce(sf_family* f) {
  if (f->count == 0) return f;
  word_set ref = nullptr;
  int best = -1;
  for (int i = 0; i < f->count; i++) {
    int c = set_bit_count(sf_set_at(f, i));
    if (c > best) {
      best = c;
      ref = sf_set_at(f, i);
    }
  }
  word_set reference = set_alloc_copy(ref);
  word_set* list = sf_to_list(f);
  for (int i = 0; i < f->count; i++) {
    int c = set_bit_count(list[i]);
    // Closeness outranks size, because the size part stays below 128. With 10 variables, distance
    // 2 and 20 bits the key is 8 * 128 + 20 = 1044, ahead of any cube at distance 3.
    unsigned key = unsigned((L().num_vars - cube_distance(reference, list[i])) * 128 + std::min(c, 127));
    set_put_cached_count(list[i], key);
  }
  set_release(reference);
  return sort_to_family(f, list, cmp_size_desc);
}

// Works in place and returns f itself; families with fewer than two sets are left unchanged.
sf_family* sf_shuffle(sf_family* f) {
  std::vector<unsigned> tmp(f->words_per_set);
  for (int n = f->count - 1; n >= 1; n--) {
    // The index runs from 0 to n - 1, so set n always changes places with an earlier one. Ending
    // the loop at n = 1 keeps the divisor above zero.
    int a = int(cover_random() % unsigned(n));
    word_set x = sf_set_at(f, a), y = sf_set_at(f, n);
    std::memcpy(tmp.data(), x, sizeof(unsigned) * f->words_per_set);
    std::memcpy(x, y, sizeof(unsigned) * f->words_per_set);
    std::memcpy(y, tmp.data(), sizeof(unsigned) * f->words_per_set);
  }
  return f;
}

// Replaces each cube by one cube for every choice of a single part in each variable from first on;
// earlier variables keep their parts. A cube with 2 and 3 parts in two such variables becomes 6
// cubes. The first pass counts the results so that the new family is allocated once, the second
// fills it.
sf_family* sf_unravel(sf_family* f, int first) {
  const cube_layout_record& lay = L();
  word_set mask = set_alloc_empty(lay.size);
  for (int v = 0; v < lay.num_vars; v++)
    if (v < first) set_union_inline(mask, mask, lay.var_mask[v]);
  word_set common = set_alloc_empty(lay.size);
  std::vector<long> expansion(f->count);
  long total = 0;
  bool warned = false;
  for (int i = 0; i < f->count; i++) {
    word_set s = sf_set_at(f, i);
    long product = 1;
    for (int v = first; v < lay.num_vars; v++) {
      int k = set_common_count(s, lay.var_mask[v]);
      if (k > 1) product *= k;
      // The message is given once per call and does not stop the expansion.
      if (product > 1000000 && !warned) {
        cover_report("unreasonable expansion in unravel");
        warned = true;
      }
    }
    expansion[i] = product;
    total += product;
  }
  sf_family* r = sf_alloc(int(total), f->bits_per_set);
  for (int i = 0; i < f->count; i++) {
    word_set s = sf_set_at(f, i);
    long n = expansion[i];
    // Collects what all copies of the cube share: the variables before first and those with at
    // most one part, cut down to the bits of s.
    set_assign_inline(common, mask);
    for (int v = first; v < lay.num_vars; v++)
      if (set_common_count(s, lay.var_mask[v]) <= 1) set_union_inline(common, common, lay.var_mask[v]);
    set_intersection_inline(common, common, s);
    int base = r->count;
    for (long j = 0; j < n; j++) set_assign_inline(sf_set_at(r, base + int(j)), common);
    // Each split variable divides the current block among its parts. With 2 and 3 parts, n is 6:
    // the first variable puts its parts in copies 0-2 and 3-5, then the second cycles through its
    // three parts within each block of 3, so every combination occurs once.
    long divisor = n;
    for (int v = first; v < lay.num_vars; v++) {
      int k = set_common_count(s, lay.var_mask[v]);
      if (k <= 1) continue;
      long group = divisor / k;
      int p = 0;
      for (int bit = lay.first_part[v]; bit <= lay.last_part[v]; bit++) {
        if (!set_has_bit(s, bit)) continue;
        for (long start = long(p) * group; start < n; start += divisor)
          for (long j = 0; j < group; j++) set_bit_on(sf_set_at(r, base + int(start + j)), bit);
        p++;
      }
      divisor = group;
    }
    // Raised only after the copies are filled, so base stays the start of this cube's block
    // throughout.
    r->count += int(n);
  }
  set_release(common);
  set_release(mask);
  sf_release(f);
  return r;
}
