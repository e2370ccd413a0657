#pragma once
// Flattens a hierarchical BLIF text for the test-side simulators: every
// instance line (".subckt", ".macro", ".pmacro": model, an optional
// instance name, then formal=actual words, the actual after an optional
// '+' (instance output) or '-' (instance input)) is replaced by the lines
// of its model, whose formals become the actuals and whose other nets get
// the instance name and "/" in front. Models come from the text itself and
// from a library text (definitions of black boxes). Written from the
// format's line forms, not from the project's reader.
#include <cctype>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "network_kit.h"

namespace blifflat {

struct Model {
  std::vector<std::string> inputs, outputs;
  std::vector<std::vector<std::string>> lines;  // every other line, in order
};

inline void read_models(const std::string& text, std::map<std::string, Model>& models, std::string* first) {
  Model* current = nullptr;
  for (auto& tokens : kit::detail::logical_lines(text)) {
    const std::string& key = tokens[0];
    if (key == ".model") {
      std::string name = tokens.size() > 1 ? tokens[1] : "";
      if (first && first->empty()) *first = name;
      current = &models[name];
      *current = Model{};
      continue;
    }
    if (!current) continue;
    if (key == ".end") {
      current = nullptr;
    } else if (key == ".inputs") {
      current->inputs.insert(current->inputs.end(), tokens.begin() + 1, tokens.end());
    } else if (key == ".outputs") {
      current->outputs.insert(current->outputs.end(), tokens.begin() + 1, tokens.end());
    } else if (key == ".exdc") {
      current = nullptr;  // the don't-care network is not logic
    } else {
      current->lines.push_back(tokens);
    }
  }
}

namespace detail {

inline bool is_instance(const std::string& key) { return key == ".subckt" || key == ".macro" || key == ".pmacro"; }

// The nets a line names: every word after the keyword of ".names", the
// first two and the control words of ".latch"/".clatch".
inline void rename_line(std::vector<std::string>& tokens, const std::map<std::string, std::string>& formals,
                        const std::string& prefix) {
  auto net = [&](std::string& word) {
    if (word == "NIL") return;
    auto found = formals.find(word);
    word = found != formals.end() ? found->second : prefix + word;
  };
  const std::string& key = tokens[0];
  if (key == ".names") {
    for (std::size_t i = 1; i < tokens.size(); ++i) net(tokens[i]);
  } else if (key == ".latch" || key == ".clatch") {
    for (std::size_t i = 1; i < tokens.size(); ++i) {
      bool word = i == 3 || (i == 5 && tokens[i].size() == 1 && std::isdigit(static_cast<unsigned char>(tokens[i][0])));
      if (!word) net(tokens[i]);
    }
  }
}

inline void expand(const std::map<std::string, Model>& models, const Model& model,
                   const std::map<std::string, std::string>& formals, const std::string& prefix, int depth,
                   std::string& out, int& instances) {
  if (depth > 64) throw std::runtime_error("flatten: instances nested too deep");
  for (std::vector<std::string> tokens : model.lines) {
    if (!is_instance(tokens[0])) {
      if (tokens[0][0] == '.' && tokens[0] != ".names" && tokens[0] != ".latch" && tokens[0] != ".clatch") continue;
      rename_line(tokens, formals, prefix);
      for (std::size_t i = 0; i < tokens.size(); ++i) out += (i ? " " : "") + tokens[i];
      out += "\n";
      continue;
    }
    if (tokens.size() < 2) throw std::runtime_error("flatten: instance without a model");
    auto found = models.find(tokens[1]);
    if (found == models.end()) throw std::runtime_error("flatten: no model " + tokens[1]);
    std::size_t at = 2;
    std::string name = at < tokens.size() && tokens[at].find('=') == std::string::npos ? tokens[at++]
                                                                                         : "i" + std::to_string(instances);
    ++instances;
    std::string inner = prefix + name + "/";
    std::map<std::string, std::string> connected;
    for (; at < tokens.size(); ++at) {
      std::size_t equals = tokens[at].find('=');
      if (equals == std::string::npos) throw std::runtime_error("flatten: bad connection " + tokens[at]);
      std::string formal = tokens[at].substr(0, equals), actual = tokens[at].substr(equals + 1);
      if (!actual.empty() && (actual[0] == '+' || actual[0] == '-')) actual.erase(0, 1);
      if (actual.empty()) continue;  // OPEN: the formal stays a net of the instance
      auto outer = formals.find(actual);
      connected[formal] = outer != formals.end() ? outer->second : prefix + actual;
    }
    expand(models, found->second, connected, inner, depth + 1, out, instances);
  }
}

}  // namespace detail

// One flat model: the first model of text with its ports, every instance
// expanded (library: more model definitions, may be empty).
inline std::string flatten(const std::string& text, const std::string& library) {
  std::map<std::string, Model> models;
  read_models(library, models, nullptr);
  std::string top;
  read_models(text, models, &top);
  if (top.empty()) throw std::runtime_error("flatten: no model");
  const Model& m = models.at(top);
  std::string out = ".model " + top + "\n";
  for (const std::string& i : m.inputs) out += ".inputs " + i + "\n";
  for (const std::string& o : m.outputs) out += ".outputs " + o + "\n";
  std::map<std::string, std::string> ports;
  for (const std::string& i : m.inputs) ports[i] = i;
  for (const std::string& o : m.outputs) ports[o] = o;
  int instances = 0;
  detail::expand(models, m, ports, "", 0, out, instances);
  return out + ".end\n";
}

}  // namespace blifflat
