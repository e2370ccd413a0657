/*
 * Turns a seed into the text of a VHDL design and a list of its ports. Generator::design draws the
 * ports first, then sub-entities, statements and output assignments, and joins the pieces into one
 * string at the end. The expression methods call one another recursively with a falling depth and
 * read names from pool_, the shared list of readable objects. Combinational signals enter pool_
 * after their own text is drawn, so they read only what came before them, while registers enter
 * earlier and may feed back. All choices come from one Rng, so an added or removed draw changes
 * everything drawn after it.
 */
#pragma once
// Seeded random designs in the structural subset (no if, case, selected or
// conditional assignments, no if-generate): an entity "top" over bit and
// std_logic ports, with internal signals of the numeric types, integers and
// booleans, for-generate, processes with variables and loops that leave by
// `exit when`/`next when`, registers, component instances of generated
// sub-entities and constant tables. The ugly legal shapes come too: repeated
// operands, unused inputs, an input wired to an output, constant outputs,
// buffer ports read back, ranges not starting at 0, one-bit vectors and
// wide constants.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "ghdl_kit.h"

namespace randdesign {

// The state steps by a fixed odd constant and a mixed copy is returned, the splitmix64 scheme, so
// any seed is usable and the state runs through all 2^64 values before it repeats.
class Rng {
 public:
  // The multiplication sets neighbouring seeds far apart, and the added 1 keeps seed 0 from
  // starting at a zero state.
  explicit Rng(uint64_t seed) : state_(seed * 0x9e3779b97f4a7c15ull + 1) {}
  uint64_t next() {
    uint64_t z = (state_ += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
  }
  // Returns 0 to n - 1. For n of 1 or less the answer is 0 and no number is drawn, so callers may
  // pass an empty or one-element range.
  int below(int n) { return n <= 1 ? 0 : int(next() % uint64_t(n)); }
  // Both ends are included; a hi below lo gives lo.
  int between(int lo, int hi) { return lo + below(hi - lo + 1); }
  // below(100) gives 0 to 99, so chance(30) holds for the 30 values 0 to 29.
  bool chance(int percent) { return below(100) < percent; }

 private:
  uint64_t state_;
};

// The numeric_std or std_logic_arith types are UNS and SGN; INT carries a value range instead of a
// width, and the three scalars SL, BIT and BOOL carry neither.
enum Kind { SL, BIT, BOOL, SLV, UNS, SGN, BV, INT };

inline bool is_vector(Kind k) { return k == SLV || k == UNS || k == SGN || k == BV; }
// Meant for the vector kinds: BV has bit elements, the other three have std_logic elements.
inline Kind element_of(Kind k) { return k == BV ? BIT : SL; }

// A readable object: a port, a signal, a variable of the process being
// written or a generic.
struct Object {
  std::string name;
  Kind kind;
  int width = 0;  // vectors
  // The lowest index whichever way the range runs, so the valid indexes are low to low + width - 1
  // for both directions.
  int low = 0;
  bool ascending = false;
  // Bounds that the value must keep to. integer() reports them as the range of the name, and the
  // range checks of larger expressions build on them.
  long min = 0, max = 0;  // integers
  // Keeps the name out of a sensitivity list, which may hold signals only.
  bool variable = false;
};

// Shapes a run may leave out while a fault in them is open.
struct Shapes {
  bool ascending_tables = true;          // constant tables indexed 0 to n
  bool one_element_numbers = true;       // one-element unsigned and signed values
  bool arith_exit_calls = true;          // vendor comparisons in loop exits
  bool joins_in_calls = true;            // joins of numbers with calls among their operands
  bool static_operands = true;           // table indexes and orderings of constants only
  bool literal_index = true;             // to_integer of a one-element literal as a table index
  bool vector_equality = true;           // "=" of std_logic_vector names: lengths or ranges that differ
  bool numeric_shift_operators = true;   // sll, srl, rol and ror of unsigned and signed
};

struct Design {
  std::string vhdl;
  std::vector<ghdlkit::Port> ports;  // inputs (a clock first), then outputs
  bool registered = false;
  bool synopsys = false;  // the arithmetic of the library's synopsys.vhd
  int inputs = 0;         // input bits
};

class Generator {
 public:
  explicit Generator(uint64_t seed, Shapes shapes = {}) : rng_(seed), shapes_(shapes) {}

  // The order matters: the inputs must be in pool_ before anything is drawn that reads them, subs_
  // must be filled before instance() can pick from it, and the outputs come last so that they can
  // read every signal made by the statements.
  Design design() {
    Design d;
    // Decides which arithmetic package the whole design uses, sub-entities included. The two
    // packages declare types of the same names, so one design uses one of them throughout.
    arith_ = rng_.chance(25);
    d.synopsys = arith_;
    d.registered = rng_.chance(40);
    std::string context = context_text();
    if (d.registered) d.ports.push_back(ghdlkit::logic_in("clk"));
    int inputs = rng_.between(1, 4);
    for (int i = 0; i < inputs; ++i) d.ports.push_back(port(false));
    int outputs = rng_.between(1, 4);
    for (int i = 0; i < outputs; ++i) d.ports.push_back(port(true));
    // The clock stays out of pool_ so that it never turns up as data, and an output joins later
    // only if output() makes it a buffer.
    for (const ghdlkit::Port& p : d.ports)
      if (!p.output && p.name != "clk") pool_.push_back(object_of(p));

    std::string subs;
    int components = rng_.chance(30) ? rng_.between(1, 2) : 0;
    for (int c = 0; c < components; ++c) subs += sub_entity(c);

    int statements = rng_.between(2, 7);
    for (int s = 0; s < statements; ++s) statement(d.registered);
    // A design announced as registered has a clock port, so it gets one register here when no
    // statement happened to make one.
    if (d.registered && !registers_) reg();
    // Buffer outputs are written first so that later statements read them back.
    for (const ghdlkit::Port& p : d.ports)
      if (p.output) output(p);

    // The text is put together after all drawing, because the statements fill declarations_ and
    // body_ and the mode of an output port is known only once output() has filled buffers_.
    std::ostringstream v;
    v << subs << context << "entity top is\n";
    if (rng_.chance(30)) v << "  generic (depth : integer := " << rng_.between(1, 9) << ");\n";
    v << "  port (";
    for (std::size_t k = 0; k < d.ports.size(); ++k) {
      const ghdlkit::Port& p = d.ports[k];
      v << (k ? ";\n        " : "") << p.name << " : " << (!p.output ? "in " : buffers_.count(p.name) ? "buffer " : "out ")
        << p.type();
    }
    v << ");\nend top;\n\n" << context << (components ? "use work.all;\n" : "") << "architecture rtl of top is\n"
      << declarations_ << "begin\n" << body_ << "end rtl;\n";
    d.vhdl = v.str();
    // Counts bits, not ports, and the clock is counted with them.
    for (const ghdlkit::Port& p : d.ports) d.inputs += p.output ? 0 : p.bits();
    return d;
  }

