#pragma once
// Evaluates the combinational part of BLIF text: ".inputs", ".outputs",
// ".names" with their cubes (an on-set when the cubes' output is 1, an
// off-set when it is 0, constant 0 without cubes), continuation lines ending
// in "\" and comments after "#". Written from the format's line forms, for
// checking what the synthesiser writes; registers are not simulated (a
// ".latch" line makes the text unsimulable).
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace blifsim {

struct Cover {
  std::vector<std::string> inputs;
  std::vector<std::string> cubes;  // input part of each cube
  bool on_set = true;
};

class Logic {
 public:
  explicit Logic(const std::string& text) {
    std::istringstream in(text);
    std::string line, joined;
    Cover* current = nullptr;
    while (std::getline(in, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      std::size_t hash = line.find('#');
      if (hash != std::string::npos) line.erase(hash);
      if (!line.empty() && line.back() == '\\') {
        joined += line.substr(0, line.size() - 1) + " ";
        continue;
      }
      line = joined + line;
      joined.clear();
      std::istringstream words(line);
      std::vector<std::string> w;
      for (std::string x; words >> x;) w.push_back(x);
      if (w.empty()) continue;
      if (w[0] == ".inputs") {
        inputs.insert(inputs.end(), w.begin() + 1, w.end());
        current = nullptr;
      } else if (w[0] == ".outputs") {
        outputs.insert(outputs.end(), w.begin() + 1, w.end());
        current = nullptr;
      } else if (w[0] == ".names") {
        std::string out = w.back();
        if (covers_.count(out)) error = "two drivers of " + out;
        Cover& c = covers_[out];
        c.inputs.assign(w.begin() + 1, w.end() - 1);
        current = &c;
      } else if (w[0][0] == '.') {
        if (w[0] == ".latch" || w[0] == ".subckt" || w[0] == ".clatch") error = "not combinational: " + w[0];
        current = nullptr;
      } else if (current) {
        std::string in_part = current->inputs.empty() ? "" : w[0];
        std::string out_part = current->inputs.empty() ? w[0] : (w.size() > 1 ? w[1] : "");
        if (in_part.size() != current->inputs.size() || (out_part != "1" && out_part != "0")) error = "bad cube " + line;
        current->on_set = out_part == "1";
        current->cubes.push_back(in_part);
      }
    }
  }

  // The outputs' values for the inputs' values (by name); a net that is
  // neither an input nor driven, or a loop, sets the error.
  std::map<std::string, int> run(const std::map<std::string, int>& input_values) {
    values_ = input_values;
    visiting_.clear();
    std::map<std::string, int> result;
    for (const std::string& o : outputs) result[o] = value(o);
    return result;
  }

  std::vector<std::string> inputs, outputs;
  std::string error;

 private:
  int value(const std::string& net) {
    auto known = values_.find(net);
    if (known != values_.end()) return known->second;
    auto cover = covers_.find(net);
    if (cover == covers_.end()) {
      error = "undriven net " + net;
      return 0;
    }
    if (!visiting_.insert(net).second) {
      error = "combinational loop through " + net;
      return 0;
    }
    const Cover& c = cover->second;
    std::vector<int> in;
    for (const std::string& i : c.inputs) in.push_back(value(i));
    bool hit = false;
    for (const std::string& cube : c.cubes) {
      bool match = true;
      for (std::size_t k = 0; k < cube.size() && match; ++k)
        match = cube[k] == '-' || (cube[k] == '1') == (in[k] == 1);
      hit = hit || match;
    }
    int v = c.cubes.empty() ? 0 : (hit == c.on_set ? 1 : 0);
    values_[net] = v;
    return v;
  }

  std::map<std::string, Cover> covers_;
  std::map<std::string, int> values_;
  std::set<std::string> visiting_;
};

}  // namespace blifsim
