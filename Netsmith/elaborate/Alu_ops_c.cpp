/*
 * Writes gate-level BLIF models for arithmetic, comparison, multiplexer, shift and ROM operators,
 * where the first five characters of a name choose the operator and the numbers at its end give
 * its size. write_alu_models is the main path: it adds the adders that multipliers refer to,
 * writes a model for each name through write_alu_model, then appends the stored ROM texts. The
 * options of the running call sit in the file-wide g_alu, which the helpers read directly, so it
 * is set before the writing and put back afterwards. ROM texts are built separately by
 * write_rom_model, which leaves them in the environment's string table under their model name.
 */
#include "elaborate/Alu_ops_c.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "frame/ErrorMsg_c.h"
#include "frame/MemManage.h"
#include "frame/ST.h"
#include "frame/VirtualFile.h"
#include "frame/syEnvironment.h"
#include "frame/syOptimizer.h"
#include "vhdl/Symtab_c.h"

namespace {

// The options of one write_alu_models call.
struct alu_options {
  // Used twice: is_cut places the carry cuts by it, and level_group sizes the equality groups by
  // it. Zero means no cuts and the caller's fallback group size.
  int32_t carry_cut = 0;
  // Sends the models that write_alu_model does not exempt through alu_lut_map.
  bool lut = false;
};
// Holds the defaults (no cut, no mapping) outside write_alu_models, so a direct call of
// write_alu_model then gets those.
alu_options g_alu;

// These are also the formal pin names of the adder, and write_multiplier spells them out as
// literals in its .subckt lines, so the two places must change together.
const char* const A = "DataA";
const char* const B = "DataB";

void put(virtual_file_type* f, const std::string& text) { vfile_append(f, text.c_str(), 1); }

std::string port(const std::string& name, int32_t i) { return name + "<" + std::to_string(i) + ">"; }
std::string num(int32_t i) { return std::to_string(i); }

// The numbers after the code, last first; a trailing "*" is dropped.
std::vector<int32_t> name_numbers(const char* name) {
  // For example "_MUW_U_7_2*" loses the star and gives {2, 7}.
  std::string s = name;
  if (!s.empty() && s.back() == '*') s.pop_back();
  std::vector<int32_t> out;
  std::size_t end = s.size();
  // The scan runs backwards from the end and stops at the first part that is not all digits.
  // Underscores before index 5 belong to the operator code and are never taken as separators of a
  // number.
  while (end > 5) {
    std::size_t at = s.rfind('_', end - 1);
    if (at == std::string::npos || at < 5) break;
    std::string part = s.substr(at + 1, end - at - 1);
    if (part.empty() || part.find_first_not_of("0123456789") != std::string::npos) break;
    out.push_back(std::atoi(part.c_str()));
    end = at;
  }
  return out;
}

// The last number of the name is the highest bit index, not the width: 7 means eight bits. A name
// without numbers gives 0, a one-bit operator.
int32_t top_index(const char* name) {
  std::vector<int32_t> n = name_numbers(name);
  return n.empty() ? 0 : n[0];
}

// Interleaves the operands, p<0> q<0> p<1> q<1> and so on, for bits 0 to n inclusive.
std::string pair_inputs(int32_t n, const char* p, const char* q) {
  std::string s;
  for (int32_t i = 0; i <= n; ++i) s += " " + port(p, i) + " " + port(q, i);
  return s;
}

// Where a cut latch follows bit i of a carry chain.
bool is_cut(const char* name, int32_t i) {
  // The 'X' is set by multiplier_adder, so adders inside a multiplier never get a cut, whatever
  // the level.
  if (std::strlen(name) > 5 && name[5] == 'X') return false;
  // Above 15 the cuts follow bits 2, 4, 6 and so on; from 12 to 15 they follow bits 1, 3, 5 and so
  // on. Lower levels give no cut.
  if (g_alu.carry_cut > 15) return i > 0 && i % 2 == 0;
  if (g_alu.carry_cut >= 12) return i % 2 == 1;
  return false;
}

// Add (0), subtract (1), add/sub (2).
void write_adder(const char* name, int32_t kind, virtual_file_type* out) {
  // A ripple-carry chain: g<i> is the half sum of a bit, ci<i> its carry in and co<i> its carry
  // out. The result has one bit more than the operands, so n = 7 gives Sum<0> to Sum<8>.
  int32_t n = top_index(name);
  std::string inputs = ".inputs" + std::string(kind == 2 ? " add_sub" : "") + pair_inputs(n, A, B);
  std::string outputs = ".outputs";
  for (int32_t i = 0; i <= n + 1; ++i) outputs += " " + port("Sum", i);
  bool cuts = false;
  // Bit n is left out because its carry goes straight to the top result bit and has no latch
  // position after it.
  for (int32_t i = 0; i < n; ++i) cuts = cuts || is_cut(name, i);
  // With cuts the model is first built in a scratch file, since it has to pass through
  // alu_cut_collapse before it reaches out.
  virtual_file_type* f = cuts ? vfile_create() : out;
  put(f, std::string(".model ") + name);
  put(f, inputs);
  put(f, outputs);
  std::string b = B;
  // A .names line with no rows is the constant 0, so an addition starts without a carry.
  if (kind == 0) put(f, ".names ci0");
  if (kind == 1) {
    // Subtraction is done as A + not B + 1, and this constant 1 is the added one.
    put(f, ".names ci0");
    put(f, "1");
  }
  if (kind == 2) {
    // add_sub = 1 adds and 0 subtracts: ci0 is its inverse, serving both as the first carry and as
    // the signal that inverts B into DataBB.
    put(f, ".names add_sub ci0");
    put(f, "0 1");
    for (int32_t i = 0; i <= n; ++i) {
      put(f, ".names " + port(B, i) + " ci0 " + port("DataBB", i));
      put(f, "10 1");
      put(f, "01 1");
    }
    b = "DataBB";
  }
  for (int32_t i = 0; i <= n; ++i) {
    std::string g = "g" + num(i), ci = "ci" + num(i);
    put(f, ".names " + port(A, i) + " " + port(b, i) + " " + g);
    // For a subtraction g is the XNOR of the operands, which equals A xor not B, so no inverted
    // copy of B is needed.
    put(f, kind == 1 ? "11 1" : "10 1");
    put(f, kind == 1 ? "00 1" : "01 1");
    put(f, ".names " + ci + " " + g + " " + port("Sum", i));
    put(f, "10 1");
    put(f, "01 1");
    // These four inputs serve the carry cover: a carry arises when both addends are 1 (for kind 1,
    // when A is 1 and B is 0), or when g passes the incoming carry on.
    std::string operands = ".names " + port(A, i) + " " + port(b, i) + " " + ci + " " + g + " ";
    if (i < n) {
      if (is_cut(name, i)) {
        // The latch only marks where the chain is cut, and alu_cut_collapse works on the text
        // containing it. It replaces the plain buffer from co<i> to ci<i+1>.
        put(f, ".latch co" + num(i) + " ci" + num(i + 1) + " as NIL 3");
      } else {
        put(f, ".names co" + num(i) + " ci" + num(i + 1));
        put(f, "1 1");
      }
      put(f, operands + "co" + num(i));
      put(f, kind == 1 ? "10-- 1" : "11-- 1");
      put(f, "--11 1");
    } else if (kind == 0) {
      put(f, operands + port("Sum", n + 1));
      put(f, "11-- 1");
      put(f, "--11 1");
    } else if (kind == 1) {
      put(f, operands + port("Sum", n + 1));
      // Rows ending in 0 list where the output is 0, so the top bit is the inverted carry, that
      // is, the borrow. With n = 2, 5 - 3 is 101 + 100 + 1, which carries out and gives 0, while 3
      // - 5 is 011 + 010 + 1, which does not and gives 1.
      put(f, "10-- 0");
      put(f, "--11 0");
    } else {
      std::string carry = "xxx" + port("Sum", n + 1);
      put(f, operands + carry);
      put(f, "11-- 1");
      put(f, "--11 1");
      // XNOR with add_sub: an addition gets the carry itself, a subtraction the inverted carry,
      // matching the top bits of kinds 0 and 1.
      put(f, ".names " + carry + " add_sub " + port("Sum", n + 1));
      put(f, "00 1");
      put(f, "11 1");
    }
  }
  put(f, ".end");
  if (!cuts) return;
  // The header lines are written again from the strings built above, so the model keeps its name
  // and pin order whatever the collapsed text has there. Its own header and .end lines are
  // filtered out below.
  virtual_file_type* body = alu_cut_collapse(f);
  put(out, std::string(".model ") + name);
  put(out, inputs);
  put(out, outputs);
  for (std::string l; vfile_get_line(body, l) == 0;)
    if (l.rfind(".inputs", 0) != 0 && l.rfind(".outputs", 0) != 0 && l.rfind(".model", 0) != 0 && l != ".end")
      put(out, l);
  vfile_free(body);
  put(out, ".end");
}

// The adder a multiplier needs: "_ADD" over the first four characters and
// 'X' as the sixth.
std::string multiplier_adder(const char* name) {
  // For example "_MUL_U_7" needs "_ADD_X_7". Multipliers whose names differ only in the sixth
  // character therefore share one adder.
  std::string m = name;
  m.replace(0, 4, "_ADD");
  if (m.size() > 5) m[5] = 'X';
  return m;
}

// Adds the partial products row by row. t<k>_<j> is bit k of the running sum after row j, and each
// row adds a AND b<j> to the previous sum shifted down one bit. For 3 * 3 with n = 1, row 0 holds
// 3, row 1 computes 3 + 1 = 4, and the bits come out as 1001, or 9.
void write_multiplier(const char* name, virtual_file_type* f) {
  int32_t n = top_index(name);
  std::string adder = multiplier_adder(name);
  put(f, std::string(".model ") + name);
  put(f, ".inputs" + pair_inputs(n, A, B));
  std::string outputs = ".outputs";
  for (int32_t i = 0; i <= 2 * n + 1; ++i) outputs += " " + port("Sum", i);
  put(f, outputs);
  for (int32_t i = 0; i <= n; ++i) {
    put(f, ".names " + port(A, i) + " " + port("a", i));
    put(f, "1 1");
    put(f, ".names " + port(B, i) + " " + port("b", i));
    put(f, "1 1");
  }
  for (int32_t i = 0; i <= n; ++i) {
    put(f, ".names " + port("a", i) + " b<0> t" + num(i) + "_0");
    put(f, "11 1");
  }
  // Row 0 has no carry, but row 1 reads n + 1 bits starting at t1_0, so the missing top bit is
  // supplied as constant 0.
  put(f, ".names t" + num(n + 1) + "_0");
  for (int32_t j = 1; j <= n; ++j) {
    for (int32_t k = 0; k <= n; ++k) {
      put(f, ".names " + port("a", k) + " " + port("b", j) + " g" + num(k) + "_" + num(j));
      put(f, "11 1");
    }
    std::string line = ".subckt " + adder + " i_" + num(j);
    for (int32_t k = 0; k <= n; ++k)
      line += " DataA<" + num(k) + ">=-g" + num(k) + "_" + num(j) + " DataB<" + num(k) + ">=-t" + num(k + 1) + "_" +
              num(j - 1);
    for (int32_t l = 0; l <= n + 1; ++l) line += " Sum<" + num(l) + ">=+t" + num(l) + "_" + num(j);
    put(f, line);
  }
  // Bit 0 of each row is final, as later rows only take bits 1 and up. The low half of the product
  // comes from these, the high half from the rest of the last row.
  for (int32_t j = 0; j <= n; ++j) {
    put(f, ".names t0_" + num(j) + " " + port("Sum", j));
    put(f, "1 1");
  }
  for (int32_t k = 1; k <= n + 1; ++k) {
    put(f, ".names t" + num(k) + "_" + num(n) + " " + port("Sum", n + k));
    put(f, "1 1");
  }
  put(f, ".end");
}

// The equality of the pairs in groups of at most group + 1 pairs into
// "<out><m>", joined into out; not_equal writes the complement.
void write_equality_groups(virtual_file_type* f, int32_t n, int32_t group, bool not_equal, const std::string& out) {
  // level_group yields -1 for a level of 1; the clamp makes that one pair per group and keeps size
  // from becoming 0 in the division below.
  if (group < 0) group = 0;
  // Rounds up, so the last group may be shorter: n = 7 with group = 2 gives the bits 0-2, 3-5 and
  // 6-7.
  int32_t size = group + 1, groups = (n + 1 + size - 1) / size;
  for (int32_t m = 0; m < groups; ++m) {
    int32_t first = m * size, last = std::min(n, first + size - 1), count = last - first + 1;
    std::string line = ".names";
    for (int32_t i = first; i <= last; ++i) line += " " + port(A, i) + " " + port(B, i);
    put(f, line + " " + port(out, m));
    for (int32_t p = 0; p < count; ++p)
      for (const char* cube : {"01", "10"}) {
        // One row per way a single pair can differ, the other pairs being don't-care. For equality
        // the rows list the zeros, for inequality the ones, so the same patterns serve both.
        std::string c(std::size_t(2 * count), '-');
        c[std::size_t(2 * p)] = cube[0];
        c[std::size_t(2 * p + 1)] = cube[1];
        put(f, c + (not_equal ? " 1" : " 0"));
      }
  }
  std::string join = ".names";
  for (int32_t m = 0; m < groups; ++m) join += " " + port(out, m);
  put(f, join + " " + out);
  // Equality needs every group to be 1; inequality needs just one, hence one row per group.
  if (!not_equal) {
    put(f, std::string(std::size_t(groups), '1') + " 1");
  } else {
    for (int32_t m = 0; m < groups; ++m) {
      std::string c(std::size_t(groups), '-');
      c[std::size_t(m)] = '1';
      put(f, c + " 1");
    }
  }
}

// A level of 8 gives 3, which is four pairs or eight inputs to a group.
int32_t level_group(int32_t fallback) { return g_alu.carry_cut ? g_alu.carry_cut / 2 - 1 : fallback; }

void write_equal(const char* name, bool not_equal, virtual_file_type* f) {
  int32_t n = top_index(name);
  put(f, std::string(".model ") + name);
  put(f, ".inputs" + pair_inputs(n, A, B));
  put(f, ".outputs EQ");
  write_equality_groups(f, n, level_group(0), not_equal, "EQ");
  put(f, ".end");
}

// c<i+1> = p < q over bits 0..i, the top bit deciding.
void write_less_chain(virtual_file_type* f, int32_t n, const char* p, const char* q, const std::string& c,
                      const std::string& out) {
  // Starts at constant 0, so equal operands end up as not less.
  put(f, ".names " + port(c, 0));
  for (int32_t i = 0; i <= n; ++i) {
    put(f, ".names " + port(p, i) + " " + port(q, i) + " " + port(c, i) + " " + port(c, i + 1));
    // A differing bit decides anew and overrides all lower ones, while an equal bit passes the
    // earlier result on. For p = 2 and q = 1, bit 0 sets c<1> to 1, then bit 1 sets c<2> back to
    // 0.
    put(f, "01- 1");
    put(f, "111 1");
    put(f, "001 1");
  }
  put(f, ".names " + port(c, n + 1) + " " + out);
  put(f, "1 1");
}

void write_order(const char* name, bool greater, virtual_file_type* f) {
  int32_t n = top_index(name);
  // A > B is written as B < A. The swap also reaches the .inputs line, where DataB then comes
  // before DataA in each pair.
  const char* p = greater ? B : A;
  const char* q = greater ? A : B;
  put(f, std::string(".model ") + name);
  put(f, ".inputs" + pair_inputs(n, p, q));
  put(f, std::string(".outputs ") + (greater ? "GT" : "LT"));
  write_less_chain(f, n, p, q, "c", greater ? "GT" : "LT");
  put(f, ".end");
}

void write_magnitude(const char* name, virtual_file_type* f) {
  int32_t n = top_index(name);
  put(f, std::string(".model ") + name);
  put(f, ".inputs" + pair_inputs(n, A, B));
  put(f, ".outputs LT EQ GT");
  // The two chains need different carry names, as both sit in one model.
  write_less_chain(f, n, A, B, "clt", "LT");
  write_less_chain(f, n, B, A, "cgt", "GT");
  write_equality_groups(f, n, level_group(3), false, "EQ");
  put(f, ".end");
}

void write_mux(const char* name, virtual_file_type* f) {
  int32_t n = top_index(name);
  put(f, std::string(".model ") + name);
  std::string inputs = ".inputs Sel";
  for (int32_t i = 0; i <= n; ++i) inputs += " " + port(A, i);
  for (int32_t i = 0; i <= n; ++i) inputs += " " + port(B, i);
  put(f, inputs);
  std::string outputs = ".outputs";
  for (int32_t i = 0; i <= n; ++i) outputs += " " + port("Res", i);
  put(f, outputs);
  for (int32_t i = 0; i <= n; ++i) {
    put(f, ".names Sel " + port(A, i) + " " + port(B, i) + " " + port("Res", i));
    // Sel = 1 selects DataA and 0 selects DataB.
    put(f, "11- 1");
    put(f, "0-1 1");
  }
  put(f, ".end");
}

// A tree of two-way selections driven by select bits 0..level into net: the
// leaves are leaf(k) for k = base ..; "" names a missing leaf (constant 0).
template <typename Leaf>
void write_select_tree(virtual_file_type* f, const std::string& select, int32_t level, int32_t base,
                       const std::string& net, Leaf leaf, bool& zero_used) {
  // Records that the net "zero" is used; the caller must then define it once, after the tree.
  auto name_of = [&](const std::string& l) {
    if (!l.empty()) return l;
    zero_used = true;
    return std::string("zero");
  };
  if (level == 0) {
    put(f, ".names " + port(select, 0) + " " + name_of(leaf(base + 1)) + " " + name_of(leaf(base)) + " " + net);
  } else {
    // The upper half of the leaves hangs on select bit level = 1. At level 2 and base 0, net_1
    // covers leaves 4 to 7 and net_0 leaves 0 to 3.
    int32_t half = 1 << level;
    write_select_tree(f, select, level - 1, base + half, net + "_1", leaf, zero_used);
    write_select_tree(f, select, level - 1, base, net + "_0", leaf, zero_used);
    put(f, ".names " + port(select, level) + " " + net + "_1 " + net + "_0 " + net);
  }
  // These rows belong to the .names line written last, so both subtrees must be complete before
  // this node's own line is put.
  put(f, "11- 1");
  put(f, "0-1 1");
}

void write_wide_mux(const char* name, virtual_file_type* f) {
  std::vector<int32_t> numbers = name_numbers(name);  // select top, data top
  int32_t s = numbers.size() > 0 ? numbers[0] : 0, w = numbers.size() > 1 ? numbers[1] : 0;
  put(f, std::string(".model ") + name);
  std::string inputs = ".inputs";
  for (int32_t i = 0; i <= w; ++i) inputs += " " + port("Data", i);
  for (int32_t i = 0; i <= s; ++i) inputs += " " + port("Sel", i);
  put(f, inputs);
  put(f, ".outputs Res");
  bool zero = false;
  // Select values above the top data index read as 0: with s = 2 and w = 4, leaves 5 to 7 are the
  // zero net.
  write_select_tree(
      f, "Sel", s, 0, "Res", [&](int32_t k) { return k <= w ? port("Data", k) : std::string(); }, zero);
  if (zero) put(f, ".names zero");
  put(f, ".end");
}

// Bits needed for the amount m.
int32_t amount_bits(int32_t m) {
  // At least one bit, even for m = 0. An m of 7 needs three bits, 8 needs four.
  int32_t bits = 1;
  while ((int64_t(1) << bits) <= m) ++bits;
  return bits;
}

enum class shift_kind { logical, arithmetic, rotate };

// Decodes the amount into one-hot lines d<i>, then forms each result bit as an OR over the amounts
// of "source bit AND d<i>". The name ends in w, k, m: the top data index, the lowest amount
// decoded and the highest amount.
void write_shifter(const char* name, bool left, shift_kind kind, virtual_file_type* f) {
  std::vector<int32_t> numbers = name_numbers(name);  // m, k, w
  int32_t m = numbers.size() > 0 ? numbers[0] : 0, k = numbers.size() > 1 ? numbers[1] : 0,
          w = numbers.size() > 2 ? numbers[2] : 0;
  if (k > m) k = m;
  int32_t bits = amount_bits(m);
  // A one-bit result is named like a bit, as its formal is.
  auto sum_port = [w](int32_t i) { return w == 0 ? std::string("Sum") : port("Sum", i); };
  put(f, std::string(".model ") + name);
  std::string inputs = ".inputs";
  for (int32_t i = 0; i <= w; ++i) inputs += " " + port(A, i);
  for (int32_t j = 0; j < bits; ++j) inputs += " " + port(B, j);
  put(f, inputs);
  std::string outputs = ".outputs";
  for (int32_t i = 0; i <= w; ++i) outputs += " " + sum_port(i);
  put(f, outputs);
  put(f, ".names fill");
  // Amounts up to limit are decoded one by one; for the arithmetic shifts
  // every larger amount gives the sign, so they share one decoder.
  int32_t limit = kind == shift_kind::rotate ? m : std::min(m, kind == shift_kind::arithmetic ? w + 1 : w);
  for (int32_t i = 0; i < k; ++i) put(f, ".names " + port("d", i));
  std::string decoder_inputs;
  for (int32_t j = 0; j < bits; ++j) decoder_inputs += " " + port(B, j);
  // The amount as an input pattern with bit 0 first, in the order of decoder_inputs, so 4 in three
  // bits is "001".
  auto code = [&](int32_t value) {
    std::string c;
    for (int32_t j = 0; j < bits; ++j) c += ((value >> j) & 1) ? '1' : '0';
    return c;
  };
  // Only here does d<limit> mean "limit or more" instead of one exact amount.
  bool shared = kind == shift_kind::arithmetic && m > limit;
  for (int32_t i = k; i <= limit; ++i) {
    put(f, ".names" + decoder_inputs + " " + port("d", i));
    if (shared && i == limit) {
      // amount >= limit: equal to it, or above it at some bit.
      put(f, code(i) + " 1");
      // A larger amount has a 1 where limit has a 0 and agrees with it on all higher bits. With
      // limit = 4 and three bits, the rows are "001" for 4, "101" for 5 and "-11" for 6 and 7.
      for (int32_t j = 0; j < bits; ++j) {
        if ((limit >> j) & 1) continue;
        std::string c(std::size_t(bits), '-');
        for (int32_t h = j + 1; h < bits; ++h) c[std::size_t(h)] = ((limit >> h) & 1) ? '1' : '0';
        c[std::size_t(j)] = '1';
        put(f, c + " 1");
      }
    } else {
      put(f, code(i) + " 1");
    }
  }
  // For a logical shift, amounts above w move every data bit out, so their lines are constant 0
  // and need no decoder.
  for (int32_t i = limit + 1; i <= m; ++i)
    if (!shared) put(f, ".names " + port("d", i));
  int32_t last = shared ? limit : m;
  for (int32_t l = 0; l <= w; ++l) {
    std::string line = ".names";
    int32_t pairs = 0;
    for (int32_t i = k; i <= last; ++i) {
      // Result bit l comes from this data bit; out of range it becomes the fill, the end bit or,
      // for a rotate, the wrapped index. With w = 7, rotating left by 3 takes bit 1 from -2, which
      // wraps to 6.
      int32_t source = left ? l - i : l + i;
      std::string data;
      if (source >= 0 && source <= w && !(shared && i == limit))
        data = port(A, source);
      else if (kind == shift_kind::logical)
        data = "fill";
      else if (kind == shift_kind::arithmetic)
        data = left ? port(A, 0) : port(A, w);
      else
        data = port(A, ((source % (w + 1)) + (w + 1)) % (w + 1));
      line += " " + data + " " + port("d", i);
      ++pairs;
    }
    put(f, line + " " + sum_port(l));
    for (int32_t p = 0; p < pairs; ++p) {
      std::string c(std::size_t(2 * pairs), '-');
      c[std::size_t(2 * p)] = '1';
      c[std::size_t(2 * p + 1)] = '1';
      put(f, c + " 1");
    }
  }
  put(f, ".end");
}

// The bits of a word's value, least significant first.
std::vector<int32_t> word_bits(const syntax_node* word, int32_t top_data) {
  if (word->kind != TK_ASSIGN) msg_internal_error("reading rom", word);
  std::vector<int32_t> bits;
  // A value may be a chain of constants, the first one giving the lowest bits.
  for (const syntax_node* b = word->assign.value; b; b = b->bits) {
    if (b->kind != NK_CONSTANT) msg_internal_error("reading rom width", word);
    // A constant with a negative high_bit counts as one bit.
    int32_t count = b->constant.high_bit >= 0 ? b->constant.high_bit + 1 : 1;
    for (int32_t i = 0; i < count; ++i) bits.push_back(int32_t((uint32_t(b->constant.value) >> i) & 1u));
  }
  // Wider words pass, and the caller reads only bits 0 to top_data.
  if (int32_t(bits.size()) < top_data + 1) msg_internal_error("reading rom width", word);
  return bits;
}

// The "_ROM_" entry writes nothing on purpose: it keeps such names from ending in the error below,
// while write_alu_models appends their text from the table values.
void write_one_model(const char* name, virtual_file_type* f) {
  struct entry {
    const char* code;
    void (*write)(const char*, virtual_file_type*);
  };
  static const entry kModels[] = {
      {"_ADD_", [](const char* n, virtual_file_type* o) { write_adder(n, 0, o); }},
      {"_SUB_", [](const char* n, virtual_file_type* o) { write_adder(n, 1, o); }},
      {"_ADS_", [](const char* n, virtual_file_type* o) { write_adder(n, 2, o); }},
      {"_MUL_", write_multiplier},
      {"_MAG_", write_magnitude},
      {"_EQL_", [](const char* n, virtual_file_type* o) { write_equal(n, false, o); }},
      {"_NEQ_", [](const char* n, virtual_file_type* o) { write_equal(n, true, o); }},
      {"_LSS_", [](const char* n, virtual_file_type* o) { write_order(n, false, o); }},
      {"_GTR_", [](const char* n, virtual_file_type* o) { write_order(n, true, o); }},
      {"_MUX_", write_mux},
      {"_MUW_", write_wide_mux},
      {"_SLL_", [](const char* n, virtual_file_type* o) { write_shifter(n, true, shift_kind::logical, o); }},
      {"_SLA_", [](const char* n, virtual_file_type* o) { write_shifter(n, true, shift_kind::arithmetic, o); }},
      {"_ROL_", [](const char* n, virtual_file_type* o) { write_shifter(n, true, shift_kind::rotate, o); }},
      {"_SRL_", [](const char* n, virtual_file_type* o) { write_shifter(n, false, shift_kind::logical, o); }},
      {"_SRA_", [](const char* n, virtual_file_type* o) { write_shifter(n, false, shift_kind::arithmetic, o); }},
      {"_ROR_", [](const char* n, virtual_file_type* o) { write_shifter(n, false, shift_kind::rotate, o); }},
      {"_ROM_", [](const char*, virtual_file_type*) {}},
  };
  for (const entry& e : kModels)
    if (std::strncmp(name, e.code, 5) == 0) {
      e.write(name, f);
      return;
    }
  msg_internal_error("unknown alu operation", nullptr);
}

bool starts(const char* name, const char* prefix) { return std::strncmp(name, prefix, std::strlen(prefix)) == 0; }

// Copies the keys, so the caller can insert into the table while going through the list.
std::vector<std::string> table_names(hash_table* table) {
  std::vector<std::string> names;
  hash_generator* gen = hash_gen_start(table);
  char* key = nullptr;
  void* value = nullptr;
  while (hash_gen_next(gen, &key, &value)) names.push_back(key);
  hash_gen_free(gen);
  return names;
}

}  // namespace