 private:
  std::string context_text() const {
    return std::string("library ieee;\nuse ieee.std_logic_1164.all;\n") +
           (arith_ ? "library synopsys;\nuse synopsys.std_logic_arith.all;\n" : "use ieee.numeric_std.all;\n");
  }

  // One counter serves signals, labels, tables and port names, so a number is not given out twice
  // within one generator. A sub-entity has a generator and a counter of its own, whose names live
  // in another architecture.
  std::string fresh(const char* stem) { return stem + std::to_string(counter_++); }

  // Port names that need care in a netlist: digits and underscores like a
  // vector's bit nets, capitals, extended identifiers.
  ghdlkit::Port port(bool output) {
    static const char* const stems[] = {"a", "b", "d_in", "Sel", "x9", "q_out", "n_2", "dataBus"};
    std::string name = std::string(stems[rng_.below(8)]) + "_" + std::to_string(counter_++);
    if (rng_.chance(60))
      for (char& c : name) c = char(std::tolower(static_cast<unsigned char>(c)));
    if (rng_.chance(10)) name = "\\" + name + (rng_.chance(50) ? " x\\" : ".q\\");
    ghdlkit::Port p{name, 0, false, output, rng_.chance(80)};
    // A port left at width 0 is a scalar, whereas width 1 is a vector of one element; object_of()
    // tells them apart by that.
    if (rng_.chance(75)) {
      p.width = rng_.chance(15) ? 1 : rng_.between(2, rng_.chance(20) ? 12 : 6);
      p.ascending = rng_.chance(30);
      p.low = rng_.chance(25) ? rng_.between(1, 6) : 0;
    }
    return p;
  }

  static Object object_of(const ghdlkit::Port& p) {
    // The port's logic flag picks std_logic types over bit types, and its width picks a scalar or
    // a vector. A port is never numeric, so unsigned and signed values reach the ports through
    // conversions.
    Object o{p.name, p.width == 0 ? (p.logic ? SL : BIT) : (p.logic ? SLV : BV)};
    o.width = p.width;
    o.low = p.low;
    o.ascending = p.ascending;
    return o;
  }

  std::string range(int width, int low, bool ascending) const {
    // Width 4 at low 2 gives "2 to 5" ascending and "5 downto 2" descending.
    std::string l = std::to_string(low), h = std::to_string(low + width - 1);
    return ascending ? l + " to " + h : h + " downto " + l;
  }

  std::string type_of(const Object& o) const {
    switch (o.kind) {
      case SL: return "std_logic";
      case BIT: return "bit";
      case BOOL: return "boolean";
      case INT: return "integer range " + std::to_string(o.min) + " to " + std::to_string(o.max);
      case SLV: return "std_logic_vector(" + range(o.width, o.low, o.ascending) + ")";
      case BV: return "bit_vector(" + range(o.width, o.low, o.ascending) + ")";
      case UNS: return "unsigned(" + range(o.width, o.low, o.ascending) + ")";
      case SGN: return "signed(" + range(o.width, o.low, o.ascending) + ")";
    }
    return "";
  }

  // A new signal of the kind, not yet declared nor readable.
  Object new_signal(Kind kind, int width, const char* stem = "s") {
    // The range is drawn apart from the width, so two signals of equal width may differ in bounds
    // and direction. Whole assignments between them still fit, as VHDL matches array elements by
    // position.
    Object o{fresh(stem), kind, width};
    if (is_vector(kind)) {
      o.ascending = rng_.chance(25);
      o.low = rng_.chance(20) ? rng_.between(1, 7) : 0;
    }
    return o;
  }

  void declare(const Object& o, bool initial_zero = false) {
    declarations_ += "  signal " + o.name + " : " + type_of(o);
    // The last case writes '0', which suits SL and BIT but is no boolean value, so a BOOL object
    // must not ask for a zero start; reg() replaces that kind first.
    if (initial_zero) declarations_ += is_vector(o.kind) ? " := (others => '0')" : o.kind == INT ? " := 0" : " := '0'";
    declarations_ += ";\n";
  }

  Kind random_kind() {
    // SLV and UNS stand twice in the list and are drawn twice as often as the others.
    static const Kind kinds[] = {SL, BIT, SLV, SLV, UNS, UNS, SGN, BV, INT, BOOL};
    return kinds[rng_.below(10)];
  }

  // The narrowest value of kind k: one element is left out of the numeric
  // types where a run leaves out their one-element faults.
  int least(Kind k) const {
    return (k == UNS || k == SGN) && !shapes_.one_element_numbers ? 2 : 1;
  }

  // One in ten is a single element, and some of the rest are 20 to 40 wide, which goes past the
  // range of a VHDL integer; the others stay between 2 and 8.
  int random_width() { return rng_.chance(10) ? 1 : rng_.chance(8) ? rng_.between(20, 40) : rng_.between(2, 8); }

  // ---- Expressions ----

  void read(const Object& o) {
    // names_read_ counts every read, so that callers can tell whether an expression depends on
    // anything at all, while reads_ collects the distinct signal names for the sensitivity list of
    // process().
    ++names_read_;
    if (!o.variable) reads_.insert(o.name);
  }

  // What make draws, drawn again (a few times) until it reads an object
  // where a run leaves out static operands; "" when it never does.
  template <class Make>
  std::string reading(Make make) {
    int before = names_read_;
    std::string e = make();
    // With static_operands set the loop does not run and the first draw is returned as it is.
    // Otherwise up to eight redraws follow, and the caller must handle an empty result.
    for (int tries = 0; !shapes_.static_operands && names_read_ == before && tries < 8; ++tries) {
      before = names_read_;
      e = make();
    }
    return shapes_.static_operands || names_read_ > before ? e : "";
  }

  // The pointers go into pool_ and hold only until the next push_back. The expression methods
  // never add to pool_, so a statement may keep them while it draws text, and must add its new
  // signal last.
  std::vector<const Object*> find(Kind kind, int min_width = 0) {
    std::vector<const Object*> found;
    for (const Object& o : pool_)
      if (o.kind == kind && (!is_vector(kind) || o.width >= min_width)) found.push_back(&o);
    return found;
  }

  const Object& any(const std::vector<const Object*>& c) {
    // The list must not be empty; callers test it before they come here.
    const Object& o = *c[rng_.below(int(c.size()))];
    read(o);
    return o;
  }

