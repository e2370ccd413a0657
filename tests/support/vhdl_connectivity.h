/*
 * Answers whether two bits are wired together after scanning the text once, line by line. The
 * constructor does all the work: Declare stores each signal's range, and Join turns both sides of
 * a pairing into lists of bit names and unites them in the union-find. The label in instance_
 * carries over from an instance's first line to its port map, so line order matters. Declarations
 * have to come before uses, since a name not yet declared skips the range checks. A test then
 * reads Errors and asks Same.
 */
#pragma once
// Bit-level connectivity of the structural VHDL the FpgaForge writer emits,
// read back from its text: signal declarations, instance port maps and "<="
// assignments. Every bit of a signal or port is "SIG:NAME:bit", every bit of
// an instance's formal "PIN:LABEL.FORMAL:bit" (names upper-cased, a scalar's
// bit is 0), and a union-find joins the bits an association or assignment
// pairs, position by position. A reference runs against its signal's
// declaration when it leaves the declared range or its direction.
#include <cctype>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace vhdlconn {

inline std::string upper(std::string s) {
  for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

inline std::string trim(const std::string& s) {
  std::size_t b = s.find_first_not_of(" \t\r\n"), e = s.find_last_not_of(" \t\r\n");
  return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

class TUnionFind {
 public:
  std::string Find(const std::string& x) {
    // A name without an entry is its own root and is not stored. Unknown names are therefore no
    // error: Same just returns false for them unless both strings are equal.
    auto it = parent_.find(x);
    if (it == parent_.end()) return x;
    std::string root = Find(it->second);
    it->second = root;
    return root;
  }
  void Unite(const std::string& a, const std::string& b) {
    std::string ra = Find(a), rb = Find(b);
    // Without this test a root would become its own parent and Find would never return.
    if (ra != rb) parent_[ra] = rb;
  }
  bool Same(const std::string& a, const std::string& b) { return Find(a) == Find(b); }

 private:
  std::map<std::string, std::string> parent_;
};

struct TRef {
  std::string Name;
  bool Ranged = false;
  int Left = 0, Right = 0;
  bool Descending() const { return Right < Left; }
  std::vector<int> Bits() const {
    if (!Ranged) return {0};
    std::vector<int> bits;
    // The test comes after the push, so both ends are included and one index gives one bit. The
    // order runs from left to right, which is what Join pairs by.
    for (int i = Left;; i += Descending() ? -1 : 1) {
      bits.push_back(i);
      if (i == Right) break;
    }
    return bits;
  }
};

// "NAME", "NAME(5)", "NAME(7 downto 0)" or "NAME(0 to 7)"; false for
// anything else.
inline bool ParseRef(const std::string& text, TRef& ref) {
  std::string t = trim(text);
  std::size_t open = t.find('(');
  ref = TRef{};
  if (open == std::string::npos) {
    ref.Name = t;
    return !t.empty() && t.find_first_of(" ;,") == std::string::npos;
  }
  if (t.back() != ')') return false;
  ref.Name = trim(t.substr(0, open));
  std::istringstream in(t.substr(open + 1, t.size() - open - 2));
  std::string dir;
  if (!(in >> ref.Left)) return false;
  ref.Ranged = true;
  ref.Right = ref.Left;
  if (in >> dir) {
    if ((dir != "downto" && dir != "to") || !(in >> ref.Right)) return false;
    // The direction has to fit the numbers: 0 downto 3 is refused, while equal bounds pass with
    // either word.
    if ((dir == "downto") != (ref.Right < ref.Left) && ref.Right != ref.Left) return false;
  }
  std::string rest;
  return !(in >> rest) && !ref.Name.empty();
}

class TVhdlConnectivity {
 public:
  // Reads the text; every line it cannot place goes to Errors.
  explicit TVhdlConnectivity(const std::string& text) {
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
      ++number;
      std::string t = trim(line);
      if (t.empty() || t == "begin" || t == "port map" || t == "(") continue;
      if (t == ");") {
        instance_.clear();
        continue;
      }
      // This test has to come before the one for " : ", which a declaration contains as well and
      // which would take it for an instance label.
      if (t.rfind("signal ", 0) == 0) {
        Declare(t, number);
        continue;
      }
      if (std::size_t at = t.find(" => "); at != std::string::npos) {
        if (instance_.empty()) Error(number, "association outside an instance");
        if (t.back() == ',') t.pop_back();
        // For the label u1, the line I0 => a(3), joins PIN:U1.I0:0 with SIG:A:3. Formals have no
        // declaration here, hence the false.
        Join("PIN:" + upper(instance_) + ".", t.substr(0, at), "SIG:", t.substr(at + 4), number, false);
        continue;
      }
      if (std::size_t at = t.find(" <= "); at != std::string::npos && t.back() == ';') {
        Join("SIG:", t.substr(0, at), "SIG:", t.substr(at + 4, t.size() - at - 5), number, true);
        continue;
      }
      if (std::size_t at = t.find(" : "); at != std::string::npos) {
        instance_ = trim(t.substr(0, at));
        continue;
      }
      Error(number, "unknown line: " + t);
    }
  }

  bool Same(const std::string& a, const std::string& b) { return uf_.Same(a, b); }
  std::vector<std::string> Errors;

 private:
  void Error(int line, const std::string& what) { Errors.push_back(std::to_string(line) + ": " + what); }

  void Declare(const std::string& t, int line) {
    std::size_t colon = t.find(" : ");
    if (colon == std::string::npos || t.back() != ';') return Error(line, "bad declaration");
    std::string name = upper(trim(t.substr(7, colon - 7))), type = trim(t.substr(colon + 3, t.size() - colon - 4));
    TRef range;
    if (type == "STD_LOGIC") {
      declared_[name] = range;
      return;
    }
    const std::string vector = "STD_LOGIC_VECTOR";
    // ParseRef needs a name before the range, so X is put there. A bare STD_LOGIC_VECTOR then
    // parses as an unranged X and is refused.
    if (type.rfind(vector, 0) != 0 || !ParseRef("X" + type.substr(vector.size()), range) || !range.Ranged)
      return Error(line, "bad type: " + type);
    declared_[name] = range;
  }

  std::vector<std::string> BitsOf(const std::string& prefix, const std::string& text, bool signal, int line) {
    TRef ref;
    if (!ParseRef(text, ref)) {
      Error(line, "bad reference: " + text);
      return {};
    }
    std::string name = upper(ref.Name);
    if (signal) {
      if (auto d = declared_.find(name); d != declared_.end()) {
        const TRef& decl = d->second;
        if (!decl.Ranged && ref.Ranged) Error(line, "a scalar sliced: " + text);
        if (decl.Ranged && ref.Ranged) {
          int lo = std::min(decl.Left, decl.Right), hi = std::max(decl.Left, decl.Right);
          for (int b : ref.Bits())
            if (b < lo || b > hi) Error(line, "bit outside the declaration: " + text);
          // A single bit has no direction, so only real slices are compared. Range errors are only
          // noted; the bits are still returned and joined.
          if (ref.Left != ref.Right && ref.Descending() != decl.Descending())
            Error(line, "slice against the declared direction: " + text);
        }
      }
    }
    std::vector<std::string> bits;
    for (int b : ref.Bits()) bits.push_back(prefix + name + ":" + std::to_string(b));
    return bits;
  }

  void Join(const std::string& p1, const std::string& a, const std::string& p2, const std::string& b, int line,
            bool firstIsSignal) {
    std::vector<std::string> x = BitsOf(p1, a, firstIsSignal, line), y = BitsOf(p2, b, true, line);
    // Nothing is joined when the widths differ, and an unreadable side counts as width 0.
    // Otherwise A(7 downto 4) with B(0 to 3) pairs A:7 with B:0 and so on to A:4 with B:3.
    if (x.size() != y.size()) return Error(line, "widths differ: " + a + " / " + b);
    for (std::size_t i = 0; i < x.size(); ++i) uf_.Unite(x[i], y[i]);
  }

  TUnionFind uf_;
  std::map<std::string, TRef> declared_;
  std::string instance_;
};

}  // namespace vhdlconn
