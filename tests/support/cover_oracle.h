#pragma once
// Logic oracles for cover tests, written from first principles and
// independent of the cover code: truth tables from the raw cube bits,
// brute-force primes and minimum covers of small functions, seeded random
// covers, and a SAT miter run by the cadical solver.
//
// Bit conventions read here: binary input v owns cube bits 2v (complemented
// literal) and 2v+1 (positive literal); output j of a multi-output cover is
// bit 2n+j; bit b lives in word b/32 + 1, bit b%32 (word 0 is the header).
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "frame/MemManage.h"
#include "optimise/Cube_set_c.h"

extern char** environ;

namespace oracle {

// ---------------------------------------------------------------- raw bits
inline bool raw_bit(const unsigned* cube, int b) { return (cube[b / 32 + 1] >> (b % 32)) & 1u; }
inline void raw_set(unsigned* cube, int b) { cube[b / 32 + 1] |= 1u << (b % 32); }

// A cube as text: one character per input ('0', '1', '-', '~' for void),
// then, for multi-output layouts, a blank and one '0'/'1' per output.
inline std::string cube_text(const unsigned* c, int n, int outputs = 0) {
  std::string s;
  for (int v = 0; v < n; v++) {
    int val = raw_bit(c, 2 * v) | (raw_bit(c, 2 * v + 1) << 1);
    s += "~01-"[val];
  }
  if (outputs) {
    s += ' ';
    for (int j = 0; j < outputs; j++) s += raw_bit(c, 2 * n + j) ? '1' : '0';
  }
  return s;
}

inline std::string cover_text(const sf_family* f, int n, int outputs = 0) {
  std::string s;
  for (int i = 0; i < f->count; i++) s += cube_text(sf_set_at(f, i), n, outputs) + "\n";
  return s;
}

// -------------------------------------------------------------- layouts
// A layout of n binary inputs and one output part of `outputs` bits.
inline void layout_multi_output(int n, int outputs) {
  cube_size_release();
  cube_layout.num_vars = n + 1;
  cube_layout.num_binary_vars = n;
  cube_layout.part_size = static_cast<int*>(mem_alloc_array(std::size_t(n) + 1, sizeof(int)));
  cube_layout.part_size[n] = outputs;
  cube_layout_setup();
}

// A cover of the current layout from cube texts (see cube_text).
inline sf_family* cover_of(const std::vector<std::string>& cubes) {
  sf_family* f = sf_alloc(int(cubes.size()), cube_layout.size);
  for (const std::string& text : cubes) {
    word_set c = sf_set_at(f, f->count++);
    c[0] = unsigned(set_words_for(cube_layout.size));
    int v = 0;
    std::size_t k = 0;
    for (; k < text.size() && text[k] != ' '; k++, v++) {
      char ch = text[k];
      if (ch == '0' || ch == '-') raw_set(c, 2 * v);
      if (ch == '1' || ch == '-') raw_set(c, 2 * v + 1);
    }
    int first_out = 2 * v;
    for (int j = 0; ++k < text.size(); j++)
      if (text[k] == '1') raw_set(c, first_out + j);
  }
  return f;
}

// --------------------------------------------------------- truth tables
// Truth table of one output: bit m of word m/64 is the value on minterm m
// (input v = bit v of m).
struct TruthTable {
  int n = 0;
  std::vector<uint64_t> w;
  explicit TruthTable(int inputs = 0) : n(inputs), w(inputs >= 6 ? (std::size_t(1) << (inputs - 6)) : 1, 0) {}
  bool get(uint64_t m) const { return (w[m >> 6] >> (m & 63)) & 1u; }
  void set(uint64_t m) { w[m >> 6] |= uint64_t(1) << (m & 63); }
  uint64_t minterms() const { return uint64_t(1) << n; }
  uint64_t mask_last() const { return n >= 6 ? ~uint64_t(0) : ((uint64_t(1) << (uint64_t(1) << n)) - 1); }
  TruthTable& operator|=(const TruthTable& o) {
    for (std::size_t i = 0; i < w.size(); i++) w[i] |= o.w[i];
    return *this;
  }
  bool operator==(const TruthTable& o) const {
    for (std::size_t i = 0; i < w.size(); i++)
      if ((w[i] ^ o.w[i]) & (i + 1 == w.size() ? mask_last() : ~uint64_t(0))) return false;
    return true;
  }
  // this is a subset of o
  bool within(const TruthTable& o) const {
    for (std::size_t i = 0; i < w.size(); i++)
      if (w[i] & ~o.w[i] & (i + 1 == w.size() ? mask_last() : ~uint64_t(0))) return false;
    return true;
  }
  bool disjoint(const TruthTable& o) const {
    for (std::size_t i = 0; i < w.size(); i++)
      if (w[i] & o.w[i] & (i + 1 == w.size() ? mask_last() : ~uint64_t(0))) return false;
    return true;
  }
  bool all() const {
    for (uint64_t m = 0; m < minterms(); m++)
      if (!get(m)) return false;
    return true;
  }
  uint64_t ones() const {
    uint64_t c = 0;
    for (uint64_t m = 0; m < minterms(); m++) c += get(m);
    return c;
  }
};

// Minterms of one cube, for one output (output < 0: ignore output parts).
inline void add_cube(TruthTable& t, const unsigned* c, int output = -1) {
  int n = t.n;
  if (output >= 0 && !raw_bit(c, 2 * n + output)) return;
  for (int v = 0; v < n; v++)
    if (!raw_bit(c, 2 * v) && !raw_bit(c, 2 * v + 1)) return;
  // Enumerate the cube's minterms: free inputs vary, fixed ones are set.
  uint64_t fixed = 0, free_mask = 0;
  for (int v = 0; v < n; v++) {
    bool b0 = raw_bit(c, 2 * v), b1 = raw_bit(c, 2 * v + 1);
    if (b0 && b1) free_mask |= uint64_t(1) << v;
    else if (b1) fixed |= uint64_t(1) << v;
  }
  uint64_t sub = 0;
  do {
    t.set(fixed | sub);
    sub = (sub - free_mask) & free_mask;
  } while (sub);
}

inline TruthTable truth_table(const sf_family* f, int n, int output = -1) {
  TruthTable t(n);
  for (int i = 0; i < f->count; i++) add_cube(t, sf_set_at(f, i), output);
  return t;
}

inline TruthTable table_not(const TruthTable& a) {
  TruthTable r(a.n);
  for (std::size_t i = 0; i < a.w.size(); i++) r.w[i] = ~a.w[i] & (i + 1 == a.w.size() ? a.mask_last() : ~uint64_t(0));
  return r;
}

// True when the cube's minterms (for the output) lie inside t.
inline bool cube_inside(const unsigned* c, const TruthTable& t, int output = -1) {
  TruthTable one(t.n);
  add_cube(one, c, output);
  return one.within(t);
}

// ------------------------------------------------ minimality properties
// Every cube of f (single output, n inputs) is prime in [on, on+dc]: raising
// any literal leaves the upper bound.
inline bool all_prime(const sf_family* f, int n, const TruthTable& upper) {
  std::vector<unsigned> c(std::size_t(f->words_per_set));
  for (int i = 0; i < f->count; i++) {
    const unsigned* p = sf_set_at(f, i);
    for (int v = 0; v < n; v++) {
      bool b0 = raw_bit(p, 2 * v), b1 = raw_bit(p, 2 * v + 1);
      if (b0 && b1) continue;
      std::copy(p, p + f->words_per_set, c.begin());
      raw_set(c.data(), 2 * v);
      raw_set(c.data(), 2 * v + 1);
      if (cube_inside(c.data(), upper)) return false;
    }
  }
  return true;
}

// Multi-output primality: no input literal can be raised and (unless
// inputs_only, as after the sparse step that lowers output parts) no output
// added while every output of the cube stays inside its upper bound.
inline bool all_prime_multi(const sf_family* f, int n, int outputs, const std::vector<TruthTable>& upper,
                            bool inputs_only = false) {
  std::vector<unsigned> c(std::size_t(f->words_per_set));
  auto fits = [&](const unsigned* q) {
    for (int j = 0; j < outputs; j++)
      if (raw_bit(q, 2 * n + j) && !cube_inside(q, upper[j], j)) return false;
    return true;
  };
  for (int i = 0; i < f->count; i++) {
    const unsigned* p = sf_set_at(f, i);
    for (int b = 0; b < 2 * n + (inputs_only ? 0 : outputs); b++) {
      if (raw_bit(p, b)) continue;
      std::copy(p, p + f->words_per_set, c.begin());
      raw_set(c.data(), b);
      if (b < 2 * n && !raw_bit(c.data(), b ^ 1)) continue;  // still a literal: not a raise
      if (fits(c.data())) return false;
    }
  }
  return true;
}

// No cube of f can be dropped: each one covers some on-set minterm (of some
// output) that the other cubes and dc do not.
inline bool irredundant_cover(const sf_family* f, int n, const std::vector<TruthTable>& on,
                              const std::vector<TruthTable>& dc, int outputs = 0) {
  int outs = outputs ? outputs : 1;
  for (int i = 0; i < f->count; i++) {
    bool needed = false;
    for (int j = 0; j < outs && !needed; j++) {
      TruthTable rest = dc[j];
      for (int k = 0; k < f->count; k++)
        if (k != i) add_cube(rest, sf_set_at(f, k), outputs ? j : -1);
      TruthTable mine(n);
      add_cube(mine, sf_set_at(f, i), outputs ? j : -1);
      for (uint64_t m = 0; m < mine.minterms() && !needed; m++)
        needed = mine.get(m) && on[j].get(m) && !rest.get(m);
    }
    if (!needed) return false;
  }
  return true;
}

// ------------------------------------------------ bounds of a result
// The tables a minimiser's result is checked against, per output (one entry
// for a layout of binary inputs only, outs 0): on, dc, lower = on - dc and
// upper = on + dc.
struct Bounds {
  int n = 0, outs = 0;
  std::vector<TruthTable> lower, upper, on, dc;
};

inline Bounds bounds_of(const sf_family* f, const sf_family* d, int n, int outs) {
  Bounds b;
  b.n = n;
  b.outs = outs;
  for (int j = 0; j < std::max(outs, 1); j++) {
    int o = outs ? j : -1;
    TruthTable on = truth_table(f, n, o), dc = truth_table(d, n, o), lower = on, upper = on;
    upper |= dc;
    for (std::size_t w = 0; w < lower.w.size(); w++) lower.w[w] &= ~dc.w[w];
    b.lower.push_back(lower);
    b.upper.push_back(upper);
    b.on.push_back(on);
    b.dc.push_back(dc);
  }
  return b;
}

// g covers F - D and lies within F + D.
inline ::testing::AssertionResult within_bounds(const sf_family* g, const Bounds& b) {
  for (int j = 0; j < std::max(b.outs, 1); j++) {
    TruthTable tg = truth_table(g, b.n, b.outs ? j : -1);
    if (!b.lower[std::size_t(j)].within(tg))
      return ::testing::AssertionFailure() << "misses part of F - D, output " << j << "\n" << cover_text(g, b.n, b.outs);
    if (!tg.within(b.upper[std::size_t(j)]))
      return ::testing::AssertionFailure() << "leaves F + D, output " << j << "\n" << cover_text(g, b.n, b.outs);
  }
  return ::testing::AssertionSuccess();
}

// Every cube of g is prime (inputs_only: in its input literals, as after the
// sparse step that lowers output parts) and no cube can go.
inline ::testing::AssertionResult prime_and_irredundant(const sf_family* g, const Bounds& b, bool inputs_only = false) {
  bool prime = b.outs ? all_prime_multi(g, b.n, b.outs, b.upper, inputs_only) : all_prime(g, b.n, b.upper[0]);
  if (!prime) return ::testing::AssertionFailure() << "a cube is not prime\n" << cover_text(g, b.n, b.outs);
  if (!irredundant_cover(g, b.n, b.on, b.dc, b.outs))
    return ::testing::AssertionFailure() << "a cube can go\n" << cover_text(g, b.n, b.outs);
  return ::testing::AssertionSuccess();
}

// ------------------------------------------------ brute-force minimisation
// A cube over n <= 6 inputs as (care mask, value): literal v present when
// bit v of care is set, positive when bit v of value is set.
struct SmallCube {
  unsigned care, value;
};

inline uint64_t small_cube_minterms(SmallCube c, int n) {
  uint64_t r = 0;
  for (unsigned m = 0; m < (1u << n); m++)
    if ((m & c.care) == c.value) r |= uint64_t(1) << m;
  return r;
}

inline int popcount(uint64_t x) { return __builtin_popcountll(x); }

// All prime implicants of [on, on|dc] (n <= 6, tables as 64-bit words).
inline std::vector<SmallCube> brute_primes(uint64_t on, uint64_t dc, int n) {
  uint64_t upper = on | dc;
  std::vector<SmallCube> implicants;
  for (unsigned care = 0; care < (1u << n); care++)
    for (unsigned value = care;; value = (value - 1) & care) {
      uint64_t m = small_cube_minterms({care, value}, n);
      if ((m & ~upper) == 0) implicants.push_back({care, value});
      if (value == 0) break;
    }
  std::vector<SmallCube> primes;
  for (SmallCube c : implicants) {
    bool prime = true;
    for (int v = 0; v < n && prime; v++)
      if (c.care & (1u << v)) {
        SmallCube r{c.care & ~(1u << v), c.value & ~(1u << v)};
        if ((small_cube_minterms(r, n) & ~upper) == 0) prime = false;
      }
    if (prime) primes.push_back(c);
  }
  return primes;
}

// Minimum number of cubes (and, with by_literals, the minimum literal count
// among covers of primes) covering on within on|dc. Exhaustive over subsets
// of primes by increasing size; fine for the small functions of the tests.
struct MinimumCover {
  int cubes;
  int literals;  // minimum literal count over all prime covers
};

inline MinimumCover brute_minimum(uint64_t on, uint64_t dc, int n) {
  std::vector<SmallCube> primes = brute_primes(on, dc, n);
  // Only primes that cover some on-set minterm matter.
  std::vector<uint64_t> ms;
  std::vector<int> lits;
  for (SmallCube p : primes) {
    uint64_t m = small_cube_minterms(p, n) & on;
    if (m) {
      ms.push_back(m);
      lits.push_back(popcount(p.care));
    }
  }
  MinimumCover best{on ? 1 << 30 : 0, on ? 1 << 30 : 0};
  if (!on) return best;
  // Depth-first branch on the lowest uncovered minterm.
  std::vector<int> chosen;
  auto rec = [&](auto&& self, uint64_t left, int cubes, int literals) -> void {
    if (!left) {
      if (cubes < best.cubes) best.cubes = cubes;
      if (literals < best.literals) best.literals = literals;
      return;
    }
    if (cubes >= best.cubes + 64) return;
    if (literals >= best.literals && cubes >= best.cubes) return;
    uint64_t low = left & (~left + 1);
    for (std::size_t i = 0; i < ms.size(); i++)
      if (ms[i] & low) self(self, left & ~ms[i], cubes + 1, literals + lits[i]);
  };
  rec(rec, on, 0, 0);
  return best;
}

// Table of a single-output cover over n <= 6 inputs as one 64-bit word.
inline uint64_t small_table(const sf_family* f, int n) { return truth_table(f, n).w[0] & truth_table(f, n).mask_last(); }

// A cover (current layout, n binary inputs) holding one cube per minterm.
inline sf_family* minterm_cover(uint64_t table, int n) {
  sf_family* f = sf_alloc(64, cube_layout.size);
  std::vector<unsigned> c(std::size_t(f->words_per_set), 0);
  for (unsigned m = 0; m < (1u << n); m++) {
    if (!((table >> m) & 1u)) continue;
    std::fill(c.begin(), c.end(), 0u);
    c[0] = unsigned(set_words_for(cube_layout.size));
    for (int v = 0; v < n; v++) raw_set(c.data(), 2 * v + ((m >> v) & 1u));
    for (int b = 2 * n; b < cube_layout.size; b++) raw_set(c.data(), b);  // outputs, if any
    sf_push_set(f, c.data());
  }
  return f;
}

// ------------------------------------------------------ random covers
// Random cover of `cubes` cubes over n inputs: each input is a literal with
// probability `literal_p`; outputs (if any) each present with p = 1/2 (at
// least one).
inline sf_family* random_cover(std::mt19937& rng, int n, int cubes, double literal_p, int outputs = 0) {
  std::uniform_real_distribution<double> u(0, 1);
  sf_family* f = sf_alloc(cubes, cube_layout.size);
  std::vector<unsigned> c(std::size_t(f->words_per_set));
  for (int i = 0; i < cubes; i++) {
    std::fill(c.begin(), c.end(), 0u);
    c[0] = unsigned(set_words_for(cube_layout.size));
    for (int v = 0; v < n; v++) {
      if (u(rng) < literal_p) raw_set(c.data(), 2 * v + (rng() & 1u));
      else {
        raw_set(c.data(), 2 * v);
        raw_set(c.data(), 2 * v + 1);
      }
    }
    if (outputs) {
      bool any = false;
      for (int j = 0; j < outputs; j++)
        if (rng() & 1u) {
          raw_set(c.data(), 2 * n + j);
          any = true;
        }
      if (!any) raw_set(c.data(), 2 * n + int(rng() % unsigned(outputs)));
    }
    sf_push_set(f, c.data());
  }
  return f;
}

// ------------------------------------------------------------ SAT miter
// CNF in DIMACS form with Tseitin gates.
class Cnf {
 public:
  int new_var() { return ++vars_; }
  void clause(std::vector<int> lits) { clauses_.push_back(std::move(lits)); }
  // g <-> AND(lits)
  int and_gate(const std::vector<int>& lits) {
    int g = new_var();
    std::vector<int> big{g};
    for (int l : lits) {
      clause({-g, l});
      big.push_back(-l);
    }
    clause(big);
    return g;
  }
  // g <-> OR(lits)
  int or_gate(const std::vector<int>& lits) {
    int g = new_var();
    std::vector<int> big{-g};
    for (int l : lits) {
      clause({g, -l});
      big.push_back(l);
    }
    clause(big);
    return g;
  }
  // The cover's function (for one output, or all cubes when output < 0)
  // over input variables inputs[v]; a void cube contributes nothing.
  int cover_gate(const sf_family* f, const std::vector<int>& inputs, int output = -1) {
    int n = int(inputs.size());
    std::vector<int> terms;
    for (int i = 0; i < f->count; i++) {
      const unsigned* c = sf_set_at(f, i);
      if (output >= 0 && !raw_bit(c, 2 * n + output)) continue;
      std::vector<int> lits;
      bool void_cube = false;
      for (int v = 0; v < n; v++) {
        bool b0 = raw_bit(c, 2 * v), b1 = raw_bit(c, 2 * v + 1);
        if (b0 && b1) continue;
        if (!b0 && !b1) void_cube = true;
        lits.push_back(b1 ? inputs[v] : -inputs[v]);
      }
      if (!void_cube) terms.push_back(and_gate(lits));
    }
    return or_gate(terms);  // OR of nothing: a gate forced false
  }
  std::string dimacs() const {
    std::string s = "p cnf " + std::to_string(vars_) + " " + std::to_string(clauses_.size()) + "\n";
    for (const auto& c : clauses_) {
      for (int l : c) s += std::to_string(l) + " ";
      s += "0\n";
    }
    return s;
  }

