#pragma once
// A test-side reader of the open-ABEL files the synthesiser writes: the
// "#$" lines of the header (continued lines joined: a line ending in " \"
// goes on in the next, which begins "#  "), split into keyword and items,
// and the BLIF body after them. Every counted line is checked against its
// items, every PINS item against the body's ports and every NODES item
// against its buried nodes (ports of the body that are no pin); body_names
// turns the fitter's spelling of the body back into the names the PLD
// register rebuild reads.
#include <cctype>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace oabel {

struct Line {
  std::string keyword;
  std::vector<std::string> items;
};

struct File {
  std::vector<Line> header;
  std::string body;  // the text from ".model" on
  std::vector<const Line*> lines(const std::string& keyword) const {
    std::vector<const Line*> found;
    for (const Line& l : header)
      if (l.keyword == keyword) found.push_back(&l);
    return found;
  }
};

// Blank-separated words; a word in double quotes may hold blanks.
inline std::vector<std::string> words(const std::string& text) {
  std::vector<std::string> out;
  for (std::size_t k = 0; k < text.size();) {
    if (text[k] == ' ' || text[k] == '\t') {
      ++k;
      continue;
    }
    std::size_t end = text[k] == '"' ? text.find('"', k + 1) : text.find_first_of(" \t", k);
    if (text[k] == '"' && end == std::string::npos) throw std::runtime_error("oabel: unclosed quote");
    if (text[k] == '"') ++end;
    if (end == std::string::npos) end = text.size();
    out.push_back(text.substr(k, end - k));
    k = end;
  }
  return out;
}

// The number that leads the items of a counted line, and where the
// counted items start.
inline void check_count(const Line& l) {
  static const std::set<std::string> one = {"PINS", "NODES"};
  static const std::set<std::string> two = {"INTERFACE", "EXTERNAL", "PARAM_EXT", "BUS"};
  static const std::set<std::string> three = {"PARAM_INST", "INSTANCE"};
  std::size_t at = one.count(l.keyword) ? 0 : two.count(l.keyword) ? 1 : three.count(l.keyword) ? 2 : 99;
  if (at == 99) return;
  if (l.items.size() <= at) throw std::runtime_error("oabel: " + l.keyword + " without count");
  std::size_t count = std::stoul(l.items[at]);
  std::size_t given = l.items.size() - at - 1;
  // PARAM_INST may end with an attribute count and its name/value pairs.
  if (l.keyword == "PARAM_INST" && given > count) {
    std::size_t attributes = std::stoul(l.items[at + 1 + count]);
    if (given != count + 1 + 2 * attributes)
      throw std::runtime_error("oabel: PARAM_INST attributes do not match their count");
    return;
  }
  if (given != count) throw std::runtime_error("oabel: " + l.keyword + " counts " + l.items[at] + " items of " +
                                               std::to_string(given));
}

// A pin's name without its polarity mark and pin-number/attribute parts.
inline std::string pin_name(const std::string& item) {
  std::string name = item.substr(0, item.find_first_of(":'"));
  if (!name.empty() && (name.back() == '+' || name.back() == '-')) name.pop_back();
  return name;
}

// The body with its continued lines ("\" + line feed) joined.
inline std::string joined_body(const std::string& body) {
  std::string out;
  for (std::size_t k = 0; k < body.size(); ++k) {
    if (body[k] == '\\' && k + 1 < body.size() && body[k + 1] == '\n') {
      ++k;
      continue;
    }
    out += body[k];
  }
  return out;
}

// The names of the body's ports without their extensions: "a.BLIF" and
// "q.REG" are the signals a and q.
inline std::set<std::string> port_bases(const std::string& body) {
  std::set<std::string> bases;
  std::istringstream in(joined_body(body));
  for (std::string line; std::getline(in, line);) {
    std::vector<std::string> w = words(line);
    if (w.empty() || (w[0] != ".inputs" && w[0] != ".outputs")) continue;
    for (std::size_t k = 1; k < w.size(); ++k) bases.insert(w[k].substr(0, w[k].find('.')));
  }
  return bases;
}