  // Width w of o, as the whole name or a slice in its own direction.
  std::string slice(const Object& o, int w) {
    // The object must be at least w wide. With width 8, low 2 and w 3 the start is drawn from 2 to
    // 7, so the highest slice covers 7 to 9, and 9 is the last valid index.
    read(o);
    // In the remaining fifth of the cases an equal width gives a slice over the full range, which
    // means the same as the bare name but is written differently.
    if (o.width == w && rng_.chance(80)) return o.name;
    int from = o.low + rng_.below(o.width - w + 1);
    return o.name + "(" + range(w, from, o.ascending) + ")";
  }

  std::string element(const Object& o) {
    read(o);
    return o.name + "(" + std::to_string(o.low + rng_.below(o.width)) + ")";
  }

  std::string bits_literal(int w) {
    std::string s;
    // A fifth of the literals are all ones and a fifth of the rest all zeros, patterns that random
    // bits would seldom give at larger widths.
    bool ones = rng_.chance(20), zeros = !ones && rng_.chance(20);
    for (int i = 0; i < w; ++i) s += ones ? '1' : zeros ? '0' : char('0' + rng_.below(2));
    return "\"" + s + "\"";
  }

  std::string kind_name(Kind k) const {
    return k == SLV ? "std_logic_vector" : k == UNS ? "unsigned" : k == SGN ? "signed" : "bit_vector";
  }

  // A name or a slice of kind k and width w, or "".
  std::string name_of(Kind k, int w) {
    // Returns an empty string when no object of the kind is wide enough, which callers take as a
    // draw given up.
    auto c = find(k, w);
    return c.empty() ? "" : slice(*c[rng_.below(int(c.size()))], w);
  }

  // A vector expression of kind k and width w.
  std::string vec(Kind k, int w, int depth) {
    // Most cases of vec_try may give up with an empty string, for want of a fitting name or width.
    // After eight failures a qualified literal stands in, so a vector expression always comes out.
    for (int tries = 0; tries < 8; ++tries) {
      int before = names_read_;
      std::string e = vec_try(k, w, depth);
      if (!e.empty()) return e;
      names_read_ = before;  // a draw given up reads nothing
    }
    return kind_name(k) + "'(" + bits_literal(w) + ")";
  }