 private:
  int vars_ = 0;
  std::vector<std::vector<int>> clauses_;
};

inline bool cadical_available() {
  static int found = -1;
  if (found < 0) found = std::system("command -v cadical >/dev/null 2>&1") == 0;
  return found == 1;
}

// Runs cadical on the CNF: 10 satisfiable, 20 unsatisfiable, else an error.
inline int cadical_solve(const Cnf& cnf) {
  char path[] = "/tmp/cover_miter_XXXXXX";
  int fd = mkstemp(path);
  if (fd < 0) return -1;
  std::string text = cnf.dimacs();
  if (write(fd, text.data(), text.size()) != ssize_t(text.size())) {
    close(fd);
    unlink(path);
    return -1;
  }
  close(fd);
  char arg0[] = "cadical", arg1[] = "-q", arg2[] = "-n";
  char* argv[] = {arg0, arg1, arg2, path, nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  pid_t pid;
  int rc = posix_spawnp(&pid, "cadical", &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  if (rc == 0) waitpid(pid, &status, 0);
  unlink(path);
  if (rc != 0 || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// SAT check that `inner` lies within `outer` for one output (or ignoring
// outputs): the miter inner & !outer is unsatisfiable. Returns 20 when it
// holds, 10 when a counterexample exists, else a solver error.
inline int sat_within(const sf_family* inner, const std::vector<const sf_family*>& outer, int n, int output = -1) {
  Cnf cnf;
  std::vector<int> in(static_cast<std::size_t>(n));
  for (int& x : in) x = cnf.new_var();
  int a = cnf.cover_gate(inner, in, output);
  std::vector<int> bs;
  for (const sf_family* o : outer) bs.push_back(cnf.cover_gate(o, in, output));
  cnf.clause({a});
  for (int b : bs) cnf.clause({-b});
  return cadical_solve(cnf);
}

#define SKIP_WITHOUT_CADICAL()                                                        \
  do {                                                                                \
    if (!oracle::cadical_available()) GTEST_SKIP() << "cadical not installed: SAT miter skipped"; \
  } while (0)

}  // namespace oracle

// Every cover test starts and ends with the process-wide work state as at
// load, so that no test sees another's layout, free list or flags.
class CoverFixture : public ::testing::Test {
 protected:
  void SetUp() override { cover_work_state_reset(); }
  void TearDown() override { cover_work_state_reset(); }
};
