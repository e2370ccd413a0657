/*
 * Parsing cuts the text at each semicolon and hands every statement to a recursive-descent parser,
 * which fills a TProgram with declarations and one expression tree per assigned name. The program
 * owns its trees, and the parsed text is not needed afterwards. Evaluation works on demand: asking
 * for one name walks its tree, and each name read there is looked up in the given inputs first and
 * in the equations second. Nothing is cached between calls, so one program can be evaluated with
 * many input sets.
 */
#pragma once
// A small reader and evaluator of the CUPL a PLD translator writes, for
// tests: pin and node declarations ("PIN n = [!]name;", "PINNODE [n] = name;",
// "NODE name;") and combinational equations over "!", "&", "#", "$" and
// parentheses, with 'b'0 and 'b'1 as constants. Names keep their dot
// extensions ("Q.D" is one name). Comments /* ... */ are skipped; the
// header statements (NAME, DEVICE, ...) are ignored.
#include <cctype>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace cupl {

struct TDeclaration {
  std::string Keyword;  // "PIN", "PINNODE" or "NODE"
  std::string Number;   // "" when none
  std::string Name;     // without "!"
  // Only recorded: Eval works from the equations and does not look at this flag, so a test that
  // wants the level on the pin must apply it.
  bool ActiveLow = false;
};

// One tree node. kVar uses Name, kConst uses Value, kNot uses A alone and the two-operand kinds
// use both children; unused children stay null. A fresh node is the constant 0.
struct TExpr {
  enum EKind { kVar, kConst, kNot, kAnd, kOr, kXor } Kind = kConst;
  std::string Name;
  bool Value = false;
  std::unique_ptr<TExpr> A, B;
};

struct TProgram {
  std::vector<TDeclaration> Declarations;
  std::map<std::string, std::unique_ptr<TExpr>> Equations;  // by the assigned name
  // The assigned names as they stand in the text, since the map above sorts them.
  std::vector<std::string> EquationOrder;

  const TDeclaration* Declared(const std::string& name) const {
    for (const TDeclaration& d : Declarations)
      if (d.Name == name) return &d;
    return nullptr;
  }

  // Every name an expression reads.
  std::set<std::string> ReadNames() const {
    std::set<std::string> out;
    std::function<void(const TExpr*)> walk = [&](const TExpr* e) {
      // Leaves have two null children and kNot a null B, so the walk ends here and needs no case
      // for each kind.
      if (!e) return;
      if (e->Kind == TExpr::kVar) out.insert(e->Name);
      walk(e->A.get());
      walk(e->B.get());
    };
    for (const auto& [name, e] : Equations) walk(e.get());
    return out;
  }

  // The value of name with the given inputs; a name without an equation
  // must be among the inputs.
  bool Eval(const std::string& name, const std::map<std::string, bool>& inputs) const {
    // Holds the names now being worked out along the current path, and starts empty for each call.
    std::set<std::string> active;
    return EvalName(name, inputs, active);
  }

 private:
  bool EvalName(const std::string& name, const std::map<std::string, bool>& inputs,
                std::set<std::string>& active) const {
    // Inputs win over equations. Giving a value for a name that has an equation cuts the logic
    // there, which is also how a feedback path can be evaluated.
    auto in = inputs.find(name);
    if (in != inputs.end()) return in->second;
    auto eq = Equations.find(name);
    if (eq == Equations.end()) throw std::runtime_error("no value for " + name);
    if (!active.insert(name).second) throw std::runtime_error("a loop through " + name);
    bool v = EvalExpr(eq->second.get(), inputs, active);
    // Removing the name once its value is known lets it be read again on another branch: in "y = a
    // & b" with a and b both reading c, c is entered twice in turn and is no loop.
    active.erase(name);
    return v;
  }
  bool EvalExpr(const TExpr* e, const std::map<std::string, bool>& inputs, std::set<std::string>& active) const {
    switch (e->Kind) {
      case TExpr::kVar: return EvalName(e->Name, inputs, active);
      case TExpr::kConst: return e->Value;
      case TExpr::kNot: return !EvalExpr(e->A.get(), inputs, active);
      // The right side is skipped when the left decides, here and for kOr. With a = 0, "a & b"
      // gives 0 even if b has no value, while kXor needs both sides.
      case TExpr::kAnd: return EvalExpr(e->A.get(), inputs, active) && EvalExpr(e->B.get(), inputs, active);
      case TExpr::kOr: return EvalExpr(e->A.get(), inputs, active) || EvalExpr(e->B.get(), inputs, active);
      case TExpr::kXor: return EvalExpr(e->A.get(), inputs, active) != EvalExpr(e->B.get(), inputs, active);
    }
    return false;
  }
};

namespace detail {

inline bool is_name_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.'; }

class TParser {
 public:
  explicit TParser(std::string text) : s_(std::move(text)) {}

  TProgram Parse() {
    TProgram p;
    for (;;) {
      Skip();
      if (at_ >= s_.size()) break;
      std::size_t end = s_.find(';', at_);
      if (end == std::string::npos) throw std::runtime_error("a statement without \";\"");
      Statement(p, end);
      // The position is set from the semicolon and not from where Statement stopped, because a
      // header statement returns after its first word.
      at_ = end + 1;
    }
    return p;
  }