  std::string vec_try(Kind k, int w, int depth) {
    bool numeric = k == UNS || k == SGN;
    // At depth 0 only the first four cases remain, names, conversions and constants, none of which
    // draws a further expression. This ends the recursion.
    int choice = depth <= 0 ? rng_.below(4) : rng_.below(16);
    switch (choice) {
      case 0:
      case 1: {  // a name or a slice of the same kind
        auto c = find(k, w);
        if (c.empty()) return "";
        return slice(*c[rng_.below(int(c.size()))], w);
      }
      case 2: {  // a conversion of a name of a closely related kind
        // A bit_vector is converted from std_logic_vector only. For the other kinds a source equal
        // to k gives up, since that would be no conversion.
        Kind from = k == BV ? SLV : std::vector<Kind>{SLV, UNS, SGN, BV}[rng_.below(4)];
        if (from == k) return "";
        auto c = find(from, w);
        if (c.empty()) return "";
        std::string x = slice(*c[rng_.below(int(c.size()))], w);
        if (k == BV) return "to_bitvector(" + x + ")";
        // to_stdlogicvector yields a std_logic_vector, so a numeric target needs a second
        // conversion around it.
        if (from == BV) return k == SLV ? "to_stdlogicvector(" + x + ")" : kind_name(k) + "(to_stdlogicvector(" + x + "))";
        return kind_name(k) + "(" + x + ")";
      }
      case 3: {  // a constant
        if (numeric && rng_.chance(60)) {
          // Keeps the constant within the vector. For signed at width 4 top is 7, so v is 0 to 7,
          // and the negated form, with or without the further step of one, reaches -8. From width
          // 31 on a fixed top replaces the shift, so the value also fits the int that below()
          // takes.
          long top = w >= 31 ? 1000000 : (1l << (k == SGN ? w - 1 : w)) - 1;
          long v = rng_.below(int(std::min(top, 1000000l)) + 1);
          if (k == SGN && rng_.chance(50)) v = -v - (rng_.chance(50) ? 1 : 0);
          return std::string(arith_ ? "conv_" : "to_") + kind_name(k) + "(" + std::to_string(v) + ", " + std::to_string(w) + ")";
        }
        return kind_name(k) + "'(" + bits_literal(w) + ")";
      }
      case 4:
      case 5: {  // a logic operator, sometimes over one operand twice
        static const char* const ops[] = {"and", "or", "xor", "nand", "nor", "xnor"};
        if (arith_ && numeric) return "";  // the vendor package has no logic on its own types
        // In 15 of 100 cases the same text stands on both sides, which gives expressions such as a
        // xor a that reduce to a constant or to one operand.
        std::string a = vec(k, w, depth - 1), b = rng_.chance(15) ? a : vec(k, w, depth - 1);
        return "(" + a + " " + ops[rng_.below(6)] + " " + b + ")";
      }
      case 6:
        if (arith_ && numeric) return "";
        return "(not " + vec(k, w, depth - 1) + ")";
      case 7: {  // concatenation
        // A join inside a call's actual fails where one of its operands is
        // a call: a run that leaves that fault out joins names of numbers.
        bool names_only = numeric && !shapes_.joins_in_calls;
        // The left part takes a elements and the right part w - a, so neither falls under its
        // least width. With w 5 and lo 2 the left is 1 to 3 wide and the right 4 to 2.
        int lo = least(k), first = names_only ? 2 : 1;
        if (w < first + lo) return "";
        int a = rng_.between(first, w - lo);
        // A left part of one element is written as a single bit where one-element numbers are left
        // out, since a bit is no numeric value; otherwise it may be either.
        bool element = a == 1 && (lo == 2 || rng_.chance(50));
        std::string left = element ? bit(element_of(k), depth - 1) : names_only ? name_of(k, a) : vec(k, a, depth - 1);
        std::string right = names_only ? name_of(k, w - a) : vec(k, w - a, depth - 1);
        if (left.empty() || right.empty()) return "";
        // Inside a conversion a join of numbers needs its type named.
        return numeric ? kind_name(k) + "'(" + left + " & " + right + ")" : "(" + left + " & " + right + ")";
      }
      case 8:
      case 9: {  // + and - with mixed widths, integers and repeated operands
        // A std_logic_vector gets its arithmetic by way of unsigned and a conversion back; a
        // bit_vector has none and gives up.
        if (!numeric) return k == SLV && w >= least(UNS) ? "std_logic_vector(" + vec(UNS, w, depth - 1) + ")" : "";
        std::string op = rng_.chance(50) ? " + " : " - ";
        std::string a = vec(k, w, depth - 1);
        if (rng_.chance(15)) return "(" + a + op + a + ")";
        // The integer is below 2 to the power of the width, capped at 8 bits: at width 3 it is 0
        // to 7.
        if (rng_.chance(25)) return "(" + a + op + std::to_string(rng_.below(1 << std::min(w, 8))) + ")";
        // The second operand is never wider than w. The sum takes the width of the wider operand,
        // which is a, so the result keeps the width the caller asked for in either order.
        std::string b = vec(k, rng_.between(std::min(w, least(k)), w), depth - 1);
        return rng_.chance(50) ? "(" + a + op + b + ")" : "(" + b + op + a + ")";
      }
      case 10: {  // *
        if (!numeric || w < 2) return "";
        if (w < 2 * least(k)) return "";
        // The width of a product is the sum of the operand widths, so a and w - a give exactly w.
        // The resize form above is free of this and takes any two widths.
        int a = rng_.between(least(k), w - least(k));
        if (!arith_ && rng_.chance(40)) {
          int x = rng_.between(1, 6), y = rng_.between(1, 6);
          return "resize(" + vec(k, x, depth - 1) + " * " + vec(k, y, depth - 1) + ", " + std::to_string(w) + ")";
        }
        return "(" + vec(k, a, depth - 1) + " * " + vec(k, w - a, depth - 1) + ")";
      }
      case 11: {  // resize, sign and zero extension
        if (!numeric) return "";
        // The source runs from the least width to three more than the target, so the call may
        // widen, keep or cut the value.
        int from = rng_.between(least(k), w + 3);
        if (arith_) return "conv_" + kind_name(k) + "(" + vec(k, from, depth - 1) + ", " + std::to_string(w) + ")";
        return "resize(" + vec(k, from, depth - 1) + ", " + std::to_string(w) + ")";
      }
      case 12: {  // shifts and rotates by constants
        // Runs from 0 to w + 1, which takes in a shift by nothing, by the whole width and by one
        // more than that.
        int by = rng_.below(w + 2);
        std::string a = vec(k, w, depth - 1);
        if (arith_) {
          if (!numeric) return "";
          return std::string(rng_.chance(50) ? "shl(" : "shr(") + a + ", conv_unsigned(" + std::to_string(by) + ", 4))";
        }
        if (k == BV || numeric) {
          static const char* const ops[] = {"sll", "srl", "rol", "ror"};
          if (k == BV || (shapes_.numeric_shift_operators && rng_.chance(40)))
            return "(" + a + " " + ops[rng_.below(4)] + " " + std::to_string(by) + ")";
          static const char* const calls[] = {"shift_left", "shift_right", "rotate_left", "rotate_right"};
          return std::string(calls[rng_.below(4)]) + "(" + a + ", " + std::to_string(by) + ")";
        }
        return "";
      }
      case 13: {  // an integer into a vector
        if (!numeric || w > 16) return "";
        long lo, hi;
        std::string i = integer(depth - 1, lo, hi);
        // The integer is taken only if its entire range fits the vector: at width 4 that is 0 to
        // 15 for unsigned and -8 to 7 for signed. This is why integer() has to report bounds that
        // hold.
        long top = k == UNS ? (1l << w) - 1 : (1l << (w - 1)) - 1, bottom = k == UNS ? 0 : -(1l << (w - 1));
        if (lo < bottom || hi > top) return "";
        return std::string(arith_ ? "conv_" : "to_") + kind_name(k) + "(" + i + ", " + std::to_string(w) + ")";
      }
      case 14: {  // a constant table indexed by a signal
        if (k == SGN || w > 12) return "";
        int s = rng_.between(least(UNS), 3);
        // The table has 2 to the power of s entries and the index is an unsigned of s bits, so
        // every index value hits an entry: s of 3 gives entries 0 to 7. Each table gets a type of
        // its own, named after it.
        std::string table = fresh("table"), type = table + "_t", top = std::to_string((1 << s) - 1);
        std::string element = k == BV ? "bit_vector" : kind_name(k);
        bool ascending = shapes_.ascending_tables && rng_.chance(70);
        declarations_ += "  type " + type + " is array (" + (ascending ? "0 to " + top : top + " downto 0") + ") of " +
                         element + "(" + std::to_string(w - 1) + " downto 0);\n  constant " + table + " : " + type + " := (";
        for (int r = 0; r < (1 << s); ++r) declarations_ += (r ? ", " : "") + bits_literal(w);
        declarations_ += ");\n";
        std::string index = reading([&] { return vec(UNS, s, depth - 1); });
        if (index.empty()) return "";
        // A qualified expression shows in the text as a quote followed by a parenthesis. Where a
        // run leaves out one-element literals as an index, the index is drawn again from the leaf
        // cases, and the table is given up if that does not help.
        for (int tries = 0; s == 1 && !shapes_.literal_index && index.find("'(") != std::string::npos && tries < 8; ++tries)
          index = vec(UNS, s, 0);
        if (s == 1 && !shapes_.literal_index && index.find("'(") != std::string::npos) return "";
        return table + "(" + (arith_ ? "conv_integer(" : "to_integer(") + index + "))";
      }
      case 15: {  // negation and abs
        if (k != SGN) return "";
        return "(" + std::string(rng_.chance(50) ? "- " : "abs ") + vec(k, w, depth - 1) + ")";
      }
    }
    return "";
  }