// Every pin is a port of the body (or one of the inputs that nothing reads,
// which the body leaves out); every buried node is a port of it that is no
// pin.
inline void check_against_body(const File& f, const std::set<std::string>& unread_inputs) {
  std::set<std::string> ports = port_bases(f.body), pins;
  for (const Line& l : f.header)
    if (l.keyword == "PINS")
      for (std::size_t k = 1; k < l.items.size(); ++k) {
        std::string name = pin_name(l.items[k]);
        if (!ports.count(name) && !unread_inputs.count(name))
          throw std::runtime_error("oabel: pin " + l.items[k] + " is no port of the body");
        pins.insert(name);
      }
  for (const Line& l : f.header)
    if (l.keyword == "NODES")
      for (std::size_t k = 1; k < l.items.size(); ++k) {
        std::string name = l.items[k].substr(0, l.items[k].find_first_of(":'"));
        if (!ports.count(name) || pins.count(name))
          throw std::runtime_error("oabel: node " + l.items[k] + " is no buried node of the body");
      }
}

inline File read(const std::string& text, const std::set<std::string>& unread_inputs = {}) {
  File f;
  std::istringstream in(text);
  std::string line, pending;
  bool in_body = false;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (in_body) {
      f.body += line + "\n";
      continue;
    }
    if (!pending.empty()) {
      if (line.compare(0, 3, "#  ") != 0) throw std::runtime_error("oabel: continuation without \"#  \"");
      line = pending + line.substr(3);
      pending.clear();
    }
    if (line.size() >= 2 && line.compare(line.size() - 2, 2, " \\") == 0) {
      pending = line.substr(0, line.size() - 1);
      continue;
    }
    if (line.compare(0, 6, ".model") == 0) {
      in_body = true;
      f.body += line + "\n";
      continue;
    }
    if (line.compare(0, 3, "#$ ") != 0) continue;
    std::vector<std::string> w = words(line.substr(3));
    if (w.empty()) throw std::runtime_error("oabel: empty #$ line");
    Line l{w[0], {w.begin() + 1, w.end()}};
    check_count(l);
    f.header.push_back(l);
  }
  if (!pending.empty()) throw std::runtime_error("oabel: the header ends inside a continued line");
  check_against_body(f, unread_inputs);
  return f;
}

inline std::string body_extensions(const std::string& body) {
  std::string out;
  std::regex extension(R"(([A-Za-z0-9_\]\[<>$*])\.([A-Za-z]+)\b)");
  auto begin = std::sregex_iterator(body.begin(), body.end(), extension);
  std::size_t last = 0;
  for (auto m = begin; m != std::sregex_iterator(); ++m) {
    out += body.substr(last, std::size_t(m->position()) - last) + (*m)[1].str();
    std::string word = (*m)[2].str();
    for (char& c : word) c = char(std::tolower(static_cast<unsigned char>(c)));
    if (word != "blif") out += "." + word;
    last = std::size_t(m->position() + m->length());
  }
  return out + body.substr(last);
}

// The body with every extension in lower case and the ".blif" of a visible
// input removed (input "a.blif" is pin a). An input "n.blif" of a node n
// that the body also defines is that node read back: it leaves the inputs.
inline std::string body_names(const std::string& body) {
  std::string joined = body_extensions(body), out;
  std::istringstream in(joined);
  std::set<std::string> defined;
  for (std::string line; std::getline(in, line);) {
    std::vector<std::string> w = words(line);
    if (!w.empty() && w[0] == ".outputs") defined.insert(w.begin() + 1, w.end());
  }
  std::istringstream again(joined);
  for (std::string line; std::getline(again, line);) {
    std::vector<std::string> w = words(line);
    if (!w.empty() && w[0] == ".inputs") {
      line = ".inputs";
      for (std::size_t k = 1; k < w.size(); ++k)
        if (!defined.count(w[k])) line += " " + w[k];
    }
    out += line + "\n";
  }
  return out;
}

}  // namespace oabel
