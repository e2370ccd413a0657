#pragma once
#include <optional>
#include <string>
#include <vector>

// Joins arguments into one command line that the library splits back into
// the same words: words with blanks, and empty words, are quoted. A word
// that the splitting cannot give back (a double quote inside a quoted word,
// or at the start) has no command line: nullopt, and bad names that word.
std::optional<std::string> join_command_line(const std::vector<std::string>& args, std::string& bad);