  // A bit expression of kind SL or BIT; a bare literal only at the top of
  // an assignment, where its type is known.
  std::string bit(Kind k, int depth, bool top = false) {
    // A break inside the switch leaves the switch alone and so leads to another try. When eight
    // tries find nothing that fits, a qualified '1' is the result.
    for (int tries = 0; tries < 8; ++tries) {
      int choice = depth <= 0 ? rng_.below(4) : rng_.below(8);
      switch (choice) {
        case 0: {
          auto c = find(k);
          if (c.empty()) break;
          return any(c).name;
        }
        case 1: {
          std::vector<const Object*> c;
          for (const Object& o : pool_)
            if (is_vector(o.kind) && element_of(o.kind) == k) c.push_back(&o);
          if (c.empty()) break;
          return element(*c[rng_.below(int(c.size()))]);
        }
        case 2: {
          std::string literal = rng_.chance(50) ? "'0'" : "'1'";
          // A bare '0' could be a bit, a std_logic or a character, so inside a larger expression
          // the type is named.
          return top ? literal : (k == SL ? "std_logic'(" : "bit'(") + literal + ")";
        }
        case 3: {
          auto c = find(k == SL ? BIT : SL);
          if (c.empty()) break;
          return (k == SL ? "to_stdulogic(" : "to_bit(") + any(c).name + ")";
        }
        case 4:
        case 5: {
          static const char* const ops[] = {"and", "or", "xor", "nand", "nor", "xnor"};
          std::string a = bit(k, depth - 1), b = rng_.chance(15) ? a : bit(k, depth - 1);
          return "(" + a + " " + ops[rng_.below(6)] + " " + b + ")";
        }
        case 6: return "(not " + bit(k, depth - 1) + ")";
        case 7: {  // a boolean through a table
          // The subset has no conditional assignment, so a boolean becomes a bit by indexing a
          // two-entry constant: false picks '0' and true picks '1'. tables_ sees to it that each
          // of the two tables is declared once per architecture.
          std::string table = k == SL ? "from_boolean" : "bit_of";
          if (!tables_.count(table)) {
            tables_.insert(table);
            declarations_ += "  type " + table + "_t is array (boolean) of " + (k == SL ? "std_logic" : "bit") +
                             ";\n  constant " + table + " : " + table + "_t := ('0', '1');\n";
          }
          return table + "(" + boolean(depth - 1) + ")";
        }
      }
    }
    return k == SL ? "std_logic'('1')" : "bit'('1')";
  }

  std::string boolean(int depth) {
    int choice = depth <= 0 ? rng_.below(3) : rng_.below(9);
    switch (choice) {
      case 0: {
        auto c = find(BOOL);
        // Without a boolean object in the pool this gives either the constant true or a test of a
        // std_logic leaf.
        if (c.empty()) return rng_.chance(50) ? "true" : "(" + bit(SL, 0) + " = '1')";
        return any(c).name;
      }
      case 1: return "(" + bit(SL, depth - 1) + " = '" + char('0' + rng_.below(2)) + "')";
      case 2: return "(" + bit(BIT, depth - 1) + " /= '" + char('0' + rng_.below(2)) + "')";
      case 3:
      case 4: {  // orderings with mixed widths and against integers
        static const char* const ops[] = {"=", "/=", "<", "<=", ">", ">="};
        Kind k = rng_.chance(50) ? UNS : SGN;
        // The left operand goes through reading(), so that where static operands are left out at
        // least one side depends on an object and the right side may be a plain constant.
        std::string a = reading([&] { return vec(k, rng_.between(least(k), 6), depth - 1); });
        if (a.empty()) return "(" + bit(SL, depth - 1) + " = '1')";
        // The integer may lie outside what the vector can hold: an unsigned of 2 bits, at most 3,
        // can be compared with 19, which settles the result whatever the vector holds.
        std::string b = rng_.chance(30) ? std::to_string(k == UNS ? rng_.below(20) : rng_.between(-9, 9))
                                        : vec(k, rng_.between(least(k), 6), depth - 1);
        if (rng_.chance(10)) b = a;
        return rng_.chance(50) ? "(" + a + " " + ops[rng_.below(6)] + " " + b + ")" : "(" + b + " " + ops[rng_.below(6)] + " " + a + ")";
      }
      case 5: {  // array equality of std_logic_vectors, lengths may differ
        // Without the vector_equality shape both sides get the same width and the right one is a
        // literal, so no two named vectors meet in the comparison.
        int wa = rng_.between(1, 4), wb = shapes_.vector_equality ? rng_.between(1, 4) : wa;
        std::string a = shapes_.vector_equality ? vec(SLV, wa, depth - 1) : reading([&] { return vec(SLV, wa, depth - 1); });
        if (a.empty()) return "(" + bit(SL, depth - 1) + " = '0')";
        std::string b = shapes_.vector_equality ? vec(SLV, wb, depth - 1) : bits_literal(wb);
        return "(" + a + (rng_.chance(50) ? " = " : " /= ") + b + ")";
      }
      case 6: {
        long lo, hi, lo2, hi2;
        std::string a = integer(depth - 1, lo, hi), b = integer(depth - 1, lo2, hi2);
        static const char* const ops[] = {"=", "/=", "<", "<=", ">", ">="};
        return "(" + a + " " + ops[rng_.below(6)] + " " + b + ")";
      }
      case 7: {
        static const char* const ops[] = {"and", "or", "xor", "nand", "nor", "xnor"};
        return "(" + boolean(depth - 1) + " " + ops[rng_.below(6)] + " " + boolean(depth - 1) + ")";
      }
      case 8: return "(not " + boolean(depth - 1) + ")";
    }
    return "true";
  }

  // An integer expression and its range.
  std::string integer(int depth, long& lo, long& hi) {
    // lo and hi must enclose every value the expression can take. assignment() declares signals
    // with them and the conversion into a vector relies on them, so bounds that are too narrow
    // would show as range errors in the simulation.
    int choice = depth <= 0 ? rng_.below(3) : rng_.below(6);
    switch (choice) {
      case 0: {
        auto c = find(INT);
        if (!c.empty()) {
          const Object& o = any(c);
          lo = o.min;
          hi = o.max;
          return o.name;
        }
        // With no integer object in the pool, the converted vector of the next case is used
        // instead.
        [[fallthrough]];
      }
      case 1: {
        bool is_signed = rng_.chance(30);
        int w = rng_.between(least(UNS), 8);
        std::string v = vec(is_signed ? SGN : UNS, w, depth - 1);
        // At width 8 this gives -128 to 127 for signed and 0 to 255 for unsigned.
        lo = is_signed ? -(1l << (w - 1)) : 0;
        hi = is_signed ? (1l << (w - 1)) - 1 : (1l << w) - 1;
        return (arith_ ? "conv_integer(" : "to_integer(") + v + ")";
      }
      // A negative literal is put in parentheses because VHDL allows no sign directly after
      // another operator.
      case 2: lo = hi = rng_.between(-20, 40); return lo < 0 ? "(" + std::to_string(lo) + ")" : std::to_string(lo);
      case 3:
      case 4: {
        long l1, h1, l2, h2;
        std::string a = integer(depth - 1, l1, h1), b = integer(depth - 1, l2, h2);
        bool plus = rng_.chance(50);
        // A difference is smallest when the second operand is largest. With 0 to 7 minus 0 to 3
        // the range is -3 to 7.
        lo = plus ? l1 + l2 : l1 - h2;
        hi = plus ? h1 + h2 : h1 - l2;
        return "(" + a + (plus ? " + " : " - ") + b + ")";
      }
      case 5: {
        long l1, h1;
        std::string a = integer(depth - 1, l1, h1);
        int by = rng_.between(-3, 4);
        // A negative factor swaps the ends, hence the min and max: 0 to 7 times -3 gives -21 to 0.
        lo = std::min(l1 * by, h1 * by);
        hi = std::max(l1 * by, h1 * by);
        return "(" + a + " * " + (by < 0 ? "(" + std::to_string(by) + ")" : std::to_string(by)) + ")";
      }
    }
    lo = hi = 0;
    return "0";
  }

