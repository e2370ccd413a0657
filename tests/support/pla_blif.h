#pragma once
// A PLA file as BLIF text: one ".names" per output over all inputs, holding
// the cubes of its on-set ('1' or '4'); '0', '~', '3' and the don't cares
// ('-', '2') leave the cube out, so the BLIF is the on-set function. Names
// from ".ilb" and ".ob", else x0.. and z0... Free of the test framework, so
// the benchmarks use it too. Empty text when the file does not open or a
// cube line does not fit ".i" and ".o".
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace plablif {

inline std::vector<std::string> words_of(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> words;
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

inline std::vector<std::string> default_names(const char* prefix, int count) {
  std::vector<std::string> names;
  for (int i = 0; i < count; ++i) names.push_back(prefix + std::to_string(i));
  return names;
}

inline std::string pla_blif_text(const std::string& path, const std::string& model = "pla") {
  std::ifstream in(path);
  if (!in) return "";
  int inputs = -1, outputs = -1;
  std::vector<std::string> input_names, output_names, cubes;
  for (std::string line; std::getline(in, line);) {
    line = line.substr(0, line.find('#'));
    std::vector<std::string> words = words_of(line);
    if (words.empty()) continue;
    const std::string& key = words[0];
    if (key == ".i" && words.size() == 2) inputs = std::stoi(words[1]);
    else if (key == ".o" && words.size() == 2) outputs = std::stoi(words[1]);
    else if (key == ".ilb") input_names.assign(words.begin() + 1, words.end());
    else if (key == ".ob") output_names.assign(words.begin() + 1, words.end());
    else if (key[0] != '.') {
      std::string cube;
      for (char ch : line)
        if (ch != ' ' && ch != '\t' && ch != '|' && ch != '\r') cube += ch;
      cubes.push_back(cube);
    }
  }
  if (inputs <= 0 || outputs <= 0) return "";
  if (input_names.size() != std::size_t(inputs)) input_names = default_names("x", inputs);
  if (output_names.size() != std::size_t(outputs)) output_names = default_names("z", outputs);
  std::string text = ".model " + model + "\n.inputs";
  for (const std::string& name : input_names) text += " " + name;
  text += "\n.outputs";
  for (const std::string& name : output_names) text += " " + name;
  text += "\n";
  for (const std::string& cube : cubes)
    if (cube.size() != std::size_t(inputs + outputs)) return "";
  for (int o = 0; o < outputs; ++o) {
    text += ".names";
    for (const std::string& name : input_names) text += " " + name;
    text += " " + output_names[o] + "\n";
    for (const std::string& cube : cubes) {
      char out = cube[inputs + o];
      if (out != '1' && out != '4') continue;
      std::string row = cube.substr(0, inputs);
      for (char& ch : row)
        if (ch == '2') ch = '-';
      text += row + " 1\n";
    }
  }
  return text + ".end\n";
}

}  // namespace plablif