void write_alu_model(const char* name, virtual_file_type* file) {
  // "_R" exempts both rotates and the ROMs, "_SL" and "_SR" the shifts; "_SUB_" matches none of
  // these and is mapped. Multipliers are exempt too, and they are the models that contain .subckt
  // lines.
  bool mapped = g_alu.lut && !starts(name, "_MUL_") && !starts(name, "_R") && !starts(name, "_SL") &&
                !starts(name, "_SR");
  if (!mapped) {
    write_one_model(name, file);
    return;
  }
  virtual_file_type* text = vfile_create();
  write_one_model(name, text);
  virtual_file_type* lut = alu_lut_map(text);
  for (std::string l; vfile_get_line(lut, l) == 0;) put(file, l);
  vfile_free(lut);
}

void write_alu_models(hash_table* table, virtual_file_type* file, int32_t carry_cut_level, int32_t lut_style) {
  if (!table || hash_table_count(table) == 0) return;
  alu_options saved = g_alu;
  g_alu = {carry_cut_level, lut_style != 0};
  // Each multiplier's adder must be in the table before the models are written, or its .subckt
  // lines would name a model that this call does not write.
  for (const std::string& name : table_names(table)) {
    if (!starts(name.c_str(), "_MUL_")) continue;
    std::string adder = multiplier_adder(name.c_str());
    if (hash_table_contains(table, adder.c_str())) continue;
    // The table keeps the key pointer, so it gets its own copy of the local string; the copy is
    // released if the insert fails.
    char* key = save_string(adder.c_str());
    if (hash_table_insert(table, key, nullptr) != 0) {
      mem_release(key);
      g_alu = saved;
      msg_internal_error("Assertion failed: Alu_ops_c line 127", nullptr);
    }
  }
  try {
    // The names are collected again to take in the adders just inserted.
    for (const std::string& name : table_names(table)) write_alu_model(name.c_str(), file);
  } catch (...) {
    g_alu = saved;
    throw;
  }
  g_alu = saved;
  hash_generator* gen = hash_gen_start(table);
  char* key = nullptr;
  void* value = nullptr;
  while (hash_gen_next(gen, &key, &value)) {
    if (!starts(key, "_ROM_") || !value) continue;
    // Reads from a duplicate, so that the text stored in the table is not used up.
    virtual_file_type* copy = vfile_dup(static_cast<virtual_file_type*>(value));
    for (std::string l; vfile_get_line(copy, l) == 0;) put(file, l);
    vfile_free(copy);
  }
  hash_gen_free(gen);
}