  // An expression for an object of o's kind and width.
  std::string value_for(const Object& o, int depth) {
    switch (o.kind) {
      case SL:
      case BIT: return bit(o.kind, depth, true);
      case BOOL: return boolean(depth);
      case INT: {
        long lo, hi;
        // Takes the first expression whose whole range lies inside that of the object; after six
        // misses the lower bound itself serves, which is always within the range.
        for (int tries = 0; tries < 6; ++tries) {
          std::string e = integer(depth, lo, hi);
          if (lo >= o.min && hi <= o.max) return e;
        }
        return o.min < 0 ? "(" + std::to_string(o.min) + ")" : std::to_string(o.min);
      }
      default:
        // Aggregates with others need a target whose range is known, so they are made here, where
        // the text goes straight to the right of an assignment, and not in vec(), whose result may
        // end up inside an operator or a call.
        if (rng_.chance(8)) return "(others => " + bit(element_of(o.kind), depth - 1) + ")";
        if (rng_.chance(5) && o.width > 1)
          return "(" + std::to_string(o.low + rng_.below(o.width)) + " => " + bit(element_of(o.kind), depth - 1) +
                 ", others => '" + char('0' + rng_.below(2)) + "')";
        return vec(o.kind, o.width, depth);
    }
  }

  Object random_object(const char* stem = "s") {
    Kind k = random_kind();
    // Scalars pass width 0. A vector is raised to the least width of its kind, which matters when
    // one-element numbers are left out.
    return new_signal(k, is_vector(k) ? std::max(random_width(), least(k)) : 0, stem);
  }

  // ---- Statements ----

  void statement(bool registered) {
    // Registers take two of the seven choices when there is a clock; without one the choice stops
    // at 4 and reg() is out of reach.
    int choice = rng_.below(registered ? 7 : 5);
    switch (choice) {
      case 0:
      case 1: assignment(); break;
      case 2: generate(); break;
      case 3: process(); break;
      case 4: instance(); break;
      default: reg(); break;
    }
  }

  void assignment() {
    Object o = random_object();
    if (o.kind == INT) {
      long lo, hi;
      std::string e = integer(rng_.between(1, 3), lo, hi);
      // The signal is declared with exactly the range of its expression, so the assigned value
      // cannot leave it.
      o.min = lo;
      o.max = hi;
      declare(o);
      body_ += "  " + o.name + " <= " + e + ";\n";
    } else {
      declare(o);
      body_ += "  " + o.name + " <= " + value_for(o, rng_.between(1, 3)) + ";\n";
    }
    // Added after the value is drawn, so the signal cannot read itself and no combinational loop
    // arises.
    pool_.push_back(o);
  }

  // One element per bit of a new vector, from bits of others at offsets.
  void generate() {
    std::vector<const Object*> c;
    for (const Object& o : pool_)
      if (is_vector(o.kind) && element_of(o.kind) == SL) c.push_back(&o);
    if (c.empty()) return assignment();
    const Object& x = *c[rng_.below(int(c.size()))];
    const Object& y = *c[rng_.below(int(c.size()))];
    // The loop covers the narrower of the two vectors, so the indexes stay valid in both. x and y
    // may be the same object.
    int w = std::min(x.width, y.width);
    Object s = new_signal(SLV, w, "g");
    declare(s);
    read(x);
    read(y);
    std::string label = fresh("gen");
    bool down = rng_.chance(30);
    body_ += "  " + label + " : for i in " + (down ? std::to_string(w - 1) + " downto 0" : "0 to " + std::to_string(w - 1)) +
             " generate\n";
    auto at = [&](const Object& o, bool reversed) {
      // The loop variable counts from 0 and is moved to the bounds of the object. With low 2 and w
      // 4 the plain form "2 + i" runs from 2 to 5 and the reversed form "5 - i" from 5 to 2.
      return o.name + "(" + (reversed ? std::to_string(o.low + w - 1) + " - i" : std::to_string(o.low) + " + i") + ")";
    };
    static const char* const ops[] = {"and", "or", "xor", "nand", "nor", "xnor"};
    body_ += "    " + s.name + "(" + std::to_string(s.low) + " + i) <= " + at(x, rng_.chance(40)) + " " + ops[rng_.below(6)] +
             " " + (rng_.chance(30) ? "(not " + at(y, rng_.chance(50)) + ")" : at(y, rng_.chance(50))) + ";\n";
    body_ += "  end generate;\n";
    pool_.push_back(s);
  }

