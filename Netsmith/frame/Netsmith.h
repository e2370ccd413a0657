#pragma once
// The library's exported functions (netsmith_api.h) and what they share.
#include <string>
#include <vector>

#include "frame/netsmith_api.h"

// Arguments of a command line: element 0 is the module path; blanks
// separate words, a word that begins with a double quote runs to the next.
std::vector<std::string> split_command_line(const char* cmd_line);

// Moves the design name of the last run out and leaves the hand-back empty.
std::string take_design_name();

// Writes "DesignName=<name>" into params when that is shorter than the text
// params holds now, else empties params.
void hand_back_design_name(char* params, const std::string& name);

// The callback of numbered reports, nil when none is installed.
ErrorMessageCallback error_message_callback();