// Builds one select tree per data bit over constant nets. The bits of one column are numbered
// together, so with eight addresses, bit 1 of word 3 is Con<11>. The caller owns the returned
// text.
virtual_file_type* rom_model_text(const syntax_node* words, int32_t top_address, int32_t top_data, int32_t number) {
  std::vector<std::vector<int32_t>> table;
  for (const syntax_node* w = words; w; w = w->next) table.push_back(word_bits(w, top_data));
  int32_t addresses = 1 << (top_address + 1);
  std::string name = "_ROM_U_" + num(top_data) + "_" + num(top_address) + "_" + num(number);
  virtual_file_type* f = vfile_create();
  put(f, ".model " + name);
  std::string inputs = ".inputs";
  for (int32_t i = 0; i <= top_address; ++i) inputs += " " + port("Sel", i);
  put(f, inputs);
  std::string outputs = ".outputs";
  // A one-bit ROM names its output plain "Res", without an index; the buffer after each tree
  // follows the same rule.
  for (int32_t j = 0; j <= top_data; ++j) outputs += top_data == 0 ? std::string(" Res") : " " + port("Res", j);
  put(f, outputs);
  bool zero = false;
  for (int32_t j = 0; j <= top_data; ++j) {
    std::string net = "Res" + num(j);
    write_select_tree(
        f, "Sel", top_address, 0, net,
        [&](int32_t k) { return k < addresses ? port("Con", j * addresses + k) : std::string(); }, zero);
    put(f, ".names " + net + " " + (top_data == 0 ? std::string("Res") : port("Res", j)));
    put(f, "1 1");
  }
  if (zero) put(f, ".names zero");
  for (int32_t j = 0; j <= top_data; ++j)
    for (int32_t a = 0; a < addresses; ++a) {
      put(f, ".names " + port("Con", j * addresses + a));
      // Addresses beyond the last word given keep an empty .names and read as 0.
      if (a < int32_t(table.size()) && table[std::size_t(a)][std::size_t(j)]) put(f, "1");
    }
  put(f, ".end");
  return f;
}

void write_rom_model(const syntax_node* words, int32_t top_address, int32_t top_data, int32_t number) {
  virtual_file_type* text = rom_model_text(words, top_address, top_data, number);
  virtual_file_type* mapped = alu_rom_map(text);
  // Must be composed exactly as in rom_model_text, since the table key has to match the .model
  // name inside the text.
  std::string name = "_ROM_U_" + num(top_data) + "_" + num(top_address) + "_" + num(number);
  hash_table* table = run_environment ? run_environment->string_table : nullptr;
  if (!table) {
    // Without an environment or string table there is nowhere to keep the model, so it is dropped.
    vfile_free(mapped);
    return;
  }
  void** slot = nullptr;
  // A second ROM with the same name replaces the stored text: the old one is freed and the
  // existing key stays in use.
  if (hash_table_lookup_slot(table, name.c_str(), &slot)) {
    vfile_free(static_cast<virtual_file_type*>(*slot));
    *slot = mapped;
    return;
  }
  // From here on the table holds both the key copy and the mapped text.
  hash_table_insert(table, save_string(name.c_str()), mapped);
}
