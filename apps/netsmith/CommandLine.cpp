#include "CommandLine.h"

std::optional<std::string> join_command_line(const std::vector<std::string>& args, std::string& bad) {
  std::string line;
  for (const std::string& a : args) {
    bool needs_quotes = a.empty() || a.find(' ') != std::string::npos;
    bool has_quote = a.find('"') != std::string::npos;
    if (has_quote && (needs_quotes || a.front() == '"')) {
      bad = a;
      return std::nullopt;
    }
    if (!line.empty()) line += ' ';
    line += needs_quotes ? '"' + a + '"' : a;
  }
  return line;
}