 private:
  void Skip() {
    for (;;) {
      while (at_ < s_.size() && std::isspace(static_cast<unsigned char>(s_[at_]))) ++at_;
      if (s_.compare(at_, 2, "/*") != 0) return;
      std::size_t close = s_.find("*/", at_ + 2);
      if (close == std::string::npos) throw std::runtime_error("an open comment");
      at_ = close + 2;
    }
  }
  std::string Word() {
    Skip();
    std::size_t b = at_;
    while (at_ < s_.size() && is_name_char(s_[at_])) ++at_;
    return s_.substr(b, at_ - b);
  }
  bool Take(char c) {
    Skip();
    if (at_ < s_.size() && s_[at_] == c) {
      ++at_;
      return true;
    }
    return false;
  }
  void Expect(char c) {
    if (!Take(c)) throw std::runtime_error(std::string("\"") + c + "\" expected at " + std::to_string(at_));
  }

  void Statement(TProgram& p, std::size_t end) {
    // The first word is read to tell the kinds of statement apart; an equation goes back here and
    // reads the same word as its target.
    std::size_t save = at_;
    std::string first = Word();
    static const std::set<std::string> header{"NAME", "DATE", "PARTNO", "REVISION", "DESIGNER",
                                              "COMPANY", "ASSEMBLY", "LOCATION", "DEVICE"};
    if (header.count(first)) return;
    if (first == "PIN" || first == "PINNODE" || first == "NODE") {
      TDeclaration d;
      d.Keyword = first;
      if (first != "NODE") {
        d.Number = Word();
        Expect('=');
      }
      d.ActiveLow = Take('!');
      d.Name = Word();
      if (d.Name.empty()) throw std::runtime_error("a declaration without a name");
      Skip();
      // The declaration must reach exactly to its semicolon, so "PIN 1 = a b;" is refused instead
      // of losing b.
      if (at_ != end) throw std::runtime_error("text after the declared name " + d.Name);
      p.Declarations.push_back(d);
      return;
    }
    at_ = save;
    std::string target = Word();
    if (target.empty()) throw std::runtime_error("an equation without a left side");
    Expect('=');
    // Unary checks this bound before it reads the digit of a constant.
    end_ = end;
    std::unique_ptr<TExpr> e = Xor();
    Skip();
    if (at_ != end) throw std::runtime_error("text after the equation of " + target);
    if (p.Equations.count(target)) throw std::runtime_error(target + " is assigned twice");
    p.Equations[target] = std::move(e);
    p.EquationOrder.push_back(target);
  }

  std::unique_ptr<TExpr> Binary(TExpr::EKind kind, std::unique_ptr<TExpr> a, std::unique_ptr<TExpr> b) {
    auto e = std::make_unique<TExpr>();
    e->Kind = kind;
    e->A = std::move(a);
    e->B = std::move(b);
    return e;
  }
  // Precedence: "!" binds tightest, then "&", "#" and "$".
  std::unique_ptr<TExpr> Xor() {
    // Each level parses its operands with the next tighter one and then loops, so chains group to
    // the left: "a $ b # c & d" becomes a $ (b # (c & d)).
    std::unique_ptr<TExpr> e = Or();
    while (Take('$')) e = Binary(TExpr::kXor, std::move(e), Or());
    return e;
  }
  std::unique_ptr<TExpr> Or() {
    std::unique_ptr<TExpr> e = And();
    while (Take('#')) e = Binary(TExpr::kOr, std::move(e), And());
    return e;
  }
  std::unique_ptr<TExpr> And() {
    std::unique_ptr<TExpr> e = Unary();
    while (Take('&')) e = Binary(TExpr::kAnd, std::move(e), Unary());
    return e;
  }
  std::unique_ptr<TExpr> Unary() {
    if (Take('!')) {
      auto e = std::make_unique<TExpr>();
      e->Kind = TExpr::kNot;
      // Recursion lets "!" repeat and keeps it to one operand: "!a & b" negates only a.
      e->A = Unary();
      return e;
    }
    if (Take('(')) {
      std::unique_ptr<TExpr> e = Xor();
      Expect(')');
      return e;
    }
    Skip();
    // A quote followed by anything but b, a quote and 0 or 1 falls through to the name case, where
    // the empty word raises the error.
    if (s_.compare(at_, 3, "'b'") == 0 && at_ + 3 < end_ && (s_[at_ + 3] == '0' || s_[at_ + 3] == '1')) {
      auto e = std::make_unique<TExpr>();
      e->Value = s_[at_ + 3] == '1';
      at_ += 4;
      return e;
    }
    auto e = std::make_unique<TExpr>();
    e->Kind = TExpr::kVar;
    e->Name = Word();
    if (e->Name.empty()) throw std::runtime_error("a name expected at " + std::to_string(at_));
    return e;
  }

  std::string s_;
  std::size_t at_ = 0, end_ = 0;
};

}  // namespace detail

// Throws std::runtime_error on text outside the subset.
inline TProgram Parse(const std::string& text) { return detail::TParser(text).Parse(); }

}  // namespace cupl