  // A combinational process: a loop over a vector's bits with exits.
  void process() {
    // Must come before the first read of this process, since reads_ has gathered names from every
    // statement so far and becomes the sensitivity list below.
    reads_.clear();
    std::string decl, stmts;
    Object out;
    int form = rng_.below(3);
    std::vector<const Object*> c;
    for (const Object& o : pool_)
      if (is_vector(o.kind) && element_of(o.kind) == SL) c.push_back(&o);
    if (c.empty()) return assignment();
    const Object& x = *c[rng_.below(int(c.size()))];
    // Also makes certain that the sensitivity list has at least one name.
    read(x);
    // Both spellings run in the vector's own direction. That decides the result wherever the loop
    // can exit early.
    std::string over = rng_.chance(40) ? x.name + "'range" : range(x.width, x.low, x.ascending);
    if (form == 0) {  // counting bits until a dynamic exit, skipping some
      out = new_signal(INT, 0);
      out.min = 0;
      // The loop adds at most one per element, so the count never leaves 0 to the width.
      out.max = x.width;
      decl = "    variable n : integer range 0 to " + std::to_string(x.width) + ";\n";
      stmts = "    n := 0;\n    for i in " + over + " loop\n";
      // The two forms count different things. For elements met in the order 0, 0, 1, 0 the next
      // form counts the ones and gives 1, while the exit form stops at the first one and gives 2.
      if (rng_.chance(50)) stmts += "      next when " + x.name + "(i) = '0';\n";
      else stmts += "      exit when " + x.name + "(i) = '1';\n";
      if (rng_.chance(30)) stmts += "      next when i = " + std::to_string(x.low + rng_.below(x.width)) + ";\n";
      stmts += "      n := n + 1;\n    end loop;\n    " + out.name + " <= n;\n";
    } else if (form == 1) {  // a vector built bit by bit
      Kind k = rng_.chance(50) ? SLV : UNS;
      out = new_signal(k, x.width);
      // The variable copies the bounds and direction of x, so one loop index suits both. The
      // output signal may have other bounds, as it is assigned as a whole.
      Object v{"v", k, x.width, x.low, x.ascending};
      v.variable = true;
      decl = "    variable v : " + type_of(v) + ";\n";
      stmts = "    v := " + vec(k, x.width, 2) + ";\n    for i in " + over + " loop\n";
      // Mirrors an index within the range: with low 2 and width 4 the text is "7 - i", which turns
      // 2 into 5 and 5 into 2.
      std::string mirrored = std::to_string(2 * x.low + x.width - 1) + " - i";
      stmts += std::string("      v(i) := v(") + (rng_.chance(50) ? "i" : mirrored) + ") xor " + x.name + "(" +
               (rng_.chance(50) ? "i" : mirrored) + ");\n";
      if (rng_.chance(50))
        stmts += "      exit when " + (arith_ && !shapes_.arith_exit_calls ? "(" + bit(SL, 1) + " = '1')" : boolean(1)) + ";\n";
      if (rng_.chance(40)) stmts += "      next when i = " + std::to_string(x.low + rng_.below(x.width)) + ";\n";
      // Stands after the exit and the next, so an element where either applies keeps its xor but
      // is not inverted, and an exit also leaves the remaining elements as they were.
      stmts += "      v(i) := not v(i);\n    end loop;\n    " + out.name + " <= v;\n";
    } else {  // an accumulator with a static exit
      Kind k = arith_ || rng_.chance(50) ? UNS : SGN;
      int w = rng_.between(2, 8);
      out = new_signal(k, w);
      Object acc{"acc", k, w, 0, false};
      acc.variable = true;
      decl = "    variable acc : " + type_of(acc) + ";\n";
      // Drawn once and used in each pass, so the loop adds the same term repeatedly; the sum wraps
      // at w bits.
      std::string term = vec(k, w, 1);
      int last = rng_.between(1, 5);
      stmts = "    acc := " + vec(k, w, 1) + ";\n    for i in 1 to " + std::to_string(last) + " loop\n";
      stmts += "      acc := acc + " + term + ";\n";
      // The exit depends on the loop index alone. With last 4 and an exit at 2 the term is added
      // twice, and the subtraction that may follow is done only in the first pass.
      if (rng_.chance(50)) stmts += "      exit when i = " + std::to_string(rng_.between(1, last)) + ";\n";
      if (rng_.chance(40)) stmts += "      acc := acc - i;\n";
      stmts += "    end loop;\n    " + out.name + " <= acc;\n";
    }
    declare(out);
    std::string list;
    for (const std::string& r : reads_) list += (list.empty() ? "" : ", ") + r;
    body_ += "  process (" + list + ")\n" + decl + "  begin\n" + stmts + "  end process;\n";
    pool_.push_back(out);
  }

  // A register: a clocked process in one of the usual forms, its signal
  // starting at 0.
  void reg() {
    ++registers_;
    Object q = random_object("r");
    // Integers and booleans are replaced by an unsigned, as the zero start written by declare()
    // has to be a value of the signal's type.
    if (q.kind == INT || q.kind == BOOL) q = new_signal(UNS, rng_.between(least(UNS), 6), "r");
    declare(q, true);
    pool_.push_back(q);  // feedback
    // The data reads a signal: a register that only ever loads a constant
    // may become that constant, and its power-up value is then not the
    // simulator's.
    std::string value;
    // Repeats until the drawn value reads some object. The simpler value set at the end of a pass
    // is overwritten by the next one and counts only after the sixteenth.
    for (int tries = 0; tries < 16; ++tries) {
      int before = names_read_;
      value = value_for(q, rng_.between(1, 3));
      if (names_read_ > before) break;
      value = is_vector(q.kind) ? "(others => " + bit(element_of(q.kind), 0) + ")" : bit(q.kind, 0, true);
    }
    std::string edge = rng_.chance(50) ? "clk'event and clk = '1'" : "rising_edge(clk)";
    int form = rng_.below(3);
    if (form == 0) {
      body_ += "  process\n  begin\n    wait until " + edge + ";\n    " + q.name + " <= " + value + ";\n  end process;\n";
    } else if (form == 1) {  // with an enable
      // The loop of one pass stands in for an if, which the subset lacks. The exit skips the
      // assignment, so the register holds while the condition is true and loads while it is false.
      std::string enable = boolean(1);
      body_ += "  process\n  begin\n    wait until " + edge + ";\n    for i in 0 to 0 loop\n      exit when " + enable +
               ";\n      " + q.name + " <= " + value + ";\n    end loop;\n  end process;\n";
    } else {
      // The same one-pass loop tests the edge: the process wakes on both edges of the clock and
      // leaves before the assignment unless it is the rising one.
      body_ += "  process (clk)\n  begin\n    for i in 0 to 0 loop\n      exit when not (" + edge + ");\n      " + q.name +
               " <= " + value + ";\n    end loop;\n  end process;\n";
    }
  }

  struct Sub {
    // The header holds the generic and port clauses and is used for both the entity and the
    // component declaration, so the two always agree.
    std::string name, header;
    int width = 0, k = 0;
    std::vector<Object> ports;
    // Runs parallel to ports, true for an output.
    std::vector<bool> output;
  };

  // A sub-entity with generics; its body reads its inputs and the generic k.
  std::string sub_entity(int index) {
    Sub s;
    s.name = "part" + std::to_string(index);
    s.width = rng_.between(2, 6);
    s.k = rng_.between(0, 7);
    int ins = rng_.between(1, 3), outs = rng_.between(1, 2);
    for (int i = 0; i < ins + outs; ++i) {
      Object o{std::string(i < ins ? "i" : "o") + std::to_string(i), rng_.chance(60) ? SLV : rng_.chance(50) ? UNS : SL};
      // With the vendor arithmetic the ports stay std_logic_vector or std_logic, and unsigned is
      // used inside the body only.
      if (arith_ && o.kind == UNS) o.kind = SLV;
      if (o.kind != SL) o.width = rng_.chance(70) ? s.width : rng_.between(1, 5);
      s.ports.push_back(o);
      s.output.push_back(i >= ins);
    }
    // A separate generator gives the body its own pool, declarations and tables, so it cannot read
    // names of the top architecture. The package choice has to be handed over by hand, since the
    // context text is shared.
    Generator inner(rng_.next(), shapes_);
    inner.arith_ = arith_;
    for (int i = 0; i < ins; ++i) inner.pool_.push_back(s.ports[i]);
    Object k{"k", INT};
    // The range must cover the default of the generic and any value that instance() maps to it,
    // both drawn from 0 to 7, as the body's integer range checks rely on it.
    k.min = 0;
    k.max = 7;
    inner.pool_.push_back(k);
    for (int i = ins; i < ins + outs; ++i)
      inner.body_ += "  " + s.ports[i].name + " <= " + inner.value_for(s.ports[i], 2) + ";\n";
    auto port_type = [&](const Object& o) {
      if (o.kind == SL) return std::string("std_logic");
      // A port as wide as the default of w is written in terms of w. The body was drawn for that
      // fixed width, so an instance may map w to this one value only.
      std::string top = o.width == s.width ? "w - 1" : std::to_string(o.width - 1);
      return kind_name(o.kind) + "(" + top + " downto 0)";
    };
    std::ostringstream header;
    header << "  generic (w : integer := " << s.width << "; k : natural := " << s.k << ");\n  port (";
    for (std::size_t i = 0; i < s.ports.size(); ++i)
      header << (i ? "; " : "") << s.ports[i].name << " : " << (s.output[i] ? "out " : "in ") << port_type(s.ports[i]);
    header << ");\n";
    s.header = header.str();
    subs_.push_back(s);
    return context_text() + "entity " + s.name + " is\n" + s.header + "end " + s.name + ";\n\n" + context_text() +
           "architecture rtl of " + s.name + " is\n" + inner.declarations_ + "begin\n" + inner.body_ + "end rtl;\n\n";
  }

