#pragma once
// Truth tables as vectors of 64-bit words (bit m is the value at minterm m,
// variable i is bit i of m) and helpers that read a BDD into one.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "frame/MessageSink.h"
#include "network/bdd.h"

namespace bddkit {

struct TT {
  int n = 0;
  std::vector<uint64_t> w;

  bool operator==(const TT& o) const { return n == o.n && w == o.w; }
  bool operator!=(const TT& o) const { return !(*this == o); }
  bool bit(uint64_t m) const { return (w[m >> 6] >> (m & 63)) & 1; }
  void set(uint64_t m, bool v) {
    if (v)
      w[m >> 6] |= uint64_t(1) << (m & 63);
    else
      w[m >> 6] &= ~(uint64_t(1) << (m & 63));
  }
  uint64_t minterms() const { return uint64_t(1) << n; }
};

inline uint64_t mask(int n) { return n >= 6 ? ~uint64_t(0) : (uint64_t(1) << (1 << n)) - 1; }

inline TT tt_const(int n, bool v) {
  TT t{n, std::vector<uint64_t>(n >= 6 ? size_t(1) << (n - 6) : 1, v ? mask(n) : 0)};
  return t;
}

inline TT tt_var(int n, int i) {
  TT t = tt_const(n, false);
  for (uint64_t m = 0; m < t.minterms(); m++) t.set(m, (m >> i) & 1);
  return t;
}

inline TT tt_not(const TT& a) {
  TT r = a;
  for (auto& x : r.w) x = ~x;
  r.w[0] &= mask(a.n);
  return r;
}

inline TT tt_and(const TT& a, const TT& b) {
  TT r = a;
  for (size_t i = 0; i < r.w.size(); i++) r.w[i] &= b.w[i];
  return r;
}

inline TT tt_or(const TT& a, const TT& b) {
  TT r = a;
  for (size_t i = 0; i < r.w.size(); i++) r.w[i] |= b.w[i];
  return r;
}

inline TT tt_ite(const TT& f, const TT& g, const TT& h) { return tt_or(tt_and(f, g), tt_and(tt_not(f), h)); }

inline bool tt_is_zero(const TT& a) {
  for (auto x : a.w)
    if (x) return false;
  return true;
}

// f with variable i fixed to v (still a function of all n variables).
inline TT tt_restrict(const TT& f, int i, bool v) {
  TT r = tt_const(f.n, false);
  for (uint64_t m = 0; m < f.minterms(); m++) {
    uint64_t src = v ? (m | (uint64_t(1) << i)) : (m & ~(uint64_t(1) << i));
    r.set(m, f.bit(src));
  }
  return r;
}

// The truth table of a BDD edge, by evaluating every minterm along its path.
inline TT tt_of_edge(bdd_manager_record* m, bdd_edge e, int n) {
  TT r = tt_const(n, false);
  for (uint64_t x = 0; x < r.minterms(); x++) {
    bdd_edge cur = e;
    bool complement = false;
    while (!bdd_is_constant_edge(m, cur)) {
      if (bdd_is_complement(cur)) complement = !complement;
      bdd_node* node = bdd_regular(cur);
      cur = ((x >> node->id) & 1) ? node->then_edge : node->else_edge;
    }
    if (bdd_is_complement(cur)) complement = !complement;
    r.set(x, !complement);
  }
  return r;
}

// Variable tables, made once per variable count.
inline const std::vector<TT>& tt_vars(int n) {
  static std::unordered_map<int, std::vector<TT>> cache;
  auto& v = cache[n];
  if (v.empty())
    for (int i = 0; i < n; i++) v.push_back(tt_var(n, i));
  return v;
}

// The same through a memo over nodes, children first, with an explicit stack:
// fast for small BDDs over many variables.
inline TT tt_of(bdd_t* f, int n) {
  bdd_manager_record* m = f->manager;
  const std::vector<TT>& vars = tt_vars(n);
  std::unordered_map<bdd_node*, TT> memo;
  memo.emplace(m->terminal, tt_const(n, true));
  std::vector<bdd_node*> stack{bdd_regular(f->node)};
  while (!stack.empty()) {
    bdd_node* node = stack.back();
    if (memo.count(node)) {
      stack.pop_back();
      continue;
    }
    bdd_node* t = bdd_regular(node->then_edge);
    bdd_node* e = bdd_regular(node->else_edge);
    auto ti = memo.find(t), ei = memo.find(e);
    if (ti == memo.end() || ei == memo.end()) {
      if (ti == memo.end()) stack.push_back(t);
      if (ei == memo.end()) stack.push_back(e);
      continue;
    }
    stack.pop_back();
    const TT& x = vars.at(node->id);
    const uint64_t tc = bdd_is_complement(node->then_edge) ? ~uint64_t(0) : 0;
    const uint64_t ec = bdd_is_complement(node->else_edge) ? ~uint64_t(0) : 0;
    TT r = tt_const(n, false);
    for (size_t w = 0; w < r.w.size(); w++)
      r.w[w] = (x.w[w] & (ti->second.w[w] ^ tc)) | (~x.w[w] & (ei->second.w[w] ^ ec));
    r.w[0] &= mask(n);
    memo.emplace(node, std::move(r));
  }
  TT r = memo.at(bdd_regular(f->node));
  return bdd_is_complement(f->node) ? tt_not(r) : r;
}

// Captures what the package passes to the failure reporter.
struct SinkCapture : TMessageSink {
  std::vector<std::string> captured;
  TMessageSink* previous;
  SinkCapture() : previous(message_sink) { message_sink = this; }
  ~SinkCapture() override { message_sink = previous; }
  void AddLine(const char* text) override { captured.push_back(text); }
  const std::vector<std::string>& lines() const { return captured; }
  std::string joined() const {
    std::string s;
    for (auto& l : lines()) s += l + "|";
    return s;
  }
};

}  // namespace bddkit
