#pragma once
// A test-side reader of the CUPL that the synthesiser writes: the header
// statements, Pin and Pinnode declarations (with the section comment they
// stand under: "Inputs", "Outputs" or "Nodes"), subcircuit call lines and
// equations over ! & # $ ( ) 'b'0 'b'1 and names with dot extensions.
//
// The logic becomes the sequential kit's netlist: the gates of each
// equation, whose last gate is named by the equation's left-hand side;
// every name read that no equation defines is an input. Names keep their
// extensions ("q.d", "x.oe"); pld_rebuild.h turns them back into registers.
// CUPL's operator order: ! binds tightest, then &, #, and $ last.
#include <cctype>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "logic_expr.h"
#include "seq_kit.h"

namespace cupl {

struct Declaration {
  std::string name;
  std::string number;   // "" without a pin number
  bool pinnode = false;  // "Pinnode" rather than "Pin"
  std::string section;  // "Inputs", "Outputs", "Nodes" or ""
};

struct Call {
  std::string model;
  std::vector<std::string> actuals;
};

struct Design {
  std::map<std::string, std::string> header;  // "Name" -> its value, ...
  std::vector<Declaration> declarations;
  std::vector<std::string> equations;  // left-hand sides in order
  std::vector<Call> subcircuits;
  seq::Netlist logic;

  std::vector<std::string> names_in(const std::string& section) const {
    std::vector<std::string> names;
    for (const Declaration& d : declarations)
      if (d.section == section) names.push_back(d.name);
    return names;
  }
};

namespace detail {

struct Lexer {
  std::string text;
  std::size_t pos = 0;
  std::string section;  // of the last "/*** X ****/" comment

  void skip() {
    for (;;) {
      while (pos < text.size() && std::isspace(static_cast<unsigned char>(text[pos]))) ++pos;
      if (text.compare(pos, 2, "/*") != 0) return;
      std::size_t end = text.find("*/", pos + 2);
      if (end == std::string::npos) throw std::runtime_error("cupl: unterminated comment");
      std::string comment = text.substr(pos + 2, end - pos - 2);
      for (const char* s : {"Inputs", "Outputs", "Nodes", "Declarations", "Logic Equations", "Subcircuits"})
        if (comment.find(std::string("** ") + s + " **") != std::string::npos) section = s;
      pos = end + 2;
    }
  }
  bool at_end() {
    skip();
    return pos >= text.size();
  }
  static bool name_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }
  std::string next() {
    skip();
    if (pos >= text.size()) return "";
    std::size_t start = pos;
    if (text[pos] == '\'') {  // 'b'0, 'b'1
      if (text.compare(pos, 3, "'b'") != 0 || pos + 3 >= text.size())
        throw std::runtime_error("cupl: bad constant");
      pos += 4;
      return text.substr(start, 4);
    }
    if (name_char(text[pos])) {
      while (pos < text.size() && name_char(text[pos])) ++pos;
      // One dot extension of letters.
      if (pos + 1 < text.size() && text[pos] == '.' && std::isalpha(static_cast<unsigned char>(text[pos + 1]))) {
        ++pos;
        while (pos < text.size() && std::isalpha(static_cast<unsigned char>(text[pos]))) ++pos;
      }
      return text.substr(start, pos - start);
    }
    ++pos;
    return text.substr(start, 1);
  }
  std::string peek() {
    std::size_t saved = pos;
    std::string saved_section = section;
    std::string token = next();
    pos = saved;
    section = saved_section;
    return token;
  }
  void expect(const std::string& token) {
    std::string got = next();
    if (got != token) throw std::runtime_error("cupl: expected '" + token + "', found '" + got + "'");
  }
};

inline bool is_name(const std::string& t) {
  return !t.empty() && (std::isalpha(static_cast<unsigned char>(t[0])) || t[0] == '_');
}

using lexpr::Expr;

inline Expr parse_xor(Lexer& lx);

inline Expr parse_unary(Lexer& lx) {
  std::string t = lx.next();
  if (t == "!") return Expr{'!', "", {parse_unary(lx)}};
  if (t == "(") {
    Expr e = parse_xor(lx);
    lx.expect(")");
    return e;
  }
  if (t == "'b'0" || t == "'b'1" || is_name(t)) return Expr{0, t, {}};
  throw std::runtime_error("cupl: unexpected '" + t + "' in an expression");
}

inline Expr parse_and(Lexer& lx) { return lexpr::parse_chain(lx, "&", '&', parse_unary); }
inline Expr parse_or(Lexer& lx) { return lexpr::parse_chain(lx, "#", '|', parse_and); }
inline Expr parse_xor(Lexer& lx) { return lexpr::parse_chain(lx, "$", '^', parse_or); }

inline int leaf(lexpr::GateBuilder& g, const std::string& t) {
  if (t == "'b'0" || t == "'b'1") return g.constant(t == "'b'1");
  return g.n.signal(t);
}

}  // namespace detail

// Throws std::runtime_error on anything outside the written subset, and on
// a name that two equations define.
inline Design read(const std::string& text) {
  Design d;
  detail::Lexer lx;
  lx.text = text;
  lexpr::GateBuilder b{d.logic, detail::leaf};
  d.logic.model = "cupl";
  std::set<std::string> defined;
  const std::set<std::string> header_words = {"Name",     "Partno",   "Date",     "Revision", "Designer",
                                              "Company",  "Location", "Assembly", "Device"};
  while (!lx.at_end()) {
    std::string t = lx.next();
    std::string section = lx.section;
    if (header_words.count(t)) {
      std::string value;
      for (std::string w = lx.next(); w != ";"; w = lx.next()) {
        if (w.empty()) throw std::runtime_error("cupl: unterminated " + t);
        value += w;
      }
      d.header[t] = value;
      continue;
    }
    if (t == "Pin" || t == "Pinnode") {
      Declaration decl;
      decl.pinnode = t == "Pinnode";
      decl.section = section;
      std::string w = lx.next();
      if (w != "=") {
        decl.number = w;
        lx.expect("=");
      }
      decl.name = lx.next();
      if (!detail::is_name(decl.name)) throw std::runtime_error("cupl: bad declaration of '" + decl.name + "'");
      lx.expect(";");
      d.declarations.push_back(decl);
      continue;
    }
    if (!detail::is_name(t)) throw std::runtime_error("cupl: unexpected '" + t + "'");
    std::string sep = lx.next();
    if (sep == "(") {
      Call call{t, {}};
      for (std::string w = lx.next(); w != ")"; w = lx.next()) {
        if (w == ",") continue;
        if (!detail::is_name(w)) throw std::runtime_error("cupl: bad call of " + t);
        call.actuals.push_back(w);
      }
      lx.expect(";");
      d.subcircuits.push_back(call);
      continue;
    }
    if (sep != "=") throw std::runtime_error("cupl: expected '=' after '" + t + "'");
    if (!defined.insert(t).second) throw std::runtime_error("cupl: '" + t + "' is defined twice");
    detail::Expr e = detail::parse_xor(lx);
    lx.expect(";");
    b.build(e, d.logic.signal(t));
    d.equations.push_back(t);
  }
  // The inputs: what is read and not defined.
  std::set<int> outputs;
  for (const seq::Gate& g : d.logic.gates) outputs.insert(g.output);
  std::set<int> read;
  for (const seq::Gate& g : d.logic.gates)
    for (int f : g.fanins)
      if (!outputs.count(f) && read.insert(f).second) d.logic.inputs.push_back(f);
  return d;
}

}  // namespace cupl