  // An instance with named or positional maps, its generics mapped or not.
  void instance() {
    // A design without sub-entities gets a plain assignment in place of the instance.
    if (subs_.empty()) return assignment();
    const Sub& s = subs_[rng_.below(int(subs_.size()))];
    // Several instances may share a sub-entity, but its component may be declared only once in the
    // architecture.
    if (!components_.count(s.name)) {
      components_.insert(s.name);
      declarations_ += "  component " + s.name + "\n  " + s.header + "  end component;\n";
    }
    std::vector<std::string> actuals;
    std::vector<Object> made;
    for (std::size_t i = 0; i < s.ports.size(); ++i) {
      const Object& f = s.ports[i];
      if (s.output[i]) {
        // The last port is always an output and is never left open, so each instance drives at
        // least one signal.
        if (rng_.chance(10) && i + 1 < s.ports.size()) {
          actuals.push_back("open");
          continue;
        }
        Object o = new_signal(f.kind, f.width, "u");
        declare(o);
        made.push_back(o);
        actuals.push_back(o.name);
        continue;
      }
      std::string actual;
      if (f.kind == SL) actual = bit_name(SL);
      else {
        auto c = find(f.kind, f.width);
        if (!c.empty()) actual = slice(*c[rng_.below(int(c.size()))], f.width);
      }
      // An actual is kept to a name, an element or a slice. Where the pool has none that fits, the
      // value is assigned to a new signal and that signal is connected.
      if (actual.empty()) {  // a signal of its own
        Object o = new_signal(f.kind, f.width, "t");
        declare(o);
        body_ += "  " + o.name + " <= " + value_for(o, 1) + ";\n";
        pool_.push_back(o);
        actual = o.name;
      }
      actuals.push_back(actual);
    }
    std::string generics;
    // 0 leaves both generics at their defaults. The positional form of 2 follows the header's
    // order, w before k, and wherever w is mapped it gets its default value again.
    int g = rng_.below(4);
    int k = rng_.between(0, 7);
    if (g == 1) generics = " generic map (k => " + std::to_string(k) + ")";
    if (g == 2) generics = " generic map (" + std::to_string(s.width) + ", " + std::to_string(k) + ")";
    if (g == 3) generics = " generic map (w => " + std::to_string(s.width) + ")";
    // An open port forces the named form; otherwise the choice is even.
    bool named = rng_.chance(50) || std::find(actuals.begin(), actuals.end(), "open") != actuals.end();
    std::string map;
    for (std::size_t i = 0; i < s.ports.size(); ++i) map += (i ? ", " : "") + (named ? s.ports[i].name + " => " : "") + actuals[i];
    body_ += "  " + fresh("inst") + " : " + s.name + generics + " port map (" + map + ");\n";
    // Signals driven by the instance become readable after its port map is complete, so it does
    // not feed its own inputs.
    for (const Object& o : made) pool_.push_back(o);
  }

  // A std_logic name: a bit signal or a vector's element.
  std::string bit_name(Kind k) {
    auto c = find(k);
    // When both bit signals and vector elements exist, half of the draws take a signal; when only
    // one sort exists it is taken, and an empty string means there is neither.
    if (!c.empty() && rng_.chance(50)) return any(c).name;
    std::vector<const Object*> v;
    for (const Object& o : pool_)
      if (is_vector(o.kind) && element_of(o.kind) == k) v.push_back(&o);
    if (!v.empty()) return element(*v[rng_.below(int(v.size()))]);
    if (!c.empty()) return any(c).name;
    return "";
  }

  void output(const ghdlkit::Port& p) {
    Object o = object_of(p);
    int shape = rng_.below(20);
    std::string value;
    if (shape == 0) {  // a constant output
      value = p.width == 0 ? "'1'" : "(others => '0')";
      if (p.width > 0 && rng_.chance(50)) value = bits_literal(p.width);
    } else if (shape == 1) {  // an input wired straight through
      // Takes the first object that matches in kind and width. The inputs stand first in pool_, so
      // an input wins if one fits, and otherwise a signal may be taken; with no match the value is
      // drawn below as usual.
      for (const Object& i : pool_)
        if (i.kind == o.kind && i.width == o.width && value.empty()) value = i.name;
    }
    if (value.empty()) value = value_for(o, rng_.between(1, 3));
    body_ += "  " + p.name + " <= " + value + ";\n";
    // The port joins pool_ after its own assignment, so it is read by outputs later in the list
    // and never by itself. buffers_ then gives it the mode buffer, which allows reading it back.
    if (rng_.chance(25)) {  // a buffer port read back by a later output
      buffers_.insert(p.name);
      pool_.push_back(o);
    }
  }

  Rng rng_;
  Shapes shapes_;
  bool arith_ = false;
  int counter_ = 0;
  int registers_ = 0;
  int names_read_ = 0;
  // Holds what may be read at this point of the text. An object must be declared, or be a port or
  // generic, before it is added.
  std::vector<Object> pool_;
  // Text gathered in parallel: an expression may add a table to declarations_ while the statement
  // that uses it is still being written for body_.
  std::string declarations_, body_;
  std::set<std::string> reads_, tables_, components_, buffers_;
  std::vector<Sub> subs_;
};

// A Generator is used for one design only, since its pool, text and counters are not reset.
inline Design random_design(uint64_t seed, Shapes shapes = {}) { return Generator(seed, shapes).design(); }

}  // namespace randdesign
